// Web pages drawn: the page container on small pages (text, a list, a link, pictures on the own
// server and elsewhere), a tap on a link, scrolling, and hostile pages kept bounded.
#include "AppHarness.h"
#include "PictureProbes.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using render_test::inkBox;

namespace {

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
        web::PageLayout::setFactory(nullptr);
        ui::ImageCache::install(nullptr);
    }
    void load(const std::string& html)
    {
        web->loadHTMLString(html, "http://127.0.0.1:9/page.html");
        app.advance(0.5);
        app.settle();
        app.pumpUntil([&] { return !web->isLoading(); });
        app.settle();
        app.window().layoutIfNeeded();
    }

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
    web->evaluateJavaScript("document.body.style.backgroundColor=\"#0B152C\"");
    web->evaluateJavaScript("document.getElementsByTagName('body')[0].style.webkitTextFillColor='#FFFFFF'");
    app.settle();
    app.window().layoutIfNeeded();
    render::Picture shot = render::draw(app.window(), 2);
    const ui::Color dark = ui::Color::rgb255(0x0B, 0x15, 0x2C);
    EXPECT_TRUE(render_test::near(shot.colorAt({ 10, 500 }), dark, 6)) << shot.colorAt({ 10, 500 }).hexText();
    int white = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 750; ++x)
            white += render_test::near(shot.pixel(x, y), ui::Color::whiteColor(), 40) ? 1 : 0;
    EXPECT_GT(white, 50) << "the text in the fill colour";
}

TEST_F(WebPages, APlainPageIsDrawnWithItsPartsAndItsPicturesFollowTheRule)
{
    load("<html><body><h1>用户协议</h1><p>欢迎使用本应用。</p><ul><li>第一条</li><li>第二条</li></ul>"
         "<p><a href=\"https://example.com/full\">查看完整版</a></p>"
         "<img src=\"/pic.png\" width=\"40\" height=\"30\"><img src=\"http://elsewhere.test/x.png\"></body></html>");
    ASSERT_NE(web->pageView(), nullptr);
    EXPECT_GT(web->contentSize().height, 150) << "the content size follows the laid-out page";
    app.pumpUntil([&] { return !fetched.empty(); });
    app.settle();
    app.window().layoutIfNeeded();
    EXPECT_EQ(fetched, std::vector<std::string> { "http://127.0.0.1:9/pic.png" }) << "the picture elsewhere is not fetched";

    render::Picture p = render::draw(app.window(), 2);
    auto ink = inkBox(p, ui::Color::whiteColor(), 60);
    ASSERT_TRUE(ink) << "the page is drawn";
    EXPECT_LT(ink->y(), 70) << "the heading is at the top, below the status bar";
    bool red = false;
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
    for (int i = 0; i < 80; ++i)
        html += "<p>第" + std::to_string(i) + "段：滑雪场的规则与说明。</p>";
    html += "<p><a href=\"javascript:alert(1)\">不去</a></p></body></html>";
    load(html);
    nav.started.clear();
    EXPECT_TRUE(driver.tap("查看完整版"));
    app.settle();
    EXPECT_EQ(nav.started, std::vector<std::string> { "https://example.com/full" });
    load(html);
    nav.started.clear();
    EXPECT_GT(web->contentSize().height, 2000);
    EXPECT_TRUE(driver.raw().drag("#web", ui::Point { 0, -400 }));
    EXPECT_GT(web->contentOffset().y, 300) << "a finger scrolls the page";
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
        const std::string bounded = render::boundedHtml(c.html);
        EXPECT_LE(bounded.size(), render::kMostHtmlBytes + 16);
        load(c.html);
        render::Picture p = render::draw(app.window(), 1);
        EXPECT_GT(p.width(), 0);
        EXPECT_LE(web->contentSize().height, 200000);
    }
}

}
