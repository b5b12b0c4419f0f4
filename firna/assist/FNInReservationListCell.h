#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/common/FNCourseOrderModels.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

// The card of a booked order: the course, the coach giving it (avatar, name, gender, skill,
// certificates, phone as plain text), the order code, the resort, the slots and the amount; its
// two buttons open the cancel and the completion screens for the order.
class FNInReservationListCell : public FNBaseViewCell {
public:
    FNInReservationListCell();
    void setModel(const FNCourseOrderInfoModel& order);
    void layoutSubviews() override;

private:
    FNCourseOrderInfoModel model;
    std::shared_ptr<ui::View> card;
    std::shared_ptr<ui::Label> titleLabel, userName, skillLabel, certificateNum, phoneNum, serviceNum, snowLocation, priceLabel;
    std::shared_ptr<ui::Button> userIcon;
    std::shared_ptr<ui::ImageView> genderImg;
    std::shared_ptr<ui::View> timeView;
    double timeViewHeight = 15;
    std::shared_ptr<ui::Button> cancelButton, completeButton;

    void TouchCancelServiceBtn();
    void TouchServiceCompletionBtn();
};
