/*
 * Lists a month's income records under a line with two totals. The base class drives the paging:
 * filters gives it the month as "date", and takePage stores the rows that the table callbacks
 * read.
 */
#include "firna/assist/FNIncomeDetailVC.h"

#include "firna/assist/FNIncomeDetailCell.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ScreenScaling.h"

void FNIncomeDetailVC::viewDidLoad()
{
    FNMonthlyRecordsVC::viewDidLoad();
    setTitle("收益明细");
}

core::Json FNIncomeDetailVC::filters() const { return core::Json { { "date", selectTime } }; }

void FNIncomeDetailVC::takePage(const core::Json& data, const core::Json& rows, bool replace)
{
    model = FNCoachIncomeListModel::fromJson(data);
    // The totals come with the answer's data, not its rows, so the line is rewritten with each
    // page taken.
    detailLabel->setText("累计收益￥" + FNPriceFieldText(model.totalAmount) + "/本月收益￥" + FNPriceFieldText(model.mothAmount));
    // Without replace, the new rows follow those already held.
    if (replace)
        dataArray.clear();
    auto records = FNCoachIncomeInfoModel::arrayFromJson(rows);
    dataArray.insert(dataArray.end(), records.begin(), records.end());
}

double FNIncomeDetailVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return FNScaledLength(170); }

std::shared_ptr<ui::TableViewCell> FNIncomeDetailVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNIncomeDetailCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    cell->setModel(dataArray.at(static_cast<size_t>(path.row)));
    return cell;
}
