#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/ui/Button.h"

#include <functional>
#include <memory>

// A published course: title, days, price, resort chips, the slot grid and an edit button.
class FNMyServiceListCell : public FNBaseViewCell {
public:
    std::function<void(const FNUserServiceInfoModel&)> editBlock;

    void setModel(const FNUserServiceInfoModel& course);
    // The days: "start-end" when both are known, else whichever is.
    static std::string dayText(const std::string& start, const std::string& end);
    // 257 + 29 × ceil(n ÷ 2) for n slots, 286 without any.
    static double rowHeight(const FNUserServiceInfoModel& course);

    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNUserServiceInfoModel model;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> dateLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::View> snowView; // the resort chips
    std::shared_ptr<ui::View> timeView; // the slot grid
    std::shared_ptr<ui::Button> editButton;
};
