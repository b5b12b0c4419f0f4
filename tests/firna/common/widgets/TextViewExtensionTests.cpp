/*
 * Tests the functions that give a ui::TextView a placeholder, a length limit counted in UTF-16
 * units, a counter and a change handler. Text goes in through the driver by pasting, typing or
 * composing. The tests then compare the view's text, its insets and scroll offset, and the texts
 * it draws.
 */
#include "PopupFixture.h"

#include "firna/common/TextViewExtension.h"
#include "platform/core/Text.h"
#include "platform/ui/TextView.h"

namespace {

class TextViewLimit : public PopupFixture {
protected:
    // The view must be in the window and carry the identifier "tv" before the driver can reach it
    // as "#tv". The counter is off unless a test asks for it.
    std::shared_ptr<ui::TextView> addTextView(long limit, bool prompt = false)
    {
        auto tv = ui::TextView::create(ui::Rect(15, 100, 345, 120));
        tv->setIdentifier("tv");
        root->view()->addSubview(tv);
        setPlaceholderStr(*tv, "添加正文");
        setMaximumLimit(*tv, limit);
        setCharacterLengthPrompt(*tv, prompt);
        return tv;
    }
    // Marks the view for redrawing first, so the texts reflect its present state and not an
    // earlier drawing.
    static std::vector<std::string> drawn(ui::TextView& tv)
    {
        tv.setNeedsDisplay();
        return tv.drawing().texts();
    }
};

using Texts = std::vector<std::string>;

// `n` times `c`, then the rest.
std::string run(size_t n, char c, const std::string& rest = {})
{
    std::string s(n, c);
    s.append(rest);
    return s;
}

}

TEST_F(TextViewLimit, PastedTextIsCutAtTheLimitWithoutSplittingAnEmoji)
{
    auto tv = addTextView(200);
    driver->paste("#tv", std::string(205, 'x'));
    EXPECT_EQ(tv->text(), std::string(200, 'x'));

    tv->setText("");
    // The 200th unit is the first half of an emoji: 199 units stay.
    driver->paste("#tv", run(199, 'a', "😀bbbb"));
    EXPECT_EQ(tv->text(), std::string(199, 'a'));
    // An emoji that ends exactly at the limit stays whole.
    tv->setText("");
    driver->paste("#tv", run(198, 'a', "😀bbbb"));
    // The emoji takes two units, so 198 + 2 fills the limit exactly and only the b's are dropped.
    EXPECT_EQ(tv->text(), run(198, 'a', "😀"));
    // Counted in UTF-16 units, since size() would give 202: the emoji is four bytes in UTF-8.
    EXPECT_EQ(core::text::utf16Length(tv->text()), 200u);

    // Typing one more character at the limit is cut straight away.
    driver->type("#tv", "z");
    EXPECT_EQ(tv->text(), run(198, 'a', "😀"));
}

TEST_F(TextViewLimit, WaitsWhileCompositionIsUnderWay)
{
    auto tv = addTextView(10);
    driver->paste("#tv", "一二三四五六七八九");
    ASSERT_EQ(tv->text(), "一二三四五六七八九");
    // Without a final text the composition stays open. The three marked letters bring the text to
    // 12 units, over the limit of 10, and must survive, or the input method would lose what it is
    // composing.
    driver->compose("#tv", { "x", "xu", "xue" }, std::nullopt);
    EXPECT_TRUE(tv->hasMarkedText());
    EXPECT_EQ(tv->text(), "一二三四五六七八九xue") << "no cut while composing";
    // The committed text would make 9 + 4 = 13 units; the cut leaves room for its first character
    // only.
    driver->compose("#tv", {}, std::string("雪地飞狐"));
    EXPECT_EQ(tv->text(), "一二三四五六七八九雪") << "cut at the change that ends the composition";
}

TEST_F(TextViewLimit, PlaceholderAndCounter)
{
    auto tv = addTextView(200, true);
    EXPECT_EQ(drawn(*tv), (Texts { "0/200", "添加正文" }));
    EXPECT_EQ(tv->contentInset(), (ui::EdgeInsets { 0, 0, 25, 0 }));
    EXPECT_EQ(tv->reservedBottom(), 25) << "the counter's line holds no text";
    const auto& counter = tv->drawing().ops().front();
    // The counter fills the last 20 of the view's 120 points and keeps 5 points free on either
    // side: 345 − 2 × 5 = 335.
    EXPECT_EQ(counter.rect, ui::Rect(5, 100, 335, 20));
    EXPECT_EQ(counter.alignment, ui::TextAlignment::Right);
    EXPECT_EQ(counter.color, ui::Color::white(2.0 / 3.0));
    const auto& placeholder = tv->drawing().ops().back();
    // The placeholder has the same side margins and 8 points above and below: 120 − 2 × 8 = 104.
    EXPECT_EQ(placeholder.rect, ui::Rect(5, 8, 335, 104));

    driver->paste("#tv", std::string(250, 'k'));
    EXPECT_EQ(drawn(*tv), (Texts { "200/200" })) << "no placeholder once there is text";
    // 200 ideographs are more lines than the 120 points hold: the caret's line ends above the
    // counter's, the last of the text scrolled up to it.
    tv->setText("");
    std::string snow;
    for (int i = 0; i < 250; ++i)
        snow += "雪";
    driver->paste("#tv", snow);
    EXPECT_EQ(drawn(*tv), (Texts { "200/200" }));
    EXPECT_GT(tv->contentOffset().y, 0);
    EXPECT_EQ(tv->contentOffset().y, tv->maximumOffsetY());

    setPlaceholderColor(*tv, ui::Color::rgb255(0x78, 0x7C, 0x8B));
    setFont(*tv, ui::Font::system(14));
    // The view holds text, so no placeholder is drawn and the first operation is the counter: the
    // placeholder's colour applies to it too, as does the font.
    const auto& recoloured = tv->drawing().ops().front();
    EXPECT_EQ(recoloured.color.hexText(), "#787C8B");
    EXPECT_EQ(recoloured.font, ui::Font::system(14));
}

TEST_F(TextViewLimit, ZeroLimitNeverCutsAndShowsNoCounter)
{
    auto tv = addTextView(0, true);
    driver->paste("#tv", std::string(500, 'q'));
    EXPECT_EQ(tv->text().size(), 500u);
    // A limit of zero means no limit, so there is nothing to count against, and no room is
    // reserved at the bottom even with the prompt switched on.
    EXPECT_EQ(drawn(*tv), Texts {});
    EXPECT_EQ(tv->contentInset(), ui::EdgeInsets {});
    EXPECT_EQ(tv->reservedBottom(), 0);
}

TEST_F(TextViewLimit, HandlerHearsOnlyChangedTexts)
{
    auto tv = addTextView(3);
    std::vector<std::string> heard;
    textDidChange(*tv, [&](const std::string& text) { heard.push_back(text); });
    // Typing delivers one character at a time, so the handler is called for each step up to the
    // limit.
    driver->type("#tv", "abcd");
    // "abcd" is cut back to "abc", which was heard already.
    EXPECT_EQ(heard, (Texts { "a", "ab", "abc" }));
    EXPECT_EQ(tv->text(), "abc");
}
