#pragma once

#include "firna/social/teams/FNUserIsTeamModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The device tab's panel of the user's team: its code and member count, "退出队伍" for a member,
// "队伍操作" and "队伍灯光" for the captain; and the team's requests (load, leave, disband, the
// team's light colour).
class FNDeviceTeamPanel : public ui::View {
public:
    struct Links {
        // Shows a request's problem (or the lamp colour's answer) on the tab.
        std::function<void(const std::string&)> problem;
        // A team record arrived and is shown.
        std::function<void(const FNUserIsTeamModel&)> teamChanged;
        // Brings the team tab forward.
        std::function<void()> openTeamTab;
    };
    FNDeviceTeamPanel(ui::Rect frame, Links links);

    const FNUserIsTeamModel& teamModel() const { return m_team; }
    void requestgetUserTeamWithParam();
    void requestleaveHelmetTeamWithParam();
    void requestdisbandHelmetTeamWithParam();
    // "%.3d%.3d%.3d" of the colour's components times 255, cut to whole numbers.
    static std::string lampColorText(const ui::Color& colour);

private:
    void setTeamModel(const FNUserIsTeamModel& team);
    void TouchOutDropButton(ui::Button&);
    void TouchTeamOperationButton(ui::Button&);
    void TouchDisbandButton(ui::Button&);
    void requestsetTeamlampColorWithParam(const std::string& color);
    void teamRequest(bool disband);

    Links m_links;
    FNUserIsTeamModel m_team;
    std::shared_ptr<ui::Label> TeamNumber, teamName;
    std::shared_ptr<ui::Button> outTeamBtn, teamLightBtn, teamControlsBtn;
};
