// Buttons: per-state content, target-action with the sender, layout with edge insets, hooks.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(Button, StatesFallBackToNormal)
{
    auto b = ui::Button::create();
    b->setTitle("密码登录");
    b->setTitle("验证码登录", ui::ControlState::Selected);
    b->setTitleColor(ui::Color::black());
    b->setImage(ui::Image::named("eye_close"));
    b->setImage(ui::Image::named("eye_open"), ui::ControlState::Selected);
    EXPECT_EQ(b->currentTitle(), "密码登录");
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "验证码登录");
    EXPECT_EQ(b->currentImage()->name(), "eye_open");
    EXPECT_EQ(b->currentTitleColor(), ui::Color::black()) << "no selected colour: the normal one";
    b->setEnabled(false);
    EXPECT_EQ(b->currentTitle(), "验证码登录") << "selected and disabled falls back to selected";
    EXPECT_EQ(b->titleLabel().text(), "验证码登录");
}

TEST(Button, ActionsGetTheSenderInOrderAndCanBeRemoved)
{
    struct Screen {
        std::vector<std::string> log;
        void ToouchSave(ui::Button& sender) { log.push_back("save " + sender.currentTitle()); }
    } screen;
    auto b = ui::Button::create();
    b->setTitle("登录");
    b->addTarget(&screen, &Screen::ToouchSave, ui::ControlEvent::TouchUpInside);
    auto id = b->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { screen.log.push_back("second"); });
    b->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    b->removeTarget(id);
    b->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside | ui::ControlEvent::ValueChanged);
    EXPECT_EQ(screen.log, (std::vector<std::string> { "save 登录", "second", "save 登录" }));
    b->removeAllTargets(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(b->hasActions(ui::ControlEvent::TouchUpInside));
}

TEST(Button, ImageAndTitleSitSideBySideAndMoveByHalfTheirInsets)
{
    ui::Image::registerNamed("rank", ui::Size { 20, 20 });
    auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 200, 40));
    b->setImage(ui::Image::named("rank"));
    b->setTitle("初级");
    b->titleLabel().setFont(ui::Font::system(15));
    b->layoutIfNeeded();
    // Group: 20 + 30 = 50 wide, centred in 200.
    EXPECT_EQ(b->imageView().frame(), ui::Rect(75, 10, 20, 20));
    EXPECT_EQ(b->titleLabel().frame(), ui::Rect(95, 11, 30, 18));
    // Image left of the title with a space of 4: each moves by 2.
    b->titleEdgeInsets = ui::EdgeInsets { 0, 2, 0, -2 };
    b->imageEdgeInsets = ui::EdgeInsets { 0, -2, 0, 2 };
    b->setNeedsLayout();
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView().frame().x(), 73);
    EXPECT_EQ(b->titleLabel().frame().x(), 97);
    b->sizeToFit();
    EXPECT_EQ(b->frame().size, (ui::Size { 50, 20 }));
}

// A title of several lines (a signature of three lines under its caption) wraps at the button's
// width and its label grows downward from the top it is aligned to; a one-line title stays one
// line.
TEST(Button, ATitleOfSeveralLinesWrapsAndGrowsDownward)
{
    auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 38, 100, 72));
    b->titleLabel().setFont(ui::Font::system(20));
    b->titleLabel().setNumberOfLines(3);
    b->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    b->contentVerticalAlignment = ui::ContentVerticalAlignment::Top;
    b->setTitle("一二三四五六七八九十一二三四五六七八"); // five ideographs a line at 100 points
    b->layoutIfNeeded();
    EXPECT_EQ(b->titleLabel().frame(), ui::Rect(0, 0, 100, 72)) << "three lines of 24 points from the top";
    EXPECT_EQ(b->titleLabel().displayedLines().size(), 3u);
    b->setTitle("一二三四五六");
    b->layoutIfNeeded();
    EXPECT_EQ(b->titleLabel().frame(), ui::Rect(0, 0, 100, 48));
    b->titleLabel().setNumberOfLines(1);
    b->setNeedsLayout();
    b->layoutIfNeeded();
    EXPECT_EQ(b->titleLabel().frame(), ui::Rect(0, 0, 100, 24)) << "one line, cut at the width";
}

TEST(Button, HooksReplaceRectsAndTheTouchAreaOfEveryButton)
{
    auto b = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 40, 40));
    b->setTitle("x");
    ui::Button::setTitleRectHook([](const ui::Button&, const ui::Rect&, const ui::Rect&) { return ui::Rect(1, 2, 3, 4); });
    ui::Button::setPointInsideHook([](const ui::Button&, ui::Point p, bool answer) { return answer || (p.x >= -10 && p.x < 50); });
    b->setNeedsLayout();
    b->layoutIfNeeded();
    EXPECT_EQ(b->titleLabel().frame(), ui::Rect(1, 2, 3, 4));
    EXPECT_TRUE(b->pointInside(ui::Point { -5, 10 }));
    ui::Button::setTitleRectHook(nullptr);
    ui::Button::setPointInsideHook(nullptr);
    EXPECT_FALSE(b->pointInside(ui::Point { -5, 10 }));
}

TEST(TextMetricsModel, WidthsLinesAndWrapping)
{
    ui::Font f = ui::Font::system(15);
    EXPECT_DOUBLE_EQ(ui::TextMetrics::width("滑雪", f), 30);
    EXPECT_DOUBLE_EQ(ui::TextMetrics::width("139", f), 3 * 0.55 * 15);
    EXPECT_DOUBLE_EQ(ui::TextMetrics::width("Wi", f), (0.85 + 0.25) * 15);
    EXPECT_DOUBLE_EQ(ui::TextMetrics::width("a", ui::Font::system(10, ui::FontWeight::Bold)), 5 * 1.05);
    EXPECT_EQ(ui::TextMetrics::measure("", f), (ui::Size { 0, 0 }));
    // Ten CJK characters in 100 points: 6 + 4 per line.
    auto s = ui::TextMetrics::measure("一二三四五六七八九十", f, 100);
    EXPECT_DOUBLE_EQ(s.height, 2 * 18);
    EXPECT_EQ(ui::TextMetrics::lines("一二三四五六七八九十", f, 100), (std::vector<std::string> { "一二三四五六", "七八九十" }));
    // A Latin word moves whole to the next line; the space at the break goes.
    EXPECT_EQ(ui::TextMetrics::lines("ski snowboard", ui::Font::system(10), 50), (std::vector<std::string> { "ski", "snowboard" }));
    EXPECT_EQ(ui::TextMetrics::lines("a\n\nb", f, 0).size(), 3u);
    EXPECT_EQ(ui::TextMetrics::lines("一二三四五六七八九十", f, 30, 2).size(), 2u);
}

// Lines kept between edits are the lines of the whole text wrapped afresh, whatever the edit:
// typing at the end, in a paragraph before others, line breaks added and taken away, spaces at a
// break (which leave an empty line before a line break), a new width or font.
TEST(WrappedLinesKept, EveryEditGivesTheLinesOfTheWholeText)
{
    const ui::Font f = ui::Font::system(10);
    ui::WrappedLines kept;
    auto check = [&](const std::string& text, const ui::Font& font, double width) {
        EXPECT_EQ(kept.update(text, font, width), ui::TextMetrics::lines(text, font, width)) << "\"" << text << "\" at " << width;
    };
    const char* texts[] = {
        "",
        "ski snowboard",
        "ski snowboard\n",
        "ski snowboard\n\n",
        "\n",
        "\n\nski",
        "aaaaaaaaaa      \nb",
        "aaaaaaaaaa      ",
        "一二三四五六七八九十，一二三\n  ski",
        "一二三四五六七八九十，一二三\n  ski the powder\n\n（雪）",
        "the powder\n\n（雪）",
        "ski\nthe powder\n\n（雪）",
        "",
        "雪",
    };
    for (double width : { 50.0, 30.0, 0.0 })
        for (const char* text : texts)
            check(text, f, width);
    check("ski snowboard\nthe powder", ui::Font::system(12), 50);
    // Typed character by character and deleted again, at the end and before a later paragraph.
    std::string text;
    const std::string typed = "snow 雪很好，\n\npowder  day（雪）\n";
    for (char c : typed) {
        text += c;
        check(text, f, 50);
    }
    while (!text.empty()) {
        text.pop_back();
        check(text, f, 50);
    }
    text = "first\nsecond paragraph\nthird";
    for (const char* insert : { "x", " ", "\n", "很", "\n" }) {
        text.insert(8, insert);
        check(text, f, 40);
    }
}

TEST(TextLines, AClosingMarkNeverStartsALineNorAnOpeningMarkEndsOne)
{
    // Fifteen-point characters, six to a 90-point line.
    ui::Font f = ui::Font::system(15);
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "一二三四五六。", { "一二三四五", "六。" } },
        { "一二三四五六，七八", { "一二三四五", "六，七八" } },
        { "一二三四五六」。", { "一二三四五", "六」。" } },
        { "一二三四五」」。", { "一二三四", "五」」。" } },
        { "一二三四五六七", { "一二三四五六", "七" } },
        { "。。。。。。。", { "。。。。。。", "。" } },
        { "一二三四五六〞", { "一二三四五", "六〞" } },
        { "一二三四“五”，六", { "一二三四", "“五”，六" } },
        { "一二三四五「六", { "一二三四五", "「六" } },
        { "一二三四「「六", { "一二三四", "「「六" } },
        { "一二三四五（六）", { "一二三四五", "（六）" } },
        { "一二三四『五』。", { "一二三四", "『五』。" } },
        { "一二三四“ABCD”", { "一二三四", "“ABCD”" } },
        { "一二三“ABC〞", { "一二三", "“ABC〞" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::TextMetrics::lines(c.text, f, 90), c.lines) << c.text;
}

// A paragraph of several runs wraps as one text, each character in its own run's font: a label
// whose own font is larger does not measure runs that carry their own, and a run's colour is no
// place to break.
TEST(LabelLines, AParagraphOfSeveralRunsWrapsAsOneText)
{
    const ui::Font body = ui::Font::system(15);
    auto run = [&](std::string text, std::optional<ui::Font> font = std::nullopt) {
        ui::TextRun r;
        r.text = std::move(text);
        r.font = std::move(font);
        r.color = ui::Color::black();
        return r;
    };
    ui::AttributedString steps;
    steps.append(run("3、开启蓝牙\n4、连接蓝牙设备“", body));
    steps.append(run("ORVELA-0007", body));
    steps.append(run("〞\n5、输入配对码“", body));
    steps.lineSpacing = 10;
    ui::TextRun picture;
    picture.text = "\uFFFC";
    picture.attachmentImage = "pskuaituo-photo";
    picture.attachmentSide = body.lineHeight();
    steps.append(picture);
    auto label = ui::Label::create(ui::Rect(0, 0, 263, 200));
    label->setNumberOfLines(0); // its own font: the system's 17 points
    label->setAttributedText(steps);
    EXPECT_EQ(label->displayedLines(), (std::vector<std::string> { "3、开启蓝牙", "4、连接蓝牙设备“ORVELA-0007〞", "5、输入配对码“\uFFFC" }));
    EXPECT_EQ(label->sizeThatFits(ui::Size { 263, 0 }).height, 3 * 18 + 2 * 10) << "lines of the runs' 15 points";

    // Runs in different fonts: each character takes its own run's width (10 + 4 × 20 + 10 points
    // fit 100, one more does not).
    ui::AttributedString mixed;
    mixed.append(run("一", ui::Font::system(10)));
    mixed.append(run("二三四五", ui::Font::system(20)));
    mixed.append(run("六七", ui::Font::system(10)));
    EXPECT_EQ(ui::TextMetrics::lines(mixed, body, 100), (std::vector<std::string> { "一二三四五六", "七" }));
    EXPECT_EQ(ui::TextMetrics::measure(mixed, body, 100), (ui::Size { 100, 2 * 24 }));
    mixed.runs.back().font.reset(); // the base font for a run without one
    EXPECT_EQ(ui::TextMetrics::lines(mixed, body, 100), (std::vector<std::string> { "一二三四五", "六七" }));
}

TEST(LabelSize, MultiLineLabelsWrapAtTheirWidth)
{
    auto l = ui::Label::create(ui::Rect(0, 0, 100, 0));
    l->setFont(ui::Font::system(15));
    l->setText("一二三四五六七八九十");
    EXPECT_EQ(l->sizeThatFits(ui::Size { 100, 0 }), (ui::Size { 150, 18 })) << "one line by default";
    l->setNumberOfLines(0);
    EXPECT_EQ(l->sizeThatFits(ui::Size { 100, 0 }), (ui::Size { 90, 36 }));
}

TEST(LabelLines, ATextPastTheLineLimitEndsWithAnEllipsis)
{
    struct Case {
        const char* text;
        int lines;
        ui::LineBreakMode mode;
        std::vector<std::string> shown;
    };
    // 10-point ideographs in a 50-point label: five a line.
    const Case cases[] = {
        { "一二三四五六七八九十甲乙", 2, ui::LineBreakMode::TruncateTail, { "一二三四五", "六七八九…" } },
        { "一二三四五六七八九十", 2, ui::LineBreakMode::TruncateTail, { "一二三四五", "六七八九十" } },
        { "一二三四五六七八九十甲乙", 0, ui::LineBreakMode::TruncateTail, { "一二三四五", "六七八九十", "甲乙" } },
        { "一二三四五六七八九十甲乙", 2, ui::LineBreakMode::WordWrap, { "一二三四五", "六七八九十" } },
        { "ab cd ef gh ij kl mn op qr st", 2, ui::LineBreakMode::TruncateTail, { "ab cd ef gh", "ij kl mn op…" } },
        // One line: a text wider than the label ends where the room ends; one that fits, whole.
        { "一二三四五六七", 1, ui::LineBreakMode::TruncateTail, { "一二三四…" } },
        { "一二三四五", 1, ui::LineBreakMode::TruncateTail, { "一二三四五" } },
        { "ab cd efghijkl", 1, ui::LineBreakMode::TruncateTail, { "ab cd efgh…" } },
        { "一二三四五六七", 1, ui::LineBreakMode::Clip, { "一二三四五六七" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto l = ui::Label::create(ui::Rect(0, 0, 50, 40));
        l->setFont(ui::Font::system(10));
        l->setNumberOfLines(c.lines);
        l->setLineBreakMode(c.mode);
        l->setText(c.text);
        EXPECT_EQ(l->displayedLines(), c.shown);
        if (c.mode == ui::LineBreakMode::TruncateTail) {
            for (const auto& line : l->displayedLines())
                EXPECT_LE(ui::TextMetrics::width(line, l->font()), 50);
        }
    }
}

// A label sized to a user's text takes the width its place allows at most, and its text then ends
// with an ellipsis; a short text keeps its own width.
TEST(LabelLines, ALabelSizedToItsTextWithinARoomEndsWithAnEllipsis)
{
    auto l = ui::Label::create(ui::Rect(84, 10, 0, 0));
    l->setFont(ui::Font::system(16));
    l->setText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八"); // 28 ideographs: 448 points
    l->sizeToFitWithin(200);
    EXPECT_DOUBLE_EQ(l->frame().x(), 84);
    EXPECT_DOUBLE_EQ(l->frame().y(), 10);
    EXPECT_DOUBLE_EQ(l->frame().width(), 200) << "the room, not the text's 448 points";
    EXPECT_DOUBLE_EQ(l->frame().height(), ui::Font::system(16).lineHeight());
    ASSERT_EQ(l->displayedLines().size(), 1u);
    EXPECT_EQ(l->displayedLines().front(), "一二三四五六七八九十一…");
    EXPECT_EQ(l->text().size(), 28u * 3) << "the text itself is whole";

    l->setText("雪山飞狐");
    l->sizeToFitWithin(200);
    EXPECT_DOUBLE_EQ(l->frame().width(), 64);
    EXPECT_EQ(l->displayedLines(), (std::vector<std::string> { "雪山飞狐" }));
}

}

#include "platform/ui/Pin.h"

namespace {

TEST(PinLayout, EdgesSizesCentresAndASiblingAbove)
{
    auto card = ui::View::create(ui::Rect(10, 400, 355, 274));
    auto title = ui::Label::create();
    title->setFont(ui::Font::boldSystem(18));
    title->setText("清理缓存");
    auto content = ui::Label::create();
    auto ok = ui::Button::create();
    card->addSubview(title);
    card->addSubview(content);
    card->addSubview(ok);
    ui::pin(*title, ui::Pin().top(36).centerX(0));
    ui::pin(*content, ui::Pin().left(28).right(28).top(80).height(40));
    ui::pin(*ok, ui::Pin().left(25).right(25).height(55).below(content, 25));
    card->layoutIfNeeded();
    EXPECT_EQ(title->frame(), ui::Rect((355 - 4 * 18 * 1.05) / 2, 36, 4 * 18 * 1.05, 18 * 1.2)) << "natural size, centred";
    EXPECT_EQ(content->frame(), ui::Rect(28, 80, 299, 40));
    EXPECT_EQ(ok->frame(), ui::Rect(25, 145, 305, 55));
    card->setFrame(ui::Rect(10, 400, 300, 274));
    card->layoutIfNeeded();
    EXPECT_EQ(ok->frame().width(), 250) << "follows the superview";

    // A natural width never runs past the superview: a long title takes the room there is.
    title->setText("一二三四五六七八九十一二三四五六七八九十");
    auto name = ui::Label::create();
    name->setFont(ui::Font::system(20));
    name->setText("一二三四五六七八九十一二三四五六七八九十");
    card->addSubview(name);
    ui::pin(*name, ui::Pin().left(100).top(10));
    card->layoutIfNeeded();
    EXPECT_EQ(title->frame().x(), 0);
    EXPECT_EQ(title->frame().width(), 300);
    EXPECT_EQ(name->frame().width(), 200);
    EXPECT_EQ(name->displayedLines().back().substr(name->displayedLines().back().size() - 3), "…");
}

}

#include "platform/ui/NavigationBar.h"

namespace {

TEST(NavigationBarLook, AOneColourBackgroundPictureFillsTheBarAndNoneGivesItsWhiteBack)
{
    auto bar = ui::NavigationBar::create(ui::Rect(0, 0, 375, 44));
    bar->setBackgroundImage(ui::Image::withColor(ui::Color::clear()));
    ASSERT_TRUE(bar->backgroundColor());
    EXPECT_TRUE(bar->backgroundColor()->isClear()) << "a transparent bar";
    bar->setBackgroundImage(nullptr);
    EXPECT_EQ(bar->backgroundColor(), ui::Color::whiteColor());
}

}
