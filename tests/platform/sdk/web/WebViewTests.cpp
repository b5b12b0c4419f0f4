// The web view stand-in: what it keeps of a load, the load's steps on the clock, the page's
// title, text and links, the history, scripts and observation.
#include "platform/sdk/web/WebView.h"

#include "TestClock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Writes the navigation callbacks into one flat list, so a single comparison checks which came, in
// what order and for which address. The finish entry adds the title as it reads at that moment,
// which shows that the title is in place before the delegate is told.
class Recorder : public web::NavigationDelegate {
public:
    std::vector<std::string> events;
    void didStartProvisionalNavigation(web::WebView&, const web::Navigation& n) override { events.push_back("start " + n.url); }
    void didCommitNavigation(web::WebView&, const web::Navigation& n) override { events.push_back("commit " + n.url); }
    void didFinishNavigation(web::WebView& v, const web::Navigation& n) override
    {
        events.push_back("finish " + n.url + " title=" + v.title());
    }
    void didFailNavigation(web::WebView&, const web::Navigation& n, const std::string& error) override
    {
        events.push_back("fail " + n.url + " " + error);
    }
};

class WebViewTest : public ::testing::Test {
protected:
    // Declared first, so the clock is there before the view is created and outlives it.
    testing_support::VirtualTime time;
    std::shared_ptr<web::WebView> view = web::WebView::create({ 0, 0, 375, 600 });
    Recorder recorder;
    void SetUp() override { view->setNavigationDelegate(&recorder); }
    // One step of a load (with room for the clock's rounding), and a whole load.
    void step() { time.advance(web::WebView::StepDuration + 0.001); }
    // Start comes as soon as the loop turns, commit one step later and finish after two, so three
    // steps cover a whole load with room to spare.
    void finishLoad() { time.advance(3 * web::WebView::StepDuration); }
};

TEST_F(WebViewTest, AnHTMLLoadStepsThroughItsProgressAndKeepsWhatItWasGiven)
{
    std::vector<double> progress;
    // Added before the load, so the first value it sees is the one set at the start: 0.1 at the
    // start, 0.5 at the commit, 1.0 at the finish.
    view->addObserver("estimatedProgress", [&](web::WebView& v, const std::string&) { progress.push_back(v.estimatedProgress()); });
    const std::string html = "<html><head><title> 用户 &amp; 协议 </title></head><body><p>第一条</p></body></html>";
    view->loadHTMLString(html, "");
    EXPECT_TRUE(recorder.events.empty()); // nothing happens before the loop turns

    // Runs what is already due without moving the clock, which takes the load to its start and no
    // further.
    time.advance(0);
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->title(), "");
    step();
    EXPECT_EQ(view->html(), html);
    EXPECT_EQ(view->URL(), "about:blank");
    // The title is trimmed and its entities are decoded, while `html` above keeps the text exactly
    // as given.
    EXPECT_EQ(view->title(), "用户 & 协议");
    step();

    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(progress, (std::vector<double> { 0.1, 0.5, 1.0 }));
    EXPECT_EQ(recorder.events,
        (std::vector<std::string> { "start about:blank", "commit about:blank", "finish about:blank title=用户 & 协议" }));
}

TEST_F(WebViewTest, ANewLoadSupersedesTheOneUnderWay)
{
    view->loadHTMLString("<title>A</title>");
    // Lets the first load start but not commit. That is why it is reported as cancelled, and its
    // failure comes before the second load's start.
    time.advance(0);
    view->loadHTMLString("<title>B</title>", "https://pages.example/b");
    finishLoad();
    EXPECT_EQ(view->title(), "B");
    EXPECT_EQ(view->URL(), "https://pages.example/b");
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "start about:blank", "fail about:blank cancelled", "start https://pages.example/b", "commit https://pages.example/b", "finish https://pages.example/b title=B" }));
    EXPECT_FALSE(view->canGoBack()); // the first page never committed
}

TEST(WebViewText, PagesReadAsTheirVisibleTextLineByLine)
{
    // Paragraphs and br tags end a line, and runs of white space become one space. Head, script
    // and comment text is left out, and a ">" inside a quoted attribute does not close the tag. An
    // unknown entity stays as written. A decoded "<b>" stays as text, so entities must be decoded
    // after the tags are taken out, not before.
    struct Case {
        const char* html;
        std::vector<std::string> lines;
    } cases[] = {
        { "<p>第一条</p><p>第二条</p>", { "第一条", "第二条" } },
        { "a<br>b<br/>c", { "a", "b", "c" } },
        { "<div>  several \n  spaces\there </div>", { "several spaces here" } },
        { "<head><title>T</title><style>p{color:red}</style></head><script>var x = '<p>no</p>';</script><p>yes</p>", { "yes" } },
        { "<p>&lt;b&gt; &#20013;&#x6587; &quot;q&quot; &unknown; 1 < 2</p>", { "<b> 中文 \"q\" &unknown; 1 < 2" } },
        { "<!-- <p>hidden</p> --><p>shown</p>", { "shown" } },
        { "<p><span style=\"a>b\">inline</span> text</p>", { "inline text" } },
        { "", {} },
        { "<p>unclosed", { "unclosed" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(web::WebView::textOfHTML(c.html), c.lines);
    }
    // Tag names match in either case, but as whole names: "titlex" on the next line is no title.
    EXPECT_EQ(web::WebView::titleOfHTML("<TITLE>\n Big\tTitle </TITLE>"), "Big Title");
    EXPECT_EQ(web::WebView::titleOfHTML("<titlex>no</titlex>"), "");
    EXPECT_EQ(web::WebView::titleOfHTML("<title>never closed"), "never closed");
}

TEST_F(WebViewTest, FollowedLinksMakeHistoryThatBackAndForwardWalk)
{
    view->loadHTMLString("<a href=\"https://pages.example/two?a=1&amp;b=2\">下一页</a> <a href=\"rel.html\">相对</a>"
                         " <a href='javascript:void(0)'>脚本</a>");
    finishLoad();
    ASSERT_EQ(view->links().size(), 3u);
    // The address is kept with its entity decoded, so "&amp;" becomes "&".
    EXPECT_EQ(view->links()[0].href, "https://pages.example/two?a=1&b=2");
    EXPECT_FALSE(view->followLink("相对")); // no base address to resolve it against
    EXPECT_FALSE(view->followLink("脚本")); // no script engine
    EXPECT_FALSE(view->followLink("missing"));
    std::vector<std::string> back;
    // Added after the first load, so the list starts with the second page's commit.
    view->addObserver("canGoBack", [&](web::WebView& v, const std::string&) { back.push_back(v.canGoBack() ? "yes" : "no"); });

    ASSERT_TRUE(view->followLink("下一页"));
    EXPECT_FALSE(view->canGoBack()); // not before the new page commits
    finishLoad();
    EXPECT_TRUE(view->canGoBack());
    EXPECT_EQ(view->URL(), "https://pages.example/two?a=1&b=2");
    EXPECT_TRUE(view->html().empty()); // an address load has no page text here

    view->goBack();
    finishLoad();
    EXPECT_EQ(view->URL(), "about:blank");
    // Going back restores the page's content along with its address, so its links are there again.
    EXPECT_EQ(view->links().size(), 3u);
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    view->goForward();
    finishLoad();
    EXPECT_EQ(view->URL(), "https://pages.example/two?a=1&b=2");
    EXPECT_EQ(view->forwardListCount(), 0u);
    // Going forward moves along the list and adds no entry: one page behind, none ahead.
    EXPECT_EQ(view->backListCount(), 1u);

    // A new page from the middle of the history drops what lay ahead.
    view->goBack();
    finishLoad();
    view->loadHTMLString("<p>new</p>");
    finishLoad();
    EXPECT_FALSE(view->canGoForward());
    // The new page was loaded from the first entry and took the place of the second, so one page
    // lies behind it.
    EXPECT_EQ(view->backListCount(), 1u);
    // In order: the followed link, back, forward, back again, and the new page.
    EXPECT_EQ(back, (std::vector<std::string> { "yes", "no", "yes", "no", "yes" }));
}

TEST_F(WebViewTest, ScriptsAreKeptNotRunAndObserversCanLeave)
{
    view->loadHTMLString("<body><script>document.title='changed'</script><title>kept</title></body>");
    finishLoad();
    // The assignment in the script is not carried out, and a title element counts even inside the
    // body.
    EXPECT_EQ(view->title(), "kept");

    std::string error = "not called";
    // Starts as a number, and the error as a text, so the checks below fail unless the callback
    // has replaced both.
    core::Json result = 1;
    view->evaluateJavaScript("document.title='changed';", [&](const core::Json& r, const std::string& e) {
        result = r;
        error = e;
    });
    // The completion may be left out; the script is still recorded.
    view->evaluateJavaScript("second()");
    // The answer comes with a turn of the loop, not inside the call.
    time.advance(0);
    EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string> { "document.title='changed';", "second()" }));
    EXPECT_TRUE(result.is_null());
    EXPECT_EQ(error, web::WebView::kNoScriptEngine);
    EXPECT_EQ(view->title(), "kept");

    int calls = 0;
    uint64_t id = view->addObserver("title", [&](web::WebView&, const std::string&) { ++calls; });
    EXPECT_EQ(view->observerCount("title"), 1u);
    view->loadHTMLString("<title>other</title>");
    finishLoad();
    view->removeObserver(id);
    EXPECT_EQ(view->observerCount("title"), 0u);
    view->loadHTMLString("<title>third</title>");
    finishLoad();
    // One load with the observer in place and one after its removal; a call from the second would
    // make this 2.
    EXPECT_EQ(calls, 1);
}

// The app colours its pages by setting the body's style: the one kind of script carried out. A
// body background fills the whole view, as the page's canvas; a value that is not a plain
// colour or length is refused, so a script cannot add rules of its own.
TEST_F(WebViewTest, ABodyStyleScriptColoursThePageAndOthersAreRefused)
{
    view->loadHTMLString("<html><head><style>body{color:#1D253D}</style></head><body><p>短页</p></body></html>");
    finishLoad();
    struct Case {
        const char* script;
        bool carried;
    };
    // The third script tries to close the rule and open another from inside a quoted value. The
    // fourth names its colour without quotes, so it is an expression and not a plain value. Both
    // get the same answer as a script that is no style setting at all.
    const Case cases[] = {
        { "document.body.style.backgroundColor=\"#0B152C\"", true },
        { "document.getElementsByTagName('body')[0].style.webkitTextFillColor='#FFFFFF'", true },
        { "document.body.style.backgroundColor='red;}p{display:none'", false },
        { "document.body.style.color=red", false },
        { "window.location='https://example.com'", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::string error = "not called";
        view->evaluateJavaScript(c.script, [&](const core::Json&, const std::string& e) { error = e; });
        time.advance(0);
        EXPECT_EQ(error, c.carried ? "" : web::WebView::kNoScriptEngine);
    }
    // The first case set this colour. The third also aimed at the background, so finding the first
    // value shows that a refused script changes nothing.
    ASSERT_TRUE(view->backgroundColor());
    EXPECT_EQ(view->backgroundColor()->hexText(), "#0B152C") << "the canvas takes the body's background";
}

TEST_F(WebViewTest, AViewReleasedMidLoadLeavesNothingBehind)
{
    view->loadHTMLString("<p>x</p>");
    // Brings the load to its start, with the commit and the finish still waiting on the clock.
    time.advance(0);
    view.reset();
    finishLoad(); // the pending steps find no view and do nothing
    // Releasing the view ends the load silently: no commit, no finish and no failure is reported.
    EXPECT_EQ(recorder.events, (std::vector<std::string> { "start about:blank" }));
}

TEST_F(WebViewTest, TheDumpAndTheDriverSeeThePageText)
{
    view->loadHTMLString("<title>T</title><p>第一条</p><p>第二条</p>");
    finishLoad();
    EXPECT_EQ(view->shownTexts(), (std::vector<std::string> { "第一条", "第二条" }));
    ui::ViewDescription d;
    view->describe(d);
    std::string line;
    // Joined into one string, so the checks do not depend on the order of the parts.
    for (const auto& part : d.parts())
        line += part + " ";
    EXPECT_NE(line.find("title=\"T\""), std::string::npos) << line;
    // The line break between the paragraphs is written as a backslash and an n, which keeps the
    // dump of a view on one line.
    EXPECT_NE(line.find("text=\"第一条\\n第二条\""), std::string::npos) << line;
    EXPECT_NE(line.find("progress=1"), std::string::npos) << line;
}

}
