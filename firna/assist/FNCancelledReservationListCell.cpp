/*
 * Draws the card of an order that has ended, in one of two modes. The constructor creates the
 * views once, setType chooses the captions and whether stars show, setModel fills in the order,
 * and layoutSubviews places everything from top to bottom. The mode must be set before the model,
 * because setModel reads it to choose between the cancel and the completion fields. The height of
 * the slot lines passes from setModel to the layout through timeViewHeight.
 */
#include "firna/assist/FNCancelledReservationListCell.h"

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
    // Created empty: its lines depend on the order and are filled in by setModel.
    timeView = ui::View::create();
    timeView->setIdentifier("orderSlots");
    card->addSubview(timeView);
    priceLabel = cardLabel(*card, "orderAmount", ui::Font::boldSystem(17), kCardInk);
    CancelTimeTitleLabel = cardLabel(*card, "orderMomentTitle", ui::Font::system(14), kCardGrey);
    completeTime = cardLabel(*card, "orderMoment", ui::Font::system(15, ui::FontWeight::Medium), kCardInk);
    CancelReasonTitleLabel = cardLabel(*card, "orderWordsTitle", ui::Font::system(14), kCardGrey);
    contentLabel = cardLabel(*card, "orderWords", ui::Font::system(14), kCardInk);
    contentLabel->setNumberOfLines(3);
    // The values stand against the right edge, opposite their captions on the left.
    for (auto* label : { codeNum.get(), snowLocation.get(), priceLabel.get(), completeTime.get() })
        label->setTextAlignment(ui::TextAlignment::Right);
    UserEvaluationView = ui::View::create();
    UserEvaluationView->setIdentifier("orderRating");
    card->addSubview(UserEvaluationView);
    // What awakeFromNib builds: the stars of the rating, taps doing nothing.
    starView = rating::StarRatingView::create("xingji_StarView2", "xingji_StarView", 0, 8, 16);
    starView->setIdentifier("starView");
    starView->setFrame(ui::Rect(FNScaledLength(92), FNScaledLength(10), starView->intrinsicSize().width, starView->intrinsicSize().height));
    UserEvaluationView->addSubview(starView);
}

// Changes only the captions and the stars; the time and the words of an order already shown stay
// until setModel runs again.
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
    // The call fills the view with slot lines and returns their total height, on which the
    // position of all that follows depends.
    timeViewHeight = FNFillOrderSlotLines(*timeView, order.serveOrderDetailList);
    priceLabel->setText(FNYuanText(order.amount));
    const bool completed = type == 1;
    completeTime->setText(completed ? order.finishTime : order.cancelTime);
    contentLabel->setText(completed ? order.appraise : order.cancelInfo);
    // A cancelled order leaves the old score in place, which does not show because setType has
    // hidden the stars.
    if (completed)
        starView->setScore(static_cast<long>(core::integerOf(core::Json(order.star))));
    // The slot height or the length of the words may have changed, so the frames have to be worked
    // out again.
    setNeedsLayout();
}

void FNCancelledReservationListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const ui::Rect area = contentView().bounds();
    // Leaves a margin of 15 at the sides and 10 on top. The clamp keeps the size from going
    // negative while the cell still has no size.
    card->setFrame(ui::Rect(15, 10, std::max(0.0, area.width() - 30), std::max(0.0, area.height() - 10)));
    const double w = card->bounds().width();
    titleLabel->setFrame(ui::Rect(15, 15, w - 30, 24));
    codeNum->setFrame(ui::Rect(110, 55, w - 125, 18));
    snowLocation->setFrame(ui::Rect(110, 85, w - 125, 18));
    timeView->setFrame(ui::Rect(w - 15 - 200, 117, 200, timeViewHeight));
    // From here positions follow the slots. With a slot height of 15 the view ends at 132, the
    // price stands at 148, the moment at 182, the words' caption at 212 and the words at 242.
    double y = timeView->frame().maxY() + 16;
    priceLabel->setFrame(ui::Rect(110, y, w - 125, 22));
    y += 34;
    CancelTimeTitleLabel->setFrame(ui::Rect(15, y, 90, 18));
    completeTime->setFrame(ui::Rect(110, y, w - 125, 18));
    y += 30;
    // The strip starts 10 above the caption and the stars lie a scaled 10 inside it, so at scale 1
    // their top is level with the caption's.
    UserEvaluationView->setFrame(ui::Rect(0, y - 10, w, 36));
    CancelReasonTitleLabel->setFrame(ui::Rect(15, y, 90, 18));
    y += 30;
    // The reason or appraisal from the top of its place, as high as its lines (three at most).
    const double room = std::max(0.0, card->bounds().height() - y - 10);
    // Measured with the label's own font and the same limit of three lines, then cut to the room
    // left: a card 350 high with words at 242 has 350 - 242 - 10 = 98.
    const double lines = std::ceil(ui::TextMetrics::measure(contentLabel->text(), contentLabel->font(), w - 30, 3).height);
    contentLabel->setFrame(ui::Rect(15, y, w - 30, std::min(room, lines)));
}
