#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/net/NetPager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>

// A screen of one paged table: the pager's page and footer, pull-down and load-more, and a row
// tap that only takes the highlight away. Subclasses make the pager in viewDidLoad.
class FNPagedListScreen : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tableview;
    // The page the next request asks for, and the load-more footer's state.
    int64_t page() const { return m_pager ? m_pager->page() : 1; }
    NetPagerFooterState footerState() const { return m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden; }
    void refreshData() { m_pager->refresh(); }
    void loadMore() { m_pager->loadMore(); }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { table.deselectRowAtIndexPath(path, true); }

protected:
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_token; // the notification that reloads the list
};
