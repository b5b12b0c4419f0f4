/*
 * Carries a bottom sheet from building to removal. updateUI makes the mask and then the card, show
 * attaches the popup to a window and runs the entrance, and dismiss runs the exit, which ends by
 * removing the popup. The entrance and the keyboard's hiding both take the card's place from
 * restingTop, so they agree on where it rests. The content helpers measure against alertView, so a
 * subclass has to call addAlertView before it uses them.
 */
#include "firna/common/widgets/FNBasePopupView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

double safeDistanceBottom() { return DeviceUtils::vg_safeDistanceBottom(); }

}

FNBasePopupView::FNBasePopupView() = default;

FNBasePopupView::~FNBasePopupView()
{
    core::logLine("GJAlert Delloc");
}

FNSheetGeometry FNBasePopupView::sheetGeometry()
{
    // Bounds and inset are read afresh on each call, so no geometry is cached between building,
    // showing and keyboard moves.
    ui::Rect screen = ui::Screen::bounds();
    return FNSheetGeometry { screen.size, safeDistanceBottom() };
}

double FNBasePopupView::scaled(double designPoints) { return sheetGeometry().scaled(designPoints); }

double FNBasePopupView::fontSize(double designSize) { return sheetGeometry().fontSize(designSize); }

void FNBasePopupView::updateUI()
{
    // The mask goes in first so that the card, added later, lies above it.
    setBgView();
    setAlertView();
}

void FNBasePopupView::setBgView()
{
    auto mask = ui::View::create(ui::Screen::bounds());
    mask->setIdentifier("bgView");
    mask->setBackgroundColor(colorWithHexString("#000000").withAlpha(0.5));
    mask->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { dismiss(); }));
    addSubview(mask);
    // This overload only stores the pointer. It comes last because the move empties the local
    // variable that addSubview still needs.
    setBgView(std::move(mask));
}

void FNBasePopupView::addAlertView(double designHeight)
{
    addCard(sheetGeometry().cardStartFrame(designHeight));
}

void FNBasePopupView::addAlertView(const ui::Rect& frame, double bottomGap)
{
    // The y of the given frame is ignored: the card starts just below the visible screen. Storing
    // the gap is what switches restingTop to its own formula.
    addCard(ui::Rect(frame.x(), ui::Screen::bounds().height(), frame.width(), frame.height()));
    m_bottomGap = bottomGap;
}

void FNBasePopupView::addCard(const ui::Rect& startFrame)
{
    auto card = ui::View::create(startFrame);
    card->setIdentifier("alertView");
    card->setBackgroundColor(ui::Color::whiteColor());
    // Clipping keeps the card's content inside the rounded corners. The radius is a plain 20, not
    // passed through scaled.
    card->setClipsToBounds(true);
    card->layer().cornerRadius = 20;
    keyboard::KeyboardManager::markPopupCard(*card);
    addSubview(card);
    setAlertView(std::move(card));
}

double FNBasePopupView::restingTop() const
{
    // A stored gap takes precedence over the sheet geometry. On a screen 800 high, a gap of 20 and
    // a card 300 high give a top of 480. Before a card exists its height counts as 0.
    if (m_bottomGap)
        return ui::Screen::bounds().height() - *m_bottomGap - (alertView ? alertView->frame().height() : 0);
    return sheetGeometry().cardRestingTop(alertView ? alertView->frame().height() : 0);
}

void FNBasePopupView::show()
{
    // Without a visible controller the popup keeps the style it already has.
    if (auto* top = ui::visibleViewController())
        setOverrideUserInterfaceStyle(top->userInterfaceStyle());
    auto& app = ui::Application::shared();
    ui::Window* window = app.keyWindow();
    // With no key window the first window of the app serves instead, and it is made key below.
    if (!window && !app.windows().empty())
        window = app.windows().front();
    // Returning here means the popup was never attached, so show has added no owner and no
    // animation runs.
    if (!window) {
        core::logLine("popup not shown: the app has no window");
        return;
    }
    window->makeKeyAndVisible();
    window->endEditingBeneath(this); // the form's keyboard goes down before the sheet rises
    // shared_from_this needs the popup to be owned by a shared_ptr already, which is why the
    // factories use make_shared. The entrance starts only after the popup is in the window.
    window->addSubview(shared_from_this());
    showAlert();
}

void FNBasePopupView::showAlert()
{
    // Set outside the animation, so the fade starts from 0. The block changes only the card's y,
    // which keeps its x and size.
    bgView->setAlpha(0);
    double top = restingTop();
    ui::Animation::animate(0.3, 0, ui::AnimationOption::CurveLinear, [this, top] {
        bgView->setAlpha(1);
        ui::Rect frame = alertView->frame();
        frame.origin.y = top;
        alertView->setFrame(frame);
    });
}

void FNBasePopupView::dismiss()
{
    // The mask tap, the cancel buttons and answerAndDismiss all close through here, so an override
    // of hideAlert changes the exit for each of them.
    hideAlert();
}

void FNBasePopupView::hideAlert()
{
    // Both completions hold the popup: the window may let go of it before they have run.
    auto self = std::static_pointer_cast<FNBasePopupView>(shared_from_this());
    // The target is the screen's bottom edge, the same y at which addCard's custom-frame caller
    // starts a card.
    double bottom = ui::Screen::bounds().height();
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveLinear,
        [this, bottom] {
            bgView->setAlpha(0);
            ui::Rect frame = alertView->frame();
            frame.origin.y = bottom;
            alertView->setFrame(frame);
        },
        [self](bool) {
            // Leaving the window ends any editing in the popup, so the keyboard goes down.
            self->endEditing(true);
            // Removal waits for the end of the animation; done earlier, it would cut the exit
            // short.
            self->removeFromSuperview();
        });
    // Runs alongside the slide for the same 0.2 s: a card 300 high is drawn 120 high at the end.
    // The completion resets the transform so the card is not left shrunk.
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveEaseIn, [this] { alertView->setTransform(ui::Transform::scale(0.4, 0.4)); },
        [self](bool) { self->alertView->setTransform(ui::Transform::identity()); });
}

void FNBasePopupView::observeKeyboard()
{
    auto& center = core::NotificationCenter::defaultCenter();
    // The handlers capture a raw pointer to the popup, so the tokens are kept as members and the
    // registrations last no longer than it does.
    m_keyboardShow = center.addObserver(ui::Keyboard::WillShowNotification, [this](const core::Notification& n) { keyboardWillShow(n); });
    m_keyboardHide = center.addObserver(ui::Keyboard::WillHideNotification, [this](const core::Notification& n) { keyboardWillHide(n); });
}

void FNBasePopupView::keyboardWillShow(const core::Notification& notification)
{
    const auto* end = notification.info<ui::Rect>(ui::Keyboard::FrameEndKey);
    // A notification without an end frame counts as a keyboard of height 0.
    double keyboardHeight = end ? end->height() : 0;
    double top = sheetGeometry().cardTopAboveKeyboard(alertView->frame().height(), keyboardHeight);
    ui::Animation::animate(0.2, [this, top] {
        ui::Rect frame = alertView->frame();
        frame.origin.y = top;
        alertView->setFrame(frame);
    });
}

void FNBasePopupView::keyboardWillHide(const core::Notification&)
{
    // Computed again instead of restoring a saved position, so a card whose height changed while
    // the keyboard was up still rests correctly.
    double top = restingTop();
    ui::Animation::animate(0.2, [this, top] {
        ui::Rect frame = alertView->frame();
        frame.origin.y = top;
        alertView->setFrame(frame);
    });
}

void FNBasePopupView::focusAfterDelay(std::weak_ptr<ui::View> input)
{
    // Two separate checks: whileAlive covers the popup, and the weak pointer covers the input,
    // which may be gone on its own. When show follows the build at once, the 0.5 s outlast the 0.3
    // s entrance, so the keyboard does not rise during it.
    core::RunLoop::main().postAfter(0.5, core::whileAlive(this, [input](FNBasePopupView&) {
        if (auto field = input.lock())
            field->becomeFirstResponder();
    }));
}

std::shared_ptr<ui::Label> FNBasePopupView::makeTitleLabel(const std::string& text)
{
    auto label = ui::Label::create();
    label->setIdentifier("titleLabel");
    label->setText(text);
    label->setFont(ui::Font::boldSystem(fontSize(18)));
    label->setTextColor(colorWithHexString("#1D253D"));
    // A long title is limited to the card's width less both margins, and max keeps that limit from
    // going negative. With a scale of 1, a card 375 wide allows 319; a title 119 wide then starts
    // at x 128.
    label->sizeToFitWithin(std::max(0.0, alertView->bounds().width() - 2 * scaled(28)));
    ui::Rect frame = label->frame();
    frame.origin = { (alertView->bounds().width() - frame.width()) / 2, scaled(36) };
    label->setFrame(frame);
    return label;
}

std::shared_ptr<ui::Label> FNBasePopupView::makeMessageLabel(const std::string& text, ui::TextAlignment alignment)
{
    auto label = ui::Label::create();
    label->setText(text);
    label->setFont(ui::Font::system(fontSize(16)));
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setTextAlignment(alignment);
    label->setNumberOfLines(2);
    double width = alertView->bounds().width() - 2 * scaled(28);
    // Measured after the font and the line limit are set, since both decide the height. The huge
    // height offered leaves the text and its two lines as the only limit. addMessageCard places
    // its button from the resulting frame.
    ui::Size size = label->sizeThatFits(ui::Size { width, 1e6 });
    label->setFrame(ui::Rect(scaled(28), scaled(80), width, size.height));
    return label;
}

std::shared_ptr<ui::Button> FNBasePopupView::makeAccentButton(const std::string& title, double top)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(fontSize(17)));
    button->setBackgroundColor(baseColor());
    button->layer().cornerRadius = scaled(15);
    double inset = scaled(25);
    // The button is neither added to the card nor given an action here; callers do both. With a
    // scale of 1, a card 375 wide gives a button 325 wide.
    button->setFrame(ui::Rect(inset, top, alertView->bounds().width() - 2 * inset, scaled(55)));
    return button;
}

std::shared_ptr<ui::Button> FNBasePopupView::addCancelButton(const std::string& title, double top)
{
    auto button = makeAccentButton(title, top);
    button->setIdentifier("cancelBtn");
    // These colours replace the accent ones that makeAccentButton has just set.
    button->setBackgroundColor(colorWithHexString("#F2F5F8"));
    button->setTitleColor(colorWithHexString("#1D253D"));
    button->addTarget(this, &FNBasePopupView::dismiss, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> FNBasePopupView::addConfirmButton(const std::string& title, double top,
    const std::function<void(const std::string&)>& block)
{
    auto button = makeAccentButton(title, top);
    button->setIdentifier("OkBtn");
    // The block is held by reference, so one assigned after the card is built is still the one
    // called. The argument must therefore be a member that lives as long as the button, not a
    // temporary.
    button->addTarget(ui::ControlEvent::TouchUpInside, [this, &block](ui::Control& sender) {
        answerAndDismiss(static_cast<ui::Button&>(sender), block ? std::function<void()>([&block] { block(""); }) : nullptr);
    });
    alertView->addSubview(button);
    return button;
}

namespace {

// A free function cannot reach the protected fontSize helper, so the size passed in is already
// scaled.
std::shared_ptr<ui::Button> sheetButton(const char* title, const char* color, double fontSize)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString(color));
    button->titleLabel().setFont(ui::Font::system(fontSize));
    return button;
}

}

std::shared_ptr<ui::Button> FNBasePopupView::makeCancelButton()
{
    auto button = sheetButton("取消", "#787C8B", fontSize(17));
    button->addTarget(this, &FNBasePopupView::dismiss, ui::ControlEvent::TouchUpInside);
    return button;
}

// No action is attached here, unlike the cancel button; addSheetButtons adds the one for its own
// pair.
std::shared_ptr<ui::Button> FNBasePopupView::makeConfirmButton() { return sheetButton("确定", "#2E6BE5", fontSize(17)); }

void FNBasePopupView::placeSheetButtons(ui::Button& cancel, ui::Button& confirm)
{
    ui::Rect card = alertView->bounds();
    double width = scaled(176);
    double height = scaled(35);
    // With a scale of 1, a card 375 wide and 300 high puts both buttons at y 248 and the confirm
    // button at x 199. The frames are fixed values, so a card that changes height needs this
    // called again.
    double y = card.height() - scaled(17) - height;
    cancel.setFrame(ui::Rect(0, y, width, height));
    confirm.setFrame(ui::Rect(card.width() - width, y, width, height));
}

void FNBasePopupView::styleInputBox(ui::View& box, double top, double designHeight)
{
    double inset = scaled(26);
    box.setFrame(ui::Rect(inset, top, alertView->bounds().width() - 2 * inset, scaled(designHeight)));
    box.setBackgroundColor(colorWithHexString("#F2F5F8"));
    box.layer().cornerRadius = scaled(15);
}

void FNBasePopupView::addSheetButtons(std::function<void(ui::Button&)> confirm)
{
    auto cancel = makeCancelButton();
    auto ok = makeConfirmButton();
    cancel->layer().cornerRadius = scaled(15);
    ok->layer().cornerRadius = scaled(15);
    // Only the given function runs on this tap. Closing the sheet is left to it, for instance
    // through answerAndDismiss, so it can also keep the sheet open.
    ok->addTarget(ui::ControlEvent::TouchUpInside, [confirm = std::move(confirm)](ui::Control& sender) { confirm(static_cast<ui::Button&>(sender)); });
    placeSheetButtons(*cancel, *ok);
    alertView->addSubview(cancel);
    alertView->addSubview(ok);
}

std::shared_ptr<ui::Button> FNBasePopupView::addMessageCard(const std::string& title, const std::string& message,
    ui::TextAlignment alignment, const std::string& messageId, const std::string& okTitle, std::function<void(ui::Button&)> ok)
{
    alertView->addSubview(makeTitleLabel(title));
    auto messageLabel = makeMessageLabel(message, alignment);
    messageLabel->setIdentifier(messageId);
    alertView->addSubview(messageLabel);
    // The button follows the measured message, but the card's height does not. With a scale of 1,
    // a message 40 high ends at 120, so the button spans 145 to 200 and the card must be taller
    // than that.
    auto button = makeAccentButton(okTitle, messageLabel->frame().maxY() + scaled(25));
    button->setIdentifier("OkBtn");
    button->addTarget(ui::ControlEvent::TouchUpInside, [ok = std::move(ok)](ui::Control& sender) { ok(static_cast<ui::Button&>(sender)); });
    alertView->addSubview(button);
    return button;
}

void FNBasePopupView::answerAndDismiss(ui::Button& sender, const std::function<void()>& answer)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!answer)
        return;
    // The answer runs caller code that may release the popup, so this reference keeps it alive
    // until dismiss has started the exit, which holds its own.
    auto keep = shared_from_this();
    answer();
    dismiss();
}
