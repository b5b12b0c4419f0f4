/*
 * Shows one booked order as a card and opens the cancel or completion screen for it. The
 * constructor builds the views once, setModel fills them and may run again with another order, and
 * layoutSubviews places them. Two things pass from filling to placing: the height of the slot
 * lines and the name's text, whose width decides where the gender icon goes. The button handlers
 * read the stored order at the time of the tap, so they act on the order set last.
 */
#include "firna/assist/FNInReservationListCell.h"

#include "firna/assist/FNCancelServiceVC.h"
#include "firna/assist/FNOrderCardParts.h"
#include "firna/assist/FNServiceCompletionVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "platform/core/Json.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace ordercard;

FNInReservationListCell::FNInReservationListCell()
{
    setBackgroundColor(ui::Color::clear());
    auto& content = contentView();
    card = makeCard(content);
    titleLabel = cardLabel(*card, "orderTitle", ui::Font::boldSystem(17), kCardInk);
    userIcon = ui::Button::create(ui::ButtonType::Custom);
    userIcon->setIdentifier("orderCoachAvatar");
    userIcon->layer().cornerRadius = 42;
    userIcon->setClipsToBounds(true);
    card->addSubview(userIcon);
    userName = cardLabel(*card, "orderCoachName", ui::Font::system(16, ui::FontWeight::Medium), kCardInk);
    genderImg = ui::ImageView::create();
    genderImg->setIdentifier("orderCoachGender");
    card->addSubview(genderImg);
    skillLabel = cardLabel(*card, "orderCoachSkill", ui::Font::system(13), kCardGrey);
    certificateNum = cardLabel(*card, "orderCoachCertificates", ui::Font::system(13), kCardGrey);
    // The caption offsets 140, 170, 200 and 230 pair with the value frames in layoutSubviews (140,
    // 170, 200 and 232), so moving a row means changing both places.
    cardCaption(*card, "联系电话", 140);
    phoneNum = cardLabel(*card, "orderPhone", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    cardCaption(*card, "订单编号", 170);
    serviceNum = cardLabel(*card, "orderCode", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    cardCaption(*card, "预约雪场", 200);
    snowLocation = cardLabel(*card, "orderResort", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    cardCaption(*card, "预约时间", 230);
    timeView = ui::View::create();
    timeView->setIdentifier("orderSlots");
    card->addSubview(timeView);
    priceLabel = cardLabel(*card, "orderAmount", ui::Font::boldSystem(17), kCardInk);
    for (auto* label : { phoneNum.get(), serviceNum.get(), snowLocation.get(), priceLabel.get() })
        label->setTextAlignment(ui::TextAlignment::Right);
    cancelButton = cardButton(*card, "cancelServiceButton", "取消服务", false);
    // The handler captures a bare this, so it must not run after the cell is gone.
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchCancelServiceBtn(); });
    completeButton = cardButton(*card, "completeServiceButton", "服务完成", true);
    completeButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchServiceCompletionBtn(); });
}

void FNInReservationListCell::setModel(const FNCourseOrderInfoModel& order)
{
    // Kept as a copy because the taps need itemId after this call has returned.
    model = order;
    titleLabel->setText(order.name);
    image_address::load(*userIcon, order.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    userName->setText(order.userName);
    const int64_t sex = core::integerOf(core::Json(order.sex));
    // Any value other than 1 or 2 clears the image, so a refilled card does not keep the previous
    // coach's icon.
    genderImg->setImage(sex == 1 ? ui::Image::named("nan") : sex == 2 ? ui::Image::named("nv")
                                                                      : nullptr);
    skillLabel->setText(FNOrderSkillText(order.skill));
    certificateNum->setText("证书数量: " + std::to_string(order.number));
    phoneNum->setText(order.phone);
    serviceNum->setText(order.code);
    snowLocation->setText(order.snowResortsName);
    // The returned height sets the slot view's size and pushes the price down at the next layout.
    timeViewHeight = FNFillOrderSlotLines(*timeView, order.serveOrderDetailList);
    priceLabel->setText(FNYuanText(order.amount));
    // Named by the order, so each card's buttons can be told apart.
    cancelButton->setIdentifier("cancelService" + std::to_string(order.itemId));
    completeButton->setIdentifier("completeService" + std::to_string(order.itemId));
    // A new name or slot count moves views even when the cell's size stays the same, so layout has
    // to be requested here.
    setNeedsLayout();
}

void FNInReservationListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const ui::Rect area = contentView().bounds();
    // Clamped so that a cell narrower than 30 or lower than 10 gives an empty card, not a negative
    // size. The card reaches the cell's bottom edge; the gap of 10 is above it.
    card->setFrame(ui::Rect(15, 10, std::max(0.0, area.width() - 30), std::max(0.0, area.height() - 10)));
    const double w = card->bounds().width();
    titleLabel->setFrame(ui::Rect(15, 15, w - 30, 24));
    userIcon->setFrame(ui::Rect(15, 52, 72, 72));
    // The name is as wide as its text, rounded up, but at most w - 150 to leave room for the icon.
    // With w = 345 the cap is 195, so the name ends at 294 at the latest and the icon spans 300 to
    // 316.
    userName->setFrame(ui::Rect(99, 56, std::min(w - 150, std::ceil(ui::TextMetrics::width(userName->text(), userName->font()))), 22));
    genderImg->setFrame(ui::Rect(userName->frame().maxX() + 6, 59, 16, 16));
    skillLabel->setFrame(ui::Rect(99, 82, w - 114, 18));
    certificateNum->setFrame(ui::Rect(99, 104, w - 114, 18));
    phoneNum->setFrame(ui::Rect(110, 140, w - 125, 18));
    serviceNum->setFrame(ui::Rect(110, 170, w - 125, 18));
    snowLocation->setFrame(ui::Rect(110, 200, w - 125, 18));
    timeView->setFrame(ui::Rect(w - 15 - 200, 232, 200, timeViewHeight));
    // Follows the slot lines: a height of 15 gives 232 + 15 + 16 = 263.
    const double priceY = timeView->frame().maxY() + 16;
    priceLabel->setFrame(ui::Rect(110, priceY, w - 125, 22));
    // Measured from the card's bottom, not from the price, so the cell must be tall enough for the
    // slot lines or the two overlap.
    const double buttonsY = card->bounds().height() - 15 - 32;
    // Leaves 10 between the buttons: with w = 345 this one spans 128 to 224 and the other 234 to
    // 330.
    cancelButton->setFrame(ui::Rect(w - 15 - 96 - 10 - 96, buttonsY, 96, 32));
    completeButton->setFrame(ui::Rect(w - 15 - 96, buttonsY, 96, 32));
}

void FNInReservationListCell::TouchCancelServiceBtn()
{
    auto screen = std::make_shared<FNCancelServiceVC>();
    // Set before the push, so the screen already knows its order when it is shown.
    screen->itemId = model.itemId;
    pushOnTop(screen);
}

void FNInReservationListCell::TouchServiceCompletionBtn()
{
    auto screen = std::make_shared<FNServiceCompletionVC>();
    screen->itemId = model.itemId;
    pushOnTop(screen);
}
