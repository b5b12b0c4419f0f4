/*
 * Builds the mine tab: a profile header, a card of four entries and a list of rows that open
 * further screens. The profile is fetched when the view loads and again after each
 * "personInfoChangedSuccess" notification; a good reply fills the header, then updates the shared
 * user info and the stored phone number. Taps end in pushEntry, in most cases after a check of the
 * stored "LoginStatus". UserInfo stays null until the first good reply, and the level button
 * depends on that.
 */
#include "firna/account/mine/FNMyMineVC.h"
#include "firna/common/DeviceUtils.h"

#include "firna/account/lists/FNMaintenanceServiceVC.h"
#include "firna/account/lists/FNMyNotificationController.h"
#include "firna/account/mine/FNEmergencyContactVC.h"
#include "firna/account/mine/FNMineRow.h"
#include "firna/account/mine/FNPersonalDataVC.h"
#include "firna/account/settings/FNServiceDescriptionVC.h"
#include "firna/account/settings/FNSettingVC.h"
#include "firna/account/settings/FNUseTutorialVC.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ButtonStyle.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNMyLevelController.h"
#include "firna/skiing/FNMyMedalVC.h"
#include "firna/social/friends/FNPersonalHomeVC.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

// Reads a leading number and ignores what follows: " 2x" gives 2, while "" and "abc" give 0.
// Values out of range stop at the limits of long long.
long long FNMyMineVC::intValue(const std::string& text)
{
    size_t i = 0;
    // The cast is needed because isspace is undefined for negative values, which the bytes of
    // UTF-8 text can be where char is signed.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return std::strtoll(text.c_str() + i, nullptr, 10);
}

void FNMyMineVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // Both builders run before anything else here, since the lines below and the profile reply use
    // the views they make.
    buildHeader();
    buildEntries();

    // Half of the dot's 8-point side, which makes it a circle.
    redDotView->layer().cornerRadius = 4;
    redDotView->setClipsToBounds(true);
    layoutButtonTitleImageEdgeInsetsWithStyle(*PersonalBtn, 0, 4);

    requestUserInfoWithParam();
    // The notification only triggers a new fetch; its own content is not read.
    m_profileChanged = core::NotificationCenter::defaultCenter().addObserver("personInfoChangedSuccess",
        core::whileAlive(this, [](FNMyMineVC& self, const core::Notification&) { self.requestUserInfoWithParam(); }));
}

FNMyMineVC::TestView FNMyMineVC::testView() const
{
    // Null until a profile has arrived. Each later profile replaces the object, so the pointer
    // must not be kept across a fetch.
    return { UserInfo.get() };
}

void FNMyMineVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Read again on every appearance, so a flag changed on another screen takes effect on return.
    // Only the string "1" shows the dot; a missing value or the number 1 hides it.
    core::Json tips = LPUserDefaults::valueWithKey("showNotificationTips");
    redDotView->setHidden(!(tips.is_string() && tips.get<std::string>() == "1"));
}

void FNMyMineVC::buildHeader()
{
    const double width = view()->bounds().width();
    const double top = DeviceUtils::StatusBarHeight();

    // The messages entry at the top right, with its dot.
    auto message = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 56, top + 2, 40, 40));
    message->setIdentifier("messageButton");
    message->setImage(ui::Image::named("mine_message"));
    message->addTarget(this, &FNMyMineVC::TouchToMyMessage, ui::ControlEvent::TouchUpInside);
    view()->addSubview(message);
    // The dot is a sibling of the button, laid over its top right corner and added after it so
    // that it is drawn on top. With touches off, a tap on the dot still reaches the button.
    redDotView = ui::View::create(ui::Rect(message->frame().maxX() - 10, message->frame().minY() + 6, 8, 8));
    redDotView->setIdentifier("redDotView");
    redDotView->setBackgroundColor(colorWithHexString("#FF3521"));
    redDotView->setUserInteractionEnabled(false);
    redDotView->setHidden(true);
    view()->addSubview(redDotView);

    const double cardTop = top + 54;
    // The avatar is 70 square; radius 35 with clipping turns the picture into a circle.
    userPic = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, cardTop, 70, 70));
    userPic->setIdentifier("userPic");
    userPic->setBackgroundImage(ui::Image::named("DefaultAvatar"));
    userPic->layer().cornerRadius = 35;
    userPic->setClipsToBounds(true);
    userPic->addTarget(this, &FNMyMineVC::TouchToPersonalDat, ui::ControlEvent::TouchUpInside);
    view()->addSubview(userPic);

    // The 230 taken off the screen's width is for what stands left and right of the name: on a
    // 375-wide screen the name gets 145, from 104 to 249.
    userName = ui::Label::create(ui::Rect(104, cardTop + 6, width - 230, 26));
    userName->setIdentifier("userName");
    userName->setFont(ui::Font::boldSystem(20));
    userName->setTextColor(colorWithHexString("#1D253D"));
    userName->setText("未登录");
    view()->addSubview(userName);

    // A starting place only: setUserInfo moves the mark to the end of the actual name.
    userSex = ui::ImageView::create(ui::Rect(userName->frame().maxX() + 4, cardTop + 11, 16, 16));
    userSex->setIdentifier("userSex");
    view()->addSubview(userSex);

    userLevel = ui::Button::create(ui::ButtonType::Custom, ui::Rect(104, cardTop + 40, 84, 22));
    userLevel->setIdentifier("userLevel");
    userLevel->setImage(ui::Image::named("rank"));
    userLevel->setTitle("初级");
    userLevel->setTitleColor(ui::Color::whiteColor());
    userLevel->titleLabel().setFont(ui::Font::system(12));
    userLevel->setBackgroundColor(colorWithHexString("#A0C728"));
    userLevel->layer().cornerRadius = 11;
    userLevel->addTarget(this, &FNMyMineVC::userLevelButtonClickEvent, ui::ControlEvent::TouchUpInside);
    view()->addSubview(userLevel);

    PersonalBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - 110, cardTop + 22, 96, 26));
    PersonalBtn->setIdentifier("PersonalBtn");
    PersonalBtn->setTitle("个人主页");
    PersonalBtn->setTitleColor(colorWithHexString("#787C8B"));
    PersonalBtn->titleLabel().setFont(ui::Font::system(14));
    PersonalBtn->setImage(ui::Image::named("arrow_right"));
    PersonalBtn->addTarget(this, &FNMyMineVC::TouchToPersonalHomeVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(PersonalBtn);
}

void FNMyMineVC::buildEntries()
{
    const double width = view()->bounds().width();
    // The header's card starts 54 below the status bar and the avatar is 70 high, so 144 leaves a
    // gap of 20.
    double top = DeviceUtils::StatusBarHeight() + 144;

    // The four entries by tag, pictures above their titles, in one white card.
    auto card = ui::View::create(ui::Rect(15, top, width - 30, 86));
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    view()->addSubview(card);
    struct Entry {
        const char* title;
        const char* image;
    };
    const Entry entries[] = { { "我的勋章", "mine_medal" }, { "服务说明", "mine_service" }, { "使用教程", "mine_tutorial" }, { "维修服务", "mine_repair" } };
    // On a 375-wide screen the card is 345 wide and each cell 86.25.
    const double cell = card->bounds().width() / 4;
    for (int i = 0; i < 4; ++i) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(cell * i, 0, cell, card->bounds().height()));
        // The tag is the entry's place in the array, and TouchListRowButton picks the screen by
        // it: a change of order here needs the same change there.
        button->setTag(1000 + i);
        button->setTitle(entries[i].title);
        button->setTitleColor(colorWithHexString("#1D253D"));
        button->titleLabel().setFont(ui::Font::system(13));
        button->setImage(ui::Image::named(entries[i].image));
        setButtonStyle(*button, 3);
        setVerSpace(*button, 8);
        button->addTarget(this, &FNMyMineVC::TouchListRowButton, ui::ControlEvent::TouchUpInside);
        card->addSubview(button);
    }
    top = card->frame().maxY() + 12;

    struct Row {
        const char* caption;
        void (FNMyMineVC::*action)(ui::Button&);
    };
    const Row rows[] = {
        { "紧急联系人", &FNMyMineVC::TouchToEmergencyContact },
        { "个人资料", &FNMyMineVC::TouchToPersonalDat },
        { "我的消息", &FNMyMineVC::TouchToMyMessage },
        { "设置", &FNMyMineVC::TouchToSet },
    };
    for (const auto& row : rows) {
        // Tag 0 serves all rows because each has its own action and none of these handlers reads
        // the tag.
        auto line = FNMineRow::create(row.caption, 0, top, width);
        line->button->addTarget(this, row.action, ui::ControlEvent::TouchUpInside);
        view()->addSubview(line);
        // Rows are 56 high, so each starts 66 below the one before.
        top = line->frame().maxY() + 10;
    }
}

void FNMyMineVC::requestUserInfoWithParam()
{
    // Holds the part that needs the screen. The request's own callback wraps it, so the log line
    // is written even when the screen has gone before the reply.
    auto take = core::whileAlive(this, [](FNMyMineVC& self, bool success, const core::Json& reply) {
        if (!success)
            return self.showToast(FNRequestErrorModel::failureText(reply));
        if (NetResponseEnvelope::statusOf(reply) != 200)
            return self.showToast(NetResponseEnvelope::msgOf(reply));
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        FNUserInfoModel model = FNUserInfoModel::fromJson(data);
        self.setUserInfo(model);
        // Shares the profile with the rest of the app through the common instance, after this
        // screen's header has taken it.
        ZKTools::shareInstance().setUserInfo(model);
        // A missing phone is refused by the store, which keeps the old value.
        const core::Json& phone = core::member(data, "phone");
        if (!phone.is_null())
            LPUserDefaults::saveValue(core::textOf(phone), "userPhone");
    });
    apiClients().account.requestUserInfoWithParam(core::Json::object(), [take](bool success, const core::Json& reply) {
        // Logs the outcome and status only, which keeps the user's personal data out of the log.
        core::log("user/userInfo: %s status %lld", success ? "answered" : "failed", static_cast<long long>(NetResponseEnvelope::statusOf(reply)));
        take(success, reply);
    });
}

// Fills the header from one profile. It may run many times, so each branch has to undo what an
// earlier profile set, such as the level's title and colour.
void FNMyMineVC::setUserInfo(const FNUserInfoModel& model)
{
    // A copy of its own, so the caller's model may go away after the call.
    UserInfo = std::make_shared<FNUserInfoModel>(model);
    userPic->setBackgroundImageWithURL(model.avatar, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    userName->setText(model.name);
    // The sex mark follows the name, 4 points after its last character (the label is wider
    // than most names).
    const double nameWidth = std::min(ui::TextMetrics::measure(model.name, userName->font(), 0).width, userName->frame().width());
    ui::Rect sexFrame = userSex->frame();
    // The measured width is capped at the label's, so a long, cut-off name keeps the mark just
    // past the label. A name 60.3 wide puts the mark at 104 + 61 + 4 = 169.
    sexFrame.origin.x = userName->frame().x() + std::ceil(nameWidth) + 4;
    userSex->setFrame(sexFrame);

    userLevel->setImage(ui::Image::named("rank"));
    // An empty levelSort means no level yet, which shows "初级" on green, the same look as before
    // the first reply.
    if (!model.levelSort.empty()) {
        userLevel->setTitle(" " + model.levelName);
        // Red is the fallback; it stays when levelColor has no colour for this level.
        userLevel->setBackgroundColor(colorWithHexString("#FF3521"));
        if (auto color = ZKTools::shareInstance().levelColor(model.levelSort))
            userLevel->setBackgroundColor(*color);
    } else {
        userLevel->setTitle("初级");
        userLevel->setBackgroundColor(colorWithHexString("#A0C728"));
    }

    // Gender arrives as text. An empty or non-numeric one reads as 0 and clears the mark; a number
    // other than 0, 1 or 2 leaves the current picture in place.
    switch (intValue(model.gender)) {
    case 0:
        userSex->setImage(nullptr);
        break;
    case 1:
        userSex->setImage(ui::Image::named("nan"));
        break;
    case 2:
        userSex->setImage(ui::Image::named("nv"));
        break;
    default:
        break;
    }
}

// Returns true when the stored "LoginStatus" is truthy. Otherwise it brings up the sign-in prompt
// itself and returns false, so the caller only has to stop; the tap is not repeated after signing
// in.
bool FNMyMineVC::requireSignIn()
{
    if (core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return true;
    showLoginAlertView();
    return false;
}

void FNMyMineVC::pushEntry(std::shared_ptr<ui::ViewController> screen)
{
    // Set before the push, because the navigation controller looks at it while pushing. Without a
    // navigation controller nothing opens and the new screen is released.
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

void FNMyMineVC::TouchListRowButton(ui::Button& sender)
{
    const int tag = sender.tag();
    // Tested before the sign-in check, so a tag outside the four entries does not bring up the
    // sign-in prompt.
    if (tag < 1000 || tag > 1003)
        return;
    if (!requireSignIn())
        return;
    switch (tag) {
    case 1000:
        return pushEntry(std::make_shared<FNMyMedalVC>());
    case 1001:
        return pushEntry(std::make_shared<FNServiceDescriptionVC>());
    case 1002:
        return pushEntry(std::make_shared<FNUseTutorialVC>());
    case 1003:
        return pushEntry(std::make_shared<FNMaintenanceServiceVC>());
    default:
        return;
    }
}

void FNMyMineVC::userLevelButtonClickEvent(ui::Button&)
{
    // The level page also needs a loaded profile: until one has arrived, the tap shows the sign-in
    // prompt even if "LoginStatus" is set.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")) || !UserInfo)
        return showLoginAlertView();
    pushEntry(std::make_shared<FNMyLevelController>());
}

void FNMyMineVC::TouchToEmergencyContact(ui::Button&)
{
    if (requireSignIn())
        pushEntry(std::make_shared<FNEmergencyContactVC>());
}

void FNMyMineVC::TouchToPersonalHomeVC(ui::Button&)
{
    if (requireSignIn())
        pushEntry(std::make_shared<FNPersonalHomeVC>());
}

void FNMyMineVC::TouchToSet(ui::Button&)
{
    // The one entry without a sign-in check, so the settings open for signed-out users too.
    pushEntry(std::make_shared<FNSettingVC>());
}

// Serves both the avatar and the "个人资料" row.
void FNMyMineVC::TouchToPersonalDat(ui::Button&)
{
    if (requireSignIn())
        pushEntry(std::make_shared<FNPersonalDataVC>());
}

// Serves both the button at the top right and the "我的消息" row. The dot is not changed here; its
// state is read again when this screen reappears.
void FNMyMineVC::TouchToMyMessage(ui::Button&)
{
    if (requireSignIn())
        pushEntry(std::make_shared<FNMyNotificationController>());
}

void FNMyMineVC::showToast(const std::string& text)
{
    // A reply without a message gives an empty text, and then no toast appears.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
