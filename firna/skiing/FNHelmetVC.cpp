/*
 * Shows the skier's totals and the helmet's connection state, and leads on to recording, the snow
 * map, the mileage diary and the team's positions. The views are built once, in viewDidLoad; each
 * appearance then asks the server for the totals again and reads the stored helmet state again.
 * Replies are handled in callbacks that get the screen from core::whileAlive, and a failed one
 * becomes a toast. The diary and the team's positions need a login, and the latter also a team,
 * which is asked for at the tap.
 */
#include "firna/skiing/FNHelmetVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/skiing/FNMileageDiaryVC.h"
#include "firna/skiing/FNSkiingVC.h"
#include "firna/snowmap/FNSnowMapVC.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <nlohmann/json.hpp>

namespace {

// A total as the server sent it: a number in its decimal form, a text as it is; "--" when missing.
std::string totalText(const core::Json& data, const char* key)
{
    // A null value is treated like a missing key, so both show the placeholder.
    auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return "--";
    // Taken directly, since dump() would show the text in quotes.
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return std::to_string(it->get<long long>());
    // dump() writes the short form of a fraction: 3.5 stays "3.5", where std::to_string would give
    // "3.500000".
    if (it->is_number()) {
        std::string text = it->dump();
        return text;
    }
    // What is left, such as true or an array, is shown as its JSON text.
    return it->dump();
}

}

// Lays the screen out from top to bottom, each block placed from the one before: the helmet row
// from `top`, the start button from `helmetTop`, the last row from the start button's lower edge.
// Moving one block moves those below it.
void FNHelmetVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const double W = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    // A tab root: no navigation bar above the totals.
    const double top = DeviceUtils::StatusBarHeight() + s(30);

    // The totals: three columns of a value over its caption.
    const char* captions[] = { "滑雪天数", "滑雪时长(小时)", "滑行里程(公里)" };
    // Addresses of the members, so the loop can store each label where the replies find it.
    // `captions`, `values` and `ids` must keep the same order.
    std::shared_ptr<ui::Label>* values[] = { &dayLabel, &timeLabel, &mileageLabel };
    const char* ids[] = { "dayLabel", "timeLabel", "mileageLabel" };
    // The side margins of 15 are taken off before dividing. At a width of 375 with a scale of 1,
    // each column is 115 wide, and they start at 15, 130 and 245.
    const double column = (W - s(30)) / 3;
    for (int i = 0; i < 3; ++i) {
        auto value = ui::Label::create(ui::Rect(s(15) + column * i, top, column, s(34)));
        value->setIdentifier(ids[i]);
        // The same placeholder as in totalText; it stands until the first good reply.
        value->setText("--");
        value->setFont(ui::Font::named("Arial-BoldMT", 26));
        value->setTextColor(colorWithHexString("#1D253D"));
        value->setTextAlignment(ui::TextAlignment::Center);
        view()->addSubview(value);
        *values[i] = value;
        auto caption = ui::Label::create(ui::Rect(value->frame().x(), value->frame().maxY() + s(4), column, s(18)));
        caption->setText(captions[i]);
        caption->setFont(ui::Font::system(13));
        caption->setTextColor(colorWithHexString("#787C8B"));
        caption->setTextAlignment(ui::TextAlignment::Center);
        view()->addSubview(caption);
    }

    // The helmet: its picture and state.
    const double helmetTop = top + s(80);
    // Gets no picture here: showHelmetState sets it, with the label's text and colour, before each
    // appearance. The icon and the button on the right share one action.
    deviceIcon = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(30), helmetTop, s(60), s(60)));
    deviceIcon->setIdentifier("deviceIcon");
    deviceIcon->addTarget(this, &FNHelmetVC::smartButtonClickEvent, ui::ControlEvent::TouchUpInside);
    view()->addSubview(deviceIcon);
    deviceLabel = ui::Label::create(ui::Rect(deviceIcon->frame().maxX() + s(12), helmetTop, s(120), s(60)));
    deviceLabel->setIdentifier("deviceLabel");
    // The state text has a line break: the name above, the connection below.
    deviceLabel->setNumberOfLines(2);
    deviceLabel->setFont(ui::Font::system(15));
    view()->addSubview(deviceLabel);
    // The offset of 13 centres the button of height 34 on the icon of height 60: (60 - 34) / 2.
    smartButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(W - s(30) - s(100), helmetTop + s(13), s(100), s(34)));
    smartButton->setIdentifier("smartButton");
    smartButton->setTitle("设备管理");
    smartButton->setTitleColor(colorWithHexString("#1D253D"));
    smartButton->setBackgroundColor(ui::Color::whiteColor());
    smartButton->layer().cornerRadius = s(17);
    smartButton->addTarget(this, &FNHelmetVC::smartButtonClickEvent, ui::ControlEvent::TouchUpInside);
    view()->addSubview(smartButton);

    // Start recording, large, in the middle.
    const double size = s(120);
    letsGoButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect((W - size) / 2, helmetTop + s(100), size, size));
    letsGoButton->setIdentifier("letsGoButton");
    letsGoButton->setTitle("开始滑雪");
    letsGoButton->setTitleColor(ui::Color::whiteColor());
    letsGoButton->setBackgroundColor(baseColor());
    // Half the side as the radius makes the square a circle.
    letsGoButton->layer().cornerRadius = size / 2;
    letsGoButton->addTarget(this, &FNHelmetVC::TouchToLetsGoVC, ui::ControlEvent::TouchUpInside);
    view()->addSubview(letsGoButton);

    // The other entries in a row below.
    struct Entry {
        // Points at the member that will hold the button, so one loop can both build the three
        // buttons and fill the members.
        std::shared_ptr<ui::Button>* button;
        const char* id;
        const char* title;
        void (FNHelmetVC::*action)(ui::Button&);
    };
    Entry entries[] = { { &mapSnowButton, "mapSnowButton", "雪场地图", &FNHelmetVC::TouchToMapSnow },
        { &diaryButton, "diaryButton", "里程日记", &FNHelmetVC::TouchToMileageDiaryVC },
        { &groupLocationButton, "groupLocationButton", "队友位置", &FNHelmetVC::TouchToGroupLocation } };
    // The 60 covers four gaps of 15: two at the edges, two between the buttons. At a width of 375
    // with a scale of 1, each is 105 wide, at 15, 135 and 255.
    const double entryWidth = (W - s(60)) / 3;
    for (int i = 0; i < 3; ++i) {
        auto b = ui::Button::create(ui::ButtonType::Custom,
            ui::Rect(s(15) + (entryWidth + s(15)) * i, letsGoButton->frame().maxY() + s(40), entryWidth, s(44)));
        b->setIdentifier(entries[i].id);
        b->setTitle(entries[i].title);
        b->setTitleColor(colorWithHexString("#1D253D"));
        b->setBackgroundColor(ui::Color::whiteColor());
        b->layer().cornerRadius = s(10);
        b->addTarget(this, entries[i].action, ui::ControlEvent::TouchUpInside);
        view()->addSubview(b);
        *entries[i].button = b;
    }
}

// Refreshing here rather than in viewDidLoad brings the totals and the helmet state up to date
// when the user returns from another screen. Both calls write to labels that viewDidLoad made.
void FNHelmetVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    requestTotals();
    showHelmetState();
}

void FNHelmetVC::requestTotals()
{
    auto show = core::whileAlive(this, [](FNHelmetVC& self, bool success, const core::Json& reply) {
        // On a failure the labels keep what they showed before, be it older totals or the
        // placeholder.
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.toast(*problem);
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        // Data that is no object is replaced by an empty one, so all three labels fall back to
        // "--".
        core::Json totals = data.is_object() ? data : core::Json::object();
        self.dayLabel->setText(totalText(totals, "day"));
        self.timeLabel->setText(totalText(totals, "time"));
        self.mileageLabel->setText(totalText(totals, "mileage"));
    });
    // The reply is logged before `show` looks at it, so failed ones are in the log too.
    apiClients().skiing.requestgetUserSkiingWithParam(core::Json::object(), [show](bool success, const core::Json& reply) {
        core::log("userSkiing/getUserSkiing: %s", core::dumpJson(reply).c_str());
        show(success, reply);
    });
}

void FNHelmetVC::showHelmetState()
{
    auto status = LPUserDefaults::valueWithKey("deviceConnectStatus");
    // Only the text "1" means connected; a number 1 or a missing value does not. The type is
    // tested first because get<std::string>() throws on a value that is not a string.
    m_helmetConnected = status.is_string() && status.get<std::string>() == "1";
    deviceIcon->setImage(ui::Image::named(m_helmetConnected ? "SmartHelmet" : "SportsHelmet2"));
    deviceLabel->setText(m_helmetConnected ? "智能头盔\n已连接" : "智能头盔\n未连接");
    deviceLabel->setTextColor(colorWithHexString(m_helmetConnected ? "#1D253D" : "#787C8B"));
}

// Unlike the diary and the team's positions, recording asks for no login. Without a navigation
// controller the new screen is dropped and nothing happens.
void FNHelmetVC::TouchToLetsGoVC(ui::Button&)
{
    auto screen = std::make_shared<FNSkiingVC>();
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void FNHelmetVC::TouchToMapSnow(ui::Button&)
{
    auto screen = std::make_shared<FNSnowMapVC>();
    screen->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// Switches to the fourth tab (the index counts from 0) instead of pushing a screen, so there is no
// way back through the navigation stack.
void FNHelmetVC::smartButtonClickEvent(ui::Button&)
{
    if (auto* tabs = tabBarController())
        tabs->setSelectedIndex(3);
}

void FNHelmetVC::TouchToMileageDiaryVC(ui::Button&)
{
    // Tested before the diary is made, so a user who is not logged in gets the login prompt and
    // stays on this screen.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    auto diary = std::make_shared<FNMileageDiaryVC>();
    diary->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(diary, true);
}

// The map opens only from the reply, after three tests in turn: a login, a successful answer and a
// team status that counts as true. The first failing one ends the attempt with its own message.
void FNHelmetVC::TouchToGroupLocation(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    auto open = core::whileAlive(this, [](FNHelmetVC& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.toast(*problem);
        // Kept in the member before the status is tested, so a reply without a team also replaces
        // the earlier one.
        self.teamModel = FNUserIsTeamModel::fromJson(NetResponseEnvelope::dataOf(reply));
        if (!core::truthyOf(core::Json(self.teamModel.status)))
            return self.toast("当前未处于队伍中");
        auto map = std::make_shared<FNLocationMapVC>();
        map->setTeamCode(self.teamModel.teamName);
        if (auto* navigation = self.navigationController())
            navigation->pushViewController(map, true);
    });
    apiClients().teams.requestgetUserTeamWithParam(core::Json::object(), [open](bool success, const core::Json& reply) {
        core::log("user/getUserTeam: %s", core::dumpJson(reply).c_str());
        open(success, reply);
    });
}

// An empty text shows nothing, so a failure whose message is empty passes without a toast.
void FNHelmetVC::toast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
