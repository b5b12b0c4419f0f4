/*
 * Shows the user's team and sends the team's requests. A loaded record goes through setTeamModel,
 * which fills the labels, picks the buttons for a captain or a member and then tells the tab.
 * Leaving and disbanding share teamRequest, which asks the server first and touches the chat group
 * only after its success. The requests that change the team take its uid from m_team, so they
 * depend on a record having been loaded.
 */
#include "firna/device/FNDeviceTeamPanel.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/device/FNDeviceColorPickerView.h"
#include "firna/device/FNDevicePanelKit.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

FNDeviceTeamPanel::FNDeviceTeamPanel(ui::Rect frame, Links links)
    : ui::View(frame)
    , m_links(std::move(links))
{
    device_panels::lookAsPanel(*this, "yetTeamView");
    const double width = frame.width();
    auto icon = ui::ImageView::create(ui::Rect(15, 15, 20, 20));
    icon->setImage(ui::Image::named("qunzu_myduiwu"));
    addSubview(icon);
    auto title = device_panels::label("teamTitle", ui::Rect(42, 13, 120, 24), 15, "#1D253D");
    title->setText("当前队伍");
    addSubview(title);
    teamName = device_panels::label("teamName", ui::Rect(15, 50, width - 30, 22), 14, "#1D253D");
    teamName->setText("队伍编号：996699");
    addSubview(teamName);
    TeamNumber = device_panels::label("TeamNumber", ui::Rect(15, 78, width - 30, 22), 14, "#1D253D");
    TeamNumber->setText("当前队内人数：6");
    addSubview(TeamNumber);
    // Two equal columns with gaps of 15: in a panel 345 wide each button is (345 - 45) / 2 = 150,
    // at x 15 and at 30 + 150 = 180, ending at 330. The leave and operation buttons share the left
    // place, and setTeamModel shows one of them.
    auto teamButton = [&](const char* id, const char* text, ui::Color colour, double x, void (FNDeviceTeamPanel::*action)(ui::Button&)) {
        auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, 140, (width - 45) / 2, 44));
        b->setIdentifier(id);
        b->setTitle(text);
        b->setTitleColor(ui::Color::whiteColor());
        b->titleLabel().setFont(ui::Font::boldSystem(15));
        b->setBackgroundColor(colour);
        b->layer().cornerRadius = 15;
        b->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        addSubview(b);
        return b;
    };
    outTeamBtn = teamButton("outTeamBtn", "退出队伍", baseColor(), 15, &FNDeviceTeamPanel::TouchOutDropButton);
    teamControlsBtn = teamButton("teamControlsBtn", "队伍操作", baseColor(), 15, &FNDeviceTeamPanel::TouchTeamOperationButton);
    teamLightBtn = teamButton("teamLightBtn", "队伍灯光", colorWithHexString("#FF8940"), 30 + (width - 45) / 2, &FNDeviceTeamPanel::TouchDisbandButton);
}

void FNDeviceTeamPanel::requestgetUserTeamWithParam()
{
    apiClients().teams.requestgetUserTeamWithParam(core::Json::object(), core::whileAlive(this, [](FNDeviceTeamPanel& self, bool success, const core::Json& reply) {
        // On failure the earlier record and what is shown of it stay.
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        self.setTeamModel(FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    }));
}

void FNDeviceTeamPanel::setTeamModel(const FNUserIsTeamModel& team)
{
    m_team = team;
    teamName->setText("队伍编号：" + team.teamName);
    TeamNumber->setText("当前队内人数：" + team.number);
    // A record without a team leaves the buttons as they were.
    if (team.inTeam()) {
        const bool captain = core::truthyOf(team.captain);
        outTeamBtn->setHidden(captain);
        teamControlsBtn->setHidden(!captain);
        teamLightBtn->setHidden(!captain);
    }
    // Comes last because the tab reads teamModel() in answer to this call and must find the new
    // record there.
    m_links.teamChanged(m_team);
}

void FNDeviceTeamPanel::TouchOutDropButton(ui::Button&)
{
    // Nothing is sent by the tap itself: the request starts from the popup's callback.
    FNDropOutLineView::initTitle("退出队伍", "确定要退出当前的队伍吗？", "确定退出",
        core::whileAlive(this, [](FNDeviceTeamPanel& self, const std::string&) { self.requestleaveHelmetTeamWithParam(); }))
        ->show();
}

void FNDeviceTeamPanel::requestleaveHelmetTeamWithParam()
{
    teamRequest(false);
}

void FNDeviceTeamPanel::requestdisbandHelmetTeamWithParam()
{
    teamRequest(true);
}

void FNDeviceTeamPanel::teamRequest(bool disband)
{
    // teamName doubles as the uid sent to the server. It is empty when there is no team to act on,
    // for instance if the helmet is unbound before a team was loaded, and then no request goes
    // out.
    if (m_team.teamName.empty())
        return;
    // Copied now because m_team can be replaced before the answer arrives, and the chat group to
    // leave is the one of the team the request was made for.
    const std::string group = m_team.imCode;
    auto handle = core::whileAlive(this, [disband, group](FNDeviceTeamPanel& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        // The tab listens for this and loads the team again.
        core::NotificationCenter::defaultCenter().post("centralManagerCreateGroupUpdate", std::string());
        if (disband)
            im::IMManager::shared().dismissGroup(group, {}, {});
        else
            im::IMManager::shared().quitGroup(
                group, [] { core::log("1"); }, [](const im::Error&) { core::log("1"); });
    });
    core::Json params { { "uid", m_team.teamName } };
    if (disband)
        apiClients().teams.requestdisbandHelmetTeamWithParam(params, handle);
    else
        apiClients().teams.requestleaveHelmetTeamWithParam(params, handle);
}

std::string FNDeviceTeamPanel::lampColorText(const ui::Color& colour)
{
    // The leading :: picks the free function; without it the call would find this member and
    // recurse without end.
    return ::lampColorText(colour);
}

// Wired to teamLightBtn: it opens the colour picker for the team's lamps and disbands nothing.
void FNDeviceTeamPanel::TouchDisbandButton(ui::Button&)
{
    FNDeviceColorPickerView::initTitle("选择队伍的灯效", core::whileAlive(this, [](FNDeviceTeamPanel& self, const ui::Color& colour) {
        // Three digits for each component: full red with half green and no blue gives "255127000",
        // which the log lines split into 255, 127 and 000. The fixed width is what lets the pieces
        // be cut by position.
        std::string text = lampColorText(colour);
        core::log("Red: %s", text.substr(0, 3).c_str());
        core::log("Green: %s", text.substr(3, 3).c_str());
        core::log("Blue: %s", text.substr(6, 3).c_str());
        self.requestsetTeamlampColorWithParam(text);
    }))->show();
}

void FNDeviceTeamPanel::requestsetTeamlampColorWithParam(const std::string& color)
{
    apiClients().teams.requestsetTeamlampColorWithParam(core::Json { { "uid", m_team.teamName }, { "color", color } },
        core::whileAlive(this, [](FNDeviceTeamPanel& self, bool success, const core::Json& reply) {
            // The user hears of both outcomes here: the problem link also carries the server's
            // message on success.
            self.m_links.problem(success ? NetResponseEnvelope::msgOf(reply) : FNRequestErrorModel::failureText(reply));
        }));
}

void FNDeviceTeamPanel::TouchTeamOperationButton(ui::Button&)
{
    m_links.openTeamTab();
}
