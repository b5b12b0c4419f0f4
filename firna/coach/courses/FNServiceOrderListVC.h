#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNServiceOrderModels.h"
#include "firna/coach/courses/FNServiceTabBase.h"

#include <cstdint>
#include <memory>
#include <vector>

// The customers' orders of one status; rows of another status in a page are left out.
class FNServiceOrderListVC : public FNServiceTabBase {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }

protected:
    // The cards measure themselves (FNServiceOrderCell::fittingHeight).
    void viewDidLoad() override;
    virtual int64_t orderStatus() const = 0;
    ApiPath listPath() const override { return api_paths::serveOrderFind; }
    core::Json initialParams() const override;
    core::Json filterFrom(const core::Json& object) const override;
    size_t takeRows(const core::Json& list, bool replace) override;
    void takePage(const core::Json& data) override { model = FNServiceOrderModel::fromJson(data); }
    double estimatedRowHeight() const override;

    // A card of kind Cell for `order`, not highlighted when touched.
    template <class Cell>
    static std::shared_ptr<ui::TableViewCell> orderCell(ui::TableView& table, const FNServiceOrderInfoModel& order)
    {
        auto cell = FNBaseViewCell::cellWithTableView<Cell>(table);
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
        cell->setModel(order);
        return cell;
    }

    std::vector<FNServiceOrderInfoModel> dataArray; // this tab's rows

private:
    // Takes a received page into the list (rows of this tab's status only).
    void setModel(const FNServiceOrderModel& page, bool replace);

    FNServiceOrderModel model;
};
