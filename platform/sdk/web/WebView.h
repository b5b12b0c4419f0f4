#pragma once

#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/render/DrawnView.h"
#include "platform/render/PageLayout.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebView;

enum class SelectionGranularity { Dynamic,
    Character };

// Scripts and message handlers a page gets from the app. The app adds none; a fresh controller
// is what a screen hands its configuration.
class UserContentController {
public:
    static std::shared_ptr<UserContentController> create() { return std::make_shared<UserContentController>(); }
    std::vector<std::string> userScripts;
    std::vector<std::string> scriptMessageHandlerNames;
};

struct WebViewConfiguration {
    SelectionGranularity selectionGranularity = SelectionGranularity::Dynamic;
    bool allowsInlineMediaPlayback = false;
    std::shared_ptr<UserContentController> userContentController = UserContentController::create();
};

// One navigation of a web view, as its delegate is told about it.
struct Navigation {
    uint64_t identifier = 0;
    std::string url;
};

class NavigationDelegate : public ui::DelegateProtocol {
public:
    virtual void didStartProvisionalNavigation(WebView&, const Navigation&) { }
    virtual void didCommitNavigation(WebView&, const Navigation&) { }
    virtual void didFinishNavigation(WebView&, const Navigation&) { }
    // A navigation that did not finish: superseded by another load ("cancelled") or stopped.
    virtual void didFailNavigation(WebView&, const Navigation&, const std::string& /*error*/) { }
};

class UIDelegate : public ui::DelegateProtocol {
public:
    virtual void webViewDidClose(WebView&) { }
};

// A link of the current page.
struct Link {
    std::string href;
    std::string text;
};

// The web view stand-in. It keeps what a real web view was given and what it reports, without
// rendering and without a script engine:
//   - the HTML text (or the address) of each load, the base address, the page's title (its
//     <title> element) and the page's readable text (tags dropped), which the screen dump and
//     the driver see as the view's texts;
//   - the load on the clock: the navigation starts on the next turn of the main loop (progress
//     0.1), commits StepDuration later (title set, progress 0.5) and finishes StepDuration after
//     that (progress 1, then didFinishNavigation); a new load supersedes the one under way;
//   - the back-forward list: loads and followed links push entries, goBack/goForward move
//     through them and load the entry again;
//   - scripts given to evaluateJavaScript, in order. There is no script engine (the page's own
//     scripts never run); the one kind of script it carries out sets a style property of the
//     page's body to a quoted value ("document.body.style.backgroundColor='#FFFFFF'", also through
//     "document.getElementsByTagName('body')[0]"): the page is laid out again with it, a body
//     background fills the whole view as a web view's canvas takes it, and webkitTextFillColor
//     paints all of the page's text. Any other script's completion gets a null result and the
//     error kNoScriptEngine.
// Observers of "estimatedProgress", "title", "loading", "URL", "canGoBack" and "canGoForward"
// are called after each change of that value.
// The page drawn inside a web view: as tall as the laid-out page, scrolled by the web view. A tap
// on a link follows it through the web view.
class PageView : public ui::View, public render::DrawnView {
public:
    explicit PageView(WebView& owner);
    PageLayout* layout() const { return m_layout.get(); }
    void setLayout(std::shared_ptr<PageLayout> layout) { m_layout = std::move(layout); }
    void touchesEnded(const ui::Touch& touch) override;
    void touchesBegan(const ui::Touch&) override { }
    bool dumpsSubviews() const override { return false; }
    // Only the part on screen is drawn: a long page costs what shows of it.
    void drawContent(render::Canvas& canvas, const ui::Rect& bounds) const override;

private:
    WebView& m_owner;
    std::shared_ptr<PageLayout> m_layout;
};

class WebView : public ui::ScrollView {
public:
    static constexpr double StepDuration = 0.1;
    static constexpr const char* BlankURL = "about:blank";
    static constexpr const char* kNoScriptEngine = "no script engine";

    using ScriptCompletion = std::function<void(const core::Json& result, const std::string& error)>;
    using Observer = std::function<void(WebView& webView, const std::string& keyPath)>;

    static std::shared_ptr<WebView> create(ui::Rect frame, WebViewConfiguration configuration = {});
    WebView(ui::Rect frame, WebViewConfiguration configuration);
    ~WebView() override;

    const WebViewConfiguration& configuration() const { return m_configuration; }
    void setNavigationDelegate(NavigationDelegate* delegate) { m_navigationDelegate = delegate; }
    NavigationDelegate* navigationDelegate() const { return m_navigationDelegate.get(); }
    void setUIDelegate(UIDelegate* delegate) { m_uiDelegate = delegate; }
    UIDelegate* uiDelegate() const { return m_uiDelegate.get(); }

    // --- Loading. Each returns the navigation's identifier.
    // An HTML text; the page's address is `baseURL`, or about:blank when it is empty.
    uint64_t loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // An address. There is no network here: the page is empty (no title, no text).
    uint64_t loadRequest(const std::string& url);
    // Stops the load under way (its delegate hears didFailNavigation "stopped").
    void stopLoading();

    // --- What the current page holds
    const std::string& html() const { return m_html; }
    const std::string& baseURL() const { return m_baseURL; }
    const std::string& URL() const { return m_url; }
    const std::string& title() const { return m_title; }
    double estimatedProgress() const { return m_progress; }
    bool isLoading() const { return m_loading; }
    // The page's readable text, one entry per line (block elements and <br> break lines).
    std::vector<std::string> textLines() const;
    // The page's links (<a href>), in document order.
    std::vector<Link> links() const;
    // A user following a link of the page, found by its text or its href. Links with an address
    // of their own (a scheme such as https:) navigate; others (relative addresses on a page
    // without a base, "javascript:" links) go nowhere. False when nothing was followed.
    bool followLink(const std::string& textOrHref);

    // --- History
    bool canGoBack() const { return m_current > 0; }
    bool canGoForward() const { return m_current + 1 < m_history.size(); }
    size_t backListCount() const { return canGoBack() ? m_current : 0; }
    size_t forwardListCount() const { return canGoForward() ? m_history.size() - m_current - 1 : 0; }
    void goBack();
    void goForward();

    // --- Scripts
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});
    // Every script evaluated since the view was made, in order.
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }

    // --- Observation
    uint64_t addObserver(const std::string& keyPath, Observer observer);
    void removeObserver(uint64_t id);
    size_t observerCount(const std::string& keyPath) const;

    // Pulls HTML apart the way the stand-in reads pages (exposed for tests of pages).
    static std::string titleOfHTML(const std::string& html);
    static std::vector<std::string> textOfHTML(const std::string& html);

    void describe(ui::ViewDescription& d) const override;
    bool dumpsSubviews() const override { return false; }
    std::vector<std::string> shownTexts() const override { return textLines(); }
    std::optional<ui::Point> pointShowing(const std::string& text) const override;
    // Lays the page out at its viewport's width (viewportWidthOfHTML) and scales it to the view's
    // width; the content size follows the scaled page's height.
    void layoutSubviews() override;
    // The width in CSS pixels a page is laid out at in a view `viewWidth` points wide, as a phone's
    // web view takes it from the page's <meta name="viewport">: its width ("device-width": the
    // view's; a number: that many pixels, 1 to 10000), else the view's width over its
    // initial-scale, else kDefaultViewportWidth (a page without one, or without either value).
    static constexpr double kDefaultViewportWidth = 980;
    static double viewportWidthOfHTML(const std::string& html, double viewWidth);
    // The drawn page (null until a page with HTML has been committed).
    PageView* pageView() const { return m_page.get(); }
    // A link of the page was tapped: followed as followLink would.
    void tappedLink(const std::string& href);

private:
    struct Entry {
        bool isHTML = false;
        std::string html;
        std::string baseURL;
        std::string url;
    };
    // `target`: the history entry being revisited; none for a new entry.
    uint64_t startLoad(Entry entry, std::optional<size_t> target);
    void cancelLoad(const std::string& error);
    void setProgress(double progress);
    void setLoading(bool loading);
    void notify(const std::string& keyPath);
    // Makes the page view for the committed HTML (or drops it).
    void showPage();

    WebViewConfiguration m_configuration;
    std::shared_ptr<PageView> m_page;
    ui::DelegateRef<NavigationDelegate> m_navigationDelegate;
    ui::DelegateRef<UIDelegate> m_uiDelegate;

    std::vector<Entry> m_history;
    size_t m_current = 0;
    std::string m_html;
    std::string m_baseURL;
    std::string m_url;
    std::string m_title;
    double m_progress = 0;
    bool m_loading = false;

    uint64_t m_generation = 0;
    uint64_t m_nextNavigation = 1;
    Navigation m_pending; // the navigation under way (identifier 0: none)
    std::vector<core::RunLoop::TaskId> m_tasks;

    std::vector<std::string> m_scripts;
    // Style properties the app's scripts set on the page's body (CSS name, value), in order.
    std::vector<std::pair<std::string, std::string>> m_bodyStyle;
    // The width the page was last laid out at; the page is laid out again only when the width
    // changes or the page asks (a picture arrived).
    double m_laidOutWidth = -1;
    bool m_pageChanged = true;
    std::string styledHtml() const;
    struct ObserverEntry {
        uint64_t id;
        std::string keyPath;
        Observer observer;
    };
    std::vector<ObserverEntry> m_observers;
    uint64_t m_nextObserver = 1;
};

}
