/*
 * Tests an input of a fixed number of digits, drawn as a row of squares with a dot or the digit
 * itself in each filled place. Digits come in through the driver or insertText, and deleteBackward
 * and clearText take them out. The tests compare the calls a recording delegate kept, in order,
 * and the drawing operations picked out by kind. Filling the last place reports the change first
 * and then the completion.
 */
#include "TestClock.h"
#include "firna/common/widgets/YLPasswordInputView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using Op = ui::Canvas::Op;

// Stores the view's text as it stands at the moment of the call, so a comparison of the list
// checks both the order of the calls and what the delegate could read in each.
class Recorder : public YLPasswordInputViewDelegate {
public:
    std::vector<std::string> calls;
    void passwordInputViewDidChange(YLPasswordInputView& v) override { calls.push_back("change " + v.text()); }
    void passwordInputViewDidDeleteBackward(YLPasswordInputView&) override { calls.push_back("delete"); }
    void passwordInputViewCompleteInput(YLPasswordInputView& v) override { calls.push_back("complete " + v.text()); }
    void passwordInputViewBeginInput(YLPasswordInputView&) override { calls.push_back("begin"); }
    void passwordInputViewEndInput(YLPasswordInputView&) override { calls.push_back("end"); }
};

// Copies the matching operations in drawing order, so index 0 is the leftmost square and the
// result stays usable after the view is drawn again.
std::vector<Op> opsOf(YLPasswordInputView& view, Op::Kind kind)
{
    std::vector<Op> out;
    for (const auto& op : view.drawing().ops())
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

class PasswordInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::reset();
        ui::Keyboard::shared().reset();
        window = ui::Window::create();
        window->makeKeyAndVisible();
        input = YLPasswordInputView::create(ui::Rect(0, 100, 300, 50));
        input->setDelegate(&recorder);
        input->setIdentifier("payCode");
        window->addSubview(input);
    }
    // Keyboard and application are shared by the whole process; without the reset, the focus taken
    // in one test would still be there in the next.
    void TearDown() override
    {
        ui::Keyboard::shared().reset();
        ui::Application::reset();
    }

    testing_support::VirtualTime time;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<YLPasswordInputView> input;
    Recorder recorder;
};

TEST_F(PasswordInput, SixDigitsCompleteTheInputAndASeventhIsIgnored)
{
    ui::Driver driver(window.get());
    auto typed = driver.type("#payCode", "1234567");
    // The driver still reports success when a character is refused; only the message tells of it.
    EXPECT_TRUE(typed.ok);
    EXPECT_EQ(typed.message, "1 characters refused");

    EXPECT_EQ(input->text(), "123456");
    // The refused seventh digit leaves no trace here: neither a change nor a second completion is
    // reported.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "begin", "change 1", "change 12", "change 123", "change 1234", "change 12345", "change 123456", "complete 123456" }));
    EXPECT_EQ(opsOf(*input, Op::Kind::FillEllipse).size(), 6u);
}

TEST_F(PasswordInput, AnythingButDigitsIsRefusedWithoutACall)
{
    input->insertText("7");
    recorder.calls.clear();
    // A string is taken or refused as a whole, so "1a" does not leave its 1 behind. The full-width
    // "１" is refused too: only the ASCII digits count.
    for (const char* refused : { "a", "1a", " ", "", "１", "-3" })
        EXPECT_FALSE(input->insertText(refused)) << refused;
    EXPECT_EQ(input->text(), "7");
    EXPECT_TRUE(recorder.calls.empty());

    // Several digits at once take only the places left.
    input->insertText("2345678");
    // One place was taken and five were free, so 23456 goes in and 78 is dropped. The whole
    // insertion counts as one change.
    EXPECT_EQ(input->text(), "723456");
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "change 723456", "complete 723456" }));
}

TEST_F(PasswordInput, DeletingTellsTheDelegateEvenWhenEmpty)
{
    input->deleteBackward();
    // There was nothing to remove, so no change is reported, but the delegate still hears of the
    // key press.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "delete" }));
    EXPECT_FALSE(input->hasText());

    input->insertText("4");
    input->insertText("2");
    recorder.calls.clear();
    input->deleteBackward();
    EXPECT_EQ(input->text(), "4");
    // The change comes first, so the text is already shortened when the delegate hears of the
    // deletion.
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "change 4", "delete" }));
    EXPECT_EQ(opsOf(*input, Op::Kind::FillEllipse).size(), 1u);

    input->clearText();
    EXPECT_EQ(input->text(), "");
    EXPECT_TRUE(opsOf(*input, Op::Kind::FillEllipse).empty());
}

TEST_F(PasswordInput, SquaresAndDotsFollowTheViewSize)
{
    struct Case {
        double width, height, squareWidth;
        double side, firstX, gap;
    };
    // The side is the configured width, raised to at least 36 and then held to the view's height.
    // What is left of the width is shared out as 15 gaps: five between the squares and five in
    // each outer margin. First case: min(30, 42) = 30, (300 − 6 × 30) / 15 = 8, and the first
    // square starts at 5 × 8 = 40. Last case: 20 grows to 36, (300 − 216) / 15 = 5.6, first x 28.
    const Case cases[] = {
        // A 30-point-high view: the height wins over the 42-point width and the 36-point minimum.
        { 300, 30, 42, 30, 40, 8 },
        // Room enough: the configured 42 points; gaps (300 − 252) / 15.
        { 300, 60, 42, 42, 16, 3.2 },
        // A small configured width grows to four dot radii.
        { 300, 60, 20, 36, 28, 5.6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        input->setFrame(ui::Rect(0, 0, c.width, c.height));
        input->updateWithConfigure([&](YLPasswordInputViewConfigure& config) { config.squareWidth = c.squareWidth; });
        // Clears the digit of the case before, so each case draws exactly one dot.
        input->clearText();
        input->insertText("1");
        auto squares = opsOf(*input, Op::Kind::StrokeRect);
        ASSERT_EQ(squares.size(), 6u);
        EXPECT_DOUBLE_EQ(squares[0].rect.width(), c.side);
        EXPECT_DOUBLE_EQ(squares[0].rect.x(), c.firstX);
        // Compared with a tolerance, since gaps such as 3.2 and 5.6 have no exact binary form and
        // the positions add them up.
        EXPECT_NEAR(squares[1].rect.x() - squares[0].rect.maxX(), c.gap, 1e-9);
        EXPECT_DOUBLE_EQ(squares[0].rect.y(), (c.height - c.side) / 2);
        EXPECT_NEAR(squares[5].rect.maxX() + 5 * c.gap, c.width, 1e-9); // outer margins of five gaps
        EXPECT_EQ(squares[0].color, ui::Color::rgb255(221, 221, 221));
        EXPECT_EQ(opsOf(*input, Op::Kind::FillRect).front().color, ui::Color::whiteColor());

        auto dots = opsOf(*input, Op::Kind::FillEllipse);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_DOUBLE_EQ(dots[0].rect.midX(), squares[0].rect.midX());
        EXPECT_DOUBLE_EQ(dots[0].rect.midY(), c.height / 2);
        // The radius is 9, or half the side if that is less, times 0.8. Half the side is 15 or
        // more in these cases, so the dot is 14.4 wide in each of them.
        EXPECT_DOUBLE_EQ(dots[0].rect.width(), 2 * 0.8 * std::min(9.0, c.side / 2));
    }
}

TEST_F(PasswordInput, ShownDigitsAndAConfigurationOfFourPlaces)
{
    input->updateWithConfigure([](YLPasswordInputViewConfigure& config) {
        config.isShow = true;
        config.passwordNum = 4;
        config.backgroundColor = ui::Color::rgb255(240, 240, 240);
        config.textColor = ui::Color::rgb255(29, 37, 61);
    });
    EXPECT_EQ(input->backgroundColor(), ui::Color::rgb255(240, 240, 240));
    // Five digits for four places: the last one is ignored, and completion comes with the fourth.
    for (const char* digit : { "9", "0", "1", "2", "3" })
        input->insertText(digit);

    EXPECT_EQ(input->text(), "9012");
    EXPECT_EQ(recorder.calls.back(), "complete 9012");
    EXPECT_EQ(input->drawing().texts(), (std::vector<std::string> { "9", "0", "1", "2" }));
    auto texts = opsOf(*input, Op::Kind::Text);
    auto squares = opsOf(*input, Op::Kind::StrokeRect);
    ASSERT_EQ(squares.size(), 4u);
    const double line = ui::Font::system(15).lineHeight();
    // The digit is placed by the font's line height, not by its measured width: a quarter of a
    // line left of the square's centre and half a line above it.
    EXPECT_DOUBLE_EQ(texts[0].rect.x(), squares[0].rect.midX() - line / 4);
    EXPECT_DOUBLE_EQ(texts[0].rect.y(), squares[0].rect.midY() - line / 2);
    EXPECT_EQ(texts[0].color, ui::Color::rgb255(29, 37, 61));
    EXPECT_TRUE(opsOf(*input, Op::Kind::FillEllipse).empty());
}

TEST_F(PasswordInput, ATouchTakesTheNumberPadOnce)
{
    EXPECT_EQ(input->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_TRUE(input->isSecureTextEntry());

    // The second touch finds the view already holding the focus, so "begin" is reported once;
    // giving up the focus twice below likewise reports one "end".
    input->touchesBegan(ui::Touch { ui::Point { 10, 110 }, input.get() });
    input->touchesBegan(ui::Touch { ui::Point { 20, 110 }, input.get() });
    EXPECT_TRUE(input->isFirstResponder());
    EXPECT_TRUE(input->isShow());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());

    input->resignFirstResponder();
    input->resignFirstResponder();
    EXPECT_FALSE(input->isShow());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(recorder.calls, (std::vector<std::string> { "begin", "end" }));

    input->updateWithConfigure([](YLPasswordInputViewConfigure& config) { config.threePartyKeyboard = true; });
    // The same view was secure at the start of the test, so the switch takes effect on an input
    // that already exists.
    EXPECT_FALSE(input->isSecureTextEntry());
}

}
