#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/coach/courses/FNCoachDetailsModels.h"

#include <memory>

// The coach page's evaluation card: the customer, the stars given, the time and the words.
class FNCoachDetailsEvaluateCell : public FNBaseViewCell {
public:
    void setModel(const FNCoachEvaluateInfoModel& evaluation);
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    FNCoachEvaluateInfoModel model;
    std::shared_ptr<ui::ImageView> userIcon;
    std::shared_ptr<ui::Label> userName, userReviewLabel, timeLabel, evaluateLabel;
    std::shared_ptr<ui::View> starView; // the star row, replaced per evaluation
};
