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

// One list of the user's orders of a status ("serveOrder/userList", ten a page): pull-down asks
// page 1 again, load-more the next page; a short page ends the list.
class FNReservationListBase : public FNBaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // For tests: the orders shown and where the paging stands.
    struct TestView {
        const std::vector<FNCourseOrderInfoModel>& ArrList;
        int64_t page;
        NetPagerFooterState footerState;
    };
    TestView testView() const;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    // The status this list asks for.
    virtual int64_t requestedStatus() const = 0;
    virtual double estimatedRowHeight() const = 0;
    // Page 1 again.
    void updateData();
    // The next page.
    void getOrderList();

    std::shared_ptr<ui::TableView> tableview;
    std::vector<FNCourseOrderInfoModel> ArrList;

private:
    FNCourseOrderListModel model; // the last page received
    std::shared_ptr<NetPager> m_pager;
};
