// The desktop window, under a virtual display (the test runs under xvfb-run).
#include "AppHarness.h"
#include "PictureProbes.h"

#include "firna/runner/Runner.h"
#include "platform/core/RunLoop.h"
#include "platform/render/DesktopWindow.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/maps/MapView.h"
#include "platform/sdk/player/MovieView.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstring>
#include <sstream>

namespace {

// What a person does with the mouse and keyboard, as the desktop delivers it.
class Person {
public:
    explicit Person(render::DesktopWindow& window)
        : m_window(window)
    {
    }
    void click(ui::Point p)
    {
        mouse(SDL_MOUSEBUTTONDOWN, p);
        mouse(SDL_MOUSEBUTTONUP, p);
        m_window.pump();
    }
    void drag(ui::Point from, ui::Point to, int steps = 8)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= steps; ++i)
            motion(ui::Point { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
        mouse(SDL_MOUSEBUTTONUP, to);
        m_window.pump();
    }
    void wheel(int notches)
    {
        SDL_Event e {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = m_window.windowId();
        e.wheel.y = notches;
        SDL_PushEvent(&e);
        m_window.pump();
    }
    void type(const std::string& text)
    {
        SDL_Event e {};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_window.windowId();
        std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
        SDL_PushEvent(&e);
        m_window.pump();
    }
    void compose(const std::string& text)
    {
        SDL_Event e {};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = m_window.windowId();
        std::strncpy(e.edit.text, text.c_str(), sizeof e.edit.text - 1);
        e.edit.length = static_cast<Sint32>(text.size());
        SDL_PushEvent(&e);
        m_window.pump();
    }
    void key(SDL_Keycode code)
    {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.windowID = m_window.windowId();
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
        m_window.pump();
    }

private:
    void mouse(Uint32 type, ui::Point p)
    {
        SDL_Event e {};
        e.type = type;
        e.button.windowID = m_window.windowId();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
        SDL_PushEvent(&e);
    }
    void motion(ui::Point p)
    {
        SDL_Event e {};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = m_window.windowId();
        e.motion.x = static_cast<Sint32>(p.x);
        e.motion.y = static_cast<Sint32>(p.y);
        e.motion.state = SDL_BUTTON_LMASK;
        SDL_PushEvent(&e);
    }
    render::DesktopWindow& m_window;
};

ui::Point centreOf(const ui::View& v) { return v.convertPointTo(ui::Point { v.bounds().midX(), v.bounds().midY() }, nullptr); }

// A screen with a button that counts its taps into a label, a field and a long list.
class TrialScreen : public ui::ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::whiteColor());
        counter = ui::Label::create(ui::Rect(20, 40, 200, 30));
        counter->setText("点了0次");
        view()->addSubview(counter);
        button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 80, 120, 44));
        button->setTitle("点我");
        button->setBackgroundColor(ui::Color::rgb255(20, 120, 220));
        button->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { counter->setText("点了" + std::to_string(++taps) + "次"); });
        view()->addSubview(button);
        field = ui::TextField::create(ui::Rect(20, 140, 300, 40));
        field->setPlaceholder("输入");
        view()->addSubview(field);
        list = ui::ScrollView::create(ui::Rect(0, 200, 375, 300));
        list->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        list->setContentSize({ 375, 2000 });
        view()->addSubview(list);
    }
    std::shared_ptr<ui::Label> counter;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::TextField> field;
    std::shared_ptr<ui::ScrollView> list;
    int taps = 0;
};

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = &app.showRoot<TrialScreen>();
        app.settle();
        std::string error;
        desktop = render::DesktopWindow::open(app.window(), "firna test", &error);
        ASSERT_TRUE(desktop) << error;
        person = std::make_unique<Person>(*desktop);
    }
    testing_support::AppHarness app;
    TrialScreen* screen = nullptr;
    std::unique_ptr<render::DesktopWindow> desktop;
    std::unique_ptr<Person> person;
};

TEST_F(DesktopWindowTest, AClickTapsTheViewUnderThePointerAndTheWindowShowsTheNewScreen)
{
    person->click(centreOf(*screen->button));
    person->click(centreOf(*screen->button));
    EXPECT_EQ(screen->counter->text(), "点了2次");
    EXPECT_NE(app.dump().find("点了2次"), std::string::npos);
    person->click(ui::Point { 300, 60 }); // nothing there
    EXPECT_EQ(screen->taps, 2);

    render::Picture shown = desktop->shownPicture();
    render::Picture drawn = render::draw(app.window(), desktop->scale());
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width(), drawn.width());
    EXPECT_LT(shown.differenceFrom(drawn, 2), 0.001) << "the window shows exactly the picture of the screen";
    // The window came through the window module, loaded as it opened.
    std::ifstream maps("/proc/self/maps");
    std::string loaded((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_NE(loaded.find("libfirna-window.so"), std::string::npos);
}

// The window draws with the pinned fonts too: an emoji in a label and in a field shows in colour.
TEST_F(DesktopWindowTest, EmojiShowInColourInTheWindow)
{
    screen->counter->setText("点了😀");
    screen->field->setText("雪😀");
    desktop->pump();
    render::Picture shown = desktop->shownPicture();
    auto yellowIn = [&](const ui::View& v) {
        const ui::Rect r = v.convertRectTo(v.bounds(), nullptr);
        int n = 0;
        for (double y = r.y(); y < r.maxY(); y += 0.5)
            for (double x = r.x(); x < r.maxX(); x += 0.5) {
                const ui::Color c = shown.colorAt({ x, y });
                n += c.red > 0.85 && c.green > 0.6 && c.blue < 0.35;
            }
        return n;
    };
    EXPECT_GT(yellowIn(*screen->counter), 20);
    EXPECT_GT(yellowIn(*screen->field), 20);
}

TEST_F(DesktopWindowTest, KeysTypeIntoTheFocusedFieldWithCompositionAndBackspace)
{
    person->click(centreOf(*screen->field));
    ASSERT_TRUE(screen->field->isFirstResponder());
    person->type("ski");
    person->key(SDLK_BACKSPACE);
    EXPECT_EQ(screen->field->text(), "sk");
    person->compose("hua");
    EXPECT_TRUE(screen->field->hasMarkedText());
    person->type("滑");
    EXPECT_FALSE(screen->field->hasMarkedText());
    EXPECT_EQ(screen->field->text(), "sk滑");
}

TEST_F(DesktopWindowTest, ADragScrollsTheListWithThePointerAndEscIsHandedOn)
{
    double before = screen->list->contentOffset().y;
    person->drag(ui::Point { 180, 450 }, ui::Point { 180, 250 });
    EXPECT_NEAR(screen->list->contentOffset().y - before, 200, 1) << "moving the pointer up shows what lies further down";
    EXPECT_EQ(screen->taps, 0);

    int escapes = 0;
    desktop->onEscape = [&] { ++escapes; };
    person->key(SDLK_ESCAPE);
    EXPECT_EQ(escapes, 1);
}

// Over a map the pointer's drag pans it and the wheel zooms it (four notches a level), where a
// list would scroll.
TEST_F(DesktopWindowTest, OverAMapADragPansAndTheWheelZooms)
{
    auto map = maps::MapView::create(app.window().bounds());
    map->setCenterCoordinate({ 43.434, 126.6237 }, false);
    map->setZoomLevel(14, false);
    screen->view()->addSubview(map);
    app.settle();
    const loc::Coordinate before = map->centerCoordinate();
    person->drag(ui::Point { 200, 300 }, ui::Point { 100, 300 });
    EXPECT_GT(map->centerCoordinate().longitude, before.longitude) << "dragged left, the map shows what lies east";
    EXPECT_NEAR(map->centerCoordinate().latitude, before.latitude, 1e-9);
    person->wheel(4);
    EXPECT_NEAR(map->zoomLevel(), 15, 1e-9);
    person->wheel(-8);
    EXPECT_NEAR(map->zoomLevel(), 13, 1e-9);
}

// The window rests while nothing moves: no frame over many turns of the loop with time passing;
// one change draws exactly one frame, which the window then shows.
TEST_F(DesktopWindowTest, AnIdleWindowDrawsNothingAndAChangeDrawsOneFrame)
{
    desktop->pump();
    const uint64_t rested = desktop->framesDrawn();
    for (int turn = 0; turn < 200; ++turn) {
        app.advance(0.02);
        desktop->pump();
    }
    EXPECT_EQ(desktop->framesDrawn(), rested) << "idle";

    screen->counter->setText("变了");
    for (int turn = 0; turn < 50; ++turn) {
        app.advance(0.02);
        desktop->pump();
    }
    EXPECT_EQ(desktop->framesDrawn(), rested + 1);
    render::Picture shown = desktop->shownPicture();
    EXPECT_LT(shown.differenceFrom(render::draw(app.window(), desktop->scale()), 2), 0.001) << "the change is on screen";

    // Work on the main loop (a reply, a timer) draws a frame after it ran.
    core::RunLoop::main().postAfter(0.1, [this] { screen->counter->setText("又变了"); });
    for (int turn = 0; turn < 20; ++turn) {
        app.advance(0.02);
        desktop->pump();
    }
    EXPECT_EQ(desktop->framesDrawn(), rested + 2);
}

// A movie's next frame, alone on the main loop, is drawn and handed to the desktop where the
// movie lies: the window then shows what a whole drawing shows; a change elsewhere with it draws
// the whole window.
TEST_F(DesktopWindowTest, AMoviesNextFrameShowsWhereTheMovieLies)
{
    auto movie = player::MovieView::create();
    movie->setFrame(ui::Rect(20, 520, 200, 100));
    screen->view()->addSubview(movie);
    app.settle();
    desktop->pump();
    auto frameOf = [](uint8_t red, uint8_t green, uint8_t blue) {
        auto frame = std::make_shared<media::DecodedFrame>();
        frame->width = 200;
        frame->height = 100;
        frame->stride = 800;
        for (int i = 0; i < 200 * 100; ++i)
            frame->pixels.insert(frame->pixels.end(), { blue, green, red, 255 });
        return frame;
    };
    struct Step {
        const char* name;
        std::shared_ptr<media::DecodedFrame> frame;
        bool labelToo;
        ui::Color colour;
    } steps[] = {
        { "a blue frame", frameOf(20, 40, 220), false, ui::Color::rgb255(20, 40, 220) },
        { "a red frame", frameOf(220, 30, 30), false, ui::Color::rgb255(220, 30, 30) },
        { "a green frame and a label", frameOf(30, 200, 60), true, ui::Color::rgb255(30, 200, 60) },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        core::RunLoop::main().post([&] {
            if (step.labelToo)
                screen->counter->setText(step.name);
            else
                render::ContentChanges::taskBegins();
            movie->setMovieFrame(step.frame);
        });
        app.advance(0.02);
        desktop->pump();
        render::Picture shown = desktop->shownPicture();
        EXPECT_TRUE(render_test::near(shown.colorAt({ 120, 570 }), step.colour, 10));
        EXPECT_LT(shown.differenceFrom(render::draw(app.window(), desktop->scale()), 2), 0.001);
    }
}

// While the field is focused the lower part of the window shows the keyboard, as tall as the
// app is told; once it resigns the screen's own content is back.
TEST_F(DesktopWindowTest, TheWindowShowsTheKeyboardWhileAFieldIsFocused)
{
    const ui::Color ground = desktop->shownPicture().colorAt({ 2, 660 });
    person->click(centreOf(*screen->field));
    ASSERT_TRUE(screen->field->isFirstResponder());
    const ui::Rect keyboard = ui::Keyboard::shared().frame();
    render::Picture shown = desktop->shownPicture();
    const ui::Color panel = shown.colorAt({ 2, keyboard.maxY() - 2 });
    EXPECT_FALSE(render_test::near(panel, ground, 10)) << "the keyboard's grey at the bottom: " << panel.hexText();
    EXPECT_TRUE(render_test::near(shown.colorAt({ 2, keyboard.y() - 4 }), ground, 10)) << "above it the screen";
    // Key caps are white on the panel's grey.
    int white = 0;
    for (double x = 0; x < keyboard.width(); x += 1)
        if (render_test::near(shown.colorAt({ x, keyboard.maxY() - 40 }), ui::Color::whiteColor(), 6))
            ++white;
    EXPECT_GT(white, 100);

    ASSERT_TRUE(screen->field->resignFirstResponder());
    desktop->pump();
    EXPECT_TRUE(render_test::near(desktop->shownPicture().colorAt({ 2, keyboard.maxY() - 2 }), ground, 10));
}

// A person pulls a list down past its top to refresh it, and drags a slider's thumb (a pan) with
// the mouse, as a finger does on the phone.
TEST_F(DesktopWindowTest, PullingAListDownRefreshesAndAPanFollowsThePointer)
{
    int refreshes = 0;
    refresh::RefreshHeader::attach(*screen->list, refresh::RefreshHeader::create([&] { ++refreshes; }));
    app.settle();
    person->drag(ui::Point { 180, 260 }, ui::Point { 180, 460 });
    app.settle();
    EXPECT_EQ(refreshes, 1) << "pulled past the header's height and let go";

    auto thumb = ui::View::create(ui::Rect(250, 80, 40, 40));
    double moved = 0;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& g) {
        moved = static_cast<ui::PanGestureRecognizer&>(g).translationInView(nullptr).x;
    });
    thumb->addGestureRecognizer(pan);
    screen->view()->addSubview(thumb);
    app.settle();
    person->drag(ui::Point { 270, 100 }, ui::Point { 330, 100 });
    EXPECT_NEAR(moved, 60, 1);
}

// Signed in, on the circle feed with its pictures, the window rests once everything arrived.
TEST(RunnerWindow, TheFeedRestsOnceItHasArrived)
{
    testing_support::AppHarness app;
    std::ostringstream out, err;
    runner::Runner r(out, err);
    runner::Options options;
    options.window = true;
    ASSERT_TRUE(r.start(options)) << err.str();
    ASSERT_TRUE(r.openWindow()) << err.str();
    for (const char* line : { "tap #ToPasswordLogin", "type #phoneTF 13900001111", "type #PassWordTF abc123", "tap #LoginBtn", "wait 3" })
        ASSERT_TRUE(r.execute(line)) << line << ": " << err.str();
    ASSERT_TRUE(r.execute("expect 圈子")) << out.str();
    r.pumpWindow();
    const uint64_t rested = r.desktopWindow()->framesDrawn();
    for (int turn = 0; turn < 100; ++turn) {
        ASSERT_TRUE(r.execute("wait 0.02"));
        r.pumpWindow();
    }
    EXPECT_EQ(r.desktopWindow()->framesDrawn(), rested) << "2 s of idle time on the feed";
    r.shutdown();
}

// The program's --window: the sign-in entry in the window, a click on its mode switch, a
// picture that matches the runner's shot, Esc going back.
TEST(RunnerWindow, TheAppCanBeUsedWithTheMouse)
{
    testing_support::AppHarness app;
    std::ostringstream out, err;
    runner::Runner r(out, err);
    runner::Options options;
    options.window = true;
    ASSERT_TRUE(r.start(options)) << err.str();
    ASSERT_TRUE(r.openWindow()) << err.str();
    Person person(*r.desktopWindow());
    ASSERT_TRUE(r.execute("expect 验证码登录"));

    ui::View* toPassword = r.driver().find("#ToPasswordLogin");
    ASSERT_TRUE(toPassword);
    person.click(centreOf(*toPassword));
    r.pumpWindow();
    EXPECT_TRUE(r.execute("expect 密码登录")) << out.str();
    EXPECT_TRUE(r.driver().exists("#PassWordTF")) << r.driver().dump();

    std::string path = app.dataFolder() + "/screen.png";
    ASSERT_TRUE(r.execute("shot " + path)) << out.str();
    render::Picture shot = render::Picture::readPng(path, 2);
    render::Picture shown = r.desktopWindow()->shownPicture();
    if (shown.scale() == 2)
        EXPECT_LT(shown.differenceFrom(shot, 2), 0.001);
    else
        EXPECT_LT(shown.differenceFrom(render::draw(*ui::Application::shared().keyWindow(), shown.scale()), 2), 0.001);

    // Resting on the sign-in entry, with time passing on the clock, the window draws nothing.
    r.pumpWindow();
    const uint64_t rested = r.desktopWindow()->framesDrawn();
    for (int turn = 0; turn < 100; ++turn) {
        ASSERT_TRUE(r.execute("wait 0.02"));
        r.pumpWindow();
    }
    EXPECT_EQ(r.desktopWindow()->framesDrawn(), rested);

    ui::View* registration = r.driver().find("注册账号");
    ASSERT_TRUE(registration);
    person.click(centreOf(*registration));
    r.pumpWindow();
    EXPECT_TRUE(r.execute("expect-not 验证码登录"));
    person.key(SDLK_ESCAPE);
    r.pumpWindow();
    EXPECT_TRUE(r.driver().exists("#ToPasswordLogin")) << "Esc goes back to the sign-in entry: " << r.driver().dump();
    r.shutdown();
}

}
