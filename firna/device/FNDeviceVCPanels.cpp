// The device tab's duties that its panels do, under the tab's names: each goes to the panel that
// holds the views and the state (the rest of FNDeviceVC is in FNDeviceVC.cpp).
#include "firna/device/FNDeviceVC.h"

#include "firna/device/FNDeviceLightPanel.h"
#include "firna/device/FNDevicePositioningPanel.h"
#include "firna/device/FNDeviceSmartButton.h"
#include "firna/device/FNDeviceTeamPanel.h"
#include "platform/ui/TabBarController.h"

const FNUserIsTeamModel& FNDeviceVC::teamModel() const
{
    static const FNUserIsTeamModel none;
    return yetTeamView ? yetTeamView->teamModel() : none;
}

void FNDeviceVC::requestgetUserTeamWithParam() { yetTeamView->requestgetUserTeamWithParam(); }
void FNDeviceVC::requestleaveHelmetTeamWithParam() { yetTeamView->requestleaveHelmetTeamWithParam(); }
void FNDeviceVC::requestdisbandHelmetTeamWithParam() { yetTeamView->requestdisbandHelmetTeamWithParam(); }
std::string FNDeviceVC::lampColorText(const ui::Color& colour) { return FNDeviceTeamPanel::lampColorText(colour); }

void FNDeviceVC::ToouchToGroupTab(ui::Button&)
{
    if (auto* shell = tabBarController())
        shell->setSelectedIndex(1);
}

void FNDeviceVC::lightStateReported(const std::string& state) { LightModeSelectView->lightStateReported(state); }
void FNDeviceVC::startLocation() { GPSModeSelectView->startLocation(); }
void FNDeviceVC::requestgetUsermodifyGpsWithParam() { GPSModeSelectView->requestgetUsermodifyGpsWithParam(); }

// --- The heartbeat (the session beats)

std::shared_ptr<core::Timer> FNDeviceVC::timer()
{
    return session ? session->heartbeat() : nullptr;
}

void FNDeviceVC::logoutNotification()
{
    if (session)
        session->stopHeartbeat();
}

FNDeviceVC::TestView FNDeviceVC::testView() const
{
    static const std::string none;
    if (!m_smartButton)
        return TestView { session.get(), false, 0, none };
    return TestView { session.get(), m_smartButton->keyDown(), m_smartButton->mode(), m_smartButton->helmetMac() };
}
