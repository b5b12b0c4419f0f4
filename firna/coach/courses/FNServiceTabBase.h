#pragma once

#include "firna/net/ApiPaths.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>

class NetPager;
enum class NetPagerFooterState;

// One tab of the coach's services screen: a paged list of twenty a page from `listPath`, with the
// tab's filter as `data`. "filterServiceListData" makes its object the filter and reloads from
// page 1; a pull-down reloads page 1 with the same filter and posts "ServiceListHeaderRefresh".
class FNServiceTabBase : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Sends the list request for the current page (load-more).
    void getServiceListData();

    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // Before the view loads: the filter the screen shows now (a "filterServiceListData" object),
    // which the first load sends in place of the tab's unfiltered start, so that a tab made after
    // a search lists what the filter on screen says.
    void startWithFilter(core::Json filter) { m_startFilter = std::move(filter); }

    // For tests: the filter sent as `data`, the page the next request asks for and the
    // load-more footer's state.
    struct TestView {
        const core::Json& params;
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    virtual ApiPath listPath() const = 0;
    virtual core::Json initialParams() const = 0;
    // The filter a "filterServiceListData" object makes.
    virtual core::Json filterFrom(const core::Json& object) const = 0;
    // Takes a page's rows (page 1 replaces); answers how many rows are shown in all.
    virtual size_t takeRows(const core::Json& list, bool replace) = 0;
    virtual void takePage(const core::Json& data) = 0;
    virtual double estimatedRowHeight() const = 0;
    // Page 1 with the current filter.
    void reloadFromFirstPage();

    std::shared_ptr<ui::TableView> tableview;

private:
    // The pull-down: page 1 again, then "ServiceListHeaderRefresh".
    void headerRefresh();
    void filterServiceListData(const core::Notification& notification);

    core::Json params = core::Json::object(); // the filter sent as `data`
    std::optional<core::Json> m_startFilter;
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_filterToken;
};
