#include "firna/assist/FNReservationCells.h"

#include "firna/assist/FNCancelServiceVC.h"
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

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

const char* kCardInk = "#1D253D";
const char* kCardGrey = "#787C8B";

std::shared_ptr<ui::Label> cardLabel(ui::View& parent, const char* id, const ui::Font& font, const char* colour)
{
    auto label = ui::Label::create();
    label->setIdentifier(id);
    label->setFont(font);
    label->setTextColor(colorWithHexString(colour));
    parent.addSubview(label);
    return label;
}

// A caption at the left of a card line.
void cardCaption(ui::View& parent, const char* text, double y)
{
    auto label = cardLabel(parent, "cardCaption", ui::Font::system(14), kCardGrey);
    label->setText(text);
    label->setFrame(ui::Rect(15, y, 90, 18));
}

std::shared_ptr<ui::View> makeCard(ui::View& content)
{
    auto card = ui::View::create();
    card->setIdentifier("orderCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    content.addSubview(card);
    return card;
}

// Pushes a screen on the stack of the screen on top.
void pushOnTop(std::shared_ptr<ui::ViewController> screen)
{
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(std::move(screen), true);
}

std::shared_ptr<ui::Button> cardButton(ui::View& parent, const char* id, const char* title, bool filled)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier(id);
    button->setTitle(title);
    button->titleLabel().setFont(ui::Font::system(14));
    button->layer().cornerRadius = 16;
    if (filled) {
        button->setBackgroundColor(baseColor());
        button->setTitleColor(ui::Color::whiteColor());
    } else {
        button->layer().borderWidth = 1;
        button->layer().borderColor = colorWithHexString(kCardGrey);
        button->setTitleColor(colorWithHexString(kCardGrey));
    }
    parent.addSubview(button);
    return button;
}

}

double FNFillOrderSlotLines(ui::View& timeView, const std::vector<FNCourseOrderDetailModel>& slots)
{
    for (auto& child : std::vector(timeView.subviews()))
        child->removeFromSuperview();
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::string text = slots[i].startTime + "-" + slots[i].endTime;
        const double width = std::ceil(ui::TextMetrics::width(text, font));
        auto line = ui::Label::create(ui::Rect(200 - width, 20 * static_cast<double>(i), width, 15));
        line->setIdentifier("orderSlotLine");
        line->setFont(font);
        line->setTextColor(colorWithHexString(kCardInk));
        line->setText(text);
        timeView.addSubview(line);
    }
    return slots.empty() ? 15 : 29 * static_cast<double>(slots.size()) - 14;
}

std::string FNOrderSkillText(const std::string& skill)
{
    switch (core::integerOf(core::Json(skill))) {
    case 1:
        return "技能: 单板";
    case 2:
        return "技能: 双板";
    case 3:
        return "技能: 单板/双板";
    default:
        return "技能:";
    }
}

// --- Booked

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
    cancelButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchCancelServiceBtn(); });
    completeButton = cardButton(*card, "completeServiceButton", "服务完成", true);
    completeButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchServiceCompletionBtn(); });
}

void FNInReservationListCell::setModel(const FNCourseOrderInfoModel& order)
{
    model = order;
    titleLabel->setText(order.name);
    image_address::load(*userIcon, order.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    userName->setText(order.userName);
    const int64_t sex = core::integerOf(core::Json(order.sex));
    genderImg->setImage(sex == 1 ? ui::Image::named("nan") : sex == 2 ? ui::Image::named("nv")
                                                                      : nullptr);
    skillLabel->setText(FNOrderSkillText(order.skill));
    certificateNum->setText("证书数量: " + std::to_string(order.number));
    phoneNum->setText(order.phone);
    serviceNum->setText(order.code);
    snowLocation->setText(order.snowResortsName);
    timeViewHeight = FNFillOrderSlotLines(*timeView, order.serveOrderDetailList);
    priceLabel->setText(FNYuanText(order.amount));
    // Named by the order, so each card's buttons can be told apart.
    cancelButton->setIdentifier("cancelService" + std::to_string(order.itemId));
    completeButton->setIdentifier("completeService" + std::to_string(order.itemId));
    setNeedsLayout();
}

void FNInReservationListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const ui::Rect area = contentView().bounds();
    card->setFrame(ui::Rect(15, 10, std::max(0.0, area.width() - 30), std::max(0.0, area.height() - 10)));
    const double w = card->bounds().width();
    titleLabel->setFrame(ui::Rect(15, 15, w - 30, 24));
    userIcon->setFrame(ui::Rect(15, 52, 72, 72));
    userName->setFrame(ui::Rect(99, 56, std::min(w - 150, std::ceil(ui::TextMetrics::width(userName->text(), userName->font()))), 22));
    genderImg->setFrame(ui::Rect(userName->frame().maxX() + 6, 59, 16, 16));
    skillLabel->setFrame(ui::Rect(99, 82, w - 114, 18));
    certificateNum->setFrame(ui::Rect(99, 104, w - 114, 18));
    phoneNum->setFrame(ui::Rect(110, 140, w - 125, 18));
    serviceNum->setFrame(ui::Rect(110, 170, w - 125, 18));
    snowLocation->setFrame(ui::Rect(110, 200, w - 125, 18));
    timeView->setFrame(ui::Rect(w - 15 - 200, 232, 200, timeViewHeight));
    const double priceY = timeView->frame().maxY() + 16;
    priceLabel->setFrame(ui::Rect(110, priceY, w - 125, 22));
    const double buttonsY = card->bounds().height() - 15 - 32;
    cancelButton->setFrame(ui::Rect(w - 15 - 96 - 10 - 96, buttonsY, 96, 32));
    completeButton->setFrame(ui::Rect(w - 15 - 96, buttonsY, 96, 32));
}

void FNInReservationListCell::TouchCancelServiceBtn()
{
    auto screen = std::make_shared<FNCancelServiceVC>();
    screen->itemId = model.itemId;
    pushOnTop(screen);
}

void FNInReservationListCell::TouchServiceCompletionBtn()
{
    auto screen = std::make_shared<FNServiceCompletionVC>();
    screen->itemId = model.itemId;
    pushOnTop(screen);
}

// --- Cancelled or completed

FNCancelledReservationListCell::FNCancelledReservationListCell()
{
    setBackgroundColor(ui::Color::clear());
    auto& content = contentView();
    card = makeCard(content);
    titleLabel = cardLabel(*card, "orderTitle", ui::Font::boldSystem(17), kCardInk);
    cardCaption(*card, "订单编号", 55);
    codeNum = cardLabel(*card, "orderCode", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    cardCaption(*card, "预约雪场", 85);
    snowLocation = cardLabel(*card, "orderResort", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    cardCaption(*card, "预约时间", 115);
    timeView = ui::View::create();
    timeView->setIdentifier("orderSlots");
    card->addSubview(timeView);
    priceLabel = cardLabel(*card, "orderAmount", ui::Font::boldSystem(17), kCardInk);
    CancelTimeTitleLabel = cardLabel(*card, "orderMomentTitle", ui::Font::system(14), kCardGrey);
    completeTime = cardLabel(*card, "orderMoment", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    CancelReasonTitleLabel = cardLabel(*card, "orderWordsTitle", ui::Font::system(14), kCardGrey);
    contentLabel = cardLabel(*card, "orderWords", ui::Font::system(14), kCardInk);
    contentLabel->setNumberOfLines(3);
    for (auto* label : { codeNum.get(), snowLocation.get(), priceLabel.get(), completeTime.get() })
        label->setTextAlignment(ui::TextAlignment::Right);
    UserEvaluationView = ui::View::create();
    UserEvaluationView->setIdentifier("orderRating");
    card->addSubview(UserEvaluationView);
    // What awakeFromNib builds: the stars of the rating, taps doing nothing.
    starView = rating::StarRatingView::create("xingji_StarView2", "xingji_StarView", 0, 8, 16);
    starView->setFrame(ui::Rect(FNScaledLength(92), FNScaledLength(10), starView->intrinsicSize().width, starView->intrinsicSize().height));
    UserEvaluationView->addSubview(starView);
}

void FNCancelledReservationListCell::setType(long mode)
{
    type = mode;
    const bool completed = mode == 1;
    starView->setHidden(!completed);
    CancelTimeTitleLabel->setText(completed ? "完成时间" : "取消时间");
    CancelReasonTitleLabel->setText(completed ? "用户评价：" : "取消原因：");
}

void FNCancelledReservationListCell::setModel(const FNCourseOrderInfoModel& order)
{
    model = order;
    titleLabel->setText(order.name);
    codeNum->setText(order.code);
    snowLocation->setText(order.snowResortsName);
    timeViewHeight = FNFillOrderSlotLines(*timeView, order.serveOrderDetailList);
    priceLabel->setText(FNYuanText(order.amount));
    const bool completed = type == 1;
    completeTime->setText(completed ? order.finishTime : order.cancelTime);
    contentLabel->setText(completed ? order.appraise : order.cancelInfo);
    if (completed)
        starView->setScore(static_cast<long>(core::integerOf(core::Json(order.star))));
    setNeedsLayout();
}

void FNCancelledReservationListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const ui::Rect area = contentView().bounds();
    card->setFrame(ui::Rect(15, 10, std::max(0.0, area.width() - 30), std::max(0.0, area.height() - 10)));
    const double w = card->bounds().width();
    titleLabel->setFrame(ui::Rect(15, 15, w - 30, 24));
    codeNum->setFrame(ui::Rect(110, 55, w - 125, 18));
    snowLocation->setFrame(ui::Rect(110, 85, w - 125, 18));
    timeView->setFrame(ui::Rect(w - 15 - 200, 117, 200, timeViewHeight));
    double y = timeView->frame().maxY() + 16;
    priceLabel->setFrame(ui::Rect(110, y, w - 125, 22));
    y += 34;
    CancelTimeTitleLabel->setFrame(ui::Rect(15, y, 90, 18));
    completeTime->setFrame(ui::Rect(110, y, w - 125, 18));
    y += 30;
    UserEvaluationView->setFrame(ui::Rect(0, y - 10, w, 36));
    CancelReasonTitleLabel->setFrame(ui::Rect(15, y, 90, 18));
    y += 30;
    // The reason or appraisal from the top of its place, as high as its lines (three at most).
    const double room = std::max(0.0, card->bounds().height() - y - 10);
    const double lines = std::ceil(ui::TextMetrics::measure(contentLabel->text(), contentLabel->font(), w - 30, 3).height);
    contentLabel->setFrame(ui::Rect(15, y, w - 30, std::min(room, lines)));
}
