/*
 * Shows the signed-in user's profile and their progress towards the next level. viewDidLoad stacks
 * the parts from top to bottom, and showOwnUser then fills in what the app already holds about the
 * user. getUserLevel asks the server for the level, and setModel writes the reply into the bar and
 * the texts. Until a good reply comes, the figures stay at "0" and "--". The system navigation bar
 * is hidden while the screen shows, because the coloured header has its own back button and title.
 */
#include "firna/skiing/FNMyLevelController.h"
#include "platform/core/Json.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

// Keeps the first three and the last four characters: "12345678901" gives "手机号: 123****8901". Any
// length other than 11, empty included, gives "--", so both substr calls stay within the text.
std::string FNMyLevelController::maskedPhoneText(const std::string& phone)
{
    if (phone.size() != 11)
        return "手机号: --";
    return "手机号: " + phone.substr(0, 3) + "****" + phone.substr(7);
}

// The filled share of the bar, from 0 to 1: 30 of 120 gives 0.25, 150 of 120 gives 1. A
// requirement of zero or less gives 0, which also avoids dividing by zero. The casts matter, since
// whole-number division would give 0 for every partial value.
double FNMyLevelController::progress(int64_t userExp, int64_t upTime)
{
    if (upTime <= 0 || userExp <= 0)
        return 0;
    // Experience past the requirement fills the bar (it does not empty it).
    return userExp >= upTime ? 1.0 : double(userExp) / double(upTime);
}

void FNMyLevelController::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void FNMyLevelController::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    // Shows the bar again for the screen that comes next, whether this one is popped or covered.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNMyLevelController::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::bounds();
    const double W = view()->bounds().width();
    // Both sides have to reach the limit: 390 × 844 gives 88, while 375 × 667 is too short and
    // gives 64. The header and the profile are placed from this value, so it is set before they
    // are made.
    navigationHeight = screen.width() >= 375 && screen.height() >= 812 ? 88 : 64;
    makeNavigationBar(W);
    makeProfile(W);
    // Reads the header's frame, so makeNavigationBar has to come first; the returned top places
    // the texts below.
    const double barTop = makeExperienceBar(W);
    makeLevelTexts(W, barTop);
    showOwnUser();
}

// The coloured bar: the back button and the title.
void FNMyLevelController::makeNavigationBar(double W)
{
    // The extra 110 holds the profile, whose last line ends 94 below navigationHeight (16 + 60 +
    // 18), leaving 16 under it.
    navigationView = ui::View::create(ui::Rect(0, 0, W, navigationHeight + 110));
    navigationView->setIdentifier("navigationView");
    view()->addSubview(navigationView);
    backButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(8, navigationHeight - 40, 36, 36));
    backButton->setIdentifier("backButton");
    backButton->setImage(ui::Image::named("fanhui2"));
    backButton->addTarget(this, &FNMyLevelController::backButtonClickEvent, ui::ControlEvent::TouchUpInside);
    navigationView->addSubview(backButton);
    auto title = ui::Label::create(ui::Rect(60, navigationHeight - 40, W - 120, 36));
    title->setText("我的等级");
    title->setTextColor(ui::Color::whiteColor());
    title->setFont(ui::Font::boldSystem(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    navigationView->addSubview(title);
}

// The user's picture, name, level and phone over the bar.
void FNMyLevelController::makeProfile(double W)
{
    // The profile's views are added to the screen's view after the header, not into it, so they
    // draw over its colour.
    const double top = navigationHeight + 16;
    iconImageView = ui::ImageView::create(ui::Rect(20, top, 58, 58));
    iconImageView->setIdentifier("iconImageView");
    // Half of 58 makes the picture a circle; without the clipping below, the image would keep its
    // square corners.
    iconImageView->layer().cornerRadius = 29;
    iconImageView->setClipsToBounds(true);
    view()->addSubview(iconImageView);
    userNameLabel = ui::Label::create(ui::Rect(92, top + 2, W - 112, 24));
    userNameLabel->setIdentifier("userNameLabel");
    userNameLabel->setFont(ui::Font::boldSystem(17));
    userNameLabel->setTextColor(ui::Color::whiteColor());
    view()->addSubview(userNameLabel);
    levelButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(92, top + 32, 90, 22));
    levelButton->setIdentifier("levelButton");
    levelButton->setTitleColor(ui::Color::whiteColor());
    levelButton->titleLabel().setFont(ui::Font::system(12));
    levelButton->layer().cornerRadius = 11;
    levelButton->layer().borderWidth = 1;
    levelButton->layer().borderColor = ui::Color::whiteColor();
    view()->addSubview(levelButton);
    phoneLabel = ui::Label::create(ui::Rect(92, top + 60, W - 112, 18));
    phoneLabel->setIdentifier("phoneLabel");
    phoneLabel->setFont(ui::Font::system(13));
    phoneLabel->setTextColor(ui::Color::whiteColor());
    view()->addSubview(phoneLabel);
}

// The experience bar with its two ends' figures; its top.
double FNMyLevelController::makeExperienceBar(double W)
{
    // With a navigationHeight of 88 the header ends at 198 and the bar starts at 238, its figures
    // above it from 214 to 232.
    const double barTop = navigationView->frame().maxY() + 40;
    currentExpLabel = ui::Label::create(ui::Rect(15, barTop - 24, 100, 18));
    currentExpLabel->setIdentifier("currentExpLabel");
    allExpLabel = ui::Label::create(ui::Rect(W - 115, barTop - 24, 100, 18));
    allExpLabel->setIdentifier("allExpLabel");
    allExpLabel->setTextAlignment(ui::TextAlignment::Right);
    for (auto& l : { currentExpLabel, allExpLabel }) {
        l->setText("0");
        l->setFont(ui::Font::system(13));
        l->setTextColor(colorWithHexString("#787C8B"));
        view()->addSubview(l);
    }
    sliderBgView = ui::View::create(ui::Rect(15, barTop, W - 30, 16));
    sliderBgView->setIdentifier("sliderBgView");
    sliderBgView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // The fill starts with no width, at the same origin as the background; setModel later changes
    // only the width.
    sliderView = ui::View::create(ui::Rect(15, barTop, 0, 16));
    sliderView->setIdentifier("sliderView");
    // The background comes first so that the fill draws over it. Both get a tap recognizer,
    // because the fill covers part of the background and a tap there would otherwise go
    // unanswered.
    for (auto& bar : { sliderBgView, sliderView }) {
        bar->layer().cornerRadius = 8;
        bar->setClipsToBounds(true);
        view()->addSubview(bar);
        bar->addGestureRecognizer(ui::TapGestureRecognizer::create(core::whileAlive(this, [](FNMyLevelController& self, ui::GestureRecognizer&) {
            self.tapButtonClickEvent();
        })));
    }
    return barTop;
}

// The four lines of the level and its experience, "--" until the level comes.
void FNMyLevelController::makeLevelTexts(double W, double barTop)
{
    double y = barTop + 40;
    // Goes through pointers to the members, since they are still null and are assigned here;
    // copies would leave the members null. The tops lie 32 apart, at barTop + 40, 72, 104 and 136.
    for (auto* label : { &currentLevel, &nextLevel, &currentExpNum, &upgradeExpNum }) {
        *label = ui::Label::create(ui::Rect(15, y, W - 30, 22));
        (*label)->setFont(ui::Font::system(15));
        (*label)->setTextColor(colorWithHexString("#1D253D"));
        view()->addSubview(*label);
        y += 32;
    }
    currentLevel->setIdentifier("currentLevel");
    nextLevel->setIdentifier("nextLevel");
    currentExpNum->setIdentifier("currentExpNum");
    upgradeExpNum->setIdentifier("upgradeExpNum");
    currentLevel->setText("当前等级: --");
    nextLevel->setText("下一个等级: --");
    currentExpNum->setText("当前exp: --");
    upgradeExpNum->setText("所需升级exp: --");
}

// The signed-in user as the app holds them, in their level's colour; then the level is asked for.
void FNMyLevelController::showOwnUser()
{
    auto user = ZKTools::shareInstance().UserInfo();
    // Without a signed-in user an empty record is shown: the default picture, no name, "初级" and
    // "手机号: --".
    UserInfo = user ? *user : FNUserInfoModel {};
    iconImageView->setImageWithURL(UserInfo.avatar, ui::Image::named("DefaultAvatar"));
    userNameLabel->setText(UserInfo.name);
    // Stays in use when the user has a level but no colour is found for it.
    levelColor = colorWithHexString("#FF3521");
    levelButton->setImage(ui::Image::named("rank"));
    // A user without a level rank is shown as "初级", with that level's own colour.
    if (!UserInfo.levelSort.empty()) {
        levelButton->setTitle(" " + UserInfo.levelName);
        if (auto color = ZKTools::shareInstance().levelColor(UserInfo.levelSort))
            levelColor = *color;
    } else {
        levelButton->setTitle("初级");
        levelColor = colorWithHexString("#A0C728");
    }
    // The badge, the header and the bar's fill share one colour, so it has to be settled before
    // these three lines.
    levelButton->setBackgroundColor(levelColor);
    navigationView->setBackgroundColor(levelColor);
    sliderView->setBackgroundColor(levelColor);
    phoneLabel->setText(maskedPhoneText(UserInfo.phone));
    getUserLevel();
}

void FNMyLevelController::getUserLevel()
{
    auto show = core::whileAlive(this, [](FNMyLevelController& self, bool success, const core::Json& reply) {
        // A failure shows its message and leaves the figures on the screen as they were.
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.toast(*problem);
        self.setModel(FNUserLevelModel::fromJson(NetResponseEnvelope::dataOf(reply)));
    });
    // The callback captures only show, not the screen, so logging the reply needs no member of it.
    apiClients().skiing.userLevelFindUserLevel(core::Json::object(),
        [show](bool success, const core::Json& reply) {
            core::log("userLevel/findUserLevel: %s", core::dumpJson(reply).c_str());
            show(success, reply);
        });
}

void FNMyLevelController::setModel(const FNUserLevelModel& value)
{
    model = value;
    currentExpLabel->setText(std::to_string(model.userExp));
    allExpLabel->setText(std::to_string(model.upTime));
    // The full width is the background's, 30 less than the screen: on a screen 375 wide, 30 of 120
    // gives 0.25 × 345 = 86.25. The two match as long as the view is as wide as the screen.
    sliderWidth = progress(model.userExp, model.upTime) * (FNScreenWidth() - 30);
    ui::Rect bar = sliderView->frame();
    sliderView->setFrame(ui::Rect(bar.x(), bar.y(), sliderWidth, bar.height()));
    // In this model level names the current level and levelName the next one, whereas
    // UserInfo.levelName on the badge is the user's present level.
    currentLevel->setText("当前等级: " + model.level);
    nextLevel->setText("下一个等级: " + model.levelName);
    currentExpNum->setText("当前exp: " + std::to_string(model.userExp));
    upgradeExpNum->setText("所需升级exp: " + std::to_string(model.upTime));
}

void FNMyLevelController::tapButtonClickEvent()
{
    const ui::Rect b = view()->bounds();
    // Half the size is taken off the middle, which centres the 250 × 50 message in the view.
    showCustomToastMessage(*view(), "每滑雪一公里,经验值增加1", ui::Rect(b.midX() - 125, b.midY() - 25, 250, 50));
}

void FNMyLevelController::backButtonClickEvent(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void FNMyLevelController::toast(const std::string& text)
{
    // An empty message is dropped, so a failure without a text shows nothing.
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}
