#pragma once

#include "firna/coach/courses/FNServiceOrderModels.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NetPager;
enum class NetPagerFooterState;

// One tab of the coach's services screen: a paged list of twenty a page from `listPath`, with the
// tab's filter as `data`. "filterServiceListData" makes its object the filter and reloads from
// page 1; a pull-down reloads page 1 with the same filter and posts "ServiceListHeaderRefresh".
class FNServiceTabBase : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tableview;
    core::Json params = core::Json::object(); // the filter sent as `data`
    // The page the next request asks for, and the load-more footer's state.
    int64_t page() const;
    NetPagerFooterState footerState() const;

    // Sends the list request for the current page (load-more).
    void getServiceListData();
    // Page 1 with the current filter.
    void reloadFromFirstPage();
    void filterServiceListData(const core::Notification& notification);
    // The pull-down: page 1 again, then "ServiceListHeaderRefresh".
    void headerRefresh();

    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    virtual const char* listPath() const = 0;
    virtual core::Json initialParams() const = 0;
    // The filter a "filterServiceListData" object makes.
    virtual core::Json filterFrom(const core::Json& object) const = 0;
    // Takes a page's rows (page 1 replaces); answers how many rows are shown in all.
    virtual size_t takeRows(const core::Json& list, bool replace) = 0;
    virtual void takePage(const core::Json& data) = 0;
    virtual double estimatedRowHeight() const = 0;

private:
    std::shared_ptr<NetPager> m_pager;
    core::ObserverToken m_filterToken;
};

// "发布中": the coach's published courses; a row's edit button opens the course form.
class FNMyServiceListVC : public FNServiceTabBase {
public:
    FNUserServiceListModel model;
    std::vector<FNUserServiceInfoModel> dataArray;

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;
    const char* listPath() const override { return "serveRole/find"; }
    core::Json initialParams() const override { return core::Json::object(); }
    core::Json filterFrom(const core::Json& object) const override { return object; }
    size_t takeRows(const core::Json& list, bool replace) override;
    void takePage(const core::Json& data) override { model = FNUserServiceListModel::fromJson(data); }
    double estimatedRowHeight() const override;

private:
    core::ObserverToken m_updateToken;
};

// The customers' orders of one status; rows of another status in a page are left out.
class FNServiceOrderListVC : public FNServiceTabBase {
public:
    FNServiceOrderModel model;
    std::vector<FNServiceOrderInfoModel> dataArray;
    virtual int64_t orderStatus() const = 0;

    // Takes a received page into the list (rows of this tab's status only).
    void setModel(const FNServiceOrderModel& page, bool replace);

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }

protected:
    const char* listPath() const override { return "serveOrder/find"; }
    core::Json initialParams() const override;
    core::Json filterFrom(const core::Json& object) const override;
    size_t takeRows(const core::Json& list, bool replace) override;
    void takePage(const core::Json& data) override { model = FNServiceOrderModel::fromJson(data); }
    double estimatedRowHeight() const override;
};

// "进行中".
class FNServiceOrderingController : public FNServiceOrderListVC {
public:
    int64_t orderStatus() const override { return FNServiceOrderStatusOngoing; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
};

// "已取消".
class FNServiceCancelController : public FNServiceOrderListVC {
public:
    int64_t orderStatus() const override { return FNServiceOrderStatusCancelled; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
};

// "已完成".
class FNServiceCompleteController : public FNServiceOrderListVC {
public:
    int64_t orderStatus() const override { return FNServiceOrderStatusCompleted; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
};
