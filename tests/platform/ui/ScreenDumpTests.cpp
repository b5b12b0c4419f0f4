// The screen dump's format, and a small screen driven through the driver and read from the dump.
#include "AppHarness.h"

#include "platform/sdk/hud/ProgressHud.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Checks the text dump of a window line by line, and uses it with the driver to follow pushes,
// presentations, sheets and alerts. Two small screens serve the first tests: the home screen's
// button pushes the detail screen, which can also be presented as a cover. The sheet and alert
// tests walk the view tree instead and compare frames found by identifier. Layout has to run
// before frames are read, and time has to be advanced after an animated change or a dismissal
// before the next step.
class DetailScreen : public ui::ViewController {
protected:
    void viewDidLoad() override
    {
        setTitle("详情");
        view()->setBackgroundColor(ui::Color::whiteColor());
        auto label = ui::Label::create(ui::Rect(20, 80, 200, 20));
        label->setIdentifier("detailLabel");
        label->setText("第二页");
        view()->addSubview(label);
    }
};

// Has to be shown inside a navigation controller if its button is to be tapped, since the tap
// pushes through navigationController(). Shown as a plain root it serves only as a screen to be
// covered.
class HomeScreen : public ui::ViewController {
public:
    int taps = 0;

protected:
    void viewDidLoad() override
    {
        setTitle("首页");
        view()->setBackgroundColor(ui::Color::whiteColor());
        descLabel = ui::Label::create(ui::Rect(20, 80, 335, 20));
        descLabel->setIdentifier("descLabel");
        descLabel->setText("验证码登录");
        view()->addSubview(descLabel);
        nextBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 120, 335, 50));
        nextBtn->setIdentifier("nextBtn");
        nextBtn->setTitle("下一步");
        nextBtn->setImage(ui::Image::named("arrow"));
        nextBtn->addTarget(this, &HomeScreen::next, ui::ControlEvent::TouchUpInside);
        view()->addSubview(nextBtn);
        // Has text but is hidden, so the full dump in the first test proves that hidden views are
        // left out.
        auto hiddenLabel = ui::Label::create(ui::Rect(20, 200, 100, 20));
        hiddenLabel->setText("看不见");
        hiddenLabel->setHidden(true);
        view()->addSubview(hiddenLabel);
    }

private:
    // Counts the tap before pushing, and checks that the sender is the very button kept in
    // nextBtn, not merely one with the same title.
    void next(ui::Button& sender)
    {
        ++taps;
        EXPECT_EQ(&sender, nextBtn.get());
        navigationController()->pushViewController(std::make_shared<DetailScreen>(), true);
    }

    std::shared_ptr<ui::Label> descLabel;
    std::shared_ptr<ui::Button> nextBtn;
};

TEST_F(ScreenTest, SmallScreenIsDrivenAndShownByTheDump)
{
    auto& home = app.showInNavigation<HomeScreen>();
    // The whole text is compared, so indentation, order and number format count too. The title is
    // centred in the 44-point bar: (44 - 20.4) / 2 = 11.8.
    EXPECT_EQ(app.dump(),
        "Window (0,0,375,667)\n"
        "  View [NavigationController] (0,0,375,667)\n"
        "    View [HomeScreen] (0,0,375,667)\n"
        "      Label#descLabel (20,80,335,20) \"验证码登录\"\n"
        "      Button#nextBtn (20,120,335,50) \"下一步\" image=arrow\n"
        "    NavigationBar (0,20,375,44)\n"
        "      Label#navigationTitle (8,11.8,359,20.4) \"首页\"\n");

    // A plain string finds the button by its title, where a leading # finds a view by its
    // identifier.
    EXPECT_TRUE(driver.tap("下一步"));
    EXPECT_EQ(home.taps, 1);
    // The push is animated, so the clock is moved on before the dump is expected to show the
    // detail screen alone. With a back button the title starts at 46 and is 283 wide, leaving 46
    // on the right as well, so it remains centred on the screen.
    app.advance(0.35);
    EXPECT_EQ(app.dump(),
        "Window (0,0,375,667)\n"
        "  View [NavigationController] (0,0,375,667)\n"
        "    View [DetailScreen] (0,0,375,667)\n"
        "      Label#detailLabel (20,80,200,20) \"第二页\"\n"
        "    NavigationBar (0,20,375,44)\n"
        "      Button#backBarItem (8,7,30,30) \"返回\"\n"
        "      Label#navigationTitle (46,11.8,283,20.4) \"详情\"\n");

    EXPECT_TRUE(driver.tap("#backBarItem"));
    app.advance(0.35);
    EXPECT_TRUE(driver.exists("#nextBtn"));
    EXPECT_FALSE(driver.exists("第二页"));
}

TEST_F(ScreenTest, DumpShowsStatesAndPutsOverlaysOnTop)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto field = ui::TextField::create(ui::Rect(10, 100, 200, 40));
    field->setIdentifier("phoneTF");
    field->setPlaceholder("请输入手机号");
    field->keyboardType = ui::KeyboardType::NumberPad;
    screen.view()->addSubview(field);
    auto pwd = ui::TextField::create(ui::Rect(10, 150, 200, 40));
    pwd->setIdentifier("PassWordTF");
    pwd->secureTextEntry = true;
    // Six characters, so the dump must show six asterisks and not the text itself.
    pwd->setText("abc123");
    screen.view()->addSubview(pwd);
    auto toggle = ui::Button::create(ui::ButtonType::Custom, ui::Rect(10, 200, 100, 30));
    toggle->setIdentifier("ToPasswordLogin");
    toggle->setTitle("密码登录");
    // A second title for the selected state; the dump has to show this one, as the button is
    // selected below.
    toggle->setTitle("验证码登录", ui::ControlState::Selected);
    toggle->setSelected(true);
    toggle->setEnabled(false);
    toggle->setTag(7);
    screen.view()->addSubview(toggle);
    // Typing focuses the field and raises the keyboard, before the toast and the alert come up.
    EXPECT_TRUE(driver.type("#phoneTF", "139"));
    hud::ProgressHud::showText(*screen.view(), "请输入正确的手机号", 1);
    auto alert = ui::AlertController::create("温馨提示", "", ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
    screen.presentViewController(alert, false);
    // The alert took the keyboard down as it rose; the field takes it again over the alert.
    ASSERT_TRUE(field->becomeFirstResponder());

    std::string dump = app.dump();
    // The leading spaces and the closing newline are part of the search, so the depth and the end
    // of the line are checked, not just the middle.
    EXPECT_NE(dump.find("    TextField#phoneTF (10,100,200,40) text=\"139\" placeholder=\"请输入手机号\" keyboard=numberPad focused\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    TextField#PassWordTF (10,150,200,40) text=\"******\" secure\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    Button#ToPasswordLogin (10,200,100,30) \"验证码登录\" selected disabled tag=7\n"), std::string::npos) << dump;
    // Positions in the dump stand for stacking: what comes later lies on top.
    auto hudAt = dump.find("ProgressHud#hud (0,0,375,667) detail=\"请输入正确的手机号\"");
    auto alertAt = dump.find("View [AlertController]");
    auto keyboardAt = dump.find("Keyboard (0,451,375,216)");
    // A failed find gives npos, the largest value, which would let a missing alert pass the order
    // check below; both positions are therefore required first.
    ASSERT_NE(hudAt, std::string::npos) << dump;
    ASSERT_NE(alertAt, std::string::npos) << dump;
    EXPECT_LT(hudAt, alertAt) << "the alert was presented after the toast";
    EXPECT_GT(keyboardAt, alertAt);
}

TEST_F(ScreenTest, FullScreenPresentationCoversTheScreensBeneathInTheDump)
{
    auto& screen = app.showRoot<HomeScreen>();
    auto cover = std::make_shared<DetailScreen>();
    // Set before presenting, so that the cover hides the home screen from both the dump and the
    // driver's search.
    cover->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    screen.presentViewController(cover, false);
    std::string dump = app.dump();
    EXPECT_EQ(dump.find("HomeScreen"), std::string::npos) << dump;
    EXPECT_NE(dump.find("第二页"), std::string::npos);
    EXPECT_FALSE(driver.exists("#nextBtn"));
}

}

namespace {

// An action sheet as the phone draws it: no title area without a title, hairlines between the
// choices, the cancel action in its own rounded card below a gap.
TEST_F(ScreenTest, AnActionSheetSetsItsCancelApartAndDividesItsChoices)
{
    auto& screen = app.showRoot<ui::ViewController>();
    // Adds the cancel action first although it is expected at the bottom, so its place must come
    // from its style and not from the order of adding. Layout is forced because the callers read
    // frames at once.
    auto present = [&](const std::string& title) {
        auto sheet = ui::AlertController::create(title, "", ui::AlertControllerStyle::ActionSheet);
        sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
        sheet->addAction(ui::AlertAction::create("男", ui::AlertActionStyle::Default));
        sheet->addAction(ui::AlertAction::create("女", ui::AlertActionStyle::Default));
        screen.presentViewController(sheet, false);
        app.window().layoutIfNeeded();
        return sheet;
    };
    // Collects frames parent first, then children in subview order. Each frame is relative to its
    // own superview, so a separator's y counts from the top of its card. The walk is a
    // std::function because it has to call itself.
    auto framesOf = [](ui::View& root, const std::string& id) {
        std::vector<ui::Rect> frames;
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (v.identifier() == id)
                frames.push_back(v.frame());
            for (const auto& child : v.subviews())
                walk(*child);
        };
        walk(root);
        return frames;
    };

    auto plain = present("");
    ui::View& root = *plain->view();
    // From the bottom of the 667-point screen: 8 of margin and 57 of card put the cancel card at
    // 602; a gap of 8 and two choices of 57 put the other card at 480.
    EXPECT_EQ(framesOf(root, "alertCancelCard"), (std::vector<ui::Rect> { { 8, 667 - 8 - 57, 359, 57 } }));
    EXPECT_EQ(framesOf(root, "alertCard"), (std::vector<ui::Rect> { { 8, 667 - 8 - 57 - 8 - 114, 359, 114 } }))
        << "two choices and nothing above the first";
    EXPECT_EQ(framesOf(root, "alertSeparator"), (std::vector<ui::Rect> { { 0, 57, 359, 0.5 } })) << "one hairline between them";
    // The first sheet must be gone before the second is presented from the same screen.
    ASSERT_TRUE(driver.tap("取消"));
    app.advance(1);

    auto titled = present("选择性别");
    ui::View& titledRoot = *titled->view();
    auto cards = framesOf(titledRoot, "alertCard");
    ASSERT_EQ(cards.size(), 1u);
    // Takes the two 57-point choices off the card's height; what remains should be 14 + 15.6 + 14
    // = 43.6. The hairlines are then due at 43.6 and 100.6, compared with a tolerance as these are
    // not exact in binary.
    const double header = cards[0].height() - 114;
    EXPECT_NEAR(header, 14 + 13 * 1.2 + 14, 0.01) << "the title area";
    auto lines = framesOf(titledRoot, "alertSeparator");
    ASSERT_EQ(lines.size(), 2u) << "under the title area and between the choices";
    EXPECT_NEAR(lines[0].y(), header, 1e-9);
    EXPECT_NEAR(lines[1].y(), header + 57, 1e-9);
    EXPECT_NEAR(cards[0].maxY(), 667 - 8 - 57 - 8, 1e-9);
    ASSERT_TRUE(driver.tap("男"));
    app.advance(1);
    EXPECT_EQ(screen.presentedViewController(), nullptr);
}

// An alert parts its buttons by hairlines as a sheet does: two side by side under one across the
// card and one between them; three stacked, one above each.
TEST_F(ScreenTest, AnAlertDividesItsButtonsWithHairlines)
{
    auto& screen = app.showRoot<ui::ViewController>();
    struct Case {
        std::vector<const char*> actions;
        // Expected frames count y from the top of the first button, so the height of the title and
        // message does not matter.
        std::vector<ui::Rect> lines; // in the card, below the texts' area at y
    };
    // One pixel in points, 0.5 at a scale of 2. The lower bound of 1 keeps a scale of zero from
    // dividing and a hairline from exceeding one point.
    const double hair = 1 / std::max(1.0, ui::Screen::main().scale);
    // Two buttons halve the 270-point card, putting the upright line at 135; three are stacked 44
    // apart, with lines at 0, 44 and 88.
    for (const auto& c : std::vector<Case> {
             { { "取消", "确定" }, { { 0, 0, 270, hair }, { 135, 0, hair, 44 } } },
             { { "拍照", "从相册选择", "取消" }, { { 0, 0, 270, hair }, { 0, 44, 270, hair }, { 0, 88, 270, hair } } },
         }) {
        SCOPED_TRACE(c.actions.size());
        auto alert = ui::AlertController::create("提示", "确定要退出登录吗？", ui::AlertControllerStyle::Alert);
        for (const char* title : c.actions)
            alert->addAction(ui::AlertAction::create(title, ui::AlertActionStyle::Default));
        screen.presentViewController(alert, false);
        app.window().layoutIfNeeded();
        std::vector<ui::Rect> lines;
        // Negative until the first button is met, so later buttons in the walk do not replace it.
        double top = -1;
        std::function<void(ui::View&)> walk = [&](ui::View& v) {
            if (v.identifier() == "alertSeparator")
                lines.push_back(v.frame());
            if (v.identifier() == "alertAction" && top < 0)
                top = v.frame().y();
            for (const auto& child : v.subviews())
                walk(*child);
        };
        walk(*alert->view());
        // Fails both when no button was found and when the buttons start at the card's very top,
        // with no room for the texts.
        ASSERT_GT(top, 0);
        // Shifts the lines up by the buttons' top, so that one found at y equal to top compares as
        // 0.
        for (auto& line : lines)
            line = line.offsetBy(0, -top);
        EXPECT_EQ(lines, c.lines);
        // Tapping the first button dismisses the alert, and the second that passes clears the
        // screen for the next case.
        ASSERT_TRUE(driver.tap(c.actions.front()));
        app.advance(1);
    }
}

}
