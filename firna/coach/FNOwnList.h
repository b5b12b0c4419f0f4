#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/common/widgets/FNListChrome.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetPager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// What the coach's own lists (certificates, display videos) share: an add button at the bottom,
// the table above it ending 10 points higher, and twenty rows a page from one path with their
// own empty-list text.
struct FNOwnListLayout {
    std::shared_ptr<ui::Button> addButton;
    std::shared_ptr<ui::TableView> table;
};

FNOwnListLayout FNMakeOwnListLayout(ui::View& view, ui::TableViewDataSource* source, ui::TableViewDelegate* delegate, const std::string& addTitle,
    std::function<void()> add);

template <class Row>
std::shared_ptr<NetPager> FNMakeOwnListPager(ui::TableView& table, ui::View& host, std::vector<Row>& rows, std::string path, std::string emptyText,
    std::function<void(const core::Json&)> pageLoaded)
{
    auto pager = FNListChrome::makeTablePager(
        table, host, rows, [path = std::move(path)](const NetPager::PageRequest& request, NetResponseHandle done) {
            NetApiManager::commonReuqestWithUrl(path, request.params(), NetRequestTypePOST, true, std::move(done));
        },
        core::Json::object(), std::move(pageLoaded));
    FNListChrome::setEmptyText(*pager, table, std::move(emptyText));
    return pager;
}
