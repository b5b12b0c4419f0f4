/*
 * Shows a notice that the user has no team above one button, and passes a tap on that button to
 * the action given at construction. The panel decides nothing itself; where the tap leads is up to
 * its owner.
 */
#include "firna/device/FNDeviceNoTeamPanel.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/device/FNDevicePanelKit.h"
#include "platform/ui/Layer.h"

#include <cmath>

FNDeviceNoTeamPanel::FNDeviceNoTeamPanel(ui::Rect frame, std::function<void(ui::Button&)> goTeam)
    : ui::View(frame)
    , m_goTeam(std::move(goTeam))
{
    device_panels::lookAsPanel(*this, "notTeamView");
    const double width = frame.width();
    auto none = device_panels::label("notTeamLabel", ui::Rect(0, 50, width, 24), 15, "#1D253D");
    none->setTextAlignment(ui::TextAlignment::Center);
    none->setText("当前未加入任何队伍");
    addSubview(none);
    goTeamButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((width - 160) / 2, 110, 160, 44));
    goTeamButton->setIdentifier("goTeamButton");
    goTeamButton->setTitle("去组队");
    goTeamButton->setTitleColor(ui::Color::whiteColor());
    goTeamButton->setBackgroundColor(baseColor());
    // On a screen 375 wide this gives 22, half of the button's height of 44, so its ends are half
    // circles.
    goTeamButton->layer().cornerRadius = std::ceil(FNScreenWidth() * 22 / 375);
    goTeamButton->addTarget(this, &FNDeviceNoTeamPanel::ToouchToGroupTab, ui::ControlEvent::TouchUpInside);
    addSubview(goTeamButton);
}

void FNDeviceNoTeamPanel::ToouchToGroupTab(ui::Button& sender)
{
    // The action must not be empty, since calling an empty std::function throws
    // std::bad_function_call.
    m_goTeam(sender);
}
