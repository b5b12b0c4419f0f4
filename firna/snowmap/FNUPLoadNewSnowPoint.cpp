/*
 * Runs a popup card that asks for a resort name. The constructor builds the dim and the card below
 * the screen's edge and subscribes to the keyboard; show() puts the popup on the key window and
 * slides the card up, and dismiss() reverses this and removes it. Each edit passes through the
 * text delegate, which works out the coming text and starts a search whose first hit is written
 * back into the field. Both show() and dismiss() use shared_from_this(), so the popup must be
 * owned by a shared_ptr.
 */
#include "firna/snowmap/FNUPLoadNewSnowPoint.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace {

// The bottom safe area is part of the card's height, so the buttons, which are placed from the
// card's lower edge, move down with it.
double cardHeight() { return FNScaledLength(212) + DeviceUtils::vg_safeDistanceBottom(); }

}

FNUPLoadNewSnowPoint::FNUPLoadNewSnowPoint(Block block)
    : ui::View(ui::Screen::bounds())
    , m_block(std::move(block))
{
    const ui::Rect screen = ui::Screen::bounds();
    auto s = [](double x) { return FNScaledLength(x); };
    bgView = ui::View::create(screen);
    bgView->setIdentifier("bgView");
    bgView->setBackgroundColor(colorWithHexString("#000000", 0.5));
    bgView->addGestureRecognizer(ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { dismiss(); }));
    addSubview(bgView);

    // The card starts with its top at the screen's bottom edge, out of sight, until show()
    // animates it to restingY().
    alertView = ui::View::create(ui::Rect(10, screen.height(), screen.width() - 20, cardHeight()));
    alertView->setIdentifier("alertView");
    alertView->setBackgroundColor(ui::Color::whiteColor());
    alertView->layer().cornerRadius = 20;
    alertView->setClipsToBounds(true);
    addSubview(alertView);
    const double w = alertView->bounds().width();
    auto title = ui::Label::create(ui::Rect(0, s(36), w, s(26)));
    title->setText("输入雪场名称");
    title->setTextColor(colorWithHexString("#1D253D"));
    title->setFont(ui::Font::boldSystem(FNScaledFontSize(18)));
    title->setTextAlignment(ui::TextAlignment::Center);
    alertView->addSubview(title);
    textField = ui::TextField::create(ui::Rect(s(26), title->frame().maxY() + s(25), w - 2 * s(26), s(55)));
    textField->setIdentifier("textField");
    textField->layer().cornerRadius = 15;
    textField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    textField->textAlignment = ui::TextAlignment::Center;
    textField->setPlaceholder("请输入");
    textField->setDelegate(this);
    alertView->addSubview(textField);
    auto button = [&](const char* id, const char* text, const char* colour, double x) {
        // The buttons are placed upwards from the card's bottom: 35 high with 17 below, both
        // scaled. Cancel starts at the left edge and confirm ends at the right edge.
        auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, alertView->bounds().height() - s(17) - s(35), s(176), s(35)));
        b->setIdentifier(id);
        b->setTitle(text);
        b->setTitleColor(colorWithHexString(colour));
        b->titleLabel().setFont(ui::Font::system(FNScaledFontSize(17)));
        b->layer().cornerRadius = 15;
        alertView->addSubview(b);
        return b;
    };
    button("cancelButton", "取消", "#787C8B", 0)->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { dismiss(); });
    auto confirm = button("confirmButton", "确定", "#2E6BE5", w - s(176));
    confirm->addTarget(this, &FNUPLoadNewSnowPoint::touchUpInside, ui::ControlEvent::TouchUpInside);

    auto& center = core::NotificationCenter::defaultCenter();
    m_willShow = center.addObserver(ui::Keyboard::WillShowNotification, [this](const core::Notification& n) {
        const ui::Rect* frame = n.info<ui::Rect>(ui::Keyboard::FrameEndKey);
        // Without a frame in the notification the height counts as 0 and the card stays at its
        // resting place.
        double keyboard = frame ? frame->height() : 0;
        ui::Animation::animate(0.2, [this, keyboard] {
            ui::Rect f = alertView->frame();
            // Measured from restingY() and not from the current frame, so repeated show
            // notifications, such as after a change of keyboard height, do not add up.
            alertView->setFrame(ui::Rect(f.x(), restingY() - keyboard, f.width(), f.height()));
        });
    });
    m_willHide = center.addObserver(ui::Keyboard::WillHideNotification, [this](const core::Notification&) {
        ui::Animation::animate(0.2, [this] {
            ui::Rect f = alertView->frame();
            alertView->setFrame(ui::Rect(f.x(), restingY(), f.width(), f.height()));
        });
    });
    // The keyboard opens half a second after the card.
    core::RunLoop::main().postAfter(0.5, [this, alive = std::weak_ptr<int>(m_alive)] {
        // The weak token expires with the popup and is checked first, before this is touched. The
        // window check skips a card that was closed, or not shown, within the half second.
        if (!alive.expired() && window())
            textField->becomeFirstResponder();
    });
}

FNUPLoadNewSnowPoint::~FNUPLoadNewSnowPoint() { core::log("GJAlert Delloc"); }

double FNUPLoadNewSnowPoint::restingY() const
{
    // Example: with a screen height of 812, a bottom safe area of 34 and a card height of 246, the
    // card rests at 812 - 246 - 10 - 34 = 522 and ends 44 above the screen's edge. A keyboard of
    // 336 lifts it to 186, which keeps the same 44 between card and keyboard.
    return ui::Screen::bounds().height() - alertView->bounds().height() - 10 - DeviceUtils::vg_safeDistanceBottom();
}

void FNUPLoadNewSnowPoint::show()
{
    // The popup hangs on the window and not in the visible screen's view, so it copies that
    // screen's light or dark style.
    if (auto* top = ui::visibleViewController())
        setOverrideUserInterfaceStyle(top->view()->userInterfaceStyle());
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    window->makeKeyAndVisible();
    window->endEditingBeneath(this); // the screen's keyboard goes down before the popup rises
    window->addSubview(shared_from_this());
    // The dim is set to clear outside the animation, which gives the fade its starting point.
    bgView->setAlpha(0);
    ui::Animation::animate(0.3, [this] {
        bgView->setAlpha(1);
        ui::Rect f = alertView->frame();
        alertView->setFrame(ui::Rect(f.x(), restingY(), f.width(), f.height()));
    });
}

void FNUPLoadNewSnowPoint::dismiss()
{
    // Removal from the superview can drop the last other reference. Both completions hold this
    // one, so the popup lives until the two animations have ended.
    auto keep = shared_from_this();
    textField->resignFirstResponder();
    // Together: the card slides down as the dim fades (linear), and shrinks to 0.4 (ease-in).
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveLinear,
        [this] {
            bgView->setAlpha(0);
            ui::Rect f = alertView->frame();
            alertView->setFrame(ui::Rect(f.x(), ui::Screen::bounds().height(), f.width(), f.height()));
        },
        [keep](bool) { keep->removeFromSuperview(); });
    ui::Animation::animate(
        0.2, 0, ui::AnimationOption::CurveEaseIn, [this] { alertView->setTransform(ui::Transform::scale(0.4, 0.4)); },
        [keep](bool) { static_cast<FNUPLoadNewSnowPoint&>(*keep).alertView->setTransform(ui::Transform::identity()); });
}

bool FNUPLoadNewSnowPoint::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement)
{
    // The field still holds the text from before the edit, so the new text is put together here:
    // "abcd" with location 1, length 2 and replacement "X" gives "aXd". Positions count UTF-16
    // units, not bytes; "雪" is one unit but three bytes in UTF-8.
    const std::string& text = field.text();
    std::string result = core::text::utf16Substring(text, 0, range.location) + replacement
        + core::text::utf16Substring(text, range.location + range.length, core::text::utf16Length(text));
    core::log("当前输入的文本是: %s", result.c_str());
    inputString = result;
    // Clearing the field starts no search.
    if (!inputString.empty())
        getSnowListData();
    return true;
}

void FNUPLoadNewSnowPoint::getSnowListData()
{
    core::Json body { { "page", 1 }, { "size", 20 }, { "data", { { "name", inputString } } } };
    apiClients().maps.snowResortsFind(body,
        core::whileAlive(this, [](FNUPLoadNewSnowPoint& self, bool success, const core::Json& reply) {
            // A failed request shows its message for one second and leaves both the model and the
            // field as they were.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                return showLoadingMeg(self, *problem, 1);
            self.model = FNSnowResortsModel::fromJson(NetResponseEnvelope::dataOf(reply));
            // With no match the typed text stays in the field.
            if (!self.model.list.empty())
                self.textField->setText(self.model.list.front().name);
        }));
}

void FNUPLoadNewSnowPoint::touchUpInside(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (!m_block)
        return;
    // Takes the field's text and not inputString, so a name filled in by the search is what the
    // opener gets.
    m_block(textField->text());
    dismiss();
}
