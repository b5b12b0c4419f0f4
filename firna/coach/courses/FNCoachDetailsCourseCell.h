#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include "platform/ui/Button.h"

#include <memory>

// The coach page's course card: title, days, resorts, time slots, price and "立即预约", which
// opens the course.
class FNCoachDetailsCourseCell : public FNBaseViewCell {
public:
    void setModel(const FNUserServiceInfoModel& course);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNUserServiceInfoModel model;
    std::shared_ptr<ui::Label> titleLabel, dateLabel, priceLabel;
    std::shared_ptr<ui::View> snowLocationView, timeView;
    std::shared_ptr<ui::Button> bookButton;
    double timeViewHeight = 44;
    void TouchToCorseDetailsVC(ui::Button& sender);
};
