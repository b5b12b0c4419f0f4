// The agreement pages, the tutorial and service-description lists, and the text detail.
#include "ScreenViews.h"
#include "SettingsFixture.h"

#include "firna/account/settings/FNServiceDescriptionVC.h"
#include "firna/account/settings/FNToturialDetailController.h"
#include "firna/account/settings/FNTutorialCell.h"
#include "firna/account/settings/FNUseTutorialVC.h"
#include "firna/account/settings/LPBoolAdwepVC.h"
#include "firna/common/LPNoDataView.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/web/WebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <stdexcept>

namespace {

// A screen's page, once made.
web::WebView* webOf(ui::ViewController& screen) { return findViewNamed<web::WebView>(*screen.view(), "webView"); }

// The agreement page's progress line: the bar in the clear strip along the page's top.
std::shared_ptr<ui::Layer> progressLayerOf(ui::ViewController& screen)
{
    // Gives null both when the strip is missing and when it has no such layer, so callers assert
    // the result before using it.
    if (auto* strip = findViewNamed(*screen.view(), "progressView"))
        for (const auto& layer : strip->layer().sublayers())
            if (layer->name == "progressLayer")
                return layer;
    return nullptr;
}

// A list screen's card table.
ui::TableView& tableOf(ui::ViewController& screen)
{
    auto* table = findViewNamed<ui::TableView>(*screen.view(), "tableview");
    // A reference cannot be null, so a missing table is thrown, which GoogleTest reports as a
    // failure of the running test.
    if (!table)
        throw std::runtime_error("no #tableview");
    return *table;
}

// The title is kept apart from the body so that tests can tell the web page's own title from the
// one the screen shows.
std::string page(const std::string& title, const std::string& body)
{
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// One reply carries all three texts, and the screen picks the field that belongs to its type. The
// link in the policy text is the one the followed-link test uses.
const core::Json kAgreements { { "userAgreement", page("协议页", "<p>用户协议正文</p>") },
    { "agreementPolicy", page("政策页", "<p>隐私政策正文</p><a href=\"https://www.example.com/more\">更多</a>") },
    { "community", page("规范页", "<p>社区规范正文</p>") } };

// These are compared as exact strings, quotes included, and in order: background first, then text
// colour.
const std::string kDarkBackground = "document.body.style.backgroundColor=\"#0B152C\"";
const std::string kLightBackground = "document.body.style.backgroundColor=\"#FFFFFF\"";
const std::string kDarkText = "document.getElementsByTagName('body')[0].style.webkitTextFillColor='#FFFFFF'";
const std::string kLightText = "document.getElementsByTagName('body')[0].style.webkitTextFillColor='#666666'";

class AgreementPage : public SettingsScreenTest {
protected:
    void TearDown() override
    {
        // The style is set on the shared application object and would carry over into later tests,
        // so it is put back to light even when a test returns early.
        ui::Application::shared().setSystemUserInterfaceStyle(ui::UserInterfaceStyle::Light);
        SettingsScreenTest::TearDown();
    }
    // Opens the page of a type on a stack under a first screen, so that it can be closed.
    std::shared_ptr<LPBoolAdwepVC> openPage(int64_t type)
    {
        server.reply("POST", "/app/agreement/findOne", okReply(kAgreements));
        // With this plain screen at the bottom, the page can be popped. After closing, the stack
        // holds one controller.
        open<ui::ViewController>();
        auto screen = std::make_shared<LPBoolAdwepVC>();
        // The type is set before the push, because the title and the choice of text depend on it
        // once the screen loads.
        screen->Type = type;
        navigation->pushViewController(screen, false);
        app.settle();
        waitForReplies(0); // the page's load has not started yet
        return screen;
    }
};

// The request body is an empty object for all three types: the server is not told which text is
// wanted, and the choice happens on the phone.
TEST_F(AgreementPage, EachTypeShowsItsOwnTextFromTheServer)
{
    struct Case {
        int64_t type;
        const char* title;
        const char* field;
        const char* pageTitle;
        const char* text;
    } cases[] = { { 0, "用户协议", "userAgreement", "协议页", "用户协议正文" }, { 1, "隐私政策", "agreementPolicy", "政策页", "隐私政策正文" },
        { 2, "社区规范", "community", "规范页", "社区规范正文" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Without this the second round would find two recorded requests and the comparison with a
        // single empty body would fail.
        server.clearRequests();
        auto screen = openPage(c.type);
        EXPECT_EQ(bodies("/app/agreement/findOne"), (std::vector<core::Json> { core::Json::object() }));
        ASSERT_TRUE(webOf(*screen));
        // A second is enough for the load to end and the page to be unhidden, which the check for
        // visible text needs.
        app.advance(1);
        EXPECT_EQ(webOf(*screen)->html(), kAgreements[c.field].get<std::string>());
        EXPECT_EQ(webOf(*screen)->URL(), "about:blank"); // no base address
        EXPECT_EQ(webOf(*screen)->title(), c.pageTitle);
        EXPECT_EQ(screen->title(), c.title) << "the page's own title does not replace the type's";
        EXPECT_TRUE(driver.shows(c.text));
        EXPECT_TRUE(webOf(*screen)->configuration().allowsInlineMediaPlayback);
    }
}

// Type 3 lies just past the known 0 to 2. The request is still made once, but with no text chosen
// no web view is built.
TEST_F(AgreementPage, AnUnknownTypeHasNoTitleAndNoPage)
{
    auto screen = openPage(3);
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(screen->navigationItem().title(), "");
    EXPECT_FALSE(webOf(*screen));
    EXPECT_EQ(server.requests("/app/agreement/findOne").size(), 1u);
}

// The load ends at 0.2 s, so the page is due at 0.4 s. The checks stand on either side of that:
// still hidden at 0.25 s although progress is 1.0, and visible at 0.45 s.
TEST_F(AgreementPage, ThePageStaysHiddenUntilAFifthOfASecondAfterItsFirstLoad)
{
    auto screen = openPage(0);
    ASSERT_TRUE(webOf(*screen));
    auto& web = *webOf(*screen);
    EXPECT_TRUE(web.isHidden());
    app.advance(0.25); // the load has finished
    ASSERT_FALSE(web.isLoading());
    EXPECT_EQ(web.estimatedProgress(), 1.0);
    EXPECT_TRUE(web.isHidden());
    EXPECT_FALSE(driver.shows("用户协议正文"));
    app.advance(0.2);
    EXPECT_FALSE(web.isHidden());
    EXPECT_TRUE(driver.shows("用户协议正文"));
}

TEST_F(AgreementPage, ColoursFollowTheAppearanceAfterEachLoad)
{
    struct Case {
        ui::UserInterfaceStyle style;
        std::vector<std::string> scripts;
    } cases[] = { { ui::UserInterfaceStyle::Light, { kLightBackground, kLightText } },
        { ui::UserInterfaceStyle::Dark, { kDarkBackground, kDarkText } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style == ui::UserInterfaceStyle::Dark ? "dark" : "light");
        // The style is set before the screen opens, so each round starts a new page in the
        // appearance under test.
        ui::Application::shared().setSystemUserInterfaceStyle(c.style);
        auto screen = openPage(2);
        // No script may run before the load is done, since the document it would recolour is not
        // there yet.
        EXPECT_TRUE(webOf(*screen)->evaluatedScripts().empty());
        app.advance(0.5);
        EXPECT_EQ(webOf(*screen)->evaluatedScripts(), c.scripts);

        // The page's background fills the view, below a short text too.
        const ui::Color ground = c.style == ui::UserInterfaceStyle::Dark ? ui::Color::rgb255(0x0B, 0x15, 0x2C) : ui::Color::whiteColor();
        // The point at y 600 lies far below the single line of text, so it samples the background
        // and not a glyph. The three channel differences together must stay under 0.05, which
        // forgives rounding but cannot mix up the dark ground and white.
        render::Picture shot = render::draw(app.window(), 1);
        const ui::Color shown = shot.colorAt({ 10, 600 });
        EXPECT_LT(std::abs(shown.red - ground.red) + std::abs(shown.green - ground.green) + std::abs(shown.blue - ground.blue), 0.05)
            << shown.hexText();
    }
}

// On a screen 375 points wide the bar goes from 37.5 at the start to 187.5 at 0.15 s and 375 at
// 0.25 s. The load ends at 0.2 s; the bar is still opaque at 0.65 s and gone at 0.75 s, so it
// disappears about half a second after the end.
TEST_F(AgreementPage, TheProgressLineGrowsAndFadesAfterTheLoad)
{
    auto screen = openPage(0);
    auto bar = progressLayerOf(*screen);
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->frame.width(), ui::Screen::main().width * 0.1); // the load has started
    EXPECT_EQ(bar->opacity, 1);
    EXPECT_EQ(bar->frame.height(), 1);
    app.advance(0.15);
    EXPECT_DOUBLE_EQ(bar->frame.width(), ui::Screen::main().width * 0.5);
    app.advance(0.1); // finished at 0.2
    EXPECT_DOUBLE_EQ(bar->frame.width(), ui::Screen::main().width);
    app.advance(0.4);
    EXPECT_EQ(bar->opacity, 1);
    app.advance(0.1);
    EXPECT_EQ(bar->opacity, 0);
    // The width goes back to 0 together with the opacity, so no full-width bar is left over.
    EXPECT_EQ(bar->frame.width(), 0);
}

// "关闭" depends on where the page is in its history: absent on the first page, there after a link,
// gone after going back and there again after going forward. Tapping it pops the whole screen
// rather than stepping back one page.
TEST_F(AgreementPage, AFollowedLinkBringsCloseWhichClosesTheScreenAtOnce)
{
    auto screen = openPage(1);
    app.advance(0.5);
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    // The link is found by its visible text, which only the policy page has, hence type 1 above.
    ASSERT_TRUE(webOf(*screen)->followLink("更多"));
    app.advance(0.5);
    ASSERT_TRUE(screen->testView().closeItem);
    ASSERT_EQ(screen->navigationItem().rightBarButtonItem().get(), screen->testView().closeItem);
    EXPECT_EQ(screen->testView().closeItem->title, "关闭");

    // A right swipe goes back in the page, and "关闭" goes with the next progress change.
    ASSERT_TRUE(driver.swipe("#webView", ui::SwipeDirection::Right));
    app.advance(0.5);
    // The first page was loaded from a string without a base address, so going back to it gives
    // about:blank again.
    EXPECT_EQ(webOf(*screen)->URL(), "about:blank");
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    // A left swipe goes forward to the followed link, which brings the button back for the tap
    // below.
    ASSERT_TRUE(driver.swipe("#webView", ui::SwipeDirection::Left));
    app.advance(0.5);
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItem());

    ASSERT_TRUE(driver.tap("关闭"));
    app.advance(0.5);
    app.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(AgreementPage, ClosingWhileLoadingStopsTheObservations)
{
    core::LogCapture log;
    // The weak pointers live outside the block and the only strong one inside it, so leaving the
    // block drops the test's own hold on the screen. Anything still keeping the screen or its web
    // view alive then shows up as a pointer that has not expired.
    std::weak_ptr<LPBoolAdwepVC> weak;
    std::weak_ptr<ui::View> web;
    {
        auto screen = openPage(0);
        weak = screen;
        web = webOf(*screen)->shared_from_this();
        // One observer per key proves that the observations were really in place before the pop,
        // so the checks afterwards mean something.
        EXPECT_EQ(webOf(*screen)->observerCount("estimatedProgress"), 1u);
        EXPECT_EQ(webOf(*screen)->observerCount("title"), 1u);
        navigation->popViewController(false);
        app.settle();
    }
    // The pop came before the load could end. This second runs past the moment it would have
    // ended, so a late progress or title change aimed at a released screen would surface here.
    app.advance(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(web.expired());
    EXPECT_TRUE(log.contains("FilebackUpVc  释放了"));
}

// The type is left unset here, and the title is still that of type 0. It does not wait for the
// reply, so a refusal leaves it standing above an empty screen.
TEST_F(AgreementPage, ARefusalOrAFailureBuildsNoPage)
{
    server.reply("POST", "/app/agreement/findOne", statusReply(500, "协议不存在"));
    open<ui::ViewController>();
    auto screen = std::make_shared<LPBoolAdwepVC>();
    navigation->pushViewController(screen, false);
    app.settle();
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("协议不存在"));
    EXPECT_FALSE(webOf(*screen));
    EXPECT_EQ(screen->title(), "用户协议");
}

// ---------------------------------------------------------------- tutorials

core::Json items(int first, int count)
{
    // Ids and names run from `first` to `first + count - 1`: items(21, 12) gives t21 to t32.
    // Starting from an explicit array makes a count of 0 an empty list and not null.
    core::Json rows = core::Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back({ { "id", "t" + std::to_string(i) }, { "name", "教程" + std::to_string(i) }, { "createTime", "2023-12-01 08:00:00" } });
    return rows;
}

std::string listReply(const core::Json& rows)
{
    // The total is the size of this one reply and the page count stays "1", even in the test that
    // goes on to page 3. A screen that trusted these fields would stop too early; the number of
    // rows has to decide.
    return okReply({ { "list", rows }, { "total", std::to_string(rows.size()) }, { "pages", "1" } });
}

class TutorialList : public SettingsScreenTest {
protected:
    // The table must already have a footer, because the result is dereferenced unchecked.
    refresh::RefreshFooter& footer(ui::TableView& table) { return *refresh::RefreshFooter::of(table); }
    LPNoDataView* emptyView(ui::ViewController& screen)
    {
        // Null when there is no such view or it is of another type. Callers that expect rows
        // accept either null or a hidden view.
        return dynamic_cast<LPNoDataView*>(screen.view()->viewWithIdentifier("noDataView"));
    }
};

// Traced through: 20 rows move the page to 2, 12 more make 32 rows and page 3, and an empty reply
// ends the list with rows and page unchanged. Although 20 rows are asked for, a reply of 12 does
// not count as the last.
TEST_F(TutorialList, PagesOfTenOrMoreGoOnAndAShortPageEndsTheList)
{
    // Each one-time reply is queued right before the action that uses it, so every request gets
    // its own page.
    server.replyOnce("POST", "/app/useTutorial/find", devserver::Reply::json(listReply(items(1, 20))));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    EXPECT_EQ(screen->title(), "使用教程");
    ASSERT_EQ(screen->testView().ArrList.size(), 20u);
    EXPECT_EQ(screen->testView().page, 2);
    auto& table = tableOf(*screen);
    EXPECT_FALSE(footer(table).isHidden());
    EXPECT_NE(footer(table).state(), refresh::State::NoMoreData);
    EXPECT_TRUE(driver.shows("教程1"));

    server.replyOnce("POST", "/app/useTutorial/find", devserver::Reply::json(listReply(items(21, 12))));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    ASSERT_EQ(screen->testView().ArrList.size(), 32u);
    EXPECT_NE(footer(table).state(), refresh::State::NoMoreData) << "12 rows do not end the list";

    server.replyOnce("POST", "/app/useTutorial/find", devserver::Reply::json(listReply(core::Json::array())));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_EQ(screen->testView().ArrList.size(), 32u);
    EXPECT_EQ(footer(table).state(), refresh::State::NoMoreData);
    // The page number is the next one to ask for. It moves on only with a page that brought rows,
    // so it stays at 3 here.
    EXPECT_EQ(screen->testView().page, 3);

    std::vector<int64_t> pages;
    // Only the page number differs between the three requests; the size and the empty filter
    // object stay the same.
    for (const auto& body : bodies("/app/useTutorial/find")) {
        EXPECT_EQ(body["size"], 20);
        EXPECT_EQ(body["data"], core::Json::object());
        pages.push_back(body["page"].get<int64_t>());
    }
    EXPECT_EQ(pages, (std::vector<int64_t> { 1, 2, 3 }));

    // Pull-down starts again from page 1 and replaces the rows.
    server.replyOnce("POST", "/app/useTutorial/find", devserver::Reply::json(listReply(items(1, 3))));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_EQ(screen->testView().ArrList.size(), 3u);
    EXPECT_EQ(bodies("/app/useTutorial/find").back()["page"], 1);
}

// Four rows are too few for another page, so the footer is both ended and hidden, unlike the long
// list above, where it stays visible after the first page.
TEST_F(TutorialList, AShortFirstPageEndsAndHidesTheFooter)
{
    server.reply("POST", "/app/useTutorial/find", listReply(items(1, 4)));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    auto& table = tableOf(*screen);
    EXPECT_EQ(screen->testView().ArrList.size(), 4u);
    EXPECT_EQ(footer(table).state(), refresh::State::NoMoreData);
    EXPECT_TRUE(footer(table).isHidden());
    // The card is as tall as its rows: 4 rows of 67 points make 268.
    EXPECT_EQ(table.frame().height(), 4 * 67);
    EXPECT_EQ(table.frame().x(), 16);
    EXPECT_EQ(table.frame().y(), 76);
    EXPECT_TRUE(!emptyView(*screen) || emptyView(*screen)->isHidden());
}

// Nothing arrived, so the table shrinks to height 0, the empty-list view takes its place and the
// next request would again be for page 1.
TEST_F(TutorialList, AnEmptyFirstReplyShowsTheEmptyListView)
{
    server.reply("POST", "/app/useTutorial/find", listReply(core::Json::array()));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    auto& table = tableOf(*screen);
    EXPECT_EQ(table.frame().height(), 0);
    EXPECT_TRUE(footer(table).isHidden());
    ASSERT_TRUE(emptyView(*screen));
    EXPECT_FALSE(emptyView(*screen)->isHidden());
    EXPECT_TRUE(driver.shows("空空如也"));
    EXPECT_EQ(screen->testView().page, 1);
}

TEST_F(TutorialList, ALongListScrollsInsideItsCard)
{
    server.reply("POST", "/app/useTutorial/find", listReply(items(1, 20)));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    auto& table = tableOf(*screen);
    // Twenty rows of 67 points would need 1340, so the card has to stop at the screen's bottom and
    // scroll its rows inside.
    EXPECT_LE(table.frame().maxY(), ui::Screen::main().height);
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 19)); // scrolled into view and tapped
    app.settle();
    auto* detail = dynamic_cast<FNToturialDetailController*>(top());
    ASSERT_NE(detail, nullptr);
    // Rows count from 0 and ids from 1, so row 19 is t20.
    EXPECT_EQ(detail->model.itemId, "t20");
    // Lets the detail's own request finish before the test ends.
    waitForReplies();
}

// The page stays at 2 after the refusal, so another try asks for the same page and no rows are
// skipped. The footer must also leave its refreshing state, or it would go on showing a load that
// is over.
TEST_F(TutorialList, ARefusedPageKeepsTheRowsAndSaysWhy)
{
    server.replyOnce("POST", "/app/useTutorial/find", devserver::Reply::json(listReply(items(1, 20))));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    server.reply("POST", "/app/useTutorial/find", statusReply(500, "服务异常"));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务异常"));
    EXPECT_EQ(screen->testView().ArrList.size(), 20u);
    EXPECT_EQ(screen->testView().page, 2);
    EXPECT_FALSE(footer(tableOf(*screen)).isRefreshing());
}

// Row 1 is the second row, t2. Its name and id are handed to the detail, which shows the name as
// its title before the reply is in and fetches the text by id.
TEST_F(TutorialList, ARowOpensItsTextWithTheServersHTML)
{
    server.reply("POST", "/app/useTutorial/find", listReply(items(1, 3)));
    const std::string html = page("绑定说明", "<p>第一步：打开设备页</p>");
    server.reply("POST", "/app/useTutorial/findOne", okReply({ { "id", "t2" }, { "content", html } }));
    auto screen = open<FNUseTutorialVC>();
    waitForReplies();
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 1));
    app.settle();
    auto* detail = dynamic_cast<FNToturialDetailController*>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->type, 1);
    EXPECT_EQ(detail->title(), "教程2");
    waitForReplies();
    EXPECT_EQ(bodies("/app/useTutorial/findOne"), (std::vector<core::Json> { { { "id", "t2" } } }));
    ASSERT_TRUE(webOf(*detail));
    EXPECT_EQ(webOf(*detail)->html(), html);
    app.advance(0.5);
    EXPECT_EQ(webOf(*detail)->title(), "绑定说明");
    // The loaded page has a title of its own, but the row's name stays in the bar.
    EXPECT_EQ(detail->title(), "教程2");
    EXPECT_TRUE(driver.shows("第一步：打开设备页"));
    // The frame starts at x 17 and y 79, and is 341 wide, which leaves 17 points on both sides.
    EXPECT_EQ(webOf(*detail)->frame(), ui::Rect(17, 20 + 44 + 15, 375 - 34, 667));
}

// The detail runs two scripts after the load, text colour and then font size. Unlike the agreement
// page it sets no background.
TEST_F(TutorialList, TheDetailRecoloursAndEnlargesTheText)
{
    struct Case {
        ui::UserInterfaceStyle style;
        const char* colour;
    } cases[] = { { ui::UserInterfaceStyle::Light, "'#666666'" }, { ui::UserInterfaceStyle::Dark, "'#FFFFFF'" } };
    server.reply("POST", "/app/serveExplain/findOne", okReply({ { "content", "<p>说明</p>" } }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        ui::Application::shared().setSystemUserInterfaceStyle(c.style);
        // The callback fills in what a tapped row would otherwise hand over. Type 2 selects the
        // service text, type 1 the tutorial text.
        auto detail = open<FNToturialDetailController>([](FNToturialDetailController& d) {
            d.type = 2;
            d.model.itemId = "s1";
            d.model.name = "服务";
        });
        waitForReplies();
        app.advance(0.5);
        ASSERT_TRUE(webOf(*detail));
        EXPECT_EQ(webOf(*detail)->evaluatedScripts(),
            (std::vector<std::string> { std::string("document.getElementsByTagName('body')[0].style.webkitTextFillColor=") + c.colour,
                "document.getElementsByTagName('body')[0].style.fontSize='30px';" }));
    }
    // TutorialList has no TearDown that resets the shared style, so it is put back here for the
    // tests that follow.
    ui::Application::shared().setSystemUserInterfaceStyle(ui::UserInterfaceStyle::Light);
    // Two rounds, one request each: the detail asks the server anew every time it is opened.
    EXPECT_EQ(server.requests("/app/serveExplain/findOne").size(), 2u);
}

// An empty id stops the request before it is sent: the count covers all paths, not just the
// detail's. The title still comes from the name.
TEST_F(TutorialList, ADetailWithoutAnIdAsksNothing)
{
    auto detail = open<FNToturialDetailController>([](FNToturialDetailController& d) {
        d.type = 1;
        d.model.name = "空";
    });
    waitForReplies();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(detail->title(), "空");
    EXPECT_FALSE(webOf(*detail));
}

// The server's message is shown as a toast, and no web view is built without content.
TEST_F(TutorialList, AFailedDetailStaysBlankAndSaysWhy)
{
    server.reply("POST", "/app/useTutorial/findOne", statusReply(404, "教程已下架"));
    auto detail = open<FNToturialDetailController>([](FNToturialDetailController& d) {
        d.type = 1;
        d.model.itemId = "t9";
    });
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("教程已下架"));
    EXPECT_FALSE(webOf(*detail));
}

// This list has no paging: it sends an empty object, and load-more fetches everything again. The
// rows go from 12 to 5 to 0, where appending would have given 17. The footer follows the same rule
// as for tutorials: 12 rows keep it, 5 end and hide it.
TEST_F(TutorialList, ServiceDescriptionsReplaceTheirRowsOnEveryReply)
{
    server.replyOnce("POST", "/app/serveExplain/find", devserver::Reply::json(listReply(items(1, 12))));
    auto screen = open<FNServiceDescriptionVC>();
    waitForReplies();
    EXPECT_EQ(screen->title(), "服务说明");
    EXPECT_EQ(bodies("/app/serveExplain/find"), (std::vector<core::Json> { core::Json::object() }));
    auto& table = tableOf(*screen);
    ASSERT_EQ(screen->testView().ArrList.size(), 12u);
    EXPECT_FALSE(footer(table).isHidden());
    EXPECT_NE(footer(table).state(), refresh::State::NoMoreData);
    // The layout pass creates the visible cells, so that the lookup on the next line has one to
    // return.
    table.layoutIfNeeded();
    auto* cell = dynamic_cast<FNTutorialCell*>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->iconImg->image()->name(), "ziyuan");

    // Load-more asks for the whole list again and replaces the rows.
    server.replyOnce("POST", "/app/serveExplain/find", devserver::Reply::json(listReply(items(1, 5))));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    EXPECT_EQ(screen->testView().ArrList.size(), 5u);
    EXPECT_EQ(footer(table).state(), refresh::State::NoMoreData);
    EXPECT_TRUE(footer(table).isHidden());

    server.replyOnce("POST", "/app/serveExplain/find", devserver::Reply::json(listReply(core::Json::array())));
    // Pull-down with an empty reply clears the five rows and brings up the empty-list view.
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_TRUE(screen->testView().ArrList.empty());
    EXPECT_TRUE(driver.shows("空空如也"));
    EXPECT_EQ(server.requests("/app/serveExplain/find").size(), 3u);
}

// The service list opens the same detail screen with type 2, which makes it ask the service path
// with the id of the tapped row.
TEST_F(TutorialList, AServiceRowOpensTheServiceText)
{
    server.reply("POST", "/app/serveExplain/find", listReply(items(1, 2)));
    server.reply("POST", "/app/serveExplain/findOne", okReply({ { "content", "<p>服务正文</p>" } }));
    auto screen = open<FNServiceDescriptionVC>();
    waitForReplies();
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 0));
    app.settle();
    auto* detail = dynamic_cast<FNToturialDetailController*>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->type, 2);
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveExplain/findOne"), (std::vector<core::Json> { { { "id", "t1" } } }));
    ASSERT_TRUE(webOf(*detail));
    // A bare fragment reaches the web view unchanged, without being wrapped in a full page.
    EXPECT_EQ(webOf(*detail)->html(), "<p>服务正文</p>");
}

}
