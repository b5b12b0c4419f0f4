/*
 * Shows HTML in a scroll view and plays out page loads as timed steps on the main run loop. A load
 * passes through start, commit and finish; history, address and title change only at commit, and a
 * generation number makes the steps of a replaced load do nothing. Committed HTML goes through
 * styledHtml into a PageLayout, which PageView draws and layoutSubviews scales to the view. Title,
 * links and text lines are scanned from HTML text by small helpers that put up with broken markup.
 * Scripts are not run, but an assignment to a body style is recognised and applied as CSS.
 */
#include "platform/sdk/web/WebView.h"

#include "platform/core/Strings.h"
#include "platform/core/Text.h"
#include "platform/ui/TextMetrics.h"

#include <cairo.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

namespace web {

namespace {

    // Position of `needle` in `text` from `from`, ignoring ASCII case; npos when absent.
    size_t findNoCase(const std::string& text, std::string_view needle, size_t from)
    {
        // A start at or past the end is answered here, so the iterator below never leaves the
        // string and callers may pass the position where a scan stopped.
        if (needle.empty() || from >= text.size())
            return std::string::npos;
        auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(), needle.end(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
        return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
    }

    // The end of a tag that starts at `open` ('<'): the position after its '>', quotes respected.
    size_t tagEnd(const std::string& html, size_t open)
    {
        // Holds the open quote character, or 0 outside quotes. A '>' inside a quoted value, as in
        // title="a>b", does not end the tag.
        char quote = 0;
        for (size_t i = open + 1; i < html.size(); ++i) {
            char c = html[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i + 1;
            }
        }
        // An unclosed tag runs to the end of the text, so a caller that goes on from the result
        // always moves forward.
        return html.size();
    }

    struct Tag {
        std::string name; // lower case, without "/"
        bool closing = false;
        std::string source; // the whole tag text
    };

    // Expects `end` from tagEnd. The name stops at the first character that is not a letter, a
    // digit or '-', so "br/" gives "br", and a tag that starts with '!' gets an empty name.
    Tag readTag(const std::string& html, size_t open, size_t end)
    {
        Tag tag;
        tag.source = html.substr(open, end - open);
        size_t i = open + 1;
        if (i < end && html[i] == '/') {
            tag.closing = true;
            ++i;
        }
        size_t start = i;
        while (i < end && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-'))
            ++i;
        tag.name = core::lower(std::string_view(html).substr(start, i - start));
        return tag;
    }

    // The value of an attribute of a tag's text ("" when absent).
    std::string attributeOf(const std::string& tagSource, std::string_view name)
    {
        // The search runs on the lowered copy and the value is cut from the original, so the value
        // keeps its case. Offsets are shared by both strings, so lowering must keep the byte
        // count, and `name` must come in lower case.
        std::string lowered = core::lower(tagSource);
        size_t at = 0;
        while ((at = lowered.find(name, at)) != std::string::npos) {
            // White space must come before the name, so that "href" is not found inside
            // "data-href".
            bool startsWord = at > 0 && (std::isspace(static_cast<unsigned char>(lowered[at - 1])));
            size_t i = at + name.size();
            while (i < lowered.size() && std::isspace(static_cast<unsigned char>(lowered[i])))
                ++i;
            if (!startsWord || i >= lowered.size() || lowered[i] != '=') {
                at += name.size();
                continue;
            }
            ++i;
            while (i < tagSource.size() && std::isspace(static_cast<unsigned char>(tagSource[i])))
                ++i;
            if (i >= tagSource.size())
                return {};
            char quote = tagSource[i];
            if (quote == '"' || quote == '\'') {
                // With no closing quote, the value is the rest of the tag's text.
                size_t close = tagSource.find(quote, i + 1);
                return tagSource.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            }
            size_t stop = i;
            while (stop < tagSource.size() && !std::isspace(static_cast<unsigned char>(tagSource[stop])) && tagSource[stop] != '>')
                ++stop;
            return tagSource.substr(i, stop - i);
        }
        return {};
    }

    // Decodes one character reference at `at` ('&'); appends its text and returns the position after
    // it, or appends "&" and returns at + 1 when it is none.
    size_t decodeEntity(const std::string& html, size_t at, std::string& out)
    {
        // A name may have at most nine bytes, enough for "#x10FFFF". When the next ';' is further
        // away, the '&' is ordinary text.
        size_t semi = html.find(';', at);
        if (semi == std::string::npos || semi - at > 10) {
            out += '&';
            return at + 1;
        }
        std::string name = html.substr(at + 1, semi - at - 1);
        static const std::map<std::string, std::string> named {
            { "amp", "&" },
            { "lt", "<" },
            { "gt", ">" },
            { "quot", "\"" },
            { "apos", "'" },
            { "nbsp", " " },
            { "ldquo", "\u201C" },
            { "rdquo", "\u201D" },
            { "lsquo", "\u2018" },
            { "rsquo", "\u2019" },
            { "mdash", "\u2014" },
            { "ndash", "\u2013" },
            { "hellip", "\u2026" },
            { "middot", "\u00B7" },
            { "copy", "\u00A9" },
            { "reg", "\u00AE" },
            { "times", "\u00D7" },
        };
        // Names match in their exact case, so "&AMP;" stays as written.
        auto it = named.find(name);
        if (it != named.end()) {
            out += it->second;
            return semi + 1;
        }
        if (name.size() >= 2 && name[0] == '#') {
            unsigned long code = 0;
            bool ok = true;
            // "#x41" is read from its third character in base 16: 4 * 16 + 1 = 65, the letter A.
            // "#65" is read from its second character in base 10 and gives the same.
            bool hex = name[1] == 'x' || name[1] == 'X';
            size_t digits = hex ? 2 : 1;
            if (digits >= name.size())
                ok = false;
            for (size_t i = digits; ok && i < name.size(); ++i) {
                char c = name[i];
                int v = -1;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                if (v < 0) {
                    ok = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(v);
                // Tested after each digit, so a long number stops the loop well before `code`
                // could overflow.
                if (code > 0x10FFFF)
                    ok = false;
            }
            // Zero and the surrogate range are no characters of their own and cannot be encoded as
            // text; such a reference stays in the output as written.
            if (ok && code != 0 && !(code >= 0xD800 && code <= 0xDFFF)) {
                // A no-break space becomes a plain one here, so collapse can merge it with its
                // neighbours.
                out += code == 0xA0 ? std::string(" ") : core::text::encodeUtf8(static_cast<char32_t>(code));
                return semi + 1;
            }
        }
        out += '&';
        return at + 1;
    }

    // In flatten both the opening and the closing tag of these names break the line. The blank
    // lines this leaves are dropped by textOfHTML.
    bool isBlock(const std::string& name)
    {
        static const std::set<std::string> blocks { "p", "div", "br", "li", "ul", "ol", "h1", "h2", "h3", "h4", "h5", "h6", "tr",
            "table", "section", "article", "header", "footer", "blockquote", "pre", "hr", "dd", "dt", "dl", "nav", "aside",
            "main", "figure", "figcaption", "form", "body", "html", "td", "th" };
        return blocks.count(name) != 0;
    }

    // Elements whose content is not part of the page's readable text. The title is in the list
    // because titleOfHTML reads it separately.
    bool skipsContent(const std::string& name)
    {
        return name == "script" || name == "style" || name == "head" || name == "title" || name == "template" || name == "noscript";
    }

    // Readable text with '\n' where block elements break lines; raw whitespace collapses.
    std::string flatten(const std::string& html)
    {
        std::string out;
        size_t i = 0;
        while (i < html.size()) {
            char c = html[i];
            if (c == '<') {
                if (html.compare(i, 4, "<!--") == 0) {
                    // A comment may hold '>' and lone quotes, so it is passed over before tagEnd
                    // could misread it. An unclosed comment hides the rest of the page.
                    size_t close = html.find("-->", i + 4);
                    i = close == std::string::npos ? html.size() : close + 3;
                    continue;
                }
                // 0 stands for the end of the text. With the test below it keeps the '<' of "a <
                // b", or one at the very end, as text.
                size_t next = i + 1 < html.size() ? static_cast<unsigned char>(html[i + 1]) : 0;
                if (!(std::isalpha(static_cast<int>(next)) || next == '/' || next == '!' || next == '?')) {
                    out += '<'; // a bare "<" in the text
                    ++i;
                    continue;
                }
                size_t end = tagEnd(html, i);
                Tag tag = readTag(html, i, end);
                i = end;
                if (!tag.closing && skipsContent(tag.name)) {
                    // The content is jumped over unread, since a script may hold '<' and quotes
                    // that are not markup. With no closing tag, the rest of the text is dropped.
                    size_t close = findNoCase(html, "</" + tag.name, i);
                    i = close == std::string::npos ? html.size() : tagEnd(html, close);
                    continue;
                }
                if (isBlock(tag.name))
                    out += '\n';
                else if (tag.name == "td" || tag.name == "th")
                    out += ' ';
                continue;
            }
            if (c == '&') {
                i = decodeEntity(html, i, out);
                continue;
            }
            // Line breaks of the source turn into spaces, which leaves '\n' to the block tags;
            // textOfHTML relies on that when it splits the lines.
            out += (c == '\n' || c == '\r' || c == '\t' || c == '\f') ? ' ' : c;
            ++i;
        }
        return out;
    }

    // A run of spaces is only remembered, and written as one space once another character follows.
    // Leading and trailing spaces therefore vanish: "  a  b " becomes "a b".
    std::string collapse(const std::string& line)
    {
        std::string out;
        bool space = false;
        for (char c : line) {
            if (c == ' ') {
                space = !out.empty();
                continue;
            }
            if (space)
                out += ' ';
            space = false;
            out += c;
        }
        return out;
    }

    // True when a valid scheme stands before the first ':', as in "mailto:x". It is false for
    // "/a:b", because '/' cannot be part of a scheme, and for ":x", where the scheme is empty.
    bool hasScheme(const std::string& href)
    {
        size_t colon = href.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        for (size_t i = 0; i < colon; ++i) {
            char c = href[i];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
                return false;
        }
        return std::isalpha(static_cast<unsigned char>(href[0])) != 0;
    }

}

// The view must be owned by a shared_ptr: loads and observers use weak_from_this and
// shared_from_this, and the latter throws on a view that no shared_ptr owns.
std::shared_ptr<WebView> WebView::create(ui::Rect frame, WebViewConfiguration configuration)
{
    return std::make_shared<WebView>(frame, std::move(configuration));
}

WebView::WebView(ui::Rect frame, WebViewConfiguration configuration)
    : ui::ScrollView(frame)
    , m_configuration(std::move(configuration))
{
    if (!m_configuration.userContentController)
        m_configuration.userContentController = UserContentController::create();
    // As a phone's web view: the page starts below bars that cover the view's top.
    alwaysBounceVertical = true;
}

// MARK: The drawn page

PageView::PageView(WebView& owner)
    : m_owner(owner)
{
}

void PageView::drawContent(render::Canvas& canvas, const ui::Rect& bounds) const
{
    if (!m_layout)
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The clip comes back in the canvas's current coordinates, the same ones `bounds` uses. Their
    // overlap limits drawing to the part that can be seen, which matters for a page much taller
    // than the screen.
    cairo_clip_extents(canvas.context(), &x1, &y1, &x2, &y2);
    const double left = std::max(x1, bounds.minX()), top = std::max(y1, bounds.minY());
    const ui::Rect shown(left, top, std::min(x2, bounds.maxX()) - left, std::min(y2, bounds.maxY()) - top);
    if (!shown.isEmpty())
        m_layout->draw(canvas.context(), shown, [&canvas](const ui::ImagePtr& image, const ui::Rect& box) {
            canvas.drawImage(image, box, ui::ContentMode::ScaleToFill);
        });
}

void PageView::touchesEnded(const ui::Touch& touch)
{
    if (!m_layout)
        return;
    // The touch is looked up in this view's own coordinates, the space in which drawContent draws
    // the layout.
    const std::string href = m_layout->linkAt(touch.locationIn(*this));
    if (!href.empty())
        m_owner.tappedLink(href);
}

// Gives the width in CSS pixels at which the page is laid out. A usable width wins; without one,
// the view's width is divided by the initial scale, so 390 at a scale of 0.5 gives 780. With
// neither, the default width applies.
double WebView::viewportWidthOfHTML(const std::string& html, double viewWidth)
{
    // The first <meta name="viewport"> of the page.
    std::optional<std::string> content;
    for (size_t open = findNoCase(html, "<meta", 0); open != std::string::npos && !content; open = findNoCase(html, "<meta", open + 5)) {
        const size_t end = tagEnd(html, open);
        const Tag tag = readTag(html, open, end);
        // The tag name is compared again because the search also stops at longer names that merely
        // begin with "meta".
        if (tag.name == "meta" && core::lower(core::trim(attributeOf(tag.source, "name"))) == "viewport")
            content = attributeOf(tag.source, "content");
    }
    if (!content)
        return kDefaultViewportWidth;
    // "width=device-width, initial-scale=1": pairs parted by commas or semicolons.
    std::optional<double> width, scale;
    std::string_view rest(*content);
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of(",;");
        const std::string_view pair = rest.substr(0, cut);
        // The pair is taken off before anything can skip it, so the loop ends even when every pair
        // is malformed.
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string key = core::lower(core::trim(std::string(pair.substr(0, equals))));
        const std::string value = core::lower(core::trim(std::string(pair.substr(equals + 1))));
        char* stop = nullptr;
        const double number = std::strtod(value.c_str(), &stop);
        // The whole value must be a positive, finite number: "375" counts, while "375px" is
        // ignored and leaves the setting as it was.
        const bool isNumber = !value.empty() && stop && *stop == 0 && std::isfinite(number) && number > 0;
        if (key == "width") {
            if (value == "device-width")
                width = viewWidth;
            else if (isNumber)
                width = std::clamp(number, 1.0, 10000.0);
        } else if (key == "initial-scale" && isNumber) {
            scale = std::clamp(number, 0.1, 10.0);
        }
    }
    if (width)
        return *width;
    // The scale was clamped to at least 0.1, so the result is at most ten times the view's width.
    if (scale)
        return viewWidth / *scale;
    return kDefaultViewportWidth;
}

void WebView::layoutSubviews()
{
    ui::ScrollView::layoutSubviews();
    if (!m_page || !m_page->layout())
        return;
    const double width = bounds().width();
    if (width == m_laidOutWidth && !m_pageChanged)
        return; // the page keeps its layout while nothing changed
    m_laidOutWidth = width;
    // Cleared before the layout runs, so a change reported during it still asks for another pass.
    m_pageChanged = false;
    // As a phone's web view: the page is laid out at its viewport's width in CSS pixels and
    // scaled to the view's width.
    const double pageWidth = width > 0 ? viewportWidthOfHTML(m_html, width) : width;
    // Example: a view 390 wide with a page 780 wide gives a scale of 0.5, and a page 2000 CSS
    // pixels high then takes 1000 in the view. Frame and content size below both use the scaled
    // height.
    const double scale = width > 0 && pageWidth > 0 ? width / pageWidth : 1;
    const double height = m_page->layout()->layout(pageWidth);
    m_page->setTransform(ui::Transform::scale(scale, scale));
    m_page->setFrame(ui::Rect(0, 0, width, height * scale));
    m_page->setNeedsDisplay();
    setContentSize(ui::Size { width, height * scale });
}

// Gives the middle of the link that shows `text`, converted from the page's coordinates to this
// view's, or nothing when there is no page or no such link.
std::optional<ui::Point> WebView::pointShowing(const std::string& text) const
{
    if (!m_page || !m_page->layout())
        return std::nullopt;
    auto box = m_page->layout()->linkShowing(text);
    if (!box)
        return std::nullopt;
    return m_page->convertPointTo(ui::Point { box->midX(), box->midY() }, this);
}

// Builds a new layout from the current HTML and body styles and scrolls to the top. A caller that
// wants to keep the scroll position must save and restore it. Without a layout the page view is
// removed and the content size drops to zero.
void WebView::showPage()
{
    std::shared_ptr<PageLayout> layout = m_html.empty() ? nullptr : PageLayout::make(styledHtml(), m_baseURL);
    // The new page may come at an unchanged width, and layoutSubviews would then keep the old
    // result without this flag.
    m_pageChanged = true;
    if (!layout) {
        if (m_page)
            m_page->removeFromSuperview();
        m_page.reset();
        setContentSize(ui::Size {});
        return;
    }
    // The layout belongs to the page view, which this view holds. A strong pointer in the callback
    // would close a circle and keep all three alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    layout->changed = [weak] {
        if (auto self = weak.lock()) {
            static_cast<WebView&>(*self).m_pageChanged = true;
            self->setNeedsLayout(); // a picture arrived: the page is laid out again
        }
    };
    // The page view is kept from one page to the next; only its layout is exchanged.
    if (!m_page) {
        m_page = std::make_shared<PageView>(*this);
        m_page->setIdentifier("webPage");
        addSubview(m_page);
    }
    m_page->setLayout(std::move(layout));
    setContentOffset(ui::Point { 0, minimumOffsetY() });
    setNeedsLayout();
}

void WebView::tappedLink(const std::string& href)
{
    // The same rules as following it by its address: a page's own link with a scheme navigates.
    followLink(href);
}

WebView::~WebView()
{
    // The tasks are cancelled directly: cancelLoad may call shared_from_this, which throws once
    // the last owner is gone.
    for (auto task : m_tasks)
        core::RunLoop::main().cancel(task);
}

uint64_t WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    Entry entry;
    entry.isHTML = true;
    entry.html = html;
    entry.baseURL = baseURL;
    // Without a base address the page still gets an address, so history and URL observers have one
    // to work with.
    entry.url = baseURL.empty() ? BlankURL : baseURL;
    return startLoad(std::move(entry), std::nullopt);
}

uint64_t WebView::loadRequest(const std::string& url)
{
    Entry entry;
    entry.url = url;
    entry.baseURL = url;
    return startLoad(std::move(entry), std::nullopt);
}

void WebView::stopLoading()
{
    cancelLoad("stopped");
}

void WebView::goBack()
{
    if (!canGoBack())
        return;
    // The entry is copied and its index goes along as the target. m_current moves only at commit,
    // so a load stopped earlier leaves the place in the history as it was.
    startLoad(m_history[m_current - 1], m_current - 1);
}

void WebView::goForward()
{
    if (!canGoForward())
        return;
    startLoad(m_history[m_current + 1], m_current + 1);
}

// Replaces the current load and returns the new navigation's identifier. The first step is posted
// at once, commit follows StepDuration later, and finish another StepDuration after that. `target`
// is the history index for going back or forward; without it the entry is added to the history.
uint64_t WebView::startLoad(Entry entry, std::optional<size_t> target)
{
    // Runs before m_pending is overwritten, so the delegate hears of the failure with the old
    // navigation.
    cancelLoad("cancelled");
    uint64_t generation = ++m_generation;
    m_pending = Navigation { m_nextNavigation++, entry.url };
    std::weak_ptr<View> weak = weak_from_this();
    // Each step runs only while its load is still the current one; each schedules the next.
    auto step = [weak, generation](std::function<void(WebView&)> body) {
        return [weak, generation, body = std::move(body)] {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->m_generation != generation)
                return;
            body(*self);
        };
    };
    // The steps are built from last to first, because each one captures the step it will schedule.
    auto finish = step([](WebView& view) {
        Navigation finished = view.m_pending;
        // Cleared before the callbacks below, so that stopping the load from one of them does not
        // report a finished navigation as failed.
        view.m_pending = {};
        view.m_tasks.clear();
        view.setProgress(1.0);
        view.setLoading(false);
        if (auto* delegate = view.navigationDelegate())
            delegate->didFinishNavigation(view, finished);
    });
    auto commit = step([entry, target, finish](WebView& view) {
        if (target) {
            view.m_current = *target;
        } else {
            // A new page drops the entries ahead of the current one: with A, B, C and B current,
            // loading D leaves A, B, D and makes D current.
            if (!view.m_history.empty())
                view.m_history.resize(view.m_current + 1);
            view.m_history.push_back(entry);
            view.m_current = view.m_history.size() - 1;
        }
        // An entry loaded by address alone brings no HTML; showPage then removes the page view,
        // and the title becomes empty.
        view.m_html = entry.isHTML ? entry.html : std::string();
        view.m_baseURL = entry.baseURL;
        std::string oldTitle = view.m_title;
        bool urlChanged = view.m_url != entry.url;
        view.m_url = entry.url;
        view.m_title = titleOfHTML(view.m_html);
        view.showPage();
        view.setNeedsDisplay();
        // Scheduled before any observer or delegate is called, so that a callback which stops the
        // load finds this task in m_tasks and cancels it.
        view.m_tasks.push_back(core::RunLoop::main().postAfter(StepDuration, finish));
        // Address, title and page are all in place by now, so an observer of one sees the new
        // values of the others.
        if (urlChanged)
            view.notify("URL");
        if (view.m_title != oldTitle)
            view.notify("title");
        view.notify("canGoBack");
        view.notify("canGoForward");
        view.setProgress(0.5);
        if (auto* delegate = view.navigationDelegate())
            delegate->didCommitNavigation(view, view.m_pending);
    });
    // Even the first step is posted rather than run here, so the caller has the identifier before
    // the delegate hears that the navigation started.
    m_tasks.push_back(core::RunLoop::main().post(step([commit](WebView& view) {
        view.m_tasks.push_back(core::RunLoop::main().postAfter(StepDuration, commit));
        view.setLoading(true);
        view.setProgress(0.1);
        if (auto* delegate = view.navigationDelegate())
            delegate->didStartProvisionalNavigation(view, view.m_pending);
    })));
    return m_pending.identifier;
}

// Ends the pending load, if there is one, and reports it to the delegate with `error`. History and
// shown page stay as they are. Delegate and observers are called before this returns.
void WebView::cancelLoad(const std::string& error)
{
    for (auto task : m_tasks)
        core::RunLoop::main().cancel(task);
    m_tasks.clear();
    // Cancelling removes the known tasks; the new number also disarms a step that is already
    // running or is no longer in the list.
    ++m_generation;
    Navigation cancelled = m_pending;
    m_pending = {};
    // Identifier 0 marks that no navigation is pending, so there is nothing to report.
    if (cancelled.identifier == 0)
        return;
    // A callback may drop the last outside reference; this one keeps the view alive until the
    // method returns.
    auto keep = shared_from_this();
    if (m_loading)
        setLoading(false);
    if (auto* delegate = navigationDelegate())
        delegate->didFailNavigation(*this, cancelled, error);
}

void WebView::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    notify("estimatedProgress");
}

void WebView::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    notify("loading");
}

// Calls the observers of one key path in the order they were added. They are copied first, because
// an observer may add or remove observers and so change m_observers during the loop. One removed
// in the middle of a round is still called in that round.
void WebView::notify(const std::string& keyPath)
{
    std::vector<Observer> called;
    for (const auto& entry : m_observers)
        if (entry.keyPath == keyPath)
            called.push_back(entry.observer);
    if (called.empty())
        return;
    auto keep = shared_from_this();
    for (const auto& observer : called)
        observer(*this, keyPath);
}

uint64_t WebView::addObserver(const std::string& keyPath, Observer observer)
{
    uint64_t id = m_nextObserver++;
    m_observers.push_back(ObserverEntry { id, keyPath, std::move(observer) });
    return id;
}

void WebView::removeObserver(uint64_t id)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [id](const ObserverEntry& e) { return e.id == id; }),
        m_observers.end());
}

size_t WebView::observerCount(const std::string& keyPath) const
{
    return static_cast<size_t>(std::count_if(m_observers.begin(), m_observers.end(), [&](const ObserverEntry& e) { return e.keyPath == keyPath; }));
}

namespace {
    // "document.body.style.NAME=VALUE" (or through getElementsByTagName('body')[0]), VALUE in
    // single or double quotes: the CSS name and the value. Only values made of the characters of
    // colours, lengths and plain words are taken, so a script cannot add rules of its own.
    std::optional<std::pair<std::string, std::string>> bodyStyleAssignment(const std::string& script)
    {
        // All white space goes, so differently spaced scripts compare equal to the prefixes.
        // Spaces inside the value go too.
        std::string s;
        for (char c : script)
            if (!std::isspace(static_cast<unsigned char>(c)))
                s += c;
        while (!s.empty() && s.back() == ';')
            s.pop_back();
        std::string rest;
        for (const char* prefix : { "document.body.style.", "document.getElementsByTagName('body')[0].style.",
                 "document.getElementsByTagName(\"body\")[0].style." })
            if (s.rfind(prefix, 0) == 0) {
                rest = s.substr(std::strlen(prefix));
                break;
            }
        const size_t eq = rest.find('=');
        // After the '=' there must be room for at least two quotes, which makes front() and back()
        // below valid and keeps a lone quote from counting as both.
        if (rest.empty() || eq == std::string::npos || eq == 0 || rest.size() < eq + 3)
            return std::nullopt;
        const std::string name = rest.substr(0, eq);
        std::string value = rest.substr(eq + 1);
        const char quote = value.front();
        if ((quote != '\'' && quote != '"') || value.back() != quote)
            return std::nullopt;
        value = value.substr(1, value.size() - 2);
        if (value.empty())
            return std::nullopt;
        for (char c : value)
            if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("#(),.%-", c))
                return std::nullopt;
        // camelCase to the CSS name; webkitTextFillColor paints the text as a colour on all of it.
        std::string css;
        // backgroundColor becomes background-color: each capital turns into '-' and its small
        // letter. Any character that is not a letter rejects the whole script.
        for (char c : name) {
            if (!std::isalpha(static_cast<unsigned char>(c)))
                return std::nullopt;
            if (std::isupper(static_cast<unsigned char>(c))) {
                css += '-';
                css += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else {
                css += c;
            }
        }
        // webkitTextFillColor has now become webkit-text-fill-color; vendor properties need the
        // leading '-' as well.
        if (css.rfind("webkit-", 0) == 0)
            css = "-" + css;
        return std::make_pair(css, value);
    }

    // Reads exactly '#' and six hex digits: "#FF8000" gives 255, 128, 0. Short forms such as
    // "#fff" and colour names give nothing.
    std::optional<ui::Color> hexColor(const std::string& text)
    {
        if (text.size() != 7 || text[0] != '#')
            return std::nullopt;
        unsigned v = 0;
        for (size_t i = 1; i < 7; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                return std::nullopt;
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : std::tolower(text[i]) - 'a' + 10);
        }
        return ui::Color::rgb255(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
    }
}

// Records each script, then applies it if it is a body style assignment; otherwise the completion
// gets an empty value and kNoScriptEngine. The page is rebuilt at once, but the completion is
// always posted, so it never runs inside this call.
void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    m_scripts.push_back(script);
    if (auto style = bodyStyleAssignment(script)) {
        // Each property is kept once, with its latest value, and moves to the end of the list.
        std::erase_if(m_bodyStyle, [&](const auto& p) { return p.first == style->first; });
        m_bodyStyle.push_back(*style);
        if (style->first == "background-color")
            if (auto colour = hexColor(style->second))
                setBackgroundColor(*colour); // the canvas takes the body's background
        if (m_page && m_page->layout()) {
            // showPage scrolls to the top, but a change of style should leave the reader in place,
            // so the offset is put back afterwards.
            const ui::Point offset = contentOffset();
            showPage();
            setContentOffset(offset);
        }
        if (completion)
            core::RunLoop::main().post([completion = std::move(completion), value = style->second] { completion(core::Json(value), std::string()); });
        return;
    }
    if (completion)
        core::RunLoop::main().post([completion = std::move(completion)] { completion(core::Json(), kNoScriptEngine); });
}

// Gives the HTML with the recorded body styles added as one style element; m_html itself stays
// untouched. Each rule is marked important to win over the page's ordinary rules. The text fill
// colour becomes a plain colour on the body and everything inside it, since a rule on the body
// alone would lose to elements with colours of their own.
std::string WebView::styledHtml() const
{
    if (m_bodyStyle.empty())
        return m_html;
    std::string body, all;
    for (const auto& [name, value] : m_bodyStyle) {
        if (name == "-webkit-text-fill-color")
            all += "color:" + value + " !important;";
        else
            body += name + ":" + value + " !important;";
    }
    std::string style = "<style>body{" + body + "}" + (all.empty() ? "" : "body,body *{" + all + "}") + "</style>";
    std::string html = m_html;
    const size_t head = findNoCase(html, "</head", 0);
    // At the end of the head the rules come after the styles the page declares there. Without a
    // head they go to the very front.
    html.insert(head == std::string::npos ? 0 : head, style);
    return html;
}

std::vector<std::string> WebView::textLines() const
{
    // What the page shows: the line in its place when it could not be shown.
    if (m_page && m_page->layout())
        if (std::string shown = m_page->layout()->replacement(); !shown.empty())
            return textOfHTML(shown);
    return textOfHTML(m_html);
}

// Lists the anchors of the loaded HTML in page order, including those without an href, whose href
// is then empty. The text of an anchor is its lines joined by single spaces.
std::vector<Link> WebView::links() const
{
    std::vector<Link> out;
    size_t i = 0;
    while ((i = findNoCase(m_html, "<a", i)) != std::string::npos) {
        size_t after = i + 2;
        // Only white space or '>' may follow the "a"; otherwise this is a longer name such as
        // "abbr" or "article".
        if (after < m_html.size() && !std::isspace(static_cast<unsigned char>(m_html[after])) && m_html[after] != '>') {
            i = after;
            continue;
        }
        size_t end = tagEnd(m_html, i);
        std::string tagText = m_html.substr(i, end - i);
        // An anchor that is never closed takes the rest of the page as its text.
        size_t close = findNoCase(m_html, "</a", end);
        std::string inner = m_html.substr(end, close == std::string::npos ? std::string::npos : close - end);
        std::string text;
        for (const auto& line : textOfHTML(inner))
            text += (text.empty() ? "" : " ") + line;
        std::string href;
        std::string raw = attributeOf(tagText, "href");
        // References in the address are decoded, so "?x=1&amp;y=2" becomes "?x=1&y=2", the form
        // followLink compares and loads.
        for (size_t k = 0; k < raw.size();) {
            if (raw[k] == '&')
                k = decodeEntity(raw, k, href);
            else
                href += raw[k++];
        }
        out.push_back(Link { href, text });
        // The scan goes on after the opening tag, not after the closing one, so an anchor nested
        // in a broken page is listed as well.
        i = end;
    }
    return out;
}

// The first link whose text or address matches decides the outcome. If it cannot be followed the
// answer is false, even when a later link would match too.
bool WebView::followLink(const std::string& textOrHref)
{
    for (const auto& link : links()) {
        if (link.text != textOrHref && link.href != textOrHref)
            continue;
        // An address without a scheme is not resolved against the base address, and a
        // "javascript:" one has no page to load; neither starts a navigation.
        if (!hasScheme(link.href) || core::lower(link.href).rfind("javascript:", 0) == 0)
            return false;
        loadRequest(link.href);
        return true;
    }
    return false;
}

// Gives the text of the first title element with references decoded and white space collapsed, or
// an empty string when there is none. A title that is never closed runs to the end of the HTML.
std::string WebView::titleOfHTML(const std::string& html)
{
    size_t open = findNoCase(html, "<title", 0);
    while (open != std::string::npos) {
        size_t after = open + 6;
        // Guards against longer tag names that begin with "title".
        if (after < html.size() && (html[after] == '>' || std::isspace(static_cast<unsigned char>(html[after]))))
            break;
        open = findNoCase(html, "<title", after);
    }
    if (open == std::string::npos)
        return {};
    size_t start = tagEnd(html, open);
    size_t close = findNoCase(html, "</title", start);
    std::string raw = html.substr(start, close == std::string::npos ? std::string::npos : close - start);
    std::string decoded;
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] == '&') {
            i = decodeEntity(raw, i, decoded);
        } else {
            char c = raw[i++];
            decoded += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        }
    }
    return collapse(decoded);
}

// Splits the flattened text at its line breaks and drops lines that are empty once collapsed, so
// nested blocks leave no gaps: two paragraphs in a div give two lines.
std::vector<std::string> WebView::textOfHTML(const std::string& html)
{
    std::vector<std::string> lines;
    std::string flat = flatten(html);
    size_t start = 0;
    while (start <= flat.size()) {
        size_t nl = flat.find('\n', start);
        std::string line = collapse(flat.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (!line.empty())
            lines.push_back(line);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

void WebView::describe(ui::ViewDescription& d) const
{
    d.text("title", m_title);
    d.text("url", m_url);
    char progress[32];
    // Two significant digits without trailing zeros: the steps of a load read 0.1, 0.5 and 1.
    std::snprintf(progress, sizeof progress, "%.2g", m_progress);
    d.attribute("progress", progress);
    if (m_loading)
        d.flag("loading");
    if (canGoBack())
        d.flag("canGoBack");
    if (canGoForward())
        d.flag("canGoForward");
    std::string text;
    for (const auto& line : textLines()) {
        if (!text.empty())
            text += "\n";
        text += line;
    }
    // At most about 200 bytes, never cut inside a character.
    if (text.size() > 200) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte to be dropped
        // is one, the cut moves back to the character's lead byte: a three-byte character at 199
        // to 201 moves it to 199 and is left out whole.
        size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "…";
    }
    d.text("text", text);
    ui::View::describe(d);
}

}
