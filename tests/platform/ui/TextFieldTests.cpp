// Typing into a text field: the delegate's UTF-16 ranges, editing events, composition.
#include "AppHarness.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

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
        auto* sender = n.objectAs<ui::View*>();
        if (sender && *sender == field.get())
            ++notified;
    });
    EXPECT_TRUE(driver.type("#phoneTF", "a😀bc"));
    EXPECT_EQ(field->text(), "a😀b") << "the emoji counts two units, so c does not fit";
    ASSERT_EQ(limit.asked.size(), 4u);
    EXPECT_EQ(limit.asked[1].first, (ui::TextRange { 1, 0 }));
    EXPECT_EQ(limit.asked[2].first, (ui::TextRange { 3, 0 }));
    EXPECT_EQ(changes, (std::vector<std::string> { "a", "a😀", "a😀b" }));
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(driver.deleteBackward("#phoneTF", 2));
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(limit.asked.back().first, (ui::TextRange { 1, 2 })) << "the pair goes as one character";
    field->setText("1234");
    EXPECT_EQ(changes.size(), 5u) << "text set in code sends no event";
}

TEST_F(Typing, CompositionKeepsMarkedTextUntilCommitted)
{
    std::vector<bool> markedSeen;
    field->addTarget(ui::ControlEvent::EditingChanged, [&](ui::Control&) { markedSeen.push_back(field->hasMarkedText()); });
    EXPECT_TRUE(driver.compose("#phoneTF", { "h", "hua", "hua xue" }, std::nullopt));
    EXPECT_EQ(field->inputLanguage(), "zh-Hans");
    EXPECT_EQ(field->markedText(), "hua xue");
    EXPECT_EQ(field->markedTextRange(), (ui::TextRange { 0, 7 }));
    EXPECT_TRUE(driver.compose("#phoneTF", {}, std::string("滑雪")));
    EXPECT_EQ(field->text(), "滑雪");
    EXPECT_FALSE(field->hasMarkedText());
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

TEST(TextFieldEditMenu, AHookAnswersForEveryField)
{
    auto field = ui::TextField::create();
    field->setText("abc");
    EXPECT_TRUE(field->canPerformAction(ui::EditAction::Paste));
    ui::TextField::setCanPerformActionHook([](const ui::TextField&, ui::EditAction, bool) { return false; });
    EXPECT_FALSE(field->canPerformAction(ui::EditAction::Paste));
    EXPECT_FALSE(field->canPerformAction(ui::EditAction::Select));
    ui::TextField::setCanPerformActionHook(nullptr);
}

}
