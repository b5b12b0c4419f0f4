// Typing into a text field: the delegate's UTF-16 ranges, editing events, composition.
#include "AppHarness.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <random>

using namespace testing_support;

namespace {

// Answers for the field and keeps a record: it stores each range and replacement it is asked about
// before deciding, so refused edits are in the list too.
struct LengthLimit : ui::TextFieldDelegate {
    size_t limit;
    std::vector<std::pair<ui::TextRange, std::string>> asked;
    explicit LengthLimit(size_t l)
        : limit(l)
    {
    }
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override
    {
        asked.push_back({ range, replacement });
        // The length the text would have after the edit, in UTF-16 units. With a limit of 4 and
        // "a😀" in the field, b gives 3 - 0 + 1 = 4 and passes; c then gives 4 - 0 + 1 = 5 and is
        // refused. The numbers are unsigned, so the range must lie inside the current text or the
        // subtraction wraps.
        return core::text::utf16Length(field.text()) - range.length + core::text::utf16Length(replacement) <= limit;
    }
};

class Typing : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& screen = app.showRoot<ui::ViewController>();
        field = ui::TextField::create(ui::Rect(20, 100, 300, 40));
        field->setIdentifier("phoneTF");
        screen.view()->addSubview(field);
        // The handler reads the text when the event arrives, so each entry in changes is the text
        // after that edit. It captures the fixture, which also owns the field.
        field->addTarget(ui::ControlEvent::EditingChanged, [this](ui::Control&) { changes.push_back(field->text()); });
    }
    std::shared_ptr<ui::TextField> field;
    std::vector<std::string> changes;
};

TEST_F(Typing, EachCharacterAsksTheDelegateWithItsUtf16Range)
{
    LengthLimit limit(4);
    field->setDelegate(&limit);
    int notified = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(ui::TextField::TextDidChangeNotification, [&](const core::Notification& n) {
        // The notification carries the sender as a ui::View pointer, so objectAs gives a pointer
        // to that pointer; changes in another field are not counted.
        auto* sender = n.objectAs<ui::View*>();
        if (sender && *sender == field.get())
            ++notified;
    });
    EXPECT_TRUE(driver.type("#phoneTF", "a😀bc"));
    EXPECT_EQ(field->text(), "a😀b") << "the emoji counts two units, so c does not fit";
    // Four questions for three accepted characters: the refused c was asked about as well.
    ASSERT_EQ(limit.asked.size(), 4u);
    EXPECT_EQ(limit.asked[1].first, (ui::TextRange { 1, 0 }));
    // The a takes unit 0 and the emoji units 1 and 2, so b goes in at 3.
    EXPECT_EQ(limit.asked[2].first, (ui::TextRange { 3, 0 }));
    EXPECT_EQ(changes, (std::vector<std::string> { "a", "a😀", "a😀b" }));
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(driver.deleteBackward("#phoneTF", 2));
    EXPECT_EQ(field->text(), "a");
    // The first deletion takes b, at unit 3. The second must cover both halves of the surrogate
    // pair, units 1 and 2, or half a character would stay behind.
    EXPECT_EQ(limit.asked.back().first, (ui::TextRange { 1, 2 })) << "the pair goes as one character";
    field->setText("1234");
    // Three typed characters and two deletions make five; an event from setText would make it six.
    EXPECT_EQ(changes.size(), 5u) << "text set in code sends no event";
}

TEST_F(Typing, CompositionKeepsMarkedTextUntilCommitted)
{
    std::vector<bool> markedSeen;
    // This handler runs beside the one from SetUp and notes whether text is still marked at the
    // moment of each event.
    field->addTarget(ui::ControlEvent::EditingChanged, [&](ui::Control&) { markedSeen.push_back(field->hasMarkedText()); });
    EXPECT_TRUE(driver.compose("#phoneTF", { "h", "hua", "hua xue" }, std::nullopt));
    EXPECT_EQ(field->inputLanguage(), "zh-Hans");
    EXPECT_EQ(field->markedText(), "hua xue");
    // Six letters and a space, one unit each.
    EXPECT_EQ(field->markedTextRange(), (ui::TextRange { 0, 7 }));
    EXPECT_TRUE(driver.compose("#phoneTF", {}, std::string("滑雪")));
    EXPECT_EQ(field->text(), "滑雪");
    EXPECT_FALSE(field->hasMarkedText());
    // Each of the three composing steps sends an event while its text is marked. The commit sends
    // one more, and by then the mark must already be gone.
    EXPECT_EQ(markedSeen, (std::vector<bool> { true, true, true, false }));
}

TEST_F(Typing, FocusBringsTheKeyboardAndEditingEventsInOrder)
{
    std::vector<std::string> seen;
    field->addTarget(ui::ControlEvent::EditingDidBegin, [&](ui::Control&) { seen.push_back("begin"); });
    field->addTarget(ui::ControlEvent::EditingDidEnd, [&](ui::Control&) { seen.push_back("end"); });
    field->addTarget(ui::ControlEvent::EditingDidEndOnExit, [&](ui::Control&) { seen.push_back("return"); });
    std::vector<double> heights;
    auto token = core::NotificationCenter::defaultCenter().addObserver(ui::Keyboard::WillShowNotification, [&](const core::Notification& n) {
        if (auto* r = n.info<ui::Rect>(ui::Keyboard::FrameEndKey))
            heights.push_back(r->height());
    });
    EXPECT_TRUE(driver.type("#phoneTF", "1"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // One entry means that the keyboard announced itself once for the focus, with a frame 216
    // points high.
    EXPECT_EQ(heights, (std::vector<double> { 216 }));
    EXPECT_TRUE(driver.pressReturn("#phoneTF"));
    field->resignFirstResponder();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(seen, (std::vector<std::string> { "begin", "return", "end" }));
    field->setEnabled(false);
    EXPECT_FALSE(driver.type("#phoneTF", "2"));
}

TEST_F(Typing, RemovingTheFieldResignsIt)
{
    EXPECT_TRUE(driver.type("#phoneTF", "1"));
    field->removeFromSuperview();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(app.window().firstResponder(), nullptr);
}

TEST_F(Typing, ADecimalPadTakesOneDecimalPoint)
{
    field->keyboardType = ui::KeyboardType::DecimalPad;
    // The driver reports success although one character is refused: "12." is taken, 3 is taken,
    // the second point is dropped and 4 is added.
    EXPECT_TRUE(driver.type("#phoneTF", "12.3.4"));
    EXPECT_EQ(field->text(), "12.34") << "the second point is refused, the digits after it are taken";
    EXPECT_FALSE(field->insertText("."));
    // Selects the point itself, unit 2 of "12.34". Replacing it with ".5" leaves "12", ".5" and
    // "34", so there is still one point in the result.
    field->setSelectedRange(ui::TextRange { 2, 1 });
    EXPECT_TRUE(field->insertText(".5")) << "the point replaced makes room for a new one";
    EXPECT_EQ(field->text(), "12.534");
    // Emptied first, so that the refusal below can only come from the two points within the
    // inserted text.
    field->setText("");
    EXPECT_FALSE(field->insertText("1.2.3")) << "a pasted text with two points is refused whole";
    EXPECT_EQ(field->text(), "");
    field->keyboardType = ui::KeyboardType::Default;
    EXPECT_TRUE(field->insertText("1.2.3")) << "another keyboard's field takes any text";
}

// The edit model keeps the text's length and the last place it looked up: every edit must
// leave the same text, length and ranges as working on the whole text does, wherever the caret
// goes and whatever the text holds (surrogate pairs, CJK, broken UTF-8 whose bytes an edit may
// join into one character).
TEST(TextEditState, EditsAgreeWithTheWholeTextsUtf16View)
{
    // Some pieces are parts of characters: E6 followed by 97 A5 makes 日, F0 9F followed by 98 80
    // makes 😀, and 80 alone is a stray continuation byte. Edits that bring such parts together or
    // pull them apart change how the bytes around them count.
    const std::vector<std::string> pieces { "a", "雪", "😀", "\xE6", "\x97\xA5", "\xF0\x9F", "\x98\x80", "\x80", "bc", "" };
    // The fixed seed gives the same sequence on each run, so the step number in a failure message
    // leads back to the same edit.
    std::mt19937 random(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    ui::TextEditState edit;
    std::string expected = "start😀雪\xE6";
    edit.setText(expected);
    for (int step = 0; step < 4000; ++step) {
        const size_t length = core::text::utf16Length(expected);
        ASSERT_EQ(edit.length(), length) << "step " << step;
        // The location may be one past the end and the length up to 3, so some ranges reach
        // outside the text and clamped() has work to do.
        ui::TextRange range { pick(length + 2), pick(4) };
        if (step % 3 == 0)
            range = ui::TextRange { length, 0 }; // typing at the end
        std::string replacement;
        for (size_t n = pick(3); n > 0; --n)
            replacement += pieces[pick(pieces.size())];
        const ui::TextRange clamped = edit.clamped(range);
        ASSERT_EQ(edit.substring(clamped), core::text::utf16Substring(expected, clamped.location, clamped.length)) << "step " << step;
        // Puts the caret at the end of the clamped range, so that the backward step is tried from
        // many places before the edit itself.
        edit.selection = ui::TextRange { clamped.location + clamped.length, 0 };
        if (auto back = edit.backwardRange()) {
            const std::u16string units = core::text::toUtf16(expected);
            // The expected range is worked out on the whole text: one unit back, or two when that
            // unit is the low half of a pair. In "start😀" with the caret at 7, unit 6 is a low
            // surrogate after a high one, so the start moves to 5 and the range is { 5, 2 }.
            size_t start = edit.selection.location - 1;
            if (start > 0 && units[start] >= 0xDC00 && units[start] <= 0xDFFF && units[start - 1] >= 0xD800 && units[start - 1] <= 0xDBFF)
                --start;
            ASSERT_EQ(*back, (ui::TextRange { start, edit.selection.location - start })) << "step " << step;
        }
        // The last argument is true on every fifth step; text and caret must come out the same
        // with either value.
        edit.replace(clamped, replacement, step % 5 == 0);
        expected = core::text::replaceUtf16Range(expected, clamped.location, clamped.length, replacement);
        ASSERT_EQ(edit.text(), expected) << "step " << step;
        // The caret's place counts the replacement on its own, even where its bytes join with
        // their neighbours in the text.
        ASSERT_EQ(edit.selection, (ui::TextRange { clamped.location + core::text::utf16Length(replacement), 0 }));
        // Keeps the text short enough to convert whole at each step. The cut is made at a byte, so
        // the new text may start in the middle of a character, which is one more case for the
        // model.
        if (expected.size() > 200)
            edit.setText(expected = expected.substr(expected.size() / 2));
    }
}

TEST(TextFieldEditMenu, AHookAnswersForEveryField)
{
    auto field = ui::TextField::create();
    field->setText("abc");
    EXPECT_TRUE(field->canPerformAction(ui::EditAction::Paste));
    // The hook is static and so holds for all fields, including this one made before it was set.
    ui::TextField::setCanPerformActionHook([](const ui::TextField&, ui::EditAction, bool) { return false; });
    EXPECT_FALSE(field->canPerformAction(ui::EditAction::Paste));
    EXPECT_FALSE(field->canPerformAction(ui::EditAction::Select));
    // Without this the hook would go on refusing actions in later tests of the same process.
    ui::TextField::setCanPerformActionHook(nullptr);
}

}
