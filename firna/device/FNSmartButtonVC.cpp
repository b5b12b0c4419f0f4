/*
 * Lays out three overlapping panels, one for each join state, and turns the user's choice of phone
 * or helmet into a call to selectConnectModel. A tap on a mode only records it in buttonType; the
 * confirm or change button then starts the time-out and passes the mode on, for the helmet after a
 * further dialog. The owner answers through updateConnectStatus, which reads buttonType again to
 * pick the panel to show. The countdown works apart from the page and can only hide the loading
 * indicator.
 */
#include "firna/device/FNSmartButtonVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/device/FNConnectSmartDeviceView.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <memory>

namespace {

constexpr const char* kNoHelmet = "暂未连接智能头盔\n请连接智能头盔后再选择该模式";

std::shared_ptr<ui::Button> makeButton(const std::string& identifier, const std::string& title, ui::Rect frame, bool accent)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(accent ? ui::Color::whiteColor() : colorWithHexString("#1D253D"));
    button->setBackgroundColor(accent ? baseColor() : colorWithHexString("#F2F5F8"));
    button->layer().cornerRadius = 15;
    return button;
}

// The time-out's countdown: a tick now and then every second; the tick that finds it at 0
// hides the indicator once. It holds nothing of the page.
void countDown(std::shared_ptr<int> left)
{
    // Starting from 10, the first tick leaves 9, the tick at 9 s leaves 0, and the one at 10 s
    // hides the indicator and ends the chain.
    if (*left <= 0) {
        DSBaActivityView::hideActiviTy();
        return;
    }
    --*left;
    core::RunLoop::main().postAfter(1.0, [left] { countDown(left); });
}

}

void FNSmartButtonVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("智能按钮");
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(ui::Image::withColor(ui::Color::clear()));

    const double width = FNScreenWidth();
    const double top = DeviceUtils::StatusBarHeight() + 44 + 20;
    smartNameLabel = ui::Label::create(ui::Rect(20, top, width - 40, 24));
    smartNameLabel->setIdentifier("smartNameLabel");
    smartNameLabel->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(smartNameLabel);
    if (!titleStr.empty())
        smartNameLabel->setText("设备编号：" + titleStr);
    else
        smartNameLabel->setHidden(true);

    // Builds one panel with its state button and stores that button in the member passed by
    // reference. All panels get the same frame, so they lie on top of each other and visibility
    // decides which one is seen.
    auto panel = [&](const std::string& id, std::shared_ptr<ui::Button>& state, const std::string& stateTitle) {
        auto v = ui::View::create(ui::Rect(20, top + 40, width - 40, 260));
        v->setIdentifier(id);
        v->setBackgroundColor(ui::Color::whiteColor());
        v->layer().cornerRadius = 15;
        state = makeButton(id == "norJoinView" ? "norJoinButton" : id == "joinView" ? "joinButton"
                                                                                    : "joinHelmetButton",
            stateTitle,
            ui::Rect(20, 20, width - 80, 44), false);
        // This button only displays the state, so it takes no taps.
        state->setUserInteractionEnabled(false);
        v->addSubview(state);
        view()->addSubview(v);
        return v;
    };
    norJoinView = panel("norJoinView", norJoinButton, "未加入");
    joinView = panel("joinView", joinButton, "已加入手机");
    joinHelmetView = panel("joinHelmetView", joinHelmetButton, "已加入头盔");

    // Two equal buttons with margins and a gap of 20: at width 375 each is 137.5 wide, the second
    // runs from 177.5 to 315, and the panel ends at 335.
    const double half = (width - 100) / 2;
    appConnectButton = makeButton("appConnectButton", "加入手机", ui::Rect(20, 84, half, 44), false);
    deviceConnectButton = makeButton("deviceConnectButton", "加入头盔", ui::Rect(40 + half, 84, half, 44), false);
    for (auto* b : { &appConnectButton, &deviceConnectButton }) {
        (*b)->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Selected);
        (*b)->addTarget(this, &FNSmartButtonVC::connectModelSelectEvent, ui::ControlEvent::TouchUpInside);
        norJoinView->addSubview(*b);
    }
    sureButton = makeButton("sureButton", "确定", ui::Rect(20, 180, width - 80, 55), true);
    sureButton->addTarget(this, &FNSmartButtonVC::sureButtonClickEvent, ui::ControlEvent::TouchUpInside);
    norJoinView->addSubview(sureButton);
    changeButton = makeButton("changeButton", "切换为加入头盔", ui::Rect(20, 180, width - 80, 55), true);
    changeButton->addTarget(this, &FNSmartButtonVC::changeToDeviceButtonClickEvent, ui::ControlEvent::TouchUpInside);
    joinView->addSubview(changeButton);

    // The panels as the layout has them until the state says otherwise: not joined.
    joinView->setHidden(true);
    // With norJoinView left visible, a status other than 0 or 2 keeps the not-joined panel. The
    // helmet panel is never shown from here, only after a successful report.
    joinHelmetView->setHidden(true);
    if (smartButtonStatus == 0)
        showPanels(true, false, false);
    else if (smartButtonStatus == 2)
        showPanels(false, true, false);
}

// Each panel is switched together with its state button, so callers pass exactly one true value to
// replace the visible panel.
void FNSmartButtonVC::showPanels(bool notJoined, bool joined, bool joinedHelmet)
{
    norJoinView->setHidden(!notJoined);
    norJoinButton->setHidden(!notJoined);
    joinView->setHidden(!joined);
    joinButton->setHidden(!joined);
    joinHelmetView->setHidden(!joinedHelmet);
    joinHelmetButton->setHidden(!joinedHelmet);
}

// One handler serves both buttons and tells them apart by address. The phone can be chosen at any
// time, the helmet only while deviceStatus is 2; a refused tap leaves the earlier choice and
// buttonType as they were.
void FNSmartButtonVC::connectModelSelectEvent(ui::Button& sender)
{
    if (&sender == appConnectButton.get()) {
        appConnectButton->setSelected(true);
        deviceConnectButton->setSelected(false);
        buttonType = 1;
        return;
    }
    if (deviceStatus == 2) {
        appConnectButton->setSelected(false);
        deviceConnectButton->setSelected(true);
        buttonType = 2;
        return;
    }
    showToast(kNoHelmet);
}

// The indicator and the request wait for the dialog's callback, so until then nothing is sent.
// buttonType must already be 2, since updateConnectStatus relies on it.
void FNSmartButtonVC::confirmHelmetMode()
{
    FNConnectSmartDeviceView::initFileModelbuttonClick("", "", "", core::whileAlive(this, [](FNSmartButtonVC& self, const std::string&) {
        DSBaActivityView::showActiviTy();
        if (self.selectConnectModel)
            self.selectConnectModel(2);
    }))->show();
}

void FNSmartButtonVC::sureButtonClickEvent(ui::Button&)
{
    // The time-out counts from this tap, so for the helmet it includes the time the dialog stays
    // open. With no mode chosen, nothing but the countdown runs.
    startTimer();
    if (buttonType == 1) {
        DSBaActivityView::showActiviTy();
        if (selectConnectModel)
            selectConnectModel(1);
    } else if (buttonType == 2) {
        confirmHelmetMode();
    }
}

void FNSmartButtonVC::changeToDeviceButtonClickEvent(ui::Button&)
{
    startTimer();
    if (deviceStatus != 2)
        return showToast(kNoHelmet);
    // The joined panel has no mode buttons, so the choice is set here; without it a success would
    // be reported for the earlier mode.
    buttonType = 2;
    confirmHelmetMode();
}

void FNSmartButtonVC::TouchToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNSmartButtonVC::startTimer()
{
    // Each call gets its own counter, kept alive only by the queued ticks, so the countdown goes
    // on even when the page is closed.
    auto left = std::make_shared<int>(10);
    core::RunLoop::main().post([left] { countDown(left); });
}

void FNSmartButtonVC::updateConnectStatus(bool success, const std::string& title)
{
    // Hidden first, whatever the result. A failure leaves the panels untouched, so the user can
    // try again from the same state.
    DSBaActivityView::hideActiviTy();
    if (!success)
        return showToast("连接失败");
    showToast("连接成功");
    if (buttonType == 1)
        showPanels(false, true, false);
    else if (buttonType == 2)
        showPanels(false, false, true);
    // Only a helmet join with a title replaces the number; an empty title keeps the text already
    // there.
    if (buttonType == 2 && !title.empty())
        smartNameLabel->setText("设备编号：" + title);
}

void FNSmartButtonVC::showToast(const std::string& text)
{
    // Centres a 303 by 95 box: on a 375 by 812 screen it starts at (36, 358.5).
    auto screen = ui::Screen::bounds().size;
    showCustomToastMessage(*view(), text, ui::Rect((screen.width - 303) / 2, (screen.height - 95) / 2, 303, 95));
}
