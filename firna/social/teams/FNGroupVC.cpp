/*
 * Shows the team lobby: an invitation strip that can fold to nothing above three entry buttons.
 * Each appearance reads the stored invitation and asks for the inviter's profile if there is one,
 * then asks for the team status, which may replace this page with the team page. The entries pass
 * through signedIn before they push a screen. The strip opens a popup whose answers come back to
 * acceptInvitation and forgetInvitation. m_inviteDict ties this together: the appearance fills it,
 * setModel adds to it, and the popup and the join read from it.
 */
#include "firna/social/teams/FNGroupVC.h"

#include "firna/base/TabBadges.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ToolUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "firna/social/teams/FNFriendGroupVC.h"
#include "firna/social/teams/FNInviteTeamView.h"
#include "firna/social/teams/FNOneToOneGroupVC.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

const char* const kNoHelmetText = "您还没有绑定设备，请绑定设备后。再试。";

}

void FNGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    const double width = ui::Screen::bounds().width();
    const double top = DeviceUtils::StatusBarHeight();

    auto title = ui::Label::create(ui::Rect(0, top + 10, width, 30));
    title->setIdentifier("titleLabel");
    title->setText("组队");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystem(18));
    title->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(title);

    // Starts with no height; clipping then hides the label inside, which has its full height from
    // the start.
    InvitationNoticeView = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, top + 50, width - 30, 0));
    InvitationNoticeView->setIdentifier("InvitationNoticeView");
    InvitationNoticeView->setClipsToBounds(true);
    InvitationNoticeView->setBackgroundColor(ui::Color::whiteColor());
    InvitationNoticeView->layer().cornerRadius = 10;
    InvitationNoticeView->addTarget(this, &FNGroupVC::TouchInviteTeamButton, ui::ControlEvent::TouchUpInside);
    m_stripLabel = ui::Label::create(ui::Rect(15, 0, width - 60, FNTeamLength(0.16)));
    m_stripLabel->setText("您收到一条组队邀请，点击查看");
    m_stripLabel->setFont(ui::Font::system(15));
    m_stripLabel->setTextColor(baseColor());
    InvitationNoticeView->addSubview(m_stripLabel);
    view()->addSubview(InvitationNoticeView);

    // `button` points to the member that receives the created button, so one loop can build all
    // three entries and still fill the named members.
    struct Entry {
        std::shared_ptr<ui::Button>* button;
        const char* id;
        const char* title;
        const char* detail;
        void (FNGroupVC::*action)(ui::Button&);
    };
    const Entry entries[] = {
        { &friendGroupButton, "friendGroupButton", "好友组队", "输入队伍编号加入，或创建自己的队伍", &FNGroupVC::TouchFriendGroup },
        { &oneGroupButton, "oneGroupButton", "随机组队", "按位置、性别和水平匹配一位雪友", &FNGroupVC::TouchOneGroup },
        { &teamHistoryButton, "teamHistoryButton", "组队历史", "看看曾经一起滑雪的队伍", &FNGroupVC::TouchToTeamHistoryVC },
    };
    for (const auto& entry : entries) {
        // The y of 0 is provisional; setStripHeight places the entries.
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 0, width - 30, 90));
        button->setIdentifier(entry.id);
        button->setBackgroundColor(ui::Color::whiteColor());
        button->layer().cornerRadius = 15;
        auto name = ui::Label::create(ui::Rect(20, 18, width - 70, 26));
        name->setText(entry.title);
        name->setFont(ui::Font::boldSystem(18));
        name->setTextColor(colorWithHexString("#1D253D"));
        button->addSubview(name);
        auto detail = ui::Label::create(ui::Rect(20, 50, width - 70, 20));
        detail->setText(entry.detail);
        detail->setFont(ui::Font::system(13));
        detail->setTextColor(colorWithHexString("#8E94A4"));
        button->addSubview(detail);
        button->addTarget(this, entry.action, ui::ControlEvent::TouchUpInside);
        view()->addSubview(button);
        *entry.button = button;
    }
    // Must follow the loop, because setStripHeight uses all three entry buttons.
    setStripHeight(0);
}

// Sets the strip's height and restacks the entries below it, 15 apart. With the strip's top at S
// and height 0, the 90 high entries stand at S, S + 105 and S + 210. With height 60, as at screen
// width 375, the first moves to S + 75 and the others follow.
void FNGroupVC::setStripHeight(double height)
{
    LayouCOnstraint_height = height;
    ui::Rect strip = InvitationNoticeView->frame();
    strip.size.height = height;
    InvitationNoticeView->setFrame(strip);
    // The gap under the strip is added only while it shows, so a folded strip leaves no empty
    // space above the first entry.
    double y = strip.maxY() + (height > 0 ? 15 : 0);
    for (auto* button : { &friendGroupButton, &oneGroupButton, &teamHistoryButton }) {
        ui::Rect frame = (*button)->frame();
        frame.origin.y = y;
        (*button)->setFrame(frame);
        y = frame.maxY() + 15;
    }
}

void FNGroupVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // A new object rather than a cleared one: getUserInfoWithUserUid tells by the object's
    // identity whether a reply still belongs to this appearance.
    m_inviteDict = std::make_shared<core::Json>(core::Json::object());
    core::Json stored = LPUserDefaults::valueWithKey(LPUserDefaults::notificationKey());
    // Any stored value opens the strip, even text that is not a JSON object. The dictionary then
    // stays without code and password, and acceptInvitation has to deal with that.
    if (!stored.is_null()) {
        setStripHeight(FNTeamLength(0.16));
        auto parsed = ToolUtils::dictionaryOrArrayWithJsonString(core::textOf(stored));
        if (parsed && parsed->is_object())
            *m_inviteDict = *parsed;
        // Needs the parsed dictionary, so it comes after the merge above.
        getUserInfoWithUserUid(core::textAt(*m_inviteDict, "userUid"));
    } else {
        setStripHeight(0);
    }
    // Asked for with or without an invitation, as the user may have got into a team since the last
    // appearance.
    requestgetUserTeamWithParam();
}

bool FNGroupVC::signedIn()
{
    // Reads the stored status at every tap, so a sign-in or sign-out in the meantime counts at
    // once.
    if (core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return true;
    showLoginAlertView();
    return false;
}

void FNGroupVC::TouchFriendGroup(ui::Button&)
{
    if (!signedIn())
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNFriendGroupVC>(), true);
}

void FNGroupVC::TouchOneGroup(ui::Button&)
{
    if (!signedIn())
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNOneToOneGroupVC>(), true);
}

void FNGroupVC::TouchToTeamHistoryVC(ui::Button&)
{
    if (!signedIn())
        return;
    auto screen = std::make_shared<FNTeamHistoryVC>();
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void FNGroupVC::TouchInviteTeamButton(ui::Button&)
{
    // The popup is handed the very object setModel writes to, not a snapshot, so a profile that
    // arrives after opening still lands in the same dictionary.
    auto popup = FNInviteTeamView::initWithDictionary(m_inviteDict,
        core::whileAlive(this, [](FNGroupVC& self, const std::string&) { self.acceptInvitation(); }));
    // Set before show, so the refusal is wired up by the time the popup can be tapped.
    popup->refuseBlock = core::whileAlive(this, [](FNGroupVC& self, const std::string&) { self.forgetInvitation(); });
    popup->show();
    // Seen: the red dot goes now. The invitation itself stays until it is refused or joined,
    // so an accept that fails (no helmet yet, no network) can be tried again.
    if (auto* shell = dynamic_cast<TabBadges*>(tabBarController()))
        shell->hideBadgeOnItemIndex(1);
}

void FNGroupVC::forgetInvitation()
{
    LPUserDefaults::removeValueWithKey(LPUserDefaults::notificationKey());
    // The cast gives null when there is no tab bar controller or it has no TabBadges; the stored
    // invitation is then still removed.
    if (auto* shell = dynamic_cast<TabBadges*>(tabBarController()))
        shell->hideBadgeOnItemIndex(1);
}

void FNGroupVC::requestgetUserTeamWithParam()
{
    // On a failed request teamModel keeps its earlier value and the lobby stays.
    apiClients().teams.requestgetUserTeamWithParam(core::Json::object(), core::whileAlive(this, [](FNGroupVC& self, bool success, const core::Json& reply) {
        if (!self.toastRequestProblem(success, reply))
            self.setTeamModel(FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    }));
}

void FNGroupVC::setTeamModel(const FNUserIsTeamModel& team)
{
    // Kept whatever the status says; only the change of the tab's root depends on it.
    teamModel = team;
    // A team without its code would send the team page straight back here, and so on.
    if (team.inTeam() && !team.teamName.empty())
        FNSetTeamTabRoot(tabBarController(), true, false);
}

void FNGroupVC::getUserInfoWithUserUid(const std::string& userUid)
{
    // The reply belongs to the invitation of this appearance only.
    std::weak_ptr<core::Json> asked = m_inviteDict;
    core::Json body = { { "page", 1 }, { "size", 10 }, { "data", { { "userUid", userUid } } } };
    apiClients().teams.userGetTouUserInfoQuietly(body,
        core::whileAlive(this, [asked](FNGroupVC& self, bool success, const core::Json& reply) {
            // If the page was left and opened again during the request, m_inviteDict is another
            // object: the old one is either gone, so lock gives null, or still held by a popup
            // under a different address. Both fail the comparison and the profile is dropped. A
            // request problem is reported first, even for an outdated reply.
            if (self.toastRequestProblem(success, reply) || asked.lock() != self.m_inviteDict)
                return;
            self.setModel(FNMineInfoModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

void FNGroupVC::setModel(const FNMineInfoModel& profile)
{
    model = profile;
    // An empty value removes the key instead of storing a blank, so an entry that came with the
    // invitation goes too. Example: a profile with a name but no avatar sets `name` and erases
    // `avatar`.
    auto keep = [this](const char* key, const std::string& value) {
        if (value.empty())
            m_inviteDict->erase(key);
        else
            (*m_inviteDict)[key] = value;
    };
    keep("name", profile.name);
    keep("avatar", profile.avatar);
}

void FNGroupVC::acceptInvitation()
{
    // The helmet is checked before the invitation's content. Both early exits leave the stored
    // invitation alone, so the user can bind a device and accept again.
    if (FNBoundHelmetNumber().empty())
        return showLoadingMeg(*view(), kNoHelmetText, 1);
    const std::string code = core::textAt(*m_inviteDict, "code");
    const std::string password = core::textAt(*m_inviteDict, "password");
    if (code.empty() || password.empty()) {
        // An invitation without its team code or password cannot be joined.
        core::logLine("team invitation without its team code or password: not sent");
        FNFailJoinTeamView::initFileModelbuttonClick()->show();
        return;
    }
    requestjoinTeamTroopWithParam(code, password);
}

void FNGroupVC::requestjoinTeamTroopWithParam(const std::string& code, const std::string& password)
{
    // forgetInvitation is handed over as the callback and not called here, so sending the join
    // does not yet give up the invitation.
    FNJoinTeam(std::static_pointer_cast<FNGroupVC>(shared_from_this()), code, password, core::whileAlive(this, &FNGroupVC::forgetInvitation));
}

FNGroupVC::TestView FNGroupVC::testView() const
{
    // The dictionary is returned by reference and belongs to the current appearance. Take a new
    // view after the page appears again, because viewWillAppear replaces the object.
    return { *m_inviteDict, model, LayouCOnstraint_height };
}
