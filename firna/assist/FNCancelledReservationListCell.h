#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/common/FNCourseOrderModels.h"

#include <memory>
#include <string>

namespace rating {
class StarRatingView;
}
namespace ui {
class Label;
}

// The card of a cancelled (type 0) or completed (type 1) order: the course, the order code, the
// resort, the slots, the amount, the moment of the cancellation or completion and the reason or
// the appraisal with its stars.
class FNCancelledReservationListCell : public FNBaseViewCell {
public:
    FNCancelledReservationListCell();
    // The mode first, then the model.
    void setType(long mode);
    void setModel(const FNCourseOrderInfoModel& order);
    void layoutSubviews() override;

private:
    long type = 0;
    FNCourseOrderInfoModel model;

    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::Label> titleLabel, codeNum, snowLocation, priceLabel, completeTime, CancelTimeTitleLabel, CancelReasonTitleLabel,
        contentLabel;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 15;
    std::shared_ptr<ui::View> UserEvaluationView;
    std::shared_ptr<rating::StarRatingView> starView;
};
