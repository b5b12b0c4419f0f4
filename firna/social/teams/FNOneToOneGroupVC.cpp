/*
 * Leads the user from two filters, sex and ski level, to a chat with a randomly matched teammate.
 * Locating starts on load, and the first fix that has an address sets the position and asks for
 * the resort's name. Matching is a chain in which each step starts the next: countdown popup,
 * match request, popup with the matched skier, team creation, chat forming. `m_formation` holds
 * the created team until the chat step's callback clears it; while it is set, the match button
 * resumes at the chat step.
 */
#include "firna/social/teams/FNOneToOneGroupVC.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNMarketPointController.h"
#include "firna/snowmap/FNSelectLocationVC.h"
#include "firna/social/teams/FNMatchFriendsView.h"
#include "firna/social/teams/FNRandomMatchingView.h"
#include "firna/social/teams/FNSelectTeammateLevelView.h"
#include "firna/social/teams/FNTeamHistoryVC.h"
#include "firna/social/teams/FNTeamTabRoot.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <cstdio>

namespace {

// Asking for another press of "开始匹配" works because TouchToMatching goes on with the team kept in
// `m_formation`.
constexpr const char* kRetryText = "队伍聊天创建失败，请再点一次开始匹配";

// The callers here drop the returned label; the parent view keeps it.
std::shared_ptr<ui::Label> rowTitle(ui::View& parent, const char* text, ui::Rect frame)
{
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::boldSystem(FNScaledFontSize(16)));
    label->setTextColor(colorWithHexString("#1D253D"));
    parent.addSubview(label);
    return label;
}

// The gap between the title and the "xiala" picture is not set here. It is laid out after the
// button is made and again after each change of title, since a new title has a new width.
std::shared_ptr<ui::Button> filterButton(ui::View& parent, const char* identifier, const char* title, ui::Rect frame)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#1D253D"));
    button->titleLabel().setFont(ui::Font::system(FNScaledFontSize(15)));
    button->setImage(ui::Image::named("xiala"));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().cornerRadius = 10;
    parent.addSubview(button);
    return button;
}

}

FNOneToOneGroupVC::~FNOneToOneGroupVC()
{
    // Null if the view was never loaded, because startLocation creates the manager.
    if (locationManager)
        locationManager->stopUpdatingLocation();
}

void FNOneToOneGroupVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    // Has to come before the rest of this method, which uses the label and the two filter buttons
    // made here.
    buildView();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // A label takes no touches by default, so the tap recognizer below would never fire without
    // this.
    SkiResortAddress->setUserInteractionEnabled(true);
    SkiResortAddress->addGestureRecognizer(
        ui::TapGestureRecognizer::create(core::whileAlive(this, [](FNOneToOneGroupVC& self, ui::GestureRecognizer&) { self.TouchSelectSkiResort(); })));
    // Sex starts with a valid choice, "0" for no limit. The level has no default, which is why
    // TouchToMatching has to ask for one.
    setSexChoice("不限制", "0");
    layoutButtonTitleImageEdgeInsetsWithStyle(*selectLeveBtn, 0, 10);
    startLocation();
}

void FNOneToOneGroupVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Repeated on each appearance, since a screen pushed from here may have shown the bar again,
    // while this one draws its own top bar.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

// The screen's own layout: a top bar with back and history, the resort line, the two filters
// and the match button.
void FNOneToOneGroupVC::buildView()
{
    ui::View& root = *view();
    const double width = root.bounds().width();
    // All vertical positions below build on this height, so the content moves down with a taller
    // status bar.
    const double top = DeviceUtils::StatusBarHeight();
    auto s = [](double x) { return FNScaledLength(x); };

    backButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(10), top + 4, 36, 36));
    backButton->setIdentifier("backButton");
    backButton->setImage(ui::Image::named("BackBttonImage"));
    backButton->addTarget(this, &FNOneToOneGroupVC::TouchToBack, ui::ControlEvent::TouchUpInside);
    root.addSubview(backButton);

    // Equal margins of 60 keep the title centred on the screen whatever the widths of the buttons
    // beside it.
    auto title = ui::Label::create(ui::Rect(60, top + 4, width - 120, 36));
    title->setText("随机组队");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::boldSystem(18));
    title->setTextColor(colorWithHexString("#1D253D"));
    root.addSubview(title);

    historyButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - s(15) - 80, top + 4, 80, 36));
    historyButton->setIdentifier("historyButton");
    historyButton->setTitle("历史消息");
    historyButton->setTitleColor(colorWithHexString("#1D253D"));
    historyButton->titleLabel().setFont(ui::Font::system(FNScaledFontSize(14)));
    historyButton->addTarget(this, &FNOneToOneGroupVC::TouchToTeamHistoryVC, ui::ControlEvent::TouchUpInside);
    root.addSubview(historyButton);

    const double inset = s(20);
    SkiResortAddress = ui::Label::create(ui::Rect(inset, top + 60, width - 2 * inset, s(44)));
    SkiResortAddress->setIdentifier("SkiResortAddress");
    SkiResortAddress->setText("当前所在雪场：定位中…");
    SkiResortAddress->setFont(ui::Font::system(FNScaledFontSize(15)));
    SkiResortAddress->setTextColor(colorWithHexString("#1D253D"));
    root.addSubview(SkiResortAddress);

    // The rows hang from the resort line. At a scale of 1 and a status bar of 20, that line spans
    // 80 to 124, the sex row starts at 144, the level row at 208 and the match button at 312.
    const double rowTop = SkiResortAddress->frame().maxY() + s(20);
    const double buttonWidth = s(150);
    rowTitle(root, "性别", ui::Rect(inset, rowTop, s(120), s(44)));
    selectSexBtn = filterButton(root, "selectSexBtn", "不限制", ui::Rect(width - inset - buttonWidth, rowTop, buttonWidth, s(44)));
    selectSexBtn->addTarget(this, &FNOneToOneGroupVC::TouchSelectSexButton, ui::ControlEvent::TouchUpInside);
    rowTitle(root, "滑雪等级", ui::Rect(inset, rowTop + s(64), s(120), s(44)));
    selectLeveBtn = filterButton(root, "selectLeveBtn", "请选择", ui::Rect(width - inset - buttonWidth, rowTop + s(64), buttonWidth, s(44)));
    selectLeveBtn->addTarget(this, &FNOneToOneGroupVC::TouchSelectionLevelButton, ui::ControlEvent::TouchUpInside);

    matchButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(s(25), rowTop + s(168), width - 2 * s(25), s(55)));
    matchButton->setIdentifier("matchButton");
    matchButton->setTitle("开始匹配");
    matchButton->setTitleColor(ui::Color::whiteColor());
    matchButton->titleLabel().setFont(ui::Font::system(FNScaledFontSize(17)));
    matchButton->setBackgroundColor(baseColor());
    matchButton->layer().cornerRadius = s(15);
    matchButton->addTarget(this, &FNOneToOneGroupVC::TouchToMatching, ui::ControlEvent::TouchUpInside);
    root.addSubview(matchButton);
}

// MARK: - Position

void FNOneToOneGroupVC::startLocation()
{
    // Two feeds are started: continuous updates through the delegate and one single request. Both
    // end in `located`, so whichever brings an address first sets the position.
    locationManager = maps::GeoLocationManager::create();
    // Passed as a weak pointer because the screen holds the manager; a strong one back would keep
    // both alive.
    locationManager->setDelegate(std::weak_ptr<maps::GeoLocationManagerDelegate>(core::weakOf(this)));
    locationManager->distanceFilter = 200;
    locationManager->desiredAccuracy = 0; // the best there is
    locationManager->locationTimeout = 10;
    locationManager->reGeocodeTimeout = 10;
    // `located` ignores a fix without an address, so both feeds have to ask for one.
    locationManager->locatingWithReGeocode = true;
    locationManager->startUpdatingLocation();
    locationManager->requestLocation(true,
        [located = core::whileAlive(this, &FNOneToOneGroupVC::located)](std::optional<loc::Location> location, std::optional<maps::ReGeocode> address,
            std::optional<maps::GeoLocationError> error) {
            // An error does not always end the attempt: code 2 drops the answer, while after any
            // other code a location that came along is still passed on.
            if (error) {
                core::log("locating failed: %ld %s", error->code, error->message.c_str());
                if (error->code == 2)
                    return;
            }
            if (location)
                located(*location, address);
        });
}

void FNOneToOneGroupVC::geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
    const std::optional<maps::ReGeocode>& address)
{
    located(location, address);
}

// The position is taken once, from the first fix with an address. Later fixes refresh just the
// city and province, so the resort's name is requested a single time and matching keeps using that
// first position.
void FNOneToOneGroupVC::located(const loc::Location& location, const std::optional<maps::ReGeocode>& address)
{
    if (!address)
        return;
    if (!myLocation) {
        // Set before the request, because positionBody reads it.
        myLocation = location.coordinate;
        requestgetSnowResortsNameWithParam();
    }
    selectCity = address->city;
    province = address->province;
}

// Writes the coordinates as text with six decimals, 43.8 as "43.800000". The zeros stand in for a
// missing position, but neither request gets that far without one: `located` sets it first, and
// TouchToMatching checks it before opening the countdown.
core::Json FNOneToOneGroupVC::positionBody() const
{
    char latitude[48];
    char longitude[48];
    std::snprintf(latitude, sizeof latitude, "%f", myLocation ? myLocation->latitude : 0.0);
    std::snprintf(longitude, sizeof longitude, "%f", myLocation ? myLocation->longitude : 0.0);
    return core::Json { { "latitude", latitude }, { "longitude", longitude } };
}

void FNOneToOneGroupVC::requestgetSnowResortsNameWithParam()
{
    apiClients().maps.requestgetSnowResortsNameWithParam(positionBody(), core::whileAlive(this, [](FNOneToOneGroupVC& self, bool success, const core::Json& reply) {
        if (self.toastRequestProblem(success, reply))
            return;
        // A reply without a name leaves the label's text as it was.
        const std::string name = core::textAt(NetResponseEnvelope::dataOf(reply), "name");
        if (!name.empty())
            self.SkiResortAddress->setText("当前所在雪场：" + name);
    }));
}

// MARK: - Filters

void FNOneToOneGroupVC::setSexChoice(const std::string& title, const std::string& value)
{
    // The value is what the match request sends as "sex"; the title is for display, so the two
    // must be changed together.
    selectSex = value;
    selectSexBtn->setTitle(title);
    layoutButtonTitleImageEdgeInsetsWithStyle(*selectSexBtn, 0, 10);
}

void FNOneToOneGroupVC::TouchSelectSexButton(ui::Button&)
{
    auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
    for (const auto& [title, value] : { std::pair { "男", "1" }, std::pair { "女", "2" }, std::pair { "不限制", "0" } }) {
        // The handler runs after the loop has ended, so each action carries its own copies. They
        // are init-captures because a plain capture of structured bindings is not allowed in
        // C++17.
        sheet->addAction(ui::AlertAction::create(title, ui::AlertActionStyle::Default,
            core::whileAlive(this, [title = std::string(title), value = std::string(value)](FNOneToOneGroupVC& self, ui::AlertAction&) {
                self.setSexChoice(title, value);
            })));
    }
    // Has no handler, so cancelling keeps the earlier choice.
    sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void FNOneToOneGroupVC::TouchSelectionLevelButton(ui::Button&)
{
    // The levels are fetched anew on each tap, and the picker opens from the reply.
    requestuserFindListWithParam();
}

void FNOneToOneGroupVC::requestuserFindListWithParam()
{
    apiClients().teams.requestuserFindListWithParam(core::Json::object(), core::whileAlive(this, [](FNOneToOneGroupVC& self, bool success, const core::Json& reply) {
        if (self.toastRequestProblem(success, reply))
            return;
        self.LevelList = FNLevelListModel::arrayFromJson(NetResponseEnvelope::dataOf(reply));
        // The picker opens on the first level, so it must not be shown with an empty list.
        if (self.LevelList.empty())
            return showLoadingMeg(*self.view(), "暂无可选的滑雪等级", 1);
        // The block may fire long after this reply has been handled, so it is wrapped again
        // instead of capturing `self`.
        FNSelectTeammateLevelView::initFileModel(self.LevelList, core::whileAlive(&self, [](FNOneToOneGroupVC& screen, const FNLevelListModel& level) {
            // The whole model is kept: its `level` is the text shown on the button, while its
            // `uid` goes into the match request.
            screen.selectLevel = level;
            screen.selectLeveBtn->setTitle(level.level);
            layoutButtonTitleImageEdgeInsetsWithStyle(*screen.selectLeveBtn, 0, 10);
        }))->show();
    }));
}

// MARK: - Matching

void FNOneToOneGroupVC::TouchToMatching(ui::Button&)
{
    // Comes before the filter checks because resuming needs neither a level nor a position.
    // Starting over here would create a second team while the first still has no chat.
    if (m_formation)
        return createGroup(m_formation->teamCode); // the team exists: go on forming it
    if (!selectLevel)
        return showLoadingMeg(*view(), "请选择滑雪等级", 1);
    if (!myLocation)
        return showLoadingMeg(*view(), "正在获取您的位置，请稍后再试", 1);
    // The block's string is not used. Cancelling the countdown ends the chain here, before any
    // request is sent.
    FNRandomMatchingView::initFileModelbuttonClick(core::whileAlive(this, [](FNOneToOneGroupVC& self, const std::string&) {
        self.requestuserRandomWithParam();
    }))->show();
}

// Runs when the countdown ends and reads the filters at that moment, not at the tap.
// TouchToMatching has already made sure of a level, so the empty "levelUid" is just a fallback.
void FNOneToOneGroupVC::requestuserRandomWithParam()
{
    core::Json body = positionBody();
    body["sex"] = selectSex;
    body["levelUid"] = selectLevel ? selectLevel->uid : std::string();
    apiClients().teams.requestuserRandomWithParam(body, core::whileAlive(this, [](FNOneToOneGroupVC& self, bool success, const core::Json& reply) {
        if (self.toastRequestProblem(success, reply))
            return;
        // Confirming the popup hands the skier's `userUid` on to team creation; closing it any
        // other way ends the chain with no team made.
        FNMatchFriendsView::initTitle(FNMatchFriendsModel::fromJson(NetResponseEnvelope::dataOf(reply)),
            core::whileAlive(&self, &FNOneToOneGroupVC::requestrandomCreateTroopWithParam))
            ->show();
    }));
}

void FNOneToOneGroupVC::requestrandomCreateTroopWithParam(const std::string& userUid)
{
    apiClients().teams.requestrandomCreateTroopWithParam(core::Json { { "userId", userUid } },
        core::whileAlive(this, [](FNOneToOneGroupVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            // The reply's data is itself the team code, not an object with a field for it.
            const std::string code = core::textOf(NetResponseEnvelope::dataOf(reply));
            // Stored before the chat is attempted, so that a failure there leaves the team to be
            // resumed by the next press.
            self.m_formation = std::make_shared<FNTeamFormation>(FNTeamFormation { code, std::nullopt });
            self.createGroup(code);
        }));
}

void FNOneToOneGroupVC::createGroup(const std::string& teamCode)
{
    // The same code keeps the existing object, with whatever has been recorded in it, so a retry
    // continues that formation. With "A" held, createGroup("A") reuses it, whereas
    // createGroup("B") starts a fresh one.
    if (!m_formation || m_formation->teamCode != teamCode)
        m_formation = std::make_shared<FNTeamFormation>(FNTeamFormation { teamCode, std::nullopt });
    // shared_from_this requires the screen to be owned by a shared_ptr, and the cast restores its
    // own type. The callback clears the formation, after which the next press begins a new match.
    FNFormTeamChat(std::static_pointer_cast<FNOneToOneGroupVC>(shared_from_this()), m_formation, kRetryText,
        core::whileAlive(this, [](FNOneToOneGroupVC& self) { self.m_formation.reset(); }));
}

// MARK: - Navigation

void FNOneToOneGroupVC::TouchSelectSkiResort()
{
    // City and province come from the latest fix with an address. The resort picked leads to its
    // points page and changes neither the label nor the position used for matching.
    auto picker = std::make_shared<FNSelectLocationVC>();
    picker->hidesBottomBarWhenPushed = true;
    picker->setSelectCity(selectCity);
    picker->setProvince(province);
    picker->setBlock(core::whileAlive(this, &FNOneToOneGroupVC::goToMarketPointControllerWithName));
    if (auto* navigation = navigationController())
        navigation->pushViewController(picker, true);
}

void FNOneToOneGroupVC::goToMarketPointControllerWithName(const std::string& name, const std::string& itemId)
{
    auto points = std::make_shared<FNMarketPointController>();
    points->setName(name);
    points->setItemId(itemId);
    if (auto* navigation = navigationController())
        navigation->pushViewController(points, true);
}

// With the navigation bar hidden, this button takes the place of the bar's own back button.
void FNOneToOneGroupVC::TouchToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNOneToOneGroupVC::TouchToTeamHistoryVC(ui::Button&)
{
    auto history = std::make_shared<FNTeamHistoryVC>();
    // Must be set before the push, which is when the navigation controller reads it.
    history->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController())
        navigation->pushViewController(history, true);
}
