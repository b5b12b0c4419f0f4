#pragma once

#include "firna/assist/FNWalletModels.h"
#include "firna/base/FNBaseViewCell.h"

#include <memory>

// One withdrawal: its status in words and colour, the signed amount, its number, the balance
// left, its time and, for a refused one, the cause.
class FNWithdrawalRecordCell : public FNBaseViewCell {
public:
    double detail_Height = 0; // the cause row's height, set by the list before setModel
    void setModel(const FNUserWithDrawalInfoModel& record);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> statusLabel, withDrawnNum, purseIdLabel, availableLabel, timeLabel, reasonLabel;
    FNUserWithDrawalInfoModel model;
};
