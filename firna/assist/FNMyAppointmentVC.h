#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class NetPager;
enum class NetPagerFooterState;
namespace category {
class ListContainer;
class TitleBar;
}

// One list of the user's orders of a status ("serveOrder/userList", ten a page): pull-down asks
// page 1 again, load-more the next page; a short page ends the list.
class FNReservationListBase : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tableview;
    FNCourseOrderListModel model; // the last page received
    std::vector<FNCourseOrderInfoModel> ArrList;
    int64_t page() const;
    NetPagerFooterState footerState() const;
    // The status this list asks for.
    virtual int64_t requestedStatus() const = 0;
    // Page 1 again.
    void updateData();
    // The next page.
    void getOrderList();

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    virtual double estimatedRowHeight() const = 0;

private:
    std::shared_ptr<NetPager> m_pager;
};

// "预约中": the booked orders; reloads page 1 when an order was cancelled or completed.
class FNInReservationListVC : public FNReservationListBase {
public:
    int64_t requestedStatus() const override { return ServeOrderStatusBooked; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // 400 without slots, else 370 + 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order);

protected:
    void viewDidLoad() override;
    double estimatedRowHeight() const override;

private:
    core::ObserverToken m_changed;
};

// "已取消" (type 0) or "已完成" (type 1).
class FNCancelledReservationListVC : public FNReservationListBase {
public:
    long type = 0;
    int64_t statusType = ServeOrderStatusCancelled;
    int64_t requestedStatus() const override { return statusType; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    // 360 without slots, else 330 + 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order);

protected:
    void viewDidLoad() override;
    double estimatedRowHeight() const override;
};

// "我的": the user's appointments in three tabs, booked, cancelled and completed, each a list
// made when its tab is first shown.
class FNMyAppointmentVC : public FNBaseViewController {
public:
    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
    // The list of a tab once made.
    FNReservationListBase* list(long index) const;

protected:
    void viewDidLoad() override;
};
