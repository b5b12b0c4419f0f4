// Hit testing, coordinates, gesture recognisers and what the driver may tap.
#include "AppHarness.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testing_support;

namespace {

// Builds small view trees on a root screen, sends touches through the test driver and checks which
// handler ran and what a refused action reports. The tests that need a button place it with
// addButton and attach their own target, which counts taps in a local variable. Touches arrive in
// two ways: by looking up a view, where the driver refuses with a reason, or at a bare point,
// where the hit test alone decides who gets them. Table-driven tests build fresh views for each
// row and remove them at its end, so a row must not leave anything on the shared root. The last
// two tests need no app and cover coordinate conversion and ownership between views.
struct Tappable {
    std::shared_ptr<ui::Button> button;
    int taps = 0;
};

// The id becomes the title too, so a test can find the button as "#id" or by its text. The frame
// is in the parent's coordinates. The parent and the returned struct both own the button, so it
// outlives its removal from the tree while the caller keeps the struct.
Tappable addButton(ui::View& parent, const std::string& id, ui::Rect frame)
{
    Tappable t;
    t.button = ui::Button::create(ui::ButtonType::Custom, frame);
    t.button->setIdentifier(id);
    t.button->setTitle(id);
    parent.addSubview(t.button);
    return t;
}

TEST_F(ScreenTest, HiddenTransparentAndNonInteractiveViewsTakeNoTouch)
{
    auto& screen = app.showRoot<ui::ViewController>();
    ui::View& root = *screen.view();
    int taps = 0;
    // One counter serves the buttons of all rows, which is why it goes back to zero before each
    // tap.
    auto count = [&](ui::Control&) { ++taps; };

    // The change gets the button and its container, because a touch can be stopped at either
    // level.
    struct Case {
        const char* name;
        std::function<void(ui::Button&, ui::View& container)> change;
        bool tappable;
    };
    // The "alpha 0" row uses 0.005, so a nearly transparent view has to count as transparent. The
    // "outside the container" row moves the button to x 150 in a container 100 wide, so it lies
    // wholly beyond its superview's bounds.
    const Case cases[] = {
        { "plain", [](ui::Button&, ui::View&) {}, true },
        { "hidden", [](ui::Button& b, ui::View&) { b.setHidden(true); }, false },
        { "alpha 0", [](ui::Button& b, ui::View&) { b.setAlpha(0.005); }, false },
        { "no interaction", [](ui::Button& b, ui::View&) { b.setUserInteractionEnabled(false); }, false },
        { "container hidden", [](ui::Button&, ui::View& c) { c.setHidden(true); }, false },
        { "container not interactive", [](ui::Button&, ui::View& c) { c.setUserInteractionEnabled(false); }, false },
        { "outside the container", [](ui::Button& b, ui::View&) { b.setFrame(ui::Rect(150, 0, 40, 40)); }, false },
        { "disabled", [](ui::Button& b, ui::View&) { b.setEnabled(false); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = ui::View::create(ui::Rect(10, 100, 100, 100));
        root.addSubview(container);
        auto t = addButton(*container, "target", ui::Rect(10, 10, 60, 40));
        t.button->addTarget(ui::ControlEvent::TouchUpInside, count);
        c.change(*t.button, *container);
        taps = 0;
        auto result = driver.tap("#target");
        EXPECT_EQ(static_cast<bool>(result), c.tappable) << result.message();
        EXPECT_EQ(taps, c.tappable ? 1 : 0);
        // A tap at the button's place never reaches it either.
        taps = 0;
        // This is the button's centre before any move: container origin (10, 100) plus button
        // origin (10, 10) plus half of 60 by 40 gives (50, 130).
        driver.raw().tapAt(ui::Point { 50, 130 });
        EXPECT_EQ(taps, c.tappable ? 1 : 0);
        // If the container stayed, the button of the "plain" row would lie under the next row's
        // hidden one, take the tap at the point and be counted.
        container->removeFromSuperview();
    }
}

// One rule of what a person sees, for every lookup: a view counts only when it and its superviews
// are shown, not transparent and of some size, a clipping superview or the window's edge leaves
// some of it, and no opaque view above hides it. The dump marks the views it lists that are not
// seen, with why.
TEST_F(ScreenTest, TheDriverCountsOnlyWhatAPersonSees)
{
    auto& screen = app.showRoot<ui::ViewController>();
    ui::View& root = *screen.view();
    // The two expectations are separate because an unseen button has two forms in the dump: zero
    // size, clipped and covered ones are listed with a mark, while hidden, transparent and
    // out-of-window ones are left out.
    struct Case {
        const char* name;
        std::function<void(ui::Button&, ui::View& inner, ui::View& box, ui::View& cover)> change;
        const char* why; // nullptr: seen
        const char* dumped; // the dump's mark; nullptr: the dump leaves the button out
    };
    auto none = [](ui::Button&, ui::View&, ui::View&, ui::View&) {};
    const Case cases[] = {
        { "seen", none, nullptr, nullptr },
        { "zero size", [](ui::Button& b, ui::View&, ui::View&, ui::View&) { b.setFrame(ui::Rect(10, 10, 80, 0)); }, "zero size",
            "unseen=\"zero size\"" },
        { "inside a view of zero size", [](ui::Button&, ui::View& inner, ui::View&, ui::View&) { inner.setFrame(ui::Rect(0, 0, 0, 0)); },
            "inside View#inner, which has zero size", "unseen=\"inside View#inner, which has zero size\"" },
        { "clipped by a superview further up", [](ui::Button&, ui::View& inner, ui::View& box, ui::View&) {
             box.setClipsToBounds(true);
             // 190 + 10 puts the button's top at 200, exactly the box's height, so nothing of it
             // is left inside the clipping box.
             inner.setFrame(ui::Rect(0, 190, 200, 200)); // the button lies at 10 to 50 in it: below the box
         },
            "clipped away by View#box", "unseen=\"clipped away by View#box\"" },
        { "covered by an opaque view above", [](ui::Button&, ui::View&, ui::View&, ui::View& cover) {
             // The cover spans (0, 100) to (300, 400) in the root and the button (20, 110) to
             // (100, 150), so an opaque colour hides all of it.
             cover.setBackgroundColor(ui::Color::whiteColor());
             cover.setHidden(false);
         },
            "covered by View#cover", "unseen=\"covered by View#cover at (0,100,300,300)\"" },
        { "under a translucent view", [](ui::Button&, ui::View&, ui::View&, ui::View& cover) {
             cover.setBackgroundColor(ui::Color::white(1, 0.5));
             cover.setHidden(false);
         },
            nullptr, nullptr },
        { "half under an opaque view", [](ui::Button&, ui::View&, ui::View&, ui::View& cover) {
             cover.setBackgroundColor(ui::Color::whiteColor());
             // The cover ends at x 60, which leaves 60 to 100 of the button in sight. A part in
             // view is enough to count as seen.
             cover.setFrame(ui::Rect(0, 100, 60, 300)); // the button spans 20 to 100 across
             cover.setHidden(false);
         },
            nullptr, nullptr },
        { "hidden superview", [](ui::Button&, ui::View&, ui::View& box, ui::View&) { box.setHidden(true); }, "inside hidden View#box", nullptr },
        { "transparent", [](ui::Button& b, ui::View&, ui::View&, ui::View&) { b.setAlpha(0); }, "fully transparent", nullptr },
        { "transparent superview", [](ui::Button&, ui::View& inner, ui::View&, ui::View&) { inner.setAlpha(0.005); }, "inside fully transparent View#inner", nullptr },
        { "outside the window", [](ui::Button&, ui::View&, ui::View& box, ui::View&) { box.setFrame(ui::Rect(400, 100, 200, 200)); }, "outside the window", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = ui::View::create(ui::Rect(10, 100, 200, 200));
        box->setIdentifier("box");
        root.addSubview(box);
        auto inner = ui::View::create(ui::Rect(0, 0, 200, 200));
        inner->setIdentifier("inner");
        box->addSubview(inner);
        auto t = addButton(*inner, "target", ui::Rect(10, 10, 80, 40));
        // The title now differs from the identifier, so the lookup by text and the lookup by
        // "#target" must each succeed or fail on their own.
        t.button->setTitle("目标");
        int taps = 0;
        t.button->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++taps; });
        // A cover that takes no touches: what it hides is a matter of sight alone.
        auto cover = ui::View::create(ui::Rect(0, 100, 300, 300));
        cover->setIdentifier("cover");
        cover->setUserInteractionEnabled(false);
        cover->setHidden(true);
        // Added to the root after the box, so it lies above everything in the box once a row shows
        // it.
        root.addSubview(cover);
        c.change(*t.button, *inner, *box, *cover);
        const bool seen = c.why == nullptr;

        EXPECT_EQ(driver.shows("目标"), seen);
        EXPECT_EQ(driver.exists("#target"), seen);
        const auto texts = driver.raw().visibleTexts();
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "目标") != texts.end(), seen);
        auto tap = driver.tap("#target");
        EXPECT_EQ(static_cast<bool>(tap), seen) << tap.message();
        // Checked before the hold below, so that nothing the hold and its lift send to the button
        // can enter the count.
        EXPECT_EQ(taps, seen ? 1 : 0);
        auto hold = driver.raw().hold("目标");
        EXPECT_EQ(static_cast<bool>(hold), seen) << hold.message;
        if (seen) {
            // A hold that succeeds leaves the finger down; lifting it keeps the touch from running
            // on into the next row.
            EXPECT_TRUE(driver.raw().lift());
        } else {
            // The tap by identifier and the hold by text must give the same reason, since both
            // rest on one rule of what is seen.
            EXPECT_NE(std::string(tap.message()).find(std::string("is not seen: ") + c.why), std::string::npos) << tap.message();
            EXPECT_NE(hold.message.find(std::string("is not seen: ") + c.why), std::string::npos) << hold.message;
        }
        const std::string dump = driver.dump();
        const size_t line = dump.find("Button#target");
        if (c.dumped) {
            ASSERT_NE(line, std::string::npos) << dump;
            // Only the button's own line is searched, so a mark on another view cannot satisfy the
            // check. If it is the last line without a newline, find gives npos and substr simply
            // runs to the end.
            EXPECT_NE(dump.substr(line, dump.find('\n', line) - line).find(c.dumped), std::string::npos) << dump;
        } else if (seen) {
            ASSERT_NE(line, std::string::npos) << dump;
            // Here the whole dump is searched: when the button is seen, no other listed view may
            // carry a mark either.
            EXPECT_EQ(dump.find("unseen="), std::string::npos) << dump;
        } else {
            EXPECT_EQ(line, std::string::npos) << dump;
        }
        // The next row uses the same identifiers again, so a box or cover left behind could be
        // found in place of the new one.
        box->removeFromSuperview();
        cover->removeFromSuperview();
    }
}

// The mask gets no background colour, so this is about who receives the touch, not about what
// hides the button from sight.
TEST_F(ScreenTest, ACoveringViewTakesTheTapAndTheDriverSaysSo)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto t = addButton(*screen.view(), "LoginBtn", ui::Rect(20, 300, 335, 50));
    int taps = 0;
    t.button->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++taps; });
    auto mask = ui::View::create(ui::Rect(0, 0, 375, 667));
    screen.view()->addSubview(mask);
    auto r = driver.tap("#LoginBtn");
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("covered by View"), std::string::npos) << r.message();
    // A label on top takes no touches, so the button still gets them.
    mask->setUserInteractionEnabled(false);
    // The label covers exactly the button's frame and its interaction setting is left alone, so
    // the test depends on labels letting touches through by default. The mask is still there, but
    // no longer interactive.
    auto label = ui::Label::create(ui::Rect(20, 300, 335, 50));
    label->setText("覆盖");
    screen.view()->addSubview(label);
    EXPECT_TRUE(driver.tap("#LoginBtn"));
    // Exactly one: the refused tap must not have reached the button either.
    EXPECT_EQ(taps, 1);
}

TEST_F(ScreenTest, AControlInAGroupThatLetsTouchesThroughIsTappedAtItsPlace)
{
    // An overlay whose parts are drawn over a view that takes the taps itself and looks where
    // they land (a video's follow button); a real cover over it still refuses.
    auto& screen = app.showRoot<ui::ViewController>();
    auto player = ui::View::create(ui::Rect(0, 0, 375, 600));
    screen.view()->addSubview(player);
    std::vector<ui::Point> taps;
    // The location is recorded in the player's own coordinates, so the test can check where the
    // tap landed and not only that it came.
    auto tap = ui::TapGestureRecognizer::create([&](ui::GestureRecognizer& g) { taps.push_back(g.locationInView(g.view())); });
    player->addGestureRecognizer(tap);
    auto overlay = ui::View::create(ui::Rect(0, 400, 375, 200));
    // This also shuts out the button inside the overlay, so a touch there falls through to the
    // player underneath.
    overlay->setUserInteractionEnabled(false);
    player->addSubview(overlay);
    auto follow = addButton(*overlay, "followBtn", ui::Rect(200, 50, 74, 26));
    EXPECT_TRUE(driver.tap("#followBtn"));
    ASSERT_EQ(taps.size(), 1u);
    // The button's frame in the player: the overlay starts at y 400 and the button 50 further
    // down, which gives y 450.
    EXPECT_TRUE(ui::Rect(200, 450, 74, 26).contains(taps[0])) << "the player heard the tap at the button's place";

    // With the recogniser gone, a tap would land on the player and do nothing, so the driver has
    // to report failure instead of success.
    player->removeGestureRecognizer(*tap);
    EXPECT_FALSE(driver.tap("#followBtn")) << "nothing below handles it";
    player->addGestureRecognizer(tap);
    // It spans (150, 420) to (350, 520) and so contains the whole button, which runs from (200,
    // 450) to (274, 476). Being interactive, it would take the touch before the player.
    auto toast = ui::View::create(ui::Rect(150, 420, 200, 100));
    screen.view()->addSubview(toast);
    auto covered = driver.tap("#followBtn");
    EXPECT_FALSE(covered);
    EXPECT_NE(std::string(covered.message()).find("covered by View"), std::string::npos) << covered.message();
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(ScreenTest, TapRecognisersAskTheirDelegateAndYieldToControls)
{
    // The sheet is both the view that carries the recogniser and the delegate that filters its
    // touches. The card is a subview, so touches on it would otherwise reach the sheet's
    // recogniser as well.
    struct Sheet : ui::View, ui::GestureRecognizerDelegate {
        std::shared_ptr<ui::View> card;
        int maskTaps = 0;
        Sheet()
            : View(ui::Rect(0, 0, 375, 667))
        {
            card = ui::View::create(ui::Rect(15, 400, 345, 250));
            addSubview(card);
            auto tap = ui::TapGestureRecognizer::create([this](ui::GestureRecognizer&) { ++maskTaps; });
            // The link must not own the sheet: the sheet owns its recogniser, and an owning link
            // back would form a cycle that keeps both alive.
            tap->setDelegate(this);
            addGestureRecognizer(tap);
        }
        bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override
        {
            // The touch is converted into the card's coordinates, so it is compared with bounds,
            // not frame. A touch at (100, 450) becomes (85, 50), which is inside 345 by 250 and
            // therefore refused.
            return !card->bounds().contains(touch.locationIn(*card));
        }
    };
    auto& screen = app.showRoot<ui::ViewController>();
    auto sheet = std::make_shared<Sheet>();
    screen.view()->addSubview(sheet);
    auto ok = addButton(*sheet->card, "确定", ui::Rect(200, 200, 100, 35));
    int okTaps = 0;
    ok.button->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++okTaps; });

    EXPECT_TRUE(driver.raw().tapAt(ui::Point { 100, 100 }));
    EXPECT_EQ(sheet->maskTaps, 1);
    // The driver reports success although no handler runs: the touch did land on a view. Only the
    // counter tells whether the recogniser fired.
    EXPECT_TRUE(driver.raw().tapAt(ui::Point { 100, 450 }));
    EXPECT_EQ(sheet->maskTaps, 1) << "a touch on the card is refused by the delegate";
    EXPECT_TRUE(driver.tap("确定"));
    EXPECT_EQ(okTaps, 1);
    EXPECT_EQ(sheet->maskTaps, 1);

    // The local pointer and the superview's child list are the owners let go below. The button is
    // still held by ok, so this also shows that a child does not keep its ancestors alive.
    std::weak_ptr<Sheet> weak = sheet;
    sheet->removeFromSuperview();
    sheet.reset();
    EXPECT_TRUE(weak.expired()) << "the recogniser's delegate link holds nothing";
}

TEST_F(ScreenTest, LongPressPanAndSwipeReachTheirRecognisers)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto cell = ui::View::create(ui::Rect(0, 100, 375, 60));
    cell->setIdentifier("cell");
    screen.view()->addSubview(cell);
    std::vector<ui::GestureRecognizer::State> states;
    auto press = ui::LongPressGestureRecognizer::create([&](ui::GestureRecognizer& g) { states.push_back(g.state()); });
    cell->addGestureRecognizer(press);
    ui::Point moved;
    auto pan = ui::PanGestureRecognizer::create([&](ui::GestureRecognizer& g) {
        // Each call overwrites the value, so the check below sees the last translation, which has
        // to be the whole distance of the drag.
        moved = static_cast<ui::PanGestureRecognizer&>(g).translationInView(nullptr);
    });
    cell->addGestureRecognizer(pan);
    int lefts = 0;
    auto swipe = ui::SwipeGestureRecognizer::create([&](ui::GestureRecognizer&) { ++lefts; });
    swipe->direction = ui::SwipeDirection::Left;
    cell->addGestureRecognizer(swipe);

    EXPECT_TRUE(driver.longPress("#cell"));
    // The handler runs once when the press is recognised and once when the finger lifts, with no
    // state between them for a still finger.
    EXPECT_EQ(states, (std::vector<ui::GestureRecognizer::State> { ui::GestureRecognizer::State::Began, ui::GestureRecognizer::State::Ended }));
    EXPECT_TRUE(driver.pan("#cell", ui::Point { 0, 80 }));
    EXPECT_EQ(moved, (ui::Point { 0, 80 }));
    // The recogniser listens for left only, so the driver must report that nothing took the swipe;
    // the count of one below confirms it.
    EXPECT_FALSE(driver.swipe("#cell", ui::SwipeDirection::Right));
    EXPECT_TRUE(driver.swipe("#cell", ui::SwipeDirection::Left));
    EXPECT_EQ(lefts, 1);
    // No other recogniser on the cell answers a long press, so disabling this one makes the
    // driver's call fail.
    press->setEnabled(false);
    EXPECT_FALSE(driver.longPress("#cell"));
}

TEST(ViewGeometry, FramesConvertThroughBoundsOriginsAndScale)
{
    auto root = ui::View::create(ui::Rect(0, 0, 375, 667));
    auto scroller = ui::View::create(ui::Rect(0, 100, 375, 300));
    scroller->setBounds(ui::Rect(0, 50, 375, 300)); // scrolled 50 down
    root->addSubview(scroller);
    auto child = ui::View::create(ui::Rect(10, 60, 100, 40));
    scroller->addSubview(child);
    // From child to root: y 60 less the bounds origin 50 is 10, plus the scroller's frame origin
    // 100 is 110. The next check goes the opposite way.
    EXPECT_EQ(child->convertPointTo(ui::Point { 0, 0 }, root.get()), (ui::Point { 10, 110 }));
    EXPECT_EQ(root->convertPointTo(ui::Point { 10, 110 }, child.get()), (ui::Point { 0, 0 }));

    child->setTransform(ui::Transform::scale(0.5, 0.5));
    // The centre stays at (60, 80). Half of 100 by 40 is 50 by 20, so the origin becomes (60 - 25,
    // 80 - 10), or (35, 70), while the bounds keep their size.
    EXPECT_EQ(child->frame(), ui::Rect(35, 70, 50, 20)) << "scaled around the centre";
    EXPECT_EQ(child->bounds().size, (ui::Size { 100, 40 }));
    child->setTransform(ui::Transform::identity());
    EXPECT_EQ(child->frame(), ui::Rect(10, 60, 100, 40));

    // The point is (20, 20) from the scroller's corner and (20, 70) in its scrolled content,
    // inside the child. The next point, at y 90, is above the scroller and falls to the root.
    EXPECT_EQ(root->hitTest(ui::Point { 20, 120 }), child.get());
    EXPECT_EQ(root->hitTest(ui::Point { 20, 90 }), root.get());
}

TEST(ViewHierarchy, ParentsHoldChildrenAndClearTheirBackPointers)
{
    auto parent = ui::View::create();
    auto a = ui::View::create();
    auto b = ui::View::create();
    auto c = ui::View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    // The list runs from back to front, so index 0 puts c behind the others. Moving c to the front
    // gives a, b, c, and sending b to the back gives b, a, c.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<ui::View>> { c, a, b }));
    parent->bringSubviewToFront(*c);
    EXPECT_EQ(parent->subviews().back(), c);
    parent->sendSubviewToBack(*b);
    EXPECT_EQ(parent->subviews().front(), b);
    a->setTag(888);
    EXPECT_EQ(parent->viewWithTag(888), a.get());
    parent->addSubview(parent); // refused
    a->addSubview(parent); // refused: would make a loop
    // Neither refused call may leave a trace. A parent in its own list, or in its child's, would
    // own itself and survive the reset below.
    EXPECT_EQ(parent->superview(), nullptr);
    // This drops the last owner while a is still held here, so the dying parent has to clear the
    // child's back pointer or it would dangle.
    parent.reset();
    EXPECT_EQ(a->superview(), nullptr);
}

}
