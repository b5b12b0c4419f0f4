#pragma once

#include "firna/assist/FNWalletModels.h"
#include "firna/base/FNBaseViewCell.h"

#include <memory>

// One income record: the order code, the course, its times and the amount in whole yuan.
class FNIncomeDetailCell : public FNBaseViewCell {
public:
    void setModel(const FNCoachIncomeInfoModel& record);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> codeLabel, nameLabel, startTimeLabel, endTimeLabel, amountLabel;
    FNCoachIncomeInfoModel model;
};
