/*
 * Draws the header of a profile page and turns its taps into callbacks or new screens. `type` 2
 * means another user's page and any other value the own page; it has to be set before setModel,
 * which picks the visible parts by it. build makes the subviews once, setModel fills them and
 * records the margins and strip height, and layoutSubviews then places them from top to bottom.
 * Handlers read `type`, `userUid` and the shown name at the time of the tap.
 */
#include "firna/social/friends/FNPersonHemoHeadView.h"

#include "firna/base/ScreenLinks.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ZKTools.h"
#include "firna/snowmap/FNPunchSnowVC.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "firna/social/friends/FNFanFollowListVC.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>
#include <cstdio>

namespace {

// The design size the gradient covers (scaled by the screen width).
constexpr double kDesignWidth = 375;
constexpr double kDesignHeight = 254;

// Plain decimal text without grouping; 32 bytes hold the longest 64-bit value with its sign and
// terminator.
std::string count(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return text;
}

// Makes a centred label and adds it to the parent; callers that want left alignment change it
// afterwards.
std::shared_ptr<ui::Label> label(ui::View& parent, const char* identifier, const std::string& text, ui::Font font, const char* colour)
{
    auto l = ui::Label::create();
    l->setIdentifier(identifier);
    l->setText(text);
    l->setFont(std::move(font));
    l->setTextColor(colorWithHexString(colour));
    l->setTextAlignment(ui::TextAlignment::Center);
    parent.addSubview(l);
    return l;
}

// Gives each button a dark 13-point title scaled to the screen; callers override what differs.
std::shared_ptr<ui::Button> button(ui::View& parent, const char* identifier, const std::string& title)
{
    auto b = ui::Button::create();
    b->setIdentifier(identifier);
    b->setTitle(title);
    b->setTitleColor(colorWithHexString("#1D253D"));
    b->titleLabel().setFont(ui::Font::system(FNScaledFontSize(13)));
    parent.addSubview(b);
    return b;
}

// A view has no navigation of its own, so this goes through the visible screen's controller and
// does nothing when there is none.
void push(std::shared_ptr<ui::ViewController> screen, bool hideBottomBar = false)
{
    ui::ViewController* top = ui::visibleViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    if (!navigation)
        return;
    // Has to precede the push, because std::move hands `screen` away there.
    screen->hidesBottomBarWhenPushed = hideBottomBar;
    navigation->pushViewController(std::move(screen), true);
}

}

FNPersonHemoHeadView::FNPersonHemoHeadView(ui::Rect frame)
    : ui::CollectionReusableView(frame)
{
    // Built here so that setModel and setMedalLists find their subviews as soon as the object
    // exists.
    build();
}

// Works out the header height for a signature before any header exists. At a width of 414 the text
// wraps at 414 - 76 = 338 and the fixed part is 232 + 44 = 276, so text 17 high gives 293.
double FNPersonHemoHeadView::heightForSignature(const std::string& signature, double screenWidth)
{
    // Must stay equal to `signatureWidth` in layoutSubviews, and the font equal to the label's, or
    // the text would wrap differently from the height reserved for it.
    const double wrap = screenWidth - std::ceil(screenWidth * 0.181333);
    const double text = ui::TextMetrics::measure(signature, ui::Font::system(14), wrap).height;
    return text + std::ceil(screenWidth * 0.56) + 44;
}

void FNPersonHemoHeadView::build()
{
    const double width = ui::Screen::bounds().width();
    gradientLayer = ui::Layer::create(ui::Layer::Kind::Gradient);
    gradientLayer->name = "gradientLayer";
    gradientLayer->colors = { colorWithHexString("#EDEDF2"), colorWithHexString("#F5F6FA") };
    gradientLayer->locations = { 0, 1 };
    // The gradient runs upwards: y 1 is the bottom edge, so "#EDEDF2" lies at the bottom and
    // "#F5F6FA" at the top.
    gradientLayer->startPoint = { 0.51, 1 };
    gradientLayer->endPoint = { 0.48, 0 };
    // A first size, 414 by 281 on a screen 414 wide; layoutSubviews sets it again once the
    // signature's height is known.
    gradientLayer->frame = ui::Rect(0, 0, std::ceil(kDesignWidth * width / 375), std::ceil(kDesignHeight * width / 375));
    // Index 0 keeps the gradient beneath the subviews added after it.
    layer().insertSublayer(gradientLayer, 0);

    backButton = button(*this, "backButton", "");
    backButton->setImage(ui::Image::named("BackBttonImage"));
    backButton->addTarget(this, &FNPersonHemoHeadView::backButtonClickEvent, ui::ControlEvent::TouchUpInside);
    sixinButton = button(*this, "sixinButton", "私信");
    sixinButton->addTarget(this, &FNPersonHemoHeadView::sixinButtonClickEvent, ui::ControlEvent::TouchUpInside);

    userIcon = button(*this, "userIcon", "");
    userIcon->setClipsToBounds(true);
    userIcon->setBackgroundImage(ui::Image::named("DefaultAvatar"));
    userIcon->addTarget(this, &FNPersonHemoHeadView::TouchToPersonData, ui::ControlEvent::TouchUpInside);
    userName = label(*this, "userName", "", ui::Font::boldSystem(FNScaledFontSize(18)), "#1D253D");
    userName->setTextAlignment(ui::TextAlignment::Left);
    // Starts with the same badge that setModel shows for a profile without a level.
    userLevel = button(*this, "userLevel", "初级");
    userLevel->setTitleColor(ui::Color::whiteColor());
    userLevel->titleLabel().setFont(ui::Font::system(10));
    userLevel->setImage(ui::Image::named("rank"));
    userLevel->setBackgroundColor(colorWithHexString("#A0C728"));
    userLevel->layer().cornerRadius = 10;
    myFriendsButton = button(*this, "myFriendsButton", "我的好友");
    myFriendsButton->layer().cornerRadius = 13;
    myFriendsButton->layer().borderWidth = 1;
    myFriendsButton->layer().borderColor = colorWithHexString("#1D253D");
    myFriendsButton->addTarget(this, &FNPersonHemoHeadView::myFriendButtonClickEvent, ui::ControlEvent::TouchUpInside);
    addFriendsButton = button(*this, "addFriendsButton", "关注");
    addFriendsButton->addTarget(this, &FNPersonHemoHeadView::followButtonClickEventAction, ui::ControlEvent::TouchUpInside);

    signatureContent = label(*this, "signatureContent", "", ui::Font::system(14), "#787C8B");
    signatureContent->setTextAlignment(ui::TextAlignment::Left);
    signatureContent->setNumberOfLines(0);
    snowResortBtn = button(*this, "snowResortBtn", "已点亮的雪场(0)");
    snowResortBtn->setImage(ui::Image::named("snow_lighted"));
    snowResortBtn->addTarget(this, &FNPersonHemoHeadView::TouchToSnowResortBtn, ui::ControlEvent::TouchUpInside);
    layoutButtonTitleImageEdgeInsetsWithStyle(*snowResortBtn, 0, 4);

    // The four counts: both labels of a pair take the pair's tap.
    struct Pair {
        // Points at the member rather than holding a label, because the loop below creates the
        // label and stores it through this pointer.
        std::shared_ptr<ui::Label>* title;
        std::shared_ptr<ui::Label>* figure;
        const char* titleId;
        const char* figureId;
        const char* text;
        void (FNPersonHemoHeadView::*action)();
    } pairs[] = {
        { &NumberdaysTitle, &NumberdaysCount, "NumberdaysTitle", "NumberdaysCount", "滑雪天数", &FNPersonHemoHeadView::TouchNumberdaysCount },
        { &givelikeTitle, &givelikeCount, "givelikeTitle", "givelikeCount", "获赞", &FNPersonHemoHeadView::TouchgivelikeCount },
        { &followTitle, &followCount, "followTitle", "followCount", "关注", &FNPersonHemoHeadView::TouchfollowCount },
        { &fansTitle, &fansCount, "fansTitle", "fansCount", "粉丝", &FNPersonHemoHeadView::TouchfansCount },
    };
    for (const auto& p : pairs) {
        *p.figure = label(*this, p.figureId, "0", ui::Font::boldSystem(FNScaledFontSize(17)), "#1D253D");
        *p.title = label(*this, p.titleId, p.text, ui::Font::system(FNScaledFontSize(12)), "#787C8B");
        // The figure and its caption get a recognizer each, so a tap on either runs the same
        // action.
        for (auto* l : { p.figure, p.title }) {
            (*l)->setUserInteractionEnabled(true);
            // Copied out because `pairs` is gone when build returns, while the tap comes later.
            auto action = p.action;
            (*l)->addGestureRecognizer(ui::TapGestureRecognizer::create([this, action](ui::GestureRecognizer&) { (this->*action)(); }));
        }
    }

    // Shares its place under the counts with `concernView`; setModel shows one and hides the
    // other.
    entriesView = ui::View::create();
    entriesView->setIdentifier("entriesView");
    addSubview(entriesView);
    storeButton = button(*entriesView, "storeButton", "我的收藏");
    storeButton->addTarget(this, &FNPersonHemoHeadView::StoreButtonClick, ui::ControlEvent::TouchUpInside);
    historyButton = button(*entriesView, "historyButton", "历史查看");
    historyButton->addTarget(this, &FNPersonHemoHeadView::historyButtonClick, ui::ControlEvent::TouchUpInside);
    favoriteButton = button(*entriesView, "favoriteButton", "喜欢");
    favoriteButton->addTarget(this, &FNPersonHemoHeadView::favoriteButtonClick, ui::ControlEvent::TouchUpInside);
    storeNum = label(*entriesView, "storeNum", "0", ui::Font::boldSystem(FNScaledFontSize(15)), "#1D253D");
    historyNum = label(*entriesView, "historyNum", "0", ui::Font::boldSystem(FNScaledFontSize(15)), "#1D253D");
    favoriteNum = label(*entriesView, "favoriteNum", "0", ui::Font::boldSystem(FNScaledFontSize(15)), "#1D253D");

    concernView = ui::View::create();
    concernView->setIdentifier("concernView");
    addSubview(concernView);
    scrollView = ui::ScrollView::create();
    scrollView->setIdentifier("medalStrip");
    scrollView->setBackgroundColor(ui::Color::whiteColor());
    scrollView->showsVerticalScrollIndicator = true;
    concernView->addSubview(scrollView);
    // The own page's look until a profile says otherwise.
    concernView->setHidden(true);
    addFriendsButton->setHidden(true);
}

// Each frame starts from the one above it, so the order of the steps matters. Whatever setModel
// changes, such as hidden views, margins and text, takes effect here.
void FNPersonHemoHeadView::layoutSubviews()
{
    ui::CollectionReusableView::layoutSubviews();
    const double width = bounds().width();
    const double top = DeviceUtils::StatusBarHeight();
    auto s = [](double x) { return FNScaledLength(x); };

    backButton->setFrame(ui::Rect(s(6), top + 2, 40, 40));
    sixinButton->setFrame(ui::Rect(width - s(15) - 60, top + 6, 60, 32));
    // The profile starts below the back arrow (its picture ends 8 above the button's bottom),
    // 6 points clear of it.
    const double clear = backButton->isHidden() ? 0 : std::max(0.0, backButton->frame().maxY() - 8 + 6 - (top + s(26)));
    const double avatar = s(56);
    // With unscaled lengths and the back button shown, `clear` is 42 - 8 + 6 - 26 = 14, so the
    // picture starts at top + 40.
    userIcon->setFrame(ui::Rect(s(20), top + s(26) + clear, avatar, avatar));
    userIcon->layer().cornerRadius = avatar / 2;
    const double nameLeft = userIcon->frame().maxX() + s(12);
    const double rightColumn = s(106);
    // The right column of 106 ends the name 8 unscaled points before the follow button, which
    // begins 98 from the edge. The lower bound of 0 prevents a negative width on a narrow header.
    userName->setFrame(ui::Rect(nameLeft, top + s(28) + clear, std::max(0.0, width - nameLeft - rightColumn), s(24)));
    userLevel->setFrame(ui::Rect(nameLeft, userName->frame().maxY() + s(6), 75, 20));
    // The margin is 22 or 106, as setModel chose: the first is the follow button's place, the
    // second leaves room for that button beside it.
    myFriendsButton->setFrame(ui::Rect(width - myFriendButtonRightMargin - s(76), top + s(38) + clear, s(76), 26));
    addFriendsButton->setFrame(ui::Rect(width - s(22) - s(76), top + s(38) + clear, s(76), 26));

    // The lit fields stand on a row of their own under the level badge: beside it they ran under
    // the follow and friends buttons.
    snowResortBtn->setFrame(ui::Rect(nameLeft - 2, userLevel->frame().maxY() + s(4), s(150), 24));
    // The same wrapping width as in heightForSignature; a change has to be made in both.
    const double signatureWidth = width - std::ceil(width * 0.181333);
    const double signatureHeight = signatureContent->isHidden()
        ? 0
        : ui::TextMetrics::measure(signatureContent->text(), signatureContent->font(), signatureWidth).height;
    // The lower of two starts wins. With unscaled lengths and `clear` at 14, the fixed one is top
    // + 104 and the lit fields end at top + 120, so the text begins at top + 126.
    signatureContent->setFrame(ui::Rect(s(20), std::max(top + s(90) + clear, snowResortBtn->frame().maxY() + s(6)), signatureWidth, signatureHeight));

    // A hidden signature has height 0, so the counts move up into its place.
    const double countsTop = signatureContent->frame().maxY() + s(6);
    const double column = width / 4;
    const std::shared_ptr<ui::Label>* figures[] = { &NumberdaysCount, &givelikeCount, &followCount, &fansCount };
    const std::shared_ptr<ui::Label>* titles[] = { &NumberdaysTitle, &givelikeTitle, &followTitle, &fansTitle };
    for (int i = 0; i < 4; ++i) {
        (*figures[i])->setFrame(ui::Rect(column * i, countsTop, column, s(22)));
        (*titles[i])->setFrame(ui::Rect(column * i, countsTop + s(22), column, s(18)));
    }

    // The figure takes 22 and the caption 18, which leaves 4 before the lower part.
    const double lowerTop = countsTop + s(44);
    // The grey band reaches below the entries row (1 under it, as with a one-line signature), so
    // a long signature lengthens it instead of cutting the counts.
    gradientLayer->frame = ui::Rect(0, 0, std::ceil(kDesignWidth * width / 375), std::max(std::ceil(kDesignHeight * width / 375), lowerTop + s(41)));
    // The 40 points hold a number of 18 above its button of 22.
    entriesView->setFrame(ui::Rect(0, lowerTop, width, s(40)));
    const double third = width / 3;
    const std::shared_ptr<ui::Label>* numbers[] = { &storeNum, &historyNum, &favoriteNum };
    const std::shared_ptr<ui::Button>* entries[] = { &storeButton, &historyButton, &favoriteButton };
    for (int i = 0; i < 3; ++i) {
        (*numbers[i])->setFrame(ui::Rect(third * i, 0, third, s(18)));
        (*entries[i])->setFrame(ui::Rect(third * i, s(18), third, s(22)));
    }
    // Fills the rest of the header but is never lower than the medal strip. With a header of 420
    // and `lowerTop` 300 it is 120 high.
    concernView->setFrame(ui::Rect(0, lowerTop, width, std::max(medalStripHeight, bounds().height() - lowerTop)));
    // Sits on the bottom edge: in a view 120 high, a strip of 71 starts at y 49. A strip height of
    // 0 collapses it.
    scrollView->setFrame(ui::Rect(0, concernView->bounds().height() - medalStripHeight, width, medalStripHeight));
}

void FNPersonHemoHeadView::setMedalLists(std::vector<std::string> medals)
{
    medalLists = std::move(medals);
    if (medalLists.empty())
        return;
    // Walks a copy of the subviews, because removing one changes the scroll view's own list. The
    // type and identifier tests spare subviews that are not medals.
    for (auto& old : std::vector<std::shared_ptr<ui::View>>(scrollView->subviews()))
        if (dynamic_cast<ui::ImageView*>(old.get()) && old->identifier() == "medal")
            old->removeFromSuperview();
    for (size_t i = 0; i < medalLists.size(); ++i) {
        // Medals are 46 wide and 61 apart, which leaves gaps of 15; the third starts at 18.5 + 122
        // = 140.5.
        auto medal = ui::ImageView::create(ui::Rect(18.5 + 61.0 * static_cast<double>(i), 12.5, 46, 46));
        medal->setIdentifier("medal");
        medal->setImageWithURL(medalLists[i], ui::Image::named("medal_placeholder")); // a badge until its picture comes
        scrollView->addSubview(medal);
    }
    // Three medals give 183 + 83 = 266, which leaves space after the last one's end at 186.5.
    scrollView->setContentSize(ui::Size { 61.0 * static_cast<double>(medalLists.size()) + 83, 71 });
}

// Fills the header from a profile and may be called again with another. Both page branches set the
// visibility of the lower views and of the two buttons, so nothing shown for the previous profile
// lingers there.
void FNPersonHemoHeadView::setModel(const FNMineInfoModel& profile)
{
    model = profile;
    // 1. The name, else the signed-in user's.
    std::string name = profile.name;
    if (name.empty())
        if (auto me = ZKTools::shareInstance().UserInfo())
            name = me->name;
    userName->setText(name);
    // 2.–4. Avatar, counts, signature and lit fields.
    userIcon->setBackgroundImageWithURL(profile.avatar, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    NumberdaysCount->setText(count(profile.skill));
    givelikeCount->setText(count(profile.tsan));
    followCount->setText(count(profile.concern));
    fansCount->setText(count(profile.fans));
    signatureContent->setText(profile.signature);
    snowResortBtn->setTitle("已点亮的雪场(" + count(profile.snowNumber) + ")");
    // Repeated after the title changes, since the spacing was first set for the title with 0.
    layoutButtonTitleImageEdgeInsetsWithStyle(*snowResortBtn, 0, 4);
    // 5. What `shows` hides.
    signatureContent->setHidden(profile.shows != 0);
    // A value of 2, for instance, hides the signature but keeps the 71-point strip.
    medalStripHeight = profile.shows == 1 ? 0 : 71;
    // 6.–7. By page type.
    if (type == 2) {
        concernView->setHidden(false);
        entriesView->setHidden(true);
        myFriendsButton->setHidden(true);
        addFriendsButton->setHidden(false);
        addFriendsButton->layer().cornerRadius = 13;
        addFriendsButton->setClipsToBounds(true);
        addFriendsButton->layer().borderWidth = 1;
        // Following gives a grey outlined button, mutual a coloured outline, and the remaining
        // values a filled button inviting to follow.
        if (profile.con == 2) {
            addFriendsButton->layer().borderColor = colorWithHexString("#676769");
            addFriendsButton->setTitleColor(colorWithHexString("#676769"));
            addFriendsButton->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor()));
            addFriendsButton->setTitle("已关注");
        } else if (profile.con == 3) {
            // Undoes the hiding above, because mutual follows show both buttons side by side.
            myFriendsButton->setHidden(false);
            // At scale 1 this ends the friends button 8 points before the follow button: 22 + 76 +
            // 8 = 106.
            myFriendButtonRightMargin = 106;
            addFriendsButton->layer().borderColor = baseColor();
            addFriendsButton->setTitleColor(baseColor());
            addFriendsButton->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor()));
            addFriendsButton->setTitle("互相关注");
        } else {
            addFriendsButton->layer().borderColor = baseColor();
            addFriendsButton->setTitleColor(ui::Color::whiteColor());
            addFriendsButton->setBackgroundImage(ui::Image::withColor(baseColor()));
            addFriendsButton->setTitle("关注");
        }
    } else {
        concernView->setHidden(true);
        entriesView->setHidden(false);
        addFriendsButton->setHidden(true);
        myFriendsButton->setHidden(false);
        // The follow button is hidden here, so the friends button takes its place at the right.
        myFriendButtonRightMargin = 22;
        favoriteNum->setText(count(profile.love));
        storeNum->setText(count(profile.collection));
        historyNum->setText(count(profile.look));
    }
    // 8. The level badge.
    if (!profile.levelSort.empty()) {
        userLevel->setTitle(" " + profile.levelName);
        userLevel->setImage(ui::Image::named("rank"));
        // The rank in `levelSort` picks the colour; a rank without one gets "#FF3521".
        userLevel->setBackgroundColor(ZKTools::shareInstance().levelColor(profile.levelSort).value_or(colorWithHexString("#FF3521")));
    } else {
        // Sets the starting badge again, as an earlier profile may have left a level here.
        userLevel->setTitle("初级");
        userLevel->setImage(ui::Image::named("rank"));
        userLevel->setBackgroundColor(colorWithHexString("#A0C728"));
    }
    // Needed because the signature, the hidden views, the margin and the strip height all feed the
    // frames.
    setNeedsLayout();
}

std::string FNPersonHemoHeadView::nameOrAppUser() const
{
    const std::string name = userName->text();
    return name.empty() ? "APP用户" : name;
}

void FNPersonHemoHeadView::TouchNumberdaysCount() { }

void FNPersonHemoHeadView::TouchgivelikeCount() { }

void FNPersonHemoHeadView::TouchfollowCount()
{
    // On the own page the host decides what happens; another user's follows open in a list screen.
    if (type != 2) {
        if (guanzhuButtonClick)
            guanzhuButtonClick();
        return;
    }
    auto list = std::make_shared<FNFanFollowListVC>();
    // The list screen takes 2 for follows here and 1 for fans in TouchfansCount.
    list->setType(2);
    list->setName(userName->text());
    list->setUserUid(userUid);
    push(list, true);
}

void FNPersonHemoHeadView::TouchfansCount()
{
    auto list = std::make_shared<FNFanFollowListVC>();
    list->setType(1);
    list->setName(nameOrAppUser());
    // On the own page no uid is handed over, so the list keeps its default.
    if (type == 2)
        list->setUserUid(userUid);
    push(list, true);
}

void FNPersonHemoHeadView::TouchToSnowResortBtn(ui::Button&)
{
    auto fields = std::make_shared<FNPunchSnowVC>();
    fields->setUserUid(userUid);
    fields->setName(nameOrAppUser());
    // Leaves the bottom bar flag at false, unlike the follow and fan lists.
    push(fields);
}

void FNPersonHemoHeadView::TouchToPersonData(ui::Button&)
{
    // The screen comes from a maker registered in ScreenLinks; while none is set the tap does
    // nothing.
    if (auto& make = ScreenLinks::shared().personalData)
        push(make());
}

void FNPersonHemoHeadView::StoreButtonClick(ui::Button&)
{
    // One maker serves three lists, chosen by number: 1 for favourites, 2 for the history and 3
    // for liked posts.
    if (auto& make = ScreenLinks::shared().favoriteList)
        push(make(1));
}

void FNPersonHemoHeadView::historyButtonClick(ui::Button&)
{
    if (auto& make = ScreenLinks::shared().favoriteList)
        push(make(2));
}

void FNPersonHemoHeadView::favoriteButtonClick(ui::Button&)
{
    if (auto& make = ScreenLinks::shared().favoriteList)
        push(make(3));
}

void FNPersonHemoHeadView::backButtonClickEvent(ui::Button&)
{
    ui::ViewController* top = ui::visibleViewController();
    // Pops whatever screen is visible; without a navigation controller the tap has no effect.
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->popViewController(true);
}

void FNPersonHemoHeadView::myFriendButtonClickEvent(ui::Button&)
{
    // Reaches the host from the own page alone, even though a mutual follow shows this button on
    // another user's page too.
    if (type != 2 && myFriendsButtonClickEvent)
        myFriendsButtonClickEvent();
}

void FNPersonHemoHeadView::followButtonClickEventAction(ui::Button&)
{
    // The request is left to the host; this view changes the button when setModel brings a new
    // `con`.
    if (type == 2 && followButtonClickEvent)
        followButtonClickEvent();
}

void FNPersonHemoHeadView::sixinButtonClickEvent(ui::Button&)
{
    // Another user's page leaves writing to the host, while the own page opens the private message
    // screen directly.
    if (type == 2) {
        if (mySixinButtonClickEvent)
            mySixinButtonClickEvent();
        return;
    }
    push(std::make_shared<FNMyPrivateMsgVC>());
}
