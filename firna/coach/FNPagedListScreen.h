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
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { table.deselectRowAtIndexPath(path, true); }

    // For tests: the page the next request asks for, and the load-more footer's state.
    struct TestView {
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const { return { m_pager ? m_pager->page() : 1, m_pager ? m_pager->footerState() : NetPagerFooterState::Hidden }; }

protected:
    void refreshData() { m_pager->refresh(); }

    std::shared_ptr<ui::TableView> tableview;
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_token; // the notification that reloads the list
};
