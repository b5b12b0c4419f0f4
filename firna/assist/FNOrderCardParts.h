#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/common/FNCourseOrderModels.h"

#include <memory>
#include <string>

namespace rating {
class StarRatingView;
}
namespace ui {
class Button;
class ImageView;
class Label;
}

// The slot lines of an order card: `timeView` is emptied, then "start-end" (both whole) per slot,
// system font 15 medium, #1D253D, as wide as its text and 15 high, 20 apart from y 0, right
// edges at x 200. Answers the area's height: 29 × n − 14, or 15 without slots.
double FNFillOrderSlotLines(ui::View& timeView, const std::vector<FNCourseOrderDetailModel>& slots);
// "技能: 单板" (1), "技能: 双板" (2), "技能: 单板/双板" (3), else "技能:".
std::string FNOrderSkillText(const std::string& skill);

// The card of a booked order: the course, the coach giving it (avatar, name, gender, skill,
// certificates, phone as plain text), the order code, the resort, the slots and the amount; its
// two buttons open the cancel and the completion screens for the order.
class FNInReservationListCell : public FNBaseViewCell {
public:
    FNInReservationListCell();
    FNCourseOrderInfoModel model;
    void setModel(const FNCourseOrderInfoModel& order);

    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::Label> titleLabel, userName, skillLabel, certificateNum, phoneNum, serviceNum, snowLocation, priceLabel;
    std::shared_ptr<ui::Button> userIcon;
    std::shared_ptr<ui::ImageView> genderImg;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 15;
    std::shared_ptr<ui::Button> cancelButton, completeButton;

    void TouchCancelServiceBtn();
    void TouchServiceCompletionBtn();
    void layoutSubviews() override;
};

// The card of a cancelled (type 0) or completed (type 1) order: the course, the order code, the
// resort, the slots, the amount, the moment of the cancellation or completion and the reason or
// the appraisal with its stars.
class FNCancelledReservationListCell : public FNBaseViewCell {
public:
    FNCancelledReservationListCell();
    long type = 0;
    FNCourseOrderInfoModel model;
    // The mode first, then the model.
    void setType(long mode);
    void setModel(const FNCourseOrderInfoModel& order);

    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::Label> titleLabel, codeNum, snowLocation, priceLabel, completeTime, CancelTimeTitleLabel, CancelReasonTitleLabel,
        contentLabel;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 15;
    std::shared_ptr<ui::View> UserEvaluationView;
    std::shared_ptr<rating::StarRatingView> starView;

    void layoutSubviews() override;
};
