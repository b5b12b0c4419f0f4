/*
 * Supplies what is particular to withdrawals in a monthly record list: the filter, the summary
 * line, the rows and their heights. takePage turns each reply into records in dataArray, from
 * which the table methods read. Both the table's row height and the cell's detail_Height come from
 * causeRowHeight, which keeps the two in step.
 */
#include "firna/assist/FNWithdrawalRecordVC.h"

#include "firna/assist/FNWithdrawalRecordCell.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ScreenScaling.h"

void FNWithdrawalRecordVC::viewDidLoad()
{
    FNMonthlyRecordsVC::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("提现记录");
}

core::Json FNWithdrawalRecordVC::filters() const { return core::Json { { "date", selectTime }, { "userUid", "" } }; }

void FNWithdrawalRecordVC::takePage(const core::Json& data, const core::Json& rows, bool replace)
{
    // Replaced with each page, so the summary shows the sums of the latest reply, while the rows
    // add up over pages.
    model = FNUserWithDrawalListModel::fromJson(data);
    detailLabel->setText("本月已提现￥" + FNPriceFieldText(model.withdrawn) + "/待审核￥" + FNPriceFieldText(model.auditAmount));
    if (replace)
        dataArray.clear();
    auto records = FNUserWithDrawalInfoModel::arrayFromJson(rows);
    dataArray.insert(dataArray.end(), records.begin(), records.end());
}

double FNWithdrawalRecordVC::causeRowHeight(const FNUserWithDrawalInfoModel& record)
{
    return record.status == WithdrawalStatusFailed ? FNScaledLength(45) : 0;
}

double FNWithdrawalRecordVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    // A row past the end gets the plain 110, whereas cellForRowAtIndexPath throws for it through
    // at().
    return 110 + (row < dataArray.size() ? causeRowHeight(dataArray[row]) : 0);
}

std::shared_ptr<ui::TableViewCell> FNWithdrawalRecordVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNWithdrawalRecordCell>(table);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    const auto& record = dataArray.at(static_cast<size_t>(path.row));
    cell->detail_Height = causeRowHeight(record);
    cell->setModel(record);
    return cell;
}
