#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The device tab's panel while the user is in no team: "当前未加入任何队伍" and "去组队", which
// runs the action it is given.
class FNDeviceNoTeamPanel : public ui::View {
public:
    FNDeviceNoTeamPanel(ui::Rect frame, std::function<void(ui::Button&)> goTeam);

private:
    void ToouchToGroupTab(ui::Button& sender);

    std::function<void(ui::Button&)> m_goTeam;
    std::shared_ptr<ui::Button> goTeamButton;
};
