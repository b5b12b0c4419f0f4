/*
 * Builds the payment screen from a booking's slots, sends the order and swaps the pay controls for
 * a completion mark once the order is accepted. viewDidLoad makes the views, then showOrder fills
 * them and fixes the card's heights, which placeAll uses on each layout pass to position
 * everything. The total comes from totalFen; without one the amounts show a fallback text and
 * paying is blocked. A tap runs payButtonClickEvent, which posts the order body, and an accepted
 * reply leads to showCompleted. m_completed marks the end of that path and keeps the order from
 * being sent or reported again.
 */
#include "firna/assist/FNPaymentVC.h"

#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ScreenScaling.h"
#include "firna/net/ApiClients.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

const char* kPayInk = "#1D253D";

// Cuts "09:00:00" to "09:00"; a text shorter than five characters, or an empty one, comes back
// whole.
std::string firstFive(const std::string& time) { return time.substr(0, std::min<size_t>(5, time.size())); }

// Leaves text and frame unset: showOrder or the caller gives the text, placeAll the frame.
std::shared_ptr<ui::Label> addPayLabel(ui::View& parent, const char* id, const ui::Font& font, const ui::Color& colour)
{
    auto made = ui::Label::create();
    made->setIdentifier(id);
    made->setFont(font);
    made->setTextColor(colour);
    parent.addSubview(made);
    return made;
}

}

std::string FNPaymentVC::slotLine(const FNCourseDetailServeRoleTimeModel& slot)
{
    return slot.dayTime + " " + firstFive(slot.startTime) + "-" + firstFive(slot.endTime);
}

// Neither price nor total goes into the body, just the ids. Slots with ids 7 and 8 give a
// serveRoleTimeList of [{"id":7},{"id":8}].
core::Json FNPaymentVC::orderBody() const
{
    core::Json slots = core::Json::array();
    for (const auto& slot : dataArray)
        slots.push_back(core::Json { { "id", slot.itemId } });
    // back() on an empty vector is undefined behaviour, so an empty list falls back to a
    // default-made slot.
    const FNCourseDetailServeRoleTimeModel last = dataArray.empty() ? FNCourseDetailServeRoleTimeModel {} : dataArray.back();
    return core::Json { { "snowResortsId", last.snowResortsId }, { "serverRoleId", last.serveRoleId }, { "serveRoleTimeList", slots } };
}

void FNPaymentVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("支付");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // The back button keeps the app's dark arrow: on this light, see-through bar a white one
    // would not be seen, and every other screen shows the dark one.
    const ui::Color ink = colorWithHexString(kPayInk);
    // The four make methods must run before showOrder, which writes to their labels and ends in
    // placeAll, where the views are used without null checks.
    makeCourseCard(ink);
    makeWeChatChoice(ink);
    makePayBar();
    makeDoneView(ink);
    showOrder(ink);
}

// The course card: its title, resort, lessons, total and slot lines.
void FNPaymentVC::makeCourseCard(const ui::Color& ink)
{
    pageView = ui::View::create();
    pageView->setIdentifier("paymentCard");
    pageView->setBackgroundColor(ui::Color::whiteColor());
    pageView->layer().cornerRadius = 10;
    view()->addSubview(pageView);
    titleLabel = addPayLabel(*pageView, "paymentCourse", ui::Font::boldSystem(17), ink);
    snowLabe = addPayLabel(*pageView, "paymentResort", ui::Font::system(14), colorWithHexString("#787C8B"));
    numberLabel = addPayLabel(*pageView, "paymentLessons", ui::Font::system(14), ink);
    numberLabel->setTextAlignment(ui::TextAlignment::Right);
    priceLabel = addPayLabel(*pageView, "paymentTotal", ui::Font::boldSystem(17), ink);
    priceLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView = ui::View::create();
    contentView->setIdentifier("paymentSlots");
    pageView->addSubview(contentView);
}

// WeChat pay, the one way of paying, chosen.
void FNPaymentVC::makeWeChatChoice(const ui::Color& ink)
{
    wechatSelectView = ui::View::create();
    wechatSelectView->setIdentifier("wechatPay");
    wechatSelectView->setBackgroundColor(ui::Color::whiteColor());
    wechatSelectView->layer().cornerRadius = 10;
    view()->addSubview(wechatSelectView);
    auto wechat = addPayLabel(*wechatSelectView, "wechatPayTitle", ui::Font::system(15), ink);
    wechat->setText("微信支付");
    auto mark = ui::Button::create(ui::ButtonType::Custom);
    mark->setIdentifier("wechatPayMark");
    mark->setImage(ui::Image::named("pay_select"));
    mark->setSelected(true);
    // The mark is a button for its image and selected state; it takes no taps, since there is
    // nothing else to choose.
    mark->setUserInteractionEnabled(false);
    wechatSelectView->addSubview(mark);
}

// The bar at the bottom: the amount and the pay button.
void FNPaymentVC::makePayBar()
{
    payView = ui::View::create();
    payView->setIdentifier("payBar");
    payView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(payView);
    payLabel = addPayLabel(*payView, "payAmount", ui::Font::boldSystem(20), baseColor());
    payButton = ui::Button::create(ui::ButtonType::Custom);
    payButton->setIdentifier("payButton");
    payButton->setTitle("立即支付");
    payButton->setTitleColor(ui::Color::whiteColor());
    payButton->setBackgroundColor(baseColor());
    payButton->layer().cornerRadius = 20;
    // The handler holds a bare this, so the button must not outlive the screen.
    payButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { payButtonClickEvent(); });
    payView->addSubview(payButton);
}

// What a paid order shows: the booking made and the way to the bookings.
void FNPaymentVC::makeDoneView(const ui::Color& ink)
{
    checkButton = ui::Button::create(ui::ButtonType::Custom);
    checkButton->setIdentifier("paymentDone");
    checkButton->setImage(ui::Image::named("pay_success"));
    checkButton->setTitle("预约成功");
    checkButton->setTitleColor(ink);
    checkButton->setUserInteractionEnabled(false);
    checkButton->setHidden(true);
    view()->addSubview(checkButton);
    completeTitle = ui::Button::create(ui::ButtonType::Custom);
    completeTitle->setIdentifier("completeButton");
    completeTitle->setTitle("查看我的预约");
    completeTitle->setTitleColor(ui::Color::whiteColor());
    completeTitle->setBackgroundColor(baseColor());
    completeTitle->layer().cornerRadius = 20;
    completeTitle->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToMyAppointment(); });
    completeTitle->setHidden(true);
    view()->addSubview(completeTitle);
}

// Adds slot lines without removing earlier ones, so it is meant to run once, from viewDidLoad. The
// height formulas hold from one slot up: one slot gives 15 for the lines and 190 for the card,
// three give 65 and 240.
void FNPaymentVC::showOrder(const ui::Color& ink)
{
    // Texts and the slot lines.
    titleLabel->setText(courseTitle);
    snowLabe->setText(snowName);
    numberLabel->setText(std::to_string(dataArray.size()) + "节课");
    // An empty total means the multiplication was refused; both amounts then show the same
    // fallback text and the button stays disabled.
    const auto total = totalFen();
    priceLabel->setText(total ? FNPriceText(*total) : kFNBadPriceText);
    payLabel->setText(total ? FNPriceText(*total) : kFNBadPriceText);
    payButton->setEnabled(total.has_value());
    const auto n = static_cast<double>(dataArray.size());
    contentHeight = 25 * n - 10;
    pageViewHeight = kPageViewBaseHeight + 25 * n - 25;
    for (size_t i = 0; i < dataArray.size(); ++i) {
        // Lines are 15 high and start 25 apart, which leaves gaps of 10; the last line has no gap
        // after it, hence the minus 10 in contentHeight.
        auto line = ui::Label::create(ui::Rect(0, 25 * static_cast<double>(i), 200, 15));
        line->setIdentifier("paymentSlotLine");
        line->setTextAlignment(ui::TextAlignment::Right);
        line->setTextColor(ink);
        line->setFont(ui::Font::system(14, ui::FontWeight::Medium));
        line->setText(slotLine(dataArray[i]));
        contentView->addSubview(line);
    }
    checkButton->setHidden(true);
    placeAll();
}

void FNPaymentVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
}

// Undoes viewWillAppear: the bar belongs to the navigation controller, so the clear image would
// otherwise stay on for the next screen.
void FNPaymentVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(nullptr);
}

void FNPaymentVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    placeAll();
}

// Safe to repeat: it sets frames from the current bounds and the stored heights, and creates a
// caption just the first time.
void FNPaymentVC::placeAll()
{
    // A layout pass may come before viewDidLoad has made the card.
    if (!pageView)
        return;
    const double W = view()->bounds().width() > 0 ? view()->bounds().width() : FNScreenWidth();
    const double H = view()->bounds().height();
    const double top = DeviceUtils::StatusBarHeight() + 44 + 15;
    pageView->setFrame(ui::Rect(15, top, W - 30, pageViewHeight));
    // The card's width less 15 on each side: 315 when W is 375. The slot area then starts at x 130
    // and ends at 330, level with the right edge of the count and the total.
    const double inner = W - 30 - 30;
    titleLabel->setFrame(ui::Rect(15, 15, inner, 24));
    snowLabe->setFrame(ui::Rect(15, 45, inner, 20));
    // The lesson count, then the slot lines at the right, then the total.
    auto caption = [&](const char* text, double y) {
        // A caption already made is left as it is, so layout passes don't pile up labels. It also
        // keeps its first y, which suits totalY because contentHeight doesn't change after
        // showOrder.
        for (auto& child : pageView->subviews())
            if (child->identifier() == std::string("caption") + text)
                return;
        auto label = ui::Label::create(ui::Rect(15, y, 80, 18));
        label->setIdentifier(std::string("caption") + text);
        label->setText(text);
        label->setFont(ui::Font::system(14));
        label->setTextColor(colorWithHexString("#787C8B"));
        pageView->addSubview(label);
    };
    caption("课时", 80);
    numberLabel->setFrame(ui::Rect(15, 80, inner, 18));
    caption("时间", 110);
    contentView->setFrame(ui::Rect(15 + inner - 200, 110, 200, contentHeight));
    // One slot gives 150 and three give 200, in both cases 40 above the card's bottom edge.
    const double totalY = 110 + contentHeight + 25;
    caption("合计", totalY);
    // Being 24 high against the caption's 18, the price starts 3 higher so that both share a
    // centre line.
    priceLabel->setFrame(ui::Rect(15, totalY - 3, inner, 24));
    wechatSelectView->setFrame(ui::Rect(15, pageView->frame().maxY() + 15, W - 30, 56));
    // The indexes follow the order in which makeWeChatChoice adds its subviews: title first, then
    // mark.
    if (wechatSelectView->subviews().size() >= 2) {
        wechatSelectView->subviews()[0]->setFrame(ui::Rect(15, 0, 120, 56));
        wechatSelectView->subviews()[1]->setFrame(ui::Rect(W - 30 - 15 - 24, 16, 24, 24));
    }
    const double bottom = 60 + DeviceUtils::vg_safeDistanceBottom();
    payView->setFrame(ui::Rect(0, H - bottom, W, bottom));
    payLabel->setFrame(ui::Rect(15, 10, W / 2, 40));
    payButton->setFrame(ui::Rect(W - 15 - 120, 10, 120, 40));
    // This overlaps the WeChat row, so the two must not be visible together; showCompleted hides
    // one as it shows the other.
    checkButton->setFrame(ui::Rect(15, pageView->frame().maxY() + 30, W - 30, 40));
    completeTitle->setFrame(ui::Rect(40, pageView->frame().maxY() + 90, W - 80, 44));
}

void FNPaymentVC::payButtonClickEvent()
{
    if (m_completed || !payButton->isEnabled() || !totalFen())
        return;
    // Disabled before the request goes out, so a second tap can't create a second order.
    payButton->setEnabled(false);
    apiClients().coach.wxPayWxCreateOrder(orderBody(),
        core::whileAlive(this, [](FNPaymentVC& self, bool success, const core::Json& reply) {
            // Enabled again whatever the answer, so a refused or failed order can be retried.
            self.payButton->setEnabled(true);
            if (!self.toastRequestProblem(success, reply))
                core::RunLoop::main().post(core::whileAlive(&self, &FNPaymentVC::showCompleted));
        }));
}

void FNPaymentVC::showCompleted()
{
    if (m_completed)
        return;
    // Set before orderCompleted runs, so a call back into this method from there returns at once.
    m_completed = true;
    payView->setHidden(true);
    wechatSelectView->setHidden(true);
    checkButton->setHidden(false);
    completeTitle->setHidden(false);
    // The callback is optional; calling an empty std::function would throw.
    if (orderCompleted)
        orderCompleted();
}

void FNPaymentVC::TouchToMyAppointment()
{
    auto appointments = std::make_shared<FNMyAppointmentVC>();
    appointments->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(appointments, true);
}
