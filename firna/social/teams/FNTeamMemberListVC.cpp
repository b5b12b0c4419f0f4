/*
 * Runs the page of the team the user is in. Whenever the page appears it asks for the user's team;
 * setTeamModel() then either returns to the lobby or picks the group or one-to-one layout and
 * requests the members, which setMemberModel() shows. teamModel is the shared state: its teamName
 * is the code that team requests send, its imCode names the chat group, and its type and captain
 * decide what is offered. Actions go to the server first and touch the chat group after success.
 * Position updates run beside this and feed the nearby screen.
 */
#include "firna/social/teams/FNTeamMemberListVC.h"

#include "platform/core/WhileAlive.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/TextMetrics.h"

#include "firna/base/ScreenLinks.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "firna/social/teams/FNNearbyFriendVC.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamMemberListCell.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/location/LocationManager.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

const char* const kNoTeamText = "未找到群组或群组已解散";

// What a failed chat-group call leaves: a line in the log.
im::IMManager::Failure logFailure(std::string what)
{
    // The text is moved into the callback because the failure can arrive after the calling
    // function has returned.
    return [what = std::move(what)](const im::Error& error) { core::log("%s failed: %d %s", what.c_str(), error.code, error.desc.c_str()); };
}

}

// Passes position updates on to the page through a raw pointer that can be cleared. The page
// detaches it in its destructor, so an update delivered to a listener that outlives the page finds
// null instead of a destroyed object.
class FNTeamMemberListVC::LocationListener : public maps::GeoLocationManagerDelegate {
public:
    explicit LocationListener(FNTeamMemberListVC* page)
        : m_page(page)
    {
    }
    void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
        const std::optional<maps::ReGeocode>& address) override
    {
        if (m_page)
            m_page->located(location, address);
    }
    void geoLocationManagerDidFailWithError(maps::GeoLocationManager&, const maps::GeoLocationError& error) override
    {
        // A failure leaves the last known position in place.
        core::log("team page position: %ld %s", error.code, error.message.c_str());
    }
    void detach() { m_page = nullptr; }

private:
    FNTeamMemberListVC* m_page;
};

FNTeamMemberListVC::~FNTeamMemberListVC()
{
    // Detach comes before the stop, so an update delivered while stopping can't reach the page
    // during its destruction.
    if (m_locationListener)
        m_locationListener->detach();
    if (locationManager)
        locationManager->stopUpdatingLocation();
}

void FNTeamMemberListVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // layoutPage() starts from this height, so it must be set before the first layout below.
    LayoutConstraint_topStatus_height = DeviceUtils::StatusBarHeight();
    buildPanel();

    const double width = ui::Screen::bounds().width();
    tableview = ui::TableView::create();
    tableview->setIdentifier("tableview");
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->setTableFooterView(ui::View::create());
    tableview->rowHeight = FNTeamLength(0.2453);
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    view()->addSubview(tableview);
    // Pulling down reloads the members but not the team itself; the team is asked for again when
    // the page appears or after a hand-over.
    refresh::RefreshHeader::attach(*tableview, refresh::RefreshHeader::create(core::whileAlive(this, &FNTeamMemberListVC::requestmemberListWithParam)));

    // Built once here but attached by setTeamModel(), and only for a one-to-one team, whose exit
    // button it carries.
    tableFooterView = ui::View::create(ui::Rect(0, 0, width, FNTeamLength(0.2347)));
    tableFooterView->setIdentifier("tableFooterView");
    const double inset = FNTeamLength(0.1013);
    auto out = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, FNTeamLength(0.08), width - 2 * inset, FNTeamLength(0.1467)));
    out->setIdentifier("oneToOneOutButton");
    out->setTitle("退出");
    out->setTitleColor(ui::Color::whiteColor());
    out->setBackgroundColor(baseColor());
    out->layer().cornerRadius = FNTeamLength(0.04);
    out->addTarget(this, &FNTeamMemberListVC::touchOutButton, ui::ControlEvent::TouchUpInside);
    tableFooterView->addSubview(out);

    // No team is known yet, so the empty type gives the group layout; setTeamModel() lays the page
    // out again when the team arrives.
    layoutPage();
    startLocation();
}

// Creates the fixed controls above the table. Both panels are built at once and switched by
// visibility, while the three header labels belong to the page itself and so serve either panel.
// The label origins set here are provisional, since layoutPage() places them; the panels' sizes
// and the frames of the controls inside them are kept.
void FNTeamMemberListVC::buildPanel()
{
    const double width = ui::Screen::bounds().width();
    auto label = [&](std::shared_ptr<ui::Label>& target, const char* id, double y, double size, const char* colour, bool bold) {
        target = ui::Label::create(ui::Rect(15, y, width - 60, size + 8));
        target->setIdentifier(id);
        target->setFont(bold ? ui::Font::boldSystem(size) : ui::Font::system(size));
        target->setTextColor(colorWithHexString(colour));
    };
    auto button = [&](std::shared_ptr<ui::Button>& target, const char* id, const char* title, const char* colour,
                      void (FNTeamMemberListVC::*action)(ui::Button&)) {
        target = ui::Button::create(ui::ButtonType::Custom);
        target->setIdentifier(id);
        target->setTitle(title);
        target->setTitleColor(ui::Color::whiteColor());
        target->titleLabel().setFont(ui::Font::system(14));
        target->setBackgroundColor(colorWithHexString(colour));
        target->layer().cornerRadius = 16;
        target->addTarget(this, action, ui::ControlEvent::TouchUpInside);
    };

    label(teamName, "teamName", 12, 18, "#1D253D", true);
    label(TeamNumber, "TeamNumber", 40, 14, "#787C8B", false);
    label(teamCreateTime, "teamCreateTime", 62, 13, "#787C8B", false);

    TeamGroupView = ui::View::create(ui::Rect(0, 0, width - 30, FNTeamLength(0.3733)));
    TeamGroupView->setIdentifier("TeamGroupView");
    TeamGroupView->setBackgroundColor(ui::Color::whiteColor());
    TeamGroupView->layer().cornerRadius = 15;
    Team1V1View = ui::View::create(ui::Rect(0, 0, width - 30, FNTeamLength(0.2453)));
    Team1V1View->setIdentifier("Team1V1View");
    Team1V1View->setBackgroundColor(ui::Color::whiteColor());
    Team1V1View->layer().cornerRadius = 15;
    // The group panel is the one shown until a team of the other type arrives.
    Team1V1View->setHidden(true);

    button(outTeamBtn, "outTeamBtn", "退出队伍", "#FF4B3B", &FNTeamMemberListVC::TouchOutDropButton);
    button(teamControlsBtn, "teamControlsBtn", "解散队伍", "#FF4B3B", &FNTeamMemberListVC::TouchDisbandButton);
    button(teamLightBtn, "teamLightBtn", "队伍灯光", "#FF8940", &FNTeamMemberListVC::TouchTeamSelectColor);
    button(NearbyFriendBtn, "NearbyFriendBtn", "附近的人", "#3370FF", &FNTeamMemberListVC::TouchToNeardyFriendVCBtton);
    // Three equal slots inside margins of 15, with 10 between buttons. On a 375-wide screen a slot
    // is 105, so the buttons are 95 wide and start at 15, 120 and 225.
    const double slot = (width - 30 - 30) / 3;
    const double row = TeamGroupView->frame().height() - 46;
    // Leaving and disbanding share one place; setTeamModel() shows the first to ordinary members
    // and the second to the captain.
    outTeamBtn->setFrame(ui::Rect(15, row, slot - 10, 32));
    teamControlsBtn->setFrame(ui::Rect(15, row, slot - 10, 32));
    teamLightBtn->setFrame(ui::Rect(15 + slot, row, slot - 10, 32));
    NearbyFriendBtn->setFrame(ui::Rect(15 + 2 * slot, row, slot - 10, 32));
    for (auto* b : { &outTeamBtn, &teamControlsBtn, &teamLightBtn, &NearbyFriendBtn })
        TeamGroupView->addSubview(*b);
    // All four stay hidden until the server has said whether the user is the captain, so no action
    // is offered on a guess.
    outTeamBtn->setHidden(true);
    teamControlsBtn->setHidden(true);
    teamLightBtn->setHidden(true);
    NearbyFriendBtn->setHidden(true);

    // A tag on the right of the team name's line: the panel's three header lines fill its height.
    oneToOneLabel = ui::Label::create();
    oneToOneLabel->setIdentifier("oneToOneLabel");
    oneToOneLabel->setText("随机匹配的一对一队伍");
    oneToOneLabel->setFont(ui::Font::system(12));
    oneToOneLabel->setTextColor(colorWithHexString("#787C8B"));
    oneToOneLabel->setTextAlignment(ui::TextAlignment::Center);
    oneToOneLabel->setBackgroundColor(colorWithHexString("#F2F5F8"));
    oneToOneLabel->layer().cornerRadius = 11;
    oneToOneLabel->setClipsToBounds(true);
    // The measured text is rounded up and given 10 of padding on either side, so the centred text
    // isn't cut.
    const double tagWidth = std::ceil(ui::TextMetrics::width(oneToOneLabel->text(), oneToOneLabel->font())) + 20;
    oneToOneLabel->setFrame(ui::Rect(Team1V1View->frame().width() - 15 - tagWidth, 14, tagWidth, 22));
    Team1V1View->addSubview(oneToOneLabel);

    view()->addSubview(TeamGroupView);
    view()->addSubview(Team1V1View);
    // Added after the panels so that the labels lie on top of them; in the other order the white
    // panels would cover the text.
    for (auto* l : { &teamName, &TeamNumber, &teamCreateTime })
        view()->addSubview(*l);

    auto entry = [&](std::shared_ptr<ui::Button>& target, const char* id, const char* title, void (FNTeamMemberListVC::*action)(ui::Button&)) {
        // button() gives a white title, which would vanish on this white background, so the title
        // colour is replaced right after.
        button(target, id, title, "#FFFFFF", action);
        target->setTitleColor(colorWithHexString("#1D253D"));
        target->layer().cornerRadius = 12;
        view()->addSubview(target);
    };
    entry(chatButton, "chatButton", "队伍聊天", &FNTeamMemberListVC::TouchToChatVCButton);
    entry(locationMapButton, "locationMapButton", "队友位置", &FNTeamMemberListVC::TouchToLocationMapButton);
    entry(teamHistoryButton, "teamHistoryButton", "组队历史", &FNTeamMemberListVC::TouchToTeamHistoryVC);

    TeamMemberButton = ui::Button::create(ui::ButtonType::Custom);
    TeamMemberButton->setIdentifier("TeamMemberButton");
    TeamMemberButton->setTitle("队伍成员");
    TeamMemberButton->setTitleColor(colorWithHexString("#1D253D"));
    TeamMemberButton->titleLabel().setFont(ui::Font::boldSystem(16));
    TeamMemberButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    view()->addSubview(TeamMemberButton);
}

// Computes all frames from the view's size and the team's type, from top to bottom, so it must run
// again when the type changes. It relies on the controls made by buildPanel() and on the table
// already existing.
void FNTeamMemberListVC::layoutPage()
{
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double top = LayoutConstraint_topStatus_height + 10;
    for (auto* panel : { &TeamGroupView, &Team1V1View }) {
        // Only the origin moves; the size set in buildPanel() is kept because the panel's height
        // is read from it below.
        ui::Rect frame = (*panel)->frame();
        frame.origin = { 15, top };
        (*panel)->setFrame(frame);
    }
    LayoutConstraint_TeamView_height = isOneToOne() ? Team1V1View->frame().height() : TeamGroupView->frame().height();
    // The one-to-one panel's tag takes the right of the name's line.
    const double tagRoom = isOneToOne() ? oneToOneLabel->frame().width() + 25 : 0;
    teamName->setFrame(ui::Rect(30, top + 12, width - 60 - tagRoom, 26));
    TeamNumber->setFrame(ui::Rect(30, top + 42, width - 60, 20));
    teamCreateTime->setFrame(ui::Rect(30, top + 64, width - 60, 20));
    double y = top + LayoutConstraint_TeamView_height + 12;
    // Side margins of 15 and two gaps of 10 make up the 50 taken off. A 380-wide view gives slots
    // of 110 starting at 15, 135 and 255, the last ending at 365.
    const double slot = (width - 30 - 20) / 3;
    chatButton->setFrame(ui::Rect(15, y, slot, 44));
    locationMapButton->setFrame(ui::Rect(25 + slot, y, slot, 44));
    teamHistoryButton->setFrame(ui::Rect(35 + 2 * slot, y, slot, 44));
    // The buttons' 44 plus a gap of 12; the heading below likewise takes 30 plus 4.
    y += 56;
    TeamMemberButton->setFrame(ui::Rect(15, y, width - 30, 30));
    y += 34;
    // The table gets whatever height is left under the heading.
    tableview->setFrame(ui::Rect(0, y, width, bounds.height() - y));
}

void FNTeamMemberListVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Asked on each appearance, so changes made on another screen or by other members while this
    // one was covered show on return.
    requestgetUserTeamWithParam();
}

// Starts continuous updates and also asks for a single position with its address. Both end in
// located(), so whichever arrives later sets myLocation. The delegate is set before the updates
// start so that the first one isn't missed.
void FNTeamMemberListVC::startLocation()
{
    locationManager = maps::GeoLocationManager::create();
    locationManager->distanceFilter = 200;
    locationManager->desiredAccuracy = 0; // the best the source has
    locationManager->locationTimeout = 10;
    locationManager->reGeocodeTimeout = 10;
    locationManager->locatingWithReGeocode = true;
    m_locationListener = std::make_shared<LocationListener>(this);
    locationManager->setDelegate(m_locationListener);
    locationManager->startUpdatingLocation();
    locationManager->requestLocation(true,
        [located = core::whileAlive(this, &FNTeamMemberListVC::located)](std::optional<loc::Location> location, std::optional<maps::ReGeocode> address,
            std::optional<maps::GeoLocationError> error) {
            // Code 2 discards the result altogether. After another error a location may still have
            // come, for instance without its address, and it is used.
            if (error) {
                core::log("team page position: %ld %s", error->code, error->message.c_str());
                if (error->code == 2)
                    return;
            }
            if (location)
                located(*location, address);
        });
}

// Keeps the newest position for the nearby screen. The address may be missing and doesn't affect
// what is stored.
void FNTeamMemberListVC::located(const loc::Location& location, const std::optional<maps::ReGeocode>& address)
{
    myLocation = location;
    if (address) // only logged
        core::log("team page address: %s", address->formattedAddress.c_str());
}

// An empty type or one without a leading number parses as 0 and means a group team; a non-zero
// number such as "1" means one-to-one. Before the first team reply the page therefore counts as a
// group team.
bool FNTeamMemberListVC::isOneToOne() const
{
    return std::strtoll(teamModel.type.c_str(), nullptr, 10) != 0;
}

// The common way out when the server reports no team, when an action finds no team code, and after
// leaving or disbanding.
void FNTeamMemberListVC::backToLobby()
{
    FNSetTeamTabRoot(tabBarController(), false, true);
}

// More than a query: when there is no team code it also shows the message and sends the user to
// the lobby. Callers must stop when it returns false.
bool FNTeamMemberListVC::judgeTeamIsExist()
{
    if (!teamModel.teamName.empty())
        return true;
    showLoadingMegOnKeyWindow(kNoTeamText, 1);
    backToLobby();
    return false;
}

// A failed request is reported and leaves the current team on screen; a reply that comes after the
// page has gone is dropped.
void FNTeamMemberListVC::requestgetUserTeamWithParam()
{
    apiClients().teams.requestgetUserTeamWithParam(core::Json::object(), core::whileAlive(this, [](FNTeamMemberListVC& self, bool success, const core::Json& reply) {
        if (!self.toastRequestProblem(success, reply))
            self.setTeamModel(FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    }));
}

// Applies a fresh team reply. The model is stored first because the member request, isOneToOne()
// and the layout all read it; when the user is out of the team, nothing after the lobby switch
// runs.
void FNTeamMemberListVC::setTeamModel(const FNUserIsTeamModel& team)
{
    teamModel = team;
    if (!team.inTeam()) {
        // Out of the team (left elsewhere, expelled, disbanded): the lobby, whatever code came.
        showLoadingMegOnKeyWindow(kNoTeamText, 1);
        backToLobby();
        return;
    }
    // Starts the member request with the new team code. Its reply fills the header and rows later,
    // so until then the table still shows the previous members.
    requestmemberListWithParam();
    if (isOneToOne()) {
        Team1V1View->setHidden(false);
        TeamGroupView->setHidden(true);
        tableview->setTableFooterView(tableFooterView);
    } else {
        // Any value other than "1", including empty text, gets the ordinary member's view: leaving
        // instead of disbanding, with no light or nearby button.
        const bool captain = team.captain == "1";
        outTeamBtn->setHidden(captain);
        teamControlsBtn->setHidden(!captain);
        teamLightBtn->setHidden(!captain);
        NearbyFriendBtn->setHidden(!captain);
        // Replaces the exit button's footer, which would otherwise stay if the page had shown a
        // one-to-one team before.
        tableview->setTableFooterView(ui::View::create());
        Team1V1View->setHidden(true);
        TeamGroupView->setHidden(false);
    }
    // Panel height and the room for the tag depend on the type just stored, so the frames are
    // computed after the switch.
    layoutPage();
    // The rows take the viewer's captain state from teamModel, so they are refreshed even before
    // new members arrive.
    tableview->reloadData();
}

void FNTeamMemberListVC::requestmemberListWithParam()
{
    // Without a team code there is nothing to ask for, and the check has already led the user to
    // the lobby.
    if (!judgeTeamIsExist())
        return;
    apiClients().teams.requestmemberListWithParam(core::Json { { "code", teamModel.teamName } },
        core::whileAlive(this, [](FNTeamMemberListVC& self, bool success, const core::Json& reply) {
            // The spinner ends before the reply is judged, so a failed refresh stops it too. The
            // header is looked up from the table and may be absent.
            if (auto* header = refresh::RefreshHeader::of(*self.tableview))
                header->endRefreshing();
            if (self.toastRequestProblem(success, reply))
                return;
            self.setMemberModel(FNTeamMemberModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

// Stores the members and redraws the header and the table together. The head count is the server's
// own text rather than the length of the list, so the two can differ.
void FNTeamMemberListVC::setMemberModel(const FNTeamMemberModel& members)
{
    memberModel = members;
    teamName->setText(members.name + "的队伍");
    TeamNumber->setText("当前队内人数：" + members.number + "人");
    teamCreateTime->setText(members.time);
    tableview->reloadData();
}

double FNTeamMemberListVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return FNTeamLength(0.2453);
}

std::shared_ptr<ui::TableViewCell> FNTeamMemberListVC::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    auto cell = FNBaseViewCell::cellWithTableView<FNTeamMemberListCell>(table);
    // The captain flag here is the viewer's, from teamModel, not the row member's own. at() throws
    // if the row is outside the list.
    cell->setModel(memberModel.list.at(static_cast<size_t>(path.row)), teamModel.captain == "1");
    // Set again on every use because cells are recycled. Action 2 hands the team over; the other
    // action expels the member from a group team, but in a one-to-one team it disbands the team.
    cell->block = core::whileAlive(this, [](FNTeamMemberListVC& self, int64_t action, const FNTeamMemberDataModel& member) {
        if (action == 2)
            self.requesthelmetTeamtransferWithParam(member.userId);
        else if (self.isOneToOne())
            self.requestdisbandHelmetTeamWithParam();
        else
            self.requesthelmetTeamexpelWithParam(member.userId);
    });
    return cell;
}

void FNTeamMemberListVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path)
{
    // Rows have no action of their own, so the selection is simply cleared.
    table.deselectRowAtIndexPath(path, true);
}

void FNTeamMemberListVC::TouchOutDropButton(ui::Button&)
{
    // The request is sent from the popup's confirm block, and the guard makes that block do
    // nothing if the page has gone by then.
    FNDropOutLineView::initTitle("退出队伍", "确定要退出当前的队伍吗？", "确定退出",
        core::whileAlive(this, [](FNTeamMemberListVC& self, const std::string&) { self.requestleaveHelmetTeamWithParam(); }))
        ->show();
}

void FNTeamMemberListVC::TouchDisbandButton(ui::Button&)
{
    FNDropOutLineView::initTitle("解散队伍", "确定要解散队伍吗？", "确定退出",
        core::whileAlive(this, [](FNTeamMemberListVC& self, const std::string&) { self.requestdisbandHelmetTeamWithParam(); }))
        ->show();
}

// The one-to-one exit ends the team for both people, so it uses the disband request. Unlike the
// two group buttons it asks for no confirmation.
void FNTeamMemberListVC::touchOutButton(ui::Button&)
{
    requestdisbandHelmetTeamWithParam();
}

void FNTeamMemberListVC::requestleaveHelmetTeamWithParam()
{
    endTeam(false);
}

void FNTeamMemberListVC::requestdisbandHelmetTeamWithParam()
{
    endTeam(true);
}

// Shared path for leaving and disbanding. The server request comes first, and a refusal changes
// nothing here. After success the notification is posted, the chat group is dismissed or quit, and
// the lobby opens without waiting for the chat call, whose failure is just logged.
void FNTeamMemberListVC::endTeam(bool disband)
{
    // Without a team code the request would name no team, so the call ends silently.
    if (teamModel.teamName.empty())
        return;
    // Copied now because teamModel may be replaced while the request is under way; the reply must
    // act on the chat of the team that was ended.
    const std::string group = teamModel.imCode;
    auto handle = core::whileAlive(this, [disband, group](FNTeamMemberListVC& self, bool success, const core::Json& reply) {
        if (self.toastRequestProblem(success, reply))
            return;
        core::NotificationCenter::defaultCenter().post("centralManagerCreateGroupUpdate", std::string());
        auto& service = im::IMManager::shared();
        if (disband)
            service.dismissGroup(group, {}, logFailure("dismissing the team chat " + group));
        else
            service.quitGroup(group, {}, logFailure("leaving the team chat " + group));
        self.backToLobby();
    });
    // Both endpoints take the team's code under "uid"; no user id is sent.
    core::Json params { { "uid", teamModel.teamName } };
    if (disband)
        apiClients().teams.requestdisbandHelmetTeamWithParam(params, handle);
    else
        apiClients().teams.requestleaveHelmetTeamWithParam(params, handle);
}

// Expels on the server first and removes the member from the chat group only after success, so a
// refused request leaves the chat untouched. The member list is then fetched again without waiting
// for the chat call.
void FNTeamMemberListVC::requesthelmetTeamexpelWithParam(const std::string& userId)
{
    if (teamModel.teamName.empty())
        return;
    const std::string group = teamModel.imCode;
    // "uid" is the team's code and "userUid" the member; swapping them would send a person where a
    // team is expected.
    apiClients().teams.requesthelmetTeamexpelWithParam(core::Json { { "uid", teamModel.teamName }, { "userUid", userId } },
        core::whileAlive(this, [group, userId](FNTeamMemberListVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            // The member leaves the team's chat too.
            im::IMManager::shared().kickGroupMember(group, { userId }, {}, logFailure("removing " + userId + " from the team chat " + group));
            self.requestmemberListWithParam();
        }));
}

// Makes another member captain, with the same order as expelling: server, then chat group, then
// refresh.
void FNTeamMemberListVC::requesthelmetTeamtransferWithParam(const std::string& userId)
{
    if (teamModel.teamName.empty())
        return;
    const std::string group = teamModel.imCode;
    apiClients().teams.requesthelmetTeamtransferWithParam(core::Json { { "uid", teamModel.teamName }, { "userUid", userId } },
        core::whileAlive(this, [group, userId](FNTeamMemberListVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            // The new captain owns the team's chat too.
            im::IMManager::shared().transferGroupOwner(group, userId, {}, logFailure("handing the team chat " + group + " over"));
            // Reloads the whole team rather than just the members, since the viewer's captain flag
            // has changed and decides the buttons. setTeamModel() requests the members itself.
            self.requestgetUserTeamWithParam();
        }));
}

void FNTeamMemberListVC::TouchTeamSelectColor(ui::Button&)
{
    // The picker is an optional link: when none is set the tap does nothing. The chosen colour is
    // turned into lamp text before it is sent.
    if (auto& show = ScreenLinks::shared().showColorPicker)
        show("选择队伍的灯效", core::whileAlive(this, [](FNTeamMemberListVC& self, const ui::Color& colour) {
            self.requestsetTeamlampColorWithParam(lampColorText(colour));
        }));
}

// Sends the colour for the whole team and keeps no copy on this page, so there is nothing to undo
// when the request fails.
void FNTeamMemberListVC::requestsetTeamlampColorWithParam(const std::string& colour)
{
    if (teamModel.teamName.empty())
        return;
    // The server's word on the colour shows whatever its status.
    apiClients().teams.requestsetTeamlampColorWithParam(core::Json { { "uid", teamModel.teamName }, { "color", colour } },
        core::whileAlive(this, [](FNTeamMemberListVC& self, bool success, const core::Json& reply) { self.toastServerWord(success, reply); }));
}

// The group id travels in the chat screen's userUid field and the team code in userName.
void FNTeamMemberListVC::pushToChatViewController(const std::string& teamCode, const std::string& groupId)
{
    auto chat = std::make_shared<FNGroupChatController>();
    chat->userName = teamCode;
    chat->userUid = groupId;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void FNTeamMemberListVC::TouchToChatVCButton(ui::Button&)
{
    pushToChatViewController(teamModel.teamName, teamModel.imCode);
}

// Opens the same chat as the button does, but checks for a team first and sets the chat's type to
// 1, which pushToChatViewController() doesn't.
void FNTeamMemberListVC::jumpToChatVCButton()
{
    if (!judgeTeamIsExist())
        return;
    auto chat = std::make_shared<FNGroupChatController>();
    chat->userName = teamModel.teamName;
    chat->userUid = teamModel.imCode;
    chat->type = 1;
    chat->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(chat, true);
}

void FNTeamMemberListVC::TouchToLocationMapButton(ui::Button&)
{
    // The map is keyed by the team code, so without one the user goes to the lobby instead.
    if (!judgeTeamIsExist())
        return;
    auto map = std::make_shared<FNLocationMapVC>();
    map->setTeamCode(teamModel.teamName);
    if (auto* navigation = navigationController())
        navigation->pushViewController(map, true);
}

// Needs no team check: the history doesn't depend on the current team's code.
void FNTeamMemberListVC::TouchToTeamHistoryVC(ui::Button&)
{
    auto history = std::make_shared<FNTeamHistoryVC>();
    history->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(history, true);
}

void FNTeamMemberListVC::TouchToNeardyFriendVCBtton(ui::Button&)
{
    // Whether the location services are on is asked off the main thread; the screen opens meanwhile.
    core::BackgroundExecutor::shared().async<bool>([] { return loc::LocationManager::locationServicesEnabled(); }, [](bool enabled) {
        const auto status = loc::LocationManager::authorizationStatus();
        // The popup is skipped only when the services are on and the status is neither Denied nor
        // Restricted. With the services off it appears even if the app itself has permission.
        if (enabled && status != loc::AuthorizationStatus::Denied && status != loc::AuthorizationStatus::Restricted)
            return;
        FNDropOutLineView::initTitle("提示", "检测到没获取定位权限，请前往设置开启定位", "知道了", [](const std::string&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        })->show(); });
    auto nearby = std::make_shared<FNNearbyFriendVC>();
    // Takes whatever located() stored last; the screen isn't held back until a first position
    // arrives.
    nearby->myLocation = myLocation;
    if (auto* navigation = navigationController())
        navigation->pushViewController(nearby, true);
}

void FNTeamMemberListVC::TouchToBack(ui::Button&)
{
    // As the root of its navigation stack the page has nothing beneath it, so it pops only when at
    // least two screens are stacked.
    if (auto* navigation = navigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
}
