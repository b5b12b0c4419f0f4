/*
 * Puts two tabs above one white panel: one joins a team by number and password, the other creates
 * a team. Both forms are built once in viewDidLoad, and TouchToggleBtn decides which one shows and
 * how high the panel is. Joining checks the input and hands it to FNJoinTeam. Creating runs in
 * steps: fetch a code, create the team under it, then set up its chat. TeamCode and m_creation
 * record how far that has come, so a tap on the create button knows where to begin.
 */
#include "firna/social/teams/FNFriendGroupVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/social/teams/FNFailJoinTeamView.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace {

const char* const kFriendGroupNoHelmetText = "您还没有绑定设备，请绑定设备后。再试。";

std::string typed(const KLCodeResignView& input)
{
    // Both the length checks and the request bodies read the input here. The length is counted in
    // bytes, which equals the number of boxes filled as long as digits are typed.
    return input.contentF->text();
}

}

void FNFriendGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double width = ui::Screen::bounds().width();
    const double top = DeviceUtils::StatusBarHeight();

    auto back = ui::Button::create(ui::ButtonType::Custom, ui::Rect(5, top, 44, 44));
    back->setIdentifier("backButton");
    back->setImage(ui::Image::named("BackBttonImage"));
    back->addTarget(this, &FNFriendGroupVC::TouchToBack, ui::ControlEvent::TouchUpInside);
    view()->addSubview(back);
    auto title = ui::Label::create(ui::Rect(60, top, width - 120, 44));
    title->setText("好友组队");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystem(18));
    title->setTextColor(colorWithHexString("#1D253D"));
    view()->addSubview(title);
    auto history = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 85, top, 80, 44));
    history->setIdentifier("historyButton");
    history->setTitle("组队历史");
    history->setTitleColor(colorWithHexString("#787C8B"));
    history->titleLabel().setFont(ui::Font::system(14));
    history->addTarget(this, &FNFriendGroupVC::TouchToTeamHistoryVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(history);

    // The two tabs together span exactly the panel's width. At 375 each is 172.5 wide: the first
    // runs from 15 to 187.5, the second from there to 360. They end at top + 110, where the panel
    // begins.
    const double tabWidth = (width - 30) / 2;
    // Writes the new button into the member passed as `target`, because TouchToggleBtn later
    // compares and restyles those members.
    auto tab = [&](std::shared_ptr<ui::Button>& target, const char* id, const char* text, double x, const char* background) {
        target = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, top + 60, tabWidth, 50));
        target->setIdentifier(id);
        target->setTitle(text);
        target->setTitleColor(colorWithHexString("#787C8B"));
        target->setTitleColor(colorWithHexString("#1D253D"), ui::ControlState::Selected);
        // The chosen tab is white and joins the white panel under it; the other one is a muted
        // grey tab beside it. Both round only their top corners.
        target->setBackgroundImage(ui::Image::named(background));
        target->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor()), ui::ControlState::Selected);
        auto shape = ui::Layer::create();
        // The mask takes the bounds as they are now, so code that resizes a tab must also renew
        // this rectangle.
        shape->pathRect = target->bounds();
        shape->pathCornerRadius = FNTeamLength(0.04);
        shape->pathCorners = 0x1 | 0x2; // top left and top right
        target->layer().mask = shape;
        target->addTarget(this, &FNFriendGroupVC::TouchToggleBtn, ui::ControlEvent::TouchUpInside);
        view()->addSubview(target);
    };
    tab(TopJoinButton, "TopJoinButton", "加入队伍", 15, "buttonLeftBg");
    tab(TopCreateButton, "TopCreateButton", "创建队伍", 15 + tabWidth, "buttonRightBg");

    // The height of 0 is provisional; TouchToggleBtn sets the real one. The panel must exist
    // before buildPanels, which takes its width for the forms.
    panelView = ui::View::create(ui::Rect(15, top + 110, width - 30, 0));
    panelView->setIdentifier("panelView");
    panelView->setBackgroundColor(ui::Color::whiteColor());
    panelView->layer().cornerRadius = FNTeamLength(0.04);
    panelView->setClipsToBounds(true);
    view()->addSubview(panelView);
    buildPanels();
    // Opens the screen on the join form through the same path as a tap. It has to come last, since
    // it touches both tabs, both forms and the panel.
    TouchToggleBtn(*TopJoinButton);
}

void FNFriendGroupVC::viewWillAppear(bool animated)
{
    // Done at each appearance and not just once on load, so the bar is hidden again after coming
    // back from a pushed screen such as the history.
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
}

void FNFriendGroupVC::buildPanels()
{
    const double width = panelView->bounds().width();
    auto caption = [&](ui::View& panel, const char* text, double y) {
        auto label = ui::Label::create(ui::Rect(20, y, width - 40, 22));
        label->setText(text);
        label->setFont(ui::Font::system(15));
        label->setTextColor(colorWithHexString("#1D253D"));
        panel.addSubview(label);
        return label;
    };
    auto code = [&](ui::View& panel, std::shared_ptr<KLCodeResignView>& target, const char* id, int bits, bool masked, double y) {
        target = KLCodeResignView::initWithCodeBits(bits, true, masked);
        target->setIdentifier(id);
        target->contentF->setIdentifier(std::string(id) + "Field");
        target->setBackgroundColor(ui::Color::clear());
        // 48 points a box, centred in the panel. At screen width 375 the panel is 345 wide: six
        // boxes take 288 and start at 28.5, four take 192 and start at 76.5.
        const double boxWidth = bits * 48.0;
        target->setFrame(ui::Rect((width - boxWidth) / 2, y, boxWidth, 48));
        panel.addSubview(target);
    };
    auto action = [&](ui::View& panel, std::shared_ptr<ui::Button>& target, const char* id, const char* text, double y,
                      void (FNFriendGroupVC::*handler)(ui::Button&)) {
        target = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, y, width - 40, 50));
        target->setIdentifier(id);
        target->setTitle(text);
        target->setTitleColor(ui::Color::whiteColor());
        target->setBackgroundColor(baseColor());
        target->layer().cornerRadius = 25;
        target->addTarget(this, handler, ui::ControlEvent::TouchUpInside);
        panel.addSubview(target);
    };

    // The factors 0.9333 here and 0.7733 below are repeated in TouchToggleBtn for the panel's
    // height. Change them together: the panel clips its content, so a smaller value there would
    // cut off the form's lower part.
    JoinView = ui::View::create(ui::Rect(0, 0, width, FNTeamLength(0.9333)));
    JoinView->setIdentifier("JoinView");
    caption(*JoinView, "队伍编号", 24);
    code(*JoinView, TeamNumberView, "TeamNumberView", 6, false, 56);
    caption(*JoinView, "队伍密码", 124);
    code(*JoinView, PassWordView, "PassWordView", 4, true, 156);
    // 80 above the form's end, so the 50 high button leaves 30 free below it. At width 375 the
    // form is 350 high and the button runs from 270 to 320.
    action(*JoinView, joinButton, "joinButton", "加入队伍", JoinView->frame().height() - 80, &FNFriendGroupVC::TouchJoinButton);
    panelView->addSubview(JoinView);

    createView = ui::View::create(ui::Rect(0, 0, width, FNTeamLength(0.7733)));
    createView->setIdentifier("createView");
    // This caption is kept in a member because its text is replaced once the server's code
    // arrives.
    createTeamNumber = caption(*createView, "队伍编号：", 24);
    createTeamNumber->setIdentifier("createTeamNumber");
    caption(*createView, "设置队伍密码", 70);
    code(*createView, CreatePassWordView, "CreatePassWordView", 4, true, 102);
    action(*createView, createButton, "createButton", "创建队伍", createView->frame().height() - 80, &FNFriendGroupVC::TouchCreateTeamButton);
    panelView->addSubview(createView);
}

void FNFriendGroupVC::TouchToggleBtn(ui::Button& sender)
{
    // The sender is recognised by address; a button other than TopJoinButton counts as the create
    // tab.
    const bool join = &sender == TopJoinButton.get();
    TopJoinButton->setSelected(join);
    TopCreateButton->setSelected(!join);
    TopJoinButton->titleLabel().setFont(join ? ui::Font::boldSystem(16) : ui::Font::system(15));
    TopCreateButton->titleLabel().setFont(join ? ui::Font::system(15) : ui::Font::boldSystem(16));
    JoinView->setHidden(!join);
    createView->setHidden(join);
    Layoutconstraint_View_Height = FNTeamLength(join ? 0.9333 : 0.7733);
    ui::Rect frame = panelView->frame();
    frame.size.height = Layoutconstraint_View_Height;
    panelView->setFrame(frame);
    // Also runs when the create tab is tapped while already chosen. Each successful reply replaces
    // TeamCode, unless a creation has begun by then.
    if (!join)
        requestcreategetCodeWithParam();
}

void FNFriendGroupVC::requestcreategetCodeWithParam()
{
    if (m_creation)
        return; // a team already exists on the server under its code: no new one
    apiClients().teams.requestcreategetCodeWithParam(core::Json::object(), core::whileAlive(this, [](FNFriendGroupVC& self, bool success, const core::Json& reply) {
        // m_creation is tested again because the team may have been created while this request was
        // under way. A late code would otherwise put a number on the label that is not the created
        // team's.
        if (self.toastRequestProblem(success, reply) || self.m_creation)
            return;
        self.TeamCode = core::textOf(NetResponseEnvelope::dataOf(reply));
        self.createTeamNumber->setText("队伍编号：" + *self.TeamCode);
    }));
}

void FNFriendGroupVC::TouchCreateTeamButton(ui::Button&)
{
    // Checked before everything else, so the four digits must also be there when an interrupted
    // creation is continued.
    if (typed(*CreatePassWordView).size() < 4) {
        showLoadingMeg(*view(), "请输入队伍密码", 1);
        return;
    }
    if (m_creation) // go on from where the last creation stopped
        return formTeamChat();
    // Without a code no team can be created. The code is asked for again, but the creation does
    // not start by itself when it arrives: the user has to tap once more.
    if (!TeamCode || TeamCode->empty()) {
        showLoadingMeg(*view(), "正在获取队伍编号，请稍后再试", 1);
        requestcreategetCodeWithParam();
        return;
    }
    requestcreateTroopWithParam();
}

void FNFriendGroupVC::requestcreateTroopWithParam()
{
    // A copy taken at sending time and captured by value. TeamCode may be replaced by another code
    // reply before this one returns, and m_creation must carry the code the team was really
    // created with.
    const std::string code = TeamCode.value_or("");
    apiClients().teams.requestcreateTroopWithParam(core::Json { { "uid", code }, { "password", typed(*CreatePassWordView) } },
        core::whileAlive(this, [code](FNFriendGroupVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            // Set before the chat is attempted, so that a failure there leaves the record in place
            // and the next tap goes to formTeamChat instead of creating a second team.
            self.m_creation = std::make_shared<FNTeamFormation>(FNTeamFormation { code, std::nullopt });
            self.formTeamChat();
        }));
}

void FNFriendGroupVC::formTeamChat()
{
    // The screen must already be owned by a shared_ptr for shared_from_this. The last argument
    // clears m_creation; until it runs, new code requests are held back and the create button
    // keeps leading here.
    FNFormTeamChat(std::static_pointer_cast<FNFriendGroupVC>(shared_from_this()), m_creation, "队伍聊天创建失败，请再点一次创建队伍",
        core::whileAlive(this, [](FNFriendGroupVC& self) { self.m_creation.reset(); }));
}

void FNFriendGroupVC::TouchJoinButton(ui::Button&)
{
    // Checks run in the order number, password, helmet, and the first that fails shows its message
    // and ends the tap. A number of 4 or 5 digits passes although there are six boxes; one of 3
    // does not.
    if (typed(*TeamNumberView).size() < 4)
        return showLoadingMeg(*view(), "输入队伍编号", 1);
    if (typed(*PassWordView).size() < 4)
        return showLoadingMeg(*view(), "请输入队伍密码", 1);
    if (FNBoundHelmetNumber().empty())
        return showLoadingMeg(*view(), kFriendGroupNoHelmetText, 1);
    requestjoinTeamTroopWithParam();
}

void FNFriendGroupVC::requestjoinTeamTroopWithParam()
{
    // No follow-up callback is passed, unlike the lobby's join, which has a stored invitation to
    // clear.
    FNJoinTeam(std::static_pointer_cast<FNFriendGroupVC>(shared_from_this()), typed(*TeamNumberView), typed(*PassWordView));
}

void FNFriendGroupVC::TouchToBack(ui::Button&)
{
    // Outside a navigation controller the tap does nothing.
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNFriendGroupVC::TouchToTeamHistoryVC(ui::Button&)
{
    auto history = std::make_shared<FNTeamHistoryVC>();
    history->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(history, true);
}
