#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/base/FNPagedListScreen.h"
#include "firna/common/FNCourseOrderModels.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One list of the user's orders of a status ("serveOrder/userList", ten a page): pull-down asks
// page 1 again, load-more the next page; a short page ends the list. A row is as high as its
// order's slots make it (`rowHeight`).
class FNReservationListBase : public FNPagedListScreen {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(ArrList.size()); }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override
    {
        return rowHeight(ArrList.at(static_cast<size_t>(path.row)), orders().slotlessRowHeight);
    }
    // `slotless` for an order without slots, else 30 less and 29 a slot.
    static double rowHeight(const FNCourseOrderInfoModel& order, double slotless);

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
    // The orders this list shows: the status it asks for, the height of the row of an order
    // without slots and the table's estimate of a row.
    struct Orders {
        int64_t status;
        double slotlessRowHeight;
        double estimatedRowHeight;
    };
    virtual Orders orders() const = 0;
    // The row's cell of type Cell, not highlighted when tapped, `prepare`d, then showing its order.
    template <class Cell>
    std::shared_ptr<ui::TableViewCell> orderCell(ui::TableView& table, const ui::IndexPath& path, const std::function<void(Cell&)>& prepare = {})
    {
        auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        if (prepare)
            prepare(*cell);
        cell->setModel(ArrList.at(static_cast<size_t>(path.row)));
        return cell;
    }

    std::vector<FNCourseOrderInfoModel> ArrList;

private:
    FNCourseOrderListModel model; // the last page received
};
