// Web pages drawn: the page container on small pages (text, a list, a link, pictures on the own
// server and elsewhere), a tap on a link, scrolling, and hostile pages kept bounded.
#include "AppHarness.h"
#include "PictureProbes.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

using render_test::inkBox;

#include "RefusableMemory.h"

namespace {

// Fixture that puts a 375 by 600 point web view at the top of a screen and serves its pictures
// from memory. A test calls load(), which returns once the layout has come to rest, then looks at
// a picture drawn from the window, at the view's content size or at the addresses in fetched.
// Whatever changes the page after load(), such as a script or an arriving picture, needs another
// laidOut() before the next look.
class WebPages : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        render::installHtmlPages();
        ui::ImageCache::install(nullptr);
        // Only https and the app's own server, as the app's rule.
        ui::ImageCache::shared().setAddressPolicy([](const std::string& url) {
            return url.rfind("https://", 0) == 0 || url.rfind("http://127.0.0.1:9/", 0) == 0;
        });
        // Answers within the call itself, with the same 40 by 30 red picture for every address, so
        // a test can recognise a loaded picture by its colour. The address is noted first, which
        // makes fetched the list of what got past the policy. The lambda holds this fixture, so it
        // must not be called once the test is over.
        ui::ImageCache::shared().setFetcher([this](const std::string& url, std::function<void(bool, std::string)> done) {
            fetched.push_back(url);
            auto picture = ui::Image::withColor(ui::Color::rgb255(255, 0, 0), { 40, 30 });
            done(true, picture->pngData());
        });
        auto& screen = app.showRoot<ui::ViewController>();
        web = web::WebView::create(ui::Rect(0, 0, 375, 600));
        web->setIdentifier("web");
        screen.view()->addSubview(web);
    }
    void TearDown() override
    {
        // The page factory and the image cache are shared by the whole process, so both are put
        // back here and the next test does not start with this one's.
        web::PageLayout::setFactory(nullptr);
        ui::ImageCache::install(nullptr);
    }
    void load(const std::string& html, const std::string& base = "http://127.0.0.1:9/page.html")
    {
        web->loadHTMLString(html, base);
        app.advance(0.5);
        app.settle();
        app.pumpUntil([&] { return !web->isLoading(); });
        laidOut();
    }
    // The page laid out off the main loop (and again for each picture that arrived) and in place.
    void laidOut()
    {
        // Work goes back and forth: a layout pass on the main loop can start a background layout,
        // and its result comes back to the main loop, where it can call for another pass. One
        // round is therefore not enough. Ten rounds bound the wait if the page never comes to
        // rest.
        for (int round = 0; round < 10; ++round) {
            app.settle();
            app.window().layoutIfNeeded();
            core::BackgroundExecutor::shared().waitIdle();
            app.settle();
            // Both sides must be idle at once. An idle executor may just have handed a result to
            // the main loop, and an empty main loop may still have a layout running behind it.
            if (core::BackgroundExecutor::shared().busyCount() == 0 && core::RunLoop::main().pendingCount() == 0)
                break;
        }
        // The last settle() may have brought in a result after that round's layout pass, so the
        // window is laid out once more before anyone draws it.
        app.window().layoutIfNeeded();
    }

    // Keeps the address of each navigation as it starts. Tests clear started after load(), so that
    // only what the tap caused is compared.
    struct Nav : web::NavigationDelegate {
        std::vector<std::string> started;
        void didStartProvisionalNavigation(web::WebView&, const web::Navigation& n) override { started.push_back(n.url); }
    };
    std::shared_ptr<web::WebView> web;
    std::vector<std::string> fetched;
};

// The app colours a page by setting its body's style: the text takes the fill colour over the
// page's own colours, and the background fills the view under a short page.
TEST_F(WebPages, BodyStyleScriptsRecolourTheDrawnPage)
{
    load("<html><head><style>body{color:#1D253D;margin:16px} p{font-size:20px}</style></head><body><p>雪道规范雪道规范</p></body></html>");
    // The two scripts reach the same body by different routes, document.body and
    // getElementsByTagName, and set one property each. Both must work, since white text on the
    // dark background is what the picture is searched for.
    web->evaluateJavaScript("document.body.style.backgroundColor=\"#0B152C\"");
    web->evaluateJavaScript("document.getElementsByTagName('body')[0].style.webkitTextFillColor='#FFFFFF'");
    // The styles changed after load() had settled the page, so the page has to settle again before
    // it is drawn.
    laidOut();
    render::Picture shot = render::draw(app.window(), 2);
    const ui::Color dark = ui::Color::rgb255(0x0B, 0x15, 0x2C);
    // colorAt() takes points, and y = 500 is far below the single short paragraph. The colour
    // there shows that the background fills the view and not just the height of the text.
    EXPECT_TRUE(render_test::near(shot.colorAt({ 10, 500 }), dark, 6)) << shot.colorAt({ 10, 500 }).hexText();
    // pixel() counts the picture's own pixels: at scale 2, 750 columns are the view's 375 points
    // and 160 rows are the top 80 points. Smoothed glyph edges are not pure white, hence the
    // tolerance of 40 and a minimum count in place of an exact one.
    int white = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 750; ++x)
            white += render_test::near(shot.pixel(x, y), ui::Color::whiteColor(), 40) ? 1 : 0;
    EXPECT_GT(white, 50) << "the text in the fill colour";
}

// A page is laid out at its viewport's width in CSS pixels (980 without one) and scaled to the
// view's width, as on a phone: 40-pixel lines are 40 points high only on a page as wide as the view.
TEST_F(WebPages, APageIsLaidOutAtItsViewportAndScaledToTheView)
{
    // A usable width wins, and device-width stands for the view's 375. With a scale alone, the
    // viewport is the view's width divided by it: 375 / 0.5 = 750. A width of 0 or one that is not
    // a number, with no positive scale beside it, falls back to 980, and 1e9 is held to 10000.
    // Letter case, quotes, attribute order and a semicolon between the entries make no difference.
    struct Case {
        const char* head;
        double viewport; // CSS pixels across the 375-point view
    } cases[] = {
        { "", 980 },
        { "<meta charset=\"utf-8\">", 980 },
        { "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">", 375 },
        { "<META NAME=Viewport CONTENT=\"width=750; user-scalable=no\">", 750 },
        { "<meta content='initial-scale=0.5' name='viewport'>", 750 },
        { "<meta name=\"viewport\" content=\"user-scalable=no\">", 980 },
        { "<meta name=\"viewport\" content=\"width=0\">", 980 },
        { "<meta name=\"viewport\" content=\"width=100\">", 100 },
        { "<meta name=\"viewport\" content=\"width=1e9\">", 10000 },
        { "<meta name=\"viewport\" content=\"width=abc, initial-scale=-2\">", 980 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const std::string html = std::string("<html><head>") + c.head + "</head><body>x</body></html>";
        EXPECT_EQ(web::WebView::viewportWidthOfHTML(html, 375), c.viewport);
    }

    // Two lines of 40 CSS pixels make 80. At 980 across they take 80 × 375 / 980, about 30.6
    // points, and with device-width the full 80. The string leaves out the opening html tag so
    // that each load can put its own head before it.
    const std::string body = "<body style=\"margin:0;font-size:30px;line-height:40px\"><div>帮助中心</div><div>常见问题</div></body></html>";
    load("<html>" + body);
    const double scaled = web->contentSize().height;
    render::Picture shot = render::draw(app.window(), 2);
    auto small = inkBox(shot, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(small);

    load("<html><head><meta name=\"viewport\" content=\"width=device-width\"></head>" + body);
    const double full = web->contentSize().height;
    EXPECT_GE(full, 80);
    EXPECT_EQ(web->contentSize().width, 375);
    // Compared with the measured full height, not with 80, so the check holds for the ratio alone,
    // whatever the engine adds to the two lines.
    EXPECT_NEAR(scaled, full * 375 / 980, 0.01) << "a page without a viewport is 980 pixels across";
    shot = render::draw(app.window(), 2);
    auto large = inkBox(shot, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(large);
    // The ratio is about 0.383. Ink edges fall on whole pixels and glyphs are smoothed differently
    // at each size, so the drawn text gets a far wider tolerance than the content height above.
    EXPECT_NEAR(small->height() / large->height(), 375 / 980.0, 0.1) << small->height() << " against " << large->height();
    EXPECT_NEAR(small->width() / large->width(), 375 / 980.0, 0.1) << small->width() << " against " << large->width();
}

TEST_F(WebPages, APlainPageIsDrawnWithItsPartsAndItsPicturesFollowTheRule)
{
    // Of the two pictures, the first resolves against the default base and is allowed. The second
    // is plain http on another host, which the policy from SetUp refuses.
    load("<html><body><h1>用户协议</h1><p>欢迎使用本应用。</p><ul><li>第一条</li><li>第二条</li></ul>"
         "<p><a href=\"https://example.com/full\">查看完整版</a></p>"
         "<img src=\"/pic.png\" width=\"40\" height=\"30\"><img src=\"http://elsewhere.test/x.png\"></body></html>");
    ASSERT_NE(web->pageView(), nullptr);
    EXPECT_GT(web->contentSize().height, 60) << "the content size follows the laid-out page";
    app.pumpUntil([&] { return !fetched.empty(); });
    // The picture arrived after the page was first laid out, so the page is laid out again with it
    // before drawing.
    laidOut();
    EXPECT_EQ(fetched, std::vector<std::string> { "http://127.0.0.1:9/pic.png" }) << "the picture elsewhere is not fetched";

    render::Picture p = render::draw(app.window(), 2);
    auto ink = inkBox(p, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(ink) << "the page is drawn";
    EXPECT_LT(ink->y(), 70) << "the heading is at the top, below the status bar";
    bool red = false;
    // Looking at every second pixel is enough: scaled by 375 / 980 and drawn at scale 2, the 40 by
    // 30 picture still covers about 30 by 23 pixels. Both loops stop at the first red one.
    for (int y = 0; y < p.height() && !red; y += 2)
        for (int x = 0; x < p.width() && !red; x += 2)
            red = render_test::near(p.pixel(x, y), ui::Color::rgb255(255, 0, 0), 20);
    EXPECT_TRUE(red) << "the picture on the own server is drawn";
}

TEST_F(WebPages, ALinkTappedByItsTextIsFollowedAndPagesScroll)
{
    Nav nav;
    web->setNavigationDelegate(&nav);
    std::string html = "<html><body><p><a href=\"https://example.com/full\">查看完整版</a></p>";
    // The paragraphs make the page taller than the view, so that it can scroll and its last link
    // starts out of sight.
    for (int i = 0; i < 80; ++i)
        html += "<p>第" + std::to_string(i) + "段：滑雪场的规则与说明。</p>";
    html += "<p><a href=\"javascript:alert(1)\">不去</a></p></body></html>";
    load(html);
    nav.started.clear();
    EXPECT_TRUE(driver.tap("查看完整版"));
    app.settle();
    EXPECT_EQ(nav.started, std::vector<std::string> { "https://example.com/full" });
    // The tap has started a navigation, so the page is loaded afresh for the scrolling part and
    // started is cleared again.
    load(html);
    nav.started.clear();
    // More than 1000 points of content in a 600-point view leaves over 400 to scroll, so the drag
    // of 400 below is not cut short by the page's end.
    EXPECT_GT(web->contentSize().height, 1000);
    EXPECT_TRUE(driver.raw().drag("#web", ui::Point { 0, -400 }));
    EXPECT_GT(web->contentOffset().y, 300) << "a finger scrolls the page";
    // The distance is far beyond the page's height, which brings the view to its end, where the
    // script link is. Without that the next tap would have nothing to hit, hence the ASSERT.
    ASSERT_TRUE(driver.raw().scroll("#web", 100000).ok);
    EXPECT_TRUE(driver.tap("不去"));
    app.settle();
    EXPECT_TRUE(nav.started.empty()) << "a script link goes nowhere";
}

TEST_F(WebPages, AHostilePageStaysBounded)
{
    struct Case {
        const char* name;
        std::string html;
    };
    // The nested elements are never closed. The table has a million cells, and at 1009 bytes a row
    // it comes to about 10 MB of markup.
    std::string nested, table = "<table>";
    for (int i = 0; i < 100000; ++i)
        nested += "<div>";
    for (int r = 0; r < 10000; ++r) {
        table += "<tr>";
        for (int c = 0; c < 100; ++c)
            table += "<td>x</td>";
        table += "</tr>";
    }
    const Case cases[] = {
        { "10 MB of text", "<p>" + std::string(10u * 1024 * 1024, 'a') + "</p>" },
        { "100,000 nested elements", nested },
        { "a table of 10,000 x 100", table + "</table>" },
        { "broken tags", "<p><b><i>未闭合<div <span =\"x><<<>>></p></td></tr><html" },
        { "invalid UTF-8", "<p>\xff\xfe\xc3\x28\xed\xa0\x80 ok</p>" },
        { "huge and negative CSS", "<div style=\"width:99999999px;height:99999999px;margin:-99999px;font-size:99999px\">大</div>"
                                   "<p style=\"font-size:-5px;padding:-3px\">x</p>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bound is first checked on the function alone, with 16 bytes of leeway over the
        // limit. load() then gets the raw page, not this result, so the view has to keep the page
        // bounded by itself.
        const std::string bounded = render::boundedHtml(c.html);
        EXPECT_LE(bounded.size(), render::kMostHtmlBytes + 16);
        load(c.html);
        // What a cut page looks like is left open. The test asks only that load and draw come to
        // an end with a picture, and that the content height stays within 200000.
        render::Picture p = render::draw(app.window(), 1);
        EXPECT_GT(p.width(), 0);
        EXPECT_LE(web->contentSize().height, 200000);
    }
}

// These cases call boundedHtml() directly, without an app or a view. Clamped spans, dropped
// attributes and split words are not cuts and log nothing; passing a limit on cells or words ends
// the page there and logs it.
TEST(WebPageBounds, SpansAreClampedAndGridsAttributesAndWordsBounded)
{
    auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // A colspan is clamped to 1000, so the 300 rows make a grid of 300 × 1000 = 300000 cells,
    // three times what one table may have.
    std::string rows;
    for (int r = 0; r < 300; ++r)
        rows += "<tr><td colspan=65535>x</td></tr>";
    // The span cases show the range: 1000000 becomes 1000 for columns, 70000 becomes 65534 for
    // rows, 0 and "x" become 1, and " 7px" is read as 7. The kept value is written back in double
    // quotes.
    struct Case {
        const char* name;
        std::string html;
        std::string holds; // in the bounded page
        std::string logged; // "" when nothing is cut
    } cases[] = {
        { "a huge colspan", "<table><tr><td colspan=\"1000000\">x</td></tr></table>", "colspan=\"1000\"", "" },
        { "a huge rowspan", "<table><tr><td ROWSPAN='70000'>x</td></tr></table>", "rowspan=\"65534\"", "" },
        { "spans of 0, junk and digits first", "<table><tr><td colspan=0 rowspan=x>a</td><td colspan=' 7px'>b</td></tr></table>",
            "<td colspan=\"1\" rowspan=\"1\">a</td><td colspan=\"7\">b</td>", "" },
        { "300 rows of 65535 columns", "<table>" + rows + "</table>", "<table><tr>", "a table of more than 100000 cells, cut there" },
        { "tables of a page", [] {
             // Three tables of 81 rows × 1000 columns: each within its bound, not together.
             std::string page;
             // The first row alone sets the width, and the one-cell rows below count at that full
             // width. Each table has 81000 cells, under its own limit of 100000. Two make 162000
             // and still pass; the third brings the sum to 243000, over the page's 200000.
             for (int t = 0; t < 3; ++t) {
                 page += "<table><tr><td colspan=1000>x</td></tr>";
                 for (int r = 0; r < 80; ++r)
                     page += "<tr><td>y</td></tr>";
                 page += "</table>";
             }
             return page;
         }(),
            "<table>", "tables of more than 200000 cells, cut there" },
        { "a long attribute", "<p title=\"" + std::string(100000, 'a') + "\" class=\"c\">text</p>", "<p class=\"c\">text</p>", "" },
        { "a long word", "<p>" + std::string(1000, 'w') + "</p>", "<p>" + std::string(256, 'w') + " " + std::string(256, 'w') + " ", "" },
        { "a reference is not broken", "<p>" + std::string(255, 'w') + "&amp;x</p>", std::string(255, 'w') + "&amp; x", "" },
        { "CJK is never broken", "<p>" + [] {
             // Longer than the 256 characters at which a Latin word is split. In the case above,
             // the 255 letters and the reference, counted as one character, make 256, so the space
             // comes after "&amp;" and not inside it.
             std::string text;
             for (int i = 0; i < 300; ++i)
                 text += "雪";
             return text;
         }() + "</p>",
            "雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪雪"
            "雪雪雪雪",
            "" },
        { "too many words", [] {
             std::string words = "<p>";
             for (size_t i = 0; i < render::kMostWords + 10; ++i)
                 words += "a ";
             return words;
         }(),
            "a a a", "more than 150000 words, cut there" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, begun before the call, so a cut logged by one case cannot
        // satisfy or fail another.
        core::LogCapture log;
        const std::string bounded = render::boundedHtml(c.html);
        EXPECT_NE(bounded.find(c.holds), std::string::npos) << bounded.substr(0, 300);
        if (c.logged.empty())
            EXPECT_FALSE(log.contains("cut there")) << log.text();
        else
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
    }
    // At 1000 cells a row, 100 rows make exactly 100000, which is still allowed, and the 101st
    // goes over. At most 100 row tags can remain.
    EXPECT_LT(count(render::boundedHtml("<table>" + rows + "</table>"), "<tr>"), 101u) << "the rows past the bound are gone";
}

// Markup the parser reads otherwise than a first glance would: the bounds hold for what it builds.
TEST(WebPageBounds, TheBoundsHoldForWhatTheParserBuilds)
{
    auto repeat = [](const std::string& part, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += part;
        return out;
    };
    // Placed after a comment, script or style whose end is easy to misjudge. Were the table taken
    // for part of that element, its 300000 cells would go uncounted and no cut would be logged.
    const std::string hugeTable = "<table>" + repeat("<tr><td colspan=65535>x</td></tr>", 300) + "</table>";
    // The ids differ because an HTML parser keeps at most three identical formatting elements to
    // reopen. The closing div leaves all 150 open in effect, and the parser opens them again in
    // each of the 300 divs that follow: 300 × 150 = 45000 elements from little markup, over the
    // limit of 40000.
    std::string formatting;
    for (int i = 0; i < 150; ++i)
        formatting += "<b id=b" + std::to_string(i) + ">";
    // Each page stays small as text and grows in the parser. A slash does not close a div, and an
    // end tag cannot reach past an object or a table cell, so those elements pile up. In the
    // styled grid, 10000 written cells become 5001 rows times the widest row's 5000, about 25
    // million; its display values are also spelled with a comment, a capital and a space.
    struct Case {
        const char* name;
        std::string html;
        std::string logged;
        std::string absent; // not in the bounded page
    } cases[] = {
        { "self-closed divs open divs", repeat("<div/>", 19900), "nested deeper than 256 elements, cut there", "" },
        { "unmatched end tags close nothing", repeat("<div></x>", 19900), "nested deeper than 256 elements, cut there", "" },
        { "an end tag outside its element's scope", repeat("<div><object></div>", 200), "nested deeper than 256 elements, cut there", "" },
        { "an end tag outside its cell's scope", repeat("<div><table><tr><td></div>", 200), "tables nested deeper than 10, cut there", "" },
        { "formatting elements opened again", "<div>" + formatting + "</div>" + repeat("<div>x</div>", 300),
            "more than 40000 elements as parsed, cut there", "" },
        { "an empty comment", "<!-->" + hugeTable, "a table of more than 100000 cells", "" },
        { "a comment closed with --!>", "<!-- a --!>" + hugeTable, "a table of more than 100000 cells", "" },
        { "a script ended in capitals", "<script>x</SCRIPT>" + hugeTable, "a table of more than 100000 cells", "" },
        { "a style ended in capitals", "<style>p{}</STYLE >" + hugeTable, "a table of more than 100000 cells", "" },
        { "tables in tables", repeat("<table><tr><td>", 18) + "x", "tables nested deeper than 10, cut there", "" },
        { "a styled grid of rows times its widest row",
            "<style>.t{display:table}.r{display:/**/table-row}.c{DISPLAY: table-cell}</style><div class=t><div class=r>"
                + repeat("<div class=c>x</div>", 5000) + "</div>" + repeat("<div class=r><div class=c>y</div></div>", 5000) + "</div>",
            "styled tables of more than 200000 cells, cut there", "" },
        { "spans on CSS table cells",
            "<div style=\"display:table\">"
                + repeat("<div style=\"display:table-row\"><div style=\"display:table-cell\" colspan=1000 rowspan=9>x</div></div>", 300)
                + "</div>",
            "", "span" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::LogCapture log;
        const std::string bounded = render::boundedHtml(c.html);
        if (c.logged.empty()) {
            EXPECT_FALSE(log.contains("cut there")) << log.text();
        } else {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        // Searching for an empty string succeeds at position 0, so the check would fail for every
        // case that names nothing.
        if (!c.absent.empty()) {
            EXPECT_EQ(bounded.find(c.absent), std::string::npos) << bounded.substr(0, 300);
        }
        // Holds for the span case too, where nothing is cut but the attributes are gone.
        EXPECT_LT(bounded.size(), c.html.size());
    }
}

TEST_F(WebPages, AColspanPageIsCutAndDrawn)
{
    // A small page whose table grid would be rows × spans.
    std::string html = "<html><body><p>客服中心</p><table><tr><td colspan=\"1000000\">one</td></tr>";
    // With the first row this makes 301 rows of 1000 columns after clamping, so the table is cut
    // about a third of the way down and the paragraph above it stays.
    for (int r = 0; r < 300; ++r)
        html += "<tr><td colspan=\"65535\">row</td></tr>";
    html += "</table></body></html>";
    // Must exist before load(), since the page is bounded, and the cut logged, while it loads.
    core::LogCapture log;
    load(html);
    ASSERT_NE(web->pageView(), nullptr);
    EXPECT_TRUE(log.contains("cut there"));
    render::Picture p = render::draw(app.window(), 1);
    auto ink = inkBox(p, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(ink) << "what is left of the page is drawn";
    EXPECT_LT(ink->y(), 80);
}

TEST_F(WebPages, APageThatRunsOutOfMemoryShowsAMessageInItsPlace)
{
#ifndef FIRNA_REFUSABLE_MEMORY
    GTEST_SKIP() << "the sanitizers own the allocator";
#else
    core::LogCapture log;
    // Set for this one load and back to 0 right after it, so that the checks and the drawing below
    // have memory as usual. The text of 1500000 bytes is longer than 1u << 20, which is 1048576.
    refusedFrom = 1u << 20;
    load("<html><body><p>" + std::string(1500000, 'a') + "</p></body></html>");
    refusedFrom = 0;
    EXPECT_TRUE(log.contains("web page: out of memory for this page; a message is shown in its place")) << log.text();
    ASSERT_NE(web->pageView(), nullptr);
    EXPECT_GT(web->contentSize().height, 10) << "the message is laid out";
    EXPECT_LT(web->contentSize().height, 200) << "in place of the page (a line, not thousands)";
    EXPECT_EQ(web->textLines(), std::vector<std::string> { "页面内容过多，无法显示" }) << "the screen dump reads what is shown";
    render::Picture p = render::draw(app.window(), 1);
    auto ink = inkBox(p, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(ink) << "not a blank page";
    EXPECT_LT(ink->y(), 80);
#endif
}

// A page whose layout runs past its budget (selectors over deep nesting cost the engine far more
// than their bytes) shows the message in its place at once; its layout is left to end on a
// thread of its own, and the next page is laid out meanwhile.
TEST_F(WebPages, APageLaidOutPastItsBudgetShowsAMessageAndHoldsNothingUp)
{
    // The selector asks for an x ancestor that no div has, so matching climbs through all the
    // ancestors of each div before it gives up. The 250 levels stay under the nesting limit of
    // 256, so the page reaches the layout whole and is not cut first.
    std::string nested = "<style>x div div { color: red }</style>";
    for (int level = 0; level < 250; ++level)
        nested += "<div>";
    nested += "层";
    // Returns the budget in force until now. It is put back before the next page loads, which
    // would otherwise have only 0.02 s as well.
    const double before = render::setPageLayoutBudget(0.02);
    core::LogCapture log;
    load(nested);
    EXPECT_TRUE(log.contains("web page: its layout took longer than 0.02 s; a message is shown in its place")) << log.text();
    EXPECT_EQ(web->textLines(), std::vector<std::string> { "页面内容过多，无法显示" });
    render::setPageLayoutBudget(before);
    load("<p>下一页</p>");
    EXPECT_EQ(web->textLines(), std::vector<std::string> { "下一页" });
    ASSERT_NE(web->pageView(), nullptr);
    EXPECT_GT(web->contentSize().height, 10) << "laid out while the other is still at work";
    // The layout left running ends by itself (bounded here, so the test never hangs).
    for (int i = 0; i < 1200 && render::pageLayoutsLeftRunning() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The loop above waits at most 1200 × 100 ms, two minutes. Reaching 0 also means that no
    // layout runs on into the tests that follow.
    EXPECT_EQ(render::pageLayoutsLeftRunning(), 0);
}

TEST_F(WebPages, ATapOpensTheLinkUnderTheFinger)
{
    Nav nav;
    web->setNavigationDelegate(&nav);
    // Lines 30 points high from the page's top: ONE, TWO, "xxxxxx THREE", then a block link.
    const std::string html = "<html><body style=\"margin:0;font-size:20px;line-height:30px\">"
                             "<div><a href=\"https://example.com/one\">ONE</a><br><a href=\"https://example.com/two\">TWO</a></div>"
                             "<div>xxxxxx <a href=\"https://example.com/three\">THREE</a></div>"
                             "<a href=\"https://example.com/block\" style=\"display:block;height:40px\">BLOCK</a></body></html>";
    // The lines span 0 to 30, 30 to 60 and 60 to 90, and the block link 90 to 130. An inline link
    // answers only on its text, so x = 300 beside TWO opens nothing; the block link answers across
    // the whole width, so x = 300 opens it.
    struct Case {
        ui::Point at; // on the page
        const char* opens; // "" for nothing
    } cases[] = {
        { { 10, 15 }, "https://example.com/one" },
        { { 10, 45 }, "https://example.com/two" },
        { { 300, 45 }, "" }, // right of TWO
        { { 110, 75 }, "https://example.com/three" },
        { { 5, 75 }, "" }, // the paragraph's own text
        { { 300, 105 }, "https://example.com/block" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        // Loaded anew for each case, because the tap before may have led the view elsewhere. The
        // page view is asked for again after that, never kept from one load to the next.
        load(html);
        auto* page = web->pageView();
        ASSERT_NE(page, nullptr);
        nav.started.clear();
        // The cases are in the page's own units, and without a viewport the page is shown at 375 /
        // 980. The conversion takes this into account: (300, 45) is touched about 115 points
        // across and 17 down from the page's corner.
        EXPECT_TRUE(driver.raw().tapAt(page->convertPointTo(c.at, nullptr)).ok);
        app.settle();
        EXPECT_EQ(nav.started, *c.opens ? std::vector<std::string> { c.opens } : std::vector<std::string> {});
    }
    load(html);
    nav.started.clear();
    EXPECT_TRUE(driver.tap("TWO")) << "the driver finds a link by its text where it is drawn";
    app.settle();
    EXPECT_EQ(nav.started, std::vector<std::string> { "https://example.com/two" });
}

TEST_F(WebPages, AnAddressWithoutSchemeTakesThePagesScheme)
{
    // "//pictures.example/a.png" brings its own host and takes only https from the page. "/b.png"
    // takes the host too and starts at its root, so "/dir/" is dropped.
    load("<img src=\"//pictures.example/a.png\"><img src=\"/b.png\">", "https://pages.example/dir/page.html");
    app.pumpUntil([&] { return fetched.size() >= 2; });
    // The order in which pictures are asked for is not part of the rule, so the list is sorted
    // before it is compared.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string> { "https://pages.example/b.png", "https://pictures.example/a.png" }));
}

// A page's lines break only between the words its text is cut into: a closing mark stays with
// the character before it, an opening mark with the one after it, and Latin words stay whole.
TEST(WebPageText, ClosingMarksNeverBeginALineNorOpeningMarksEndOne)
{
    // A CJK character is a piece by itself until a mark joins it. In "备”，" two closing marks in a
    // row stay with the character, in "「雪」" one is held from each side, and in "app。" a mark joins
    // a Latin word.
    struct Case {
        const char* text;
        std::vector<std::string> pieces; // words, and spaces as "_"
    };
    const Case cases[] = {
        { "点击“设备”，扫描", { "点", "击", "“设", "备”，", "扫", "描" } },
        { "等待〝连接〞。", { "等", "待", "〝连", "接〞。" } },
        { "（头盔）ok go", { "（头", "盔）", "ok", "_", "go" } },
        { "「雪」app。", { "「雪」", "app。" } },
    };
    for (const auto& c : cases) {
        std::vector<std::string> pieces;
        render::splitPageText(
            c.text, [&](const std::string& w) { pieces.push_back(w); }, [&](const std::string&) { pieces.push_back("_"); });
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(WebPageLayout, APageIsLaidOutOffTheMainLoopAndSaysWhenItArrives)
{
    // There is no fixture here, so the test installs the pages itself before make() and clears the
    // factory at the end. It also runs the main loop by hand, which lets it look at the page
    // before and after a layout arrives.
    render::installHtmlPages();
    std::string html = "<html><body>";
    for (int i = 0; i < 200; ++i)
        html += "<p>第" + std::to_string(i) + "条：滑雪场的规则与说明。</p>";
    html += "</body></html>";
    auto page = web::PageLayout::make(html, "https://pages.example/a.html");
    ASSERT_TRUE(page);
    int arrivals = 0;
    page->changed = [&] { ++arrivals; };
    // Waits for the worker, then runs what it left for the main loop. It is repeated because a
    // finished layout can start the next one when another width was asked for meanwhile.
    auto arrive = [] {
        for (int round = 0; round < 5; ++round) {
            core::BackgroundExecutor::shared().waitIdle();
            core::RunLoop::main().runPending();
        }
    };
    // layout() starts the work and returns at once with the height of the last finished layout,
    // which is 0 while there is none. Links cannot be found until then either.
    EXPECT_EQ(page->layout(375), 0) << "nothing waits for the layout";
    EXPECT_EQ(page->linkAt({ 10, 10 }), "");
    arrive();
    EXPECT_EQ(arrivals, 1);
    const double wide = page->layout(375);
    EXPECT_GT(wide, 2000);
    EXPECT_EQ(arrivals, 1) << "the same width is not laid out again";

    // Widths asked for while one is under way: the last one is what the page ends at.
    EXPECT_EQ(page->layout(200), wide) << "the last layout stands until the new one arrives";
    // Asked for while the layout at 200 is still outstanding, so it replaces that as the width to
    // end at.
    page->layout(250);
    arrive();
    EXPECT_GT(page->layout(250), wide) << "narrower is taller";
    // Not an exact count: the layout at 200 may or may not be announced before the one at 250.
    EXPECT_GE(arrivals, 2);
    page.reset(); // gone with a layout under way: nothing arrives
    page = web::PageLayout::make(html, "https://pages.example/a.html");
    page->layout(375);
    page.reset();
    // Lets the layout of the page just destroyed run to its end, so that its result meets a page
    // that is gone, and does so before the factory is cleared.
    arrive();
    web::PageLayout::setFactory(nullptr);
}

}
