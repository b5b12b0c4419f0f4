/*
 * Turns a page's HTML into something that can be measured, drawn and searched for links, without
 * holding up the main loop. The text is first cut to fixed bounds, once by a tag-by-tag copy and
 * then by the tree gumbo builds from it. litehtml then lays it out on a worker thread against a
 * time budget, with a container that answers its questions about fonts, pictures and shapes. The
 * finished page goes back to the main loop, which swaps it in, asks for the missing pictures and
 * builds again when one arrives. A page that runs out of memory or time is replaced by a message.
 */
#include "platform/render/HtmlPage.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/core/Text.h"
#include "platform/render/PageLayout.h"
#include "platform/render/TextDrawing.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TextMetrics.h"

#include <gumbo.h>
#include <litehtml.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

    // create_font sets this family whatever family a style names, and the engine is also told it
    // is the default, so measuring and drawing use the same face.
    constexpr const char* kFamily = "Noto Sans CJK SC";

    // The look of plain HTML, as a phone's web view shows a page without a style sheet.
    constexpr const char* kMasterCss = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main, figure,
figcaption { display: block; }
head, script, style, title, meta, link, template, noscript { display: none; }
html { background-color: white; color: #1D253D; }
body { margin: 8px; line-height: 1.5; font-size: 16px; }
p { margin-top: 0.5em; margin-bottom: 0.8em; }
h1 { font-size: 1.6em; font-weight: bold; margin-top: 0.6em; margin-bottom: 0.5em; }
h2 { font-size: 1.35em; font-weight: bold; margin-top: 0.8em; margin-bottom: 0.4em; }
h3 { font-size: 1.15em; font-weight: bold; margin-top: 0.8em; margin-bottom: 0.4em; }
h4, h5, h6 { font-weight: bold; margin-top: 0.6em; margin-bottom: 0.3em; }
b, strong, th { font-weight: bold; }
i, em, cite { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #2A7AE2; text-decoration: underline; }
small { font-size: 0.83em; }
ul, ol { margin-top: 0.5em; margin-bottom: 0.5em; padding-left: 1.6em; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
blockquote { margin-left: 1.5em; margin-right: 1.5em; color: #555B6E; }
hr { border-top: 1px solid #DDE0E6; margin-top: 0.8em; margin-bottom: 0.8em; }
pre, code { font-family: monospace; white-space: pre; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 4px; vertical-align: top; }
caption { display: table-caption; text-align: center; }
)";

    // Expects a lower-case name, which copyTag gives it. "!doctype" is listed because copyTag
    // accepts '!' in a name: a doctype passes through as a tag but must not stay on the list of
    // open elements.
    bool isVoidElement(const std::string& name)
    {
        static const char* const names[] = { "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
            "source", "track", "wbr", "!doctype" };
        for (const char* n : names)
            if (name == n)
                return true;
        return false;
    }

    // Invalid UTF-8 (and NUL) becomes U+FFFD, so nothing downstream meets broken text.
    std::string validUtf8(const std::string& text)
    {
        std::string out;
        out.reserve(text.size());
        // The loop has no step of its own: nextCodePoint moves i past what it read, good or bad. A
        // NUL byte decodes well but is replaced all the same, so one byte can become three and the
        // result can be longer than the text.
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            char32_t code = 0;
            if (core::text::nextCodePoint(text, i, code) && code != 0)
                out.append(text, start, i - start);
            else
                out += "\xEF\xBF\xBD";
        }
        return out;
    }

}

namespace {

    bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

    // A span as browsers read it: leading digits, 1 when there are none (or they say 0), at most `most`.
    int spanOf(const std::string& value, int most)
    {
        size_t i = 0;
        while (i < value.size() && isSpace(value[i]))
            ++i;
        long long span = 0;
        bool digits = false;
        for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
            digits = true;
            // Clamping at each digit rather than at the end keeps a long run of digits from
            // overflowing. With most = 100, "2500" goes 2, 25, 100, 100.
            span = std::min<long long>(span * 10 + (value[i] - '0'), most);
        }
        // " 3px" gives 3, since reading stops at the first character that is no digit; "x", "-2"
        // and "0" give 1. The result is therefore at least 1, and callers can add it up without
        // checking.
        return digits && span > 0 ? static_cast<int>(span) : 1;
    }

    struct Attribute {
        std::string name;
        std::string value;
        // Tells a bare name such as checked from one with an empty value such as alt="", so that
        // copyTag writes the '=' and quotes only for the second.
        bool hasValue = false;
    };

    // The attributes of a tag's text between its name and its '>'.
    std::vector<Attribute> attributesOf(const std::string& text, size_t from, size_t to)
    {
        // The range ends before the tag's '>'. For the text [ href = "a b" checked] the result is
        // href with the value [a b], then checked with no value. Names come out in lower case and
        // values as written, with character references left for the parser.
        std::vector<Attribute> found;
        size_t i = from;
        while (i < to) {
            while (i < to && (isSpace(text[i]) || text[i] == '/'))
                ++i;
            if (i >= to)
                break;
            Attribute attribute;
            const size_t nameStart = i;
            while (i < to && !isSpace(text[i]) && text[i] != '=' && text[i] != '/' && text[i] != '>')
                ++i;
            // A '>' can stand here too: in a"b>c" copyTag takes it as quoted, while the loop above
            // ends the name at it. Without this step i would stay where it is and the outer loop
            // would not end.
            if (i == nameStart) // a lone '=': skipped
                ++i;
            attribute.name = core::lower(text.substr(nameStart, i - nameStart));
            // Looks past spaces for an '=' without moving i. In [checked disabled] none follows,
            // so i stays right after the first name and the second is read as an attribute of its
            // own.
            size_t look = i;
            while (look < to && isSpace(text[look]))
                ++look;
            if (look < to && text[look] == '=') {
                i = look + 1;
                while (i < to && isSpace(text[i]))
                    ++i;
                attribute.hasValue = true;
                if (i < to && (text[i] == '"' || text[i] == '\'')) {
                    const char quote = text[i++];
                    const size_t valueStart = i;
                    // A value whose closing quote is missing runs to the end of the range. The
                    // test after it steps over the closing quote only if there is one.
                    while (i < to && text[i] != quote)
                        ++i;
                    attribute.value = text.substr(valueStart, i - valueStart);
                    if (i < to)
                        ++i;
                } else {
                    const size_t valueStart = i;
                    // Without quotes only a space ends the value, so the slashes of href=a/b/ stay
                    // part of it, although a '/' between attributes is skipped.
                    while (i < to && !isSpace(text[i]))
                        ++i;
                    attribute.value = text.substr(valueStart, i - valueStart);
                }
            }
            if (!attribute.name.empty())
                found.push_back(std::move(attribute));
        }
        return found;
    }

    // The grid litehtml makes of a table: a row per row, as many columns as its widest row
    // (cells spanning rows push the later rows' cells to the right).
    struct TableGrid {
        size_t rows = 0;
        size_t columns = 0;
        // Columns filled so far in the current row; a new row sets it back to 0.
        size_t rowColumns = 0;
        // The widths of the table's cells with a rowspan above 1, added up and not taken back when
        // their rows end. This makes columns an estimate on the large side, which suits a bound.
        size_t spanningColumns = 0;
        size_t cells() const { return rows * columns; }
    };

    // Copies the page, tag by tag, with every bound applied; false once a bound cut it there.
    class PageBounds {
    public:
        explicit PageBounds(const std::string& text)
            : m_text(text)
        {
            // The extra 1/64 leaves room for the spaces put into long words and for quotes added
            // around attribute values, so most copies need no second allocation.
            m_out.reserve(text.size() + text.size() / 64);
        }

        // Takes turns between running text up to the next '<' and the tag there. When either says
        // stop, what was copied so far is the result, and elements still open are left for the
        // parser to close. Good for one call on an object: the counters are not reset and the
        // output is moved out.
        std::string run()
        {
            size_t i = 0;
            while (i < m_text.size()) {
                const size_t lt = m_text.find('<', i);
                const size_t textEnd = lt == std::string::npos ? m_text.size() : lt;
                if (!copyText(i, textEnd))
                    break;
                if (lt == std::string::npos)
                    break;
                const size_t next = copyTag(lt);
                if (next == std::string::npos)
                    break;
                i = next;
            }
            return std::move(m_out);
        }

    private:
        // Running text: words counted (a CJK character is a word of its own to the engine) and
        // broken when too long, outside character references.
        bool copyText(size_t from, size_t to)
        {
            // These three start afresh with each stretch of text, so a tag inside a word ends it
            // here: ab<b>cd</b> counts as two words.
            size_t run = 0;
            bool inWord = false;
            size_t entity = std::string::npos;
            for (size_t i = from; i < to; ++i) {
                const unsigned char c = static_cast<unsigned char>(m_text[i]);
                if (isSpace(static_cast<char>(c))) {
                    inWord = false;
                    run = 0;
                    entity = std::string::npos;
                    m_out += static_cast<char>(c);
                    continue;
                }
                // In UTF-8 a byte from 0xE0 up starts a character of three or four bytes. The
                // bytes that follow it lie between 0x80 and 0xBF and take neither branch below, so
                // they are copied without being counted.
                const bool wide = c >= 0xE0; // a three- or four-byte character: CJK and beyond
                // Counts each wide character and the first character of each other word. For "中文
                // ab" that makes 1, 2, then 3 at the 'a'; the 'b' finds inWord set and adds
                // nothing.
                if (wide || !inWord) {
                    if (++m_words > kMostWords) {
                        core::log("web page: more than %zu words, cut there", kMostWords);
                        return false;
                    }
                }
                if (wide) {
                    inWord = false;
                    run = 0;
                    entity = std::string::npos;
                } else if (c < 0x80 || c >= 0xC0) {
                    inWord = true;
                    // Remembers where a character reference starts. While it lasts no space is put
                    // in, as "&am p;" would no longer read as "&amp;". The limit of 32 bytes below
                    // ends a false reference, so that a long run of letters after a '&' is still
                    // broken.
                    if (c == '&')
                        entity = i;
                    // run goes up once per character, since the second byte of a two-byte
                    // character skips this branch. It keeps growing inside a reference, so a break
                    // that was held back comes at the first character after the reference has
                    // ended.
                    if (++run > kMostWordBytes && entity == std::string::npos) {
                        if (!m_brokeWord)
                            core::log("web page: a word of more than %zu bytes, broken", kMostWordBytes);
                        m_brokeWord = true;
                        m_out += ' ';
                        // The space goes in before the current character, which is copied further
                        // down and so is the first of the new run.
                        run = 1;
                    }
                    // A reference ends at its ';' (or where it cannot go on).
                    if (entity != std::string::npos && c != '&' && (i - entity > 32 || !(std::isalnum(c) || c == '#')))
                        entity = std::string::npos;
                }
                m_out += static_cast<char>(c);
            }
            return true;
        }

        // One tag (or comment) from `lt`; where the copy goes on, or npos when the page ends here.
        size_t copyTag(size_t lt)
        {
            const std::string& text = m_text;
            if (text.compare(lt, 4, "<!--") == 0) {
                // A comment ends where the parser ends it: "<!-->" and "<!--->" are whole
                // comments, and "--!>" closes one as "-->" does.
                size_t next;
                // Both short forms are tested before the search, which starts four bytes in and
                // would miss their '>' and run on to the end of some later comment.
                if (text.compare(lt + 4, 1, ">") == 0)
                    next = lt + 5;
                else if (text.compare(lt + 4, 2, "->") == 0)
                    next = lt + 6;
                else {
                    // Whichever end comes first wins: "<!--a--!>b-->" is over after "--!>", and
                    // the b is page text. If neither is found the comment takes the rest of the
                    // page.
                    const size_t plain = text.find("-->", lt + 4), bang = text.find("--!>", lt + 4);
                    next = std::min(plain == std::string::npos ? text.size() : plain + 3,
                        bang == std::string::npos ? text.size() : bang + 4);
                }
                // Comments are copied whole and count neither as words nor as elements.
                m_out.append(text, lt, next - lt);
                return next;
            }
            const bool closing = lt + 1 < text.size() && text[lt + 1] == '/';
            const size_t nameStart = lt + (closing ? 2 : 1);
            size_t nameEnd = nameStart;
            while (nameEnd < text.size() && (std::isalnum(static_cast<unsigned char>(text[nameEnd])) || text[nameEnd] == '!'))
                ++nameEnd;
            // A '<' with no name after it, as in "a < b", is plain text. It is copied alone and
            // the copy goes on at the next character, so the loop in run still moves forward.
            if (nameEnd == nameStart) {
                m_out += '<';
                return lt + 1;
            }
            const std::string name = core::lower(text.substr(nameStart, nameEnd - nameStart));
            size_t end = nameEnd;
            char quote = 0;
            // Finds the '>' that ends the tag, not one inside quotes: in <a title="x > y"> the
            // first is passed over. A quote that is not closed makes the tag run to the end of the
            // page.
            while (end < text.size() && (quote || text[end] != '>')) {
                if (quote && text[end] == quote)
                    quote = 0;
                else if (!quote && (text[end] == '"' || text[end] == '\''))
                    quote = text[end];
                ++end;
            }
            // When no '>' was found, end is already the size of the text, and end + 1 would be
            // past it.
            const size_t next = std::min(end + 1, text.size());
            if (closing) {
                // An end tag closes the open element of its name and those opened inside it;
                // one that matches no open element is ignored, as the parser ignores it.
                auto open = std::find(m_open.rbegin(), m_open.rend(), name);
                if (open != m_open.rend()) {
                    // A reverse iterator's base lies one place after what it points at, so the
                    // base of the next one is the found element itself. With html, body, div, b
                    // open, </div> removes div and b and leaves html, body.
                    m_open.erase(std::next(open).base(), m_open.end());
                    if (name == "table" && !m_tables.empty())
                        m_tables.pop_back();
                }
                // The end tag is written anew from its name alone, so anything else that stood in
                // it is gone.
                m_out += "</" + name + ">";
                return next;
            }
            // "<div/>" opens a div all the same: only void elements have no content.
            const bool selfClosing = end > lt && end < text.size() && text[end - 1] == '/';
            // Counts void elements too. The check comes before anything of the tag is written, so
            // the copy ends cleanly in front of the tag that went over.
            if (++m_elements > kMostElements) {
                core::log("web page: more than %zu elements, cut there", kMostElements);
                return std::string::npos;
            }
            // Must come before the depth check and the push. Otherwise a long list written without
            // </li> would look as deep as it has items and be cut as nested too deeply.
            closeImplied(name);
            if (!isVoidElement(name)) {
                if (m_open.size() >= static_cast<size_t>(kMostDepth)) {
                    core::log("web page: nested deeper than %d elements, cut there", kMostDepth);
                    return std::string::npos;
                }
                m_open.push_back(name);
            }
            std::vector<Attribute> attributes = attributesOf(text, nameEnd, std::min(end, text.size()));
            // Runs before the tag is written because it changes the attributes: the spans written
            // below are the clamped ones. When it returns false, nothing of this tag has been
            // copied.
            if (!countCell(name, attributes))
                return std::string::npos;
            m_out += '<';
            m_out += name;
            size_t tagBytes = 0;
            for (const auto& attribute : attributes) {
                const size_t bytes = attribute.name.size() + attribute.value.size();
                // Drops the attribute but keeps the tag. tagBytes counts only what was kept, so a
                // shorter attribute after a dropped one can still fit.
                if (attribute.value.size() > kMostAttributeBytes || tagBytes + bytes > kMostTagBytes) {
                    if (!m_droppedAttribute)
                        core::log("web page: an attribute of more than %zu bytes (or %zu in one tag), dropped", kMostAttributeBytes,
                            kMostTagBytes);
                    m_droppedAttribute = true;
                    continue;
                }
                tagBytes += bytes;
                m_out += ' ';
                m_out += attribute.name;
                if (attribute.hasValue) {
                    // A value holding a double quote is wrapped in single ones. If it holds both
                    // kinds, the loop below leaves out the single quotes: a"b'c becomes 'a"bc'.
                    // Otherwise the value would end early and its rest be read as more attributes.
                    const char q = attribute.value.find('"') == std::string::npos ? '"' : '\'';
                    m_out += '=';
                    m_out += q;
                    for (char ch : attribute.value)
                        if (ch != q)
                            m_out += ch;
                    m_out += q;
                }
            }
            m_out += selfClosing ? "/>" : ">";
            if (name == "script" || name == "style") {
                // Their content is no markup, up to their end tag in any case ("</SCRIPT>").
                const std::string endTag = "</" + name;
                // Only the page's side is lowered, as endTag is made from a name already in lower
                // case. Without an end tag the search gives the end of the text, and the rest of
                // the page is content.
                auto close = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(next, text.size())), text.end(),
                    endTag.begin(), endTag.end(), [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
                const size_t contentEnd = static_cast<size_t>(close - text.begin());
                m_out.append(text, next, contentEnd - next);
                // Goes back to run at the end tag, not after it, so that the next copyTag removes
                // the element from m_open.
                return contentEnd;
            }
            return next;
        }

        // The elements a start tag closes before it opens, as the parser closes them: a list
        // item the one before it, a row or cell the one before it in its table, a block an open
        // paragraph. Where the parser might keep them open, they are kept (the depth only grows).
        void closeImplied(const std::string& name)
        {
            // Walks from the innermost open element outward. A target is removed with all that is
            // open inside it; a stopper met first leaves everything as it is. With ul, li, b open,
            // a new li cuts the list back to ul; with ul, li, ul open, the inner ul stops the walk
            // and the outer item stays open. Nothing is written to the copy: only the depth count
            // depends on this.
            auto closeTo = [this](std::initializer_list<const char*> targets, std::initializer_list<const char*> stoppers) {
                for (size_t i = m_open.size(); i-- > 0;) {
                    const std::string& open = m_open[i];
                    for (const char* target : targets)
                        if (open == target) {
                            m_open.resize(i);
                            return;
                        }
                    for (const char* stopper : stoppers)
                        if (open == stopper)
                            return;
                }
            };
            // Elements the search for an open paragraph does not look beyond: a paragraph outside
            // a table cell stays open when a block starts inside the cell.
            static const std::initializer_list<const char*> kScopes = { "table", "td", "th", "caption", "template", "object",
                "button", "html", "body" };
            if (name == "li")
                closeTo({ "li" }, { "ul", "ol", "menu", "table", "td", "th", "caption", "template", "object", "button" });
            else if (name == "dt" || name == "dd")
                closeTo({ "dt", "dd" }, { "dl", "table", "td", "th", "caption", "template", "object", "button" });
            else if (name == "option")
                closeTo({ "option" }, { "select", "table", "td", "th", "template" });
            else if (name == "tr")
                closeTo({ "tr" }, { "table", "template" });
            else if (name == "td" || name == "th")
                closeTo({ "td", "th" }, { "tr", "table", "template" });
            else if (name == "tbody" || name == "thead" || name == "tfoot")
                closeTo({ "tbody", "thead", "tfoot" }, { "table", "template" });
            static const char* const blocks[] = { "p", "div", "ul", "ol", "dl", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre",
                "section", "article", "aside", "header", "footer", "nav", "main", "figure", "hr", "address", "center", "form", "table" };
            // With body, p, span open, a new div leaves only body, and copyTag then adds the div.
            // An inline element such as b is not in the list and closes no paragraph.
            if (std::find_if(std::begin(blocks), std::end(blocks), [&](const char* b) { return name == b; }) != std::end(blocks))
                closeTo({ "p" }, kScopes);
        }

        // Tables, rows and cells, with spans clamped in place; false when a grid passes its bound.
        bool countCell(const std::string& name, std::vector<Attribute>& attributes)
        {
            if (name == "table") {
                // A nested table gets a grid of its own, and rows and cells count for the
                // innermost one until its end tag takes it off.
                m_tables.emplace_back();
                return true;
            }
            if (name != "td" && name != "th") {
                // Only a table's own cells span: on any other element (a CSS table cell
                // among them) the spans mean nothing.
                std::erase_if(attributes, [](const Attribute& a) { return a.name == "colspan" || a.name == "rowspan"; });
            }
            // A cell or row outside a table has no grid to count in. Its span values are not
            // clamped here.
            if (m_tables.empty())
                return true;
            TableGrid& table = m_tables.back();
            // The page's total grows by the difference between the grid before and after this tag,
            // so the grid can be recomputed at each row and cell without being counted twice.
            const size_t before = table.cells();
            if (name == "tr") {
                // A row adds a whole line of cells even if it stays empty: going from 2 to 3 rows
                // in a grid 4 columns wide adds 4 cells.
                ++table.rows;
                table.rowColumns = 0;
            } else if (name == "td" || name == "th") {
                int colspan = 1, rowspan = 1;
                for (auto& attribute : attributes) {
                    // The clamped number replaces the text of the attribute, so the parser and the
                    // engine see the same span that was counted here: colspan="0" goes out as "1".
                    if (attribute.name == "colspan")
                        attribute.value = std::to_string(colspan = spanOf(attribute.value, kMostColspan));
                    else if (attribute.name == "rowspan")
                        attribute.value = std::to_string(rowspan = spanOf(attribute.value, kMostRowspan));
                }
                // A cell may come before any <tr>. The grid then has one row, so that its cells do
                // not multiply out to 0.
                table.rows = std::max<size_t>(table.rows, 1);
                table.rowColumns += static_cast<size_t>(colspan);
                if (rowspan > 1)
                    table.spanningColumns += static_cast<size_t>(colspan);
                // Take a row with a cell of rowspan 2 and a plain cell, then a row with one cell.
                // The first cell gives 1 + 1 = 2 columns, the second 2 + 1 = 3, and the later
                // row's 1 + 1 = 2 leaves the 3. Two rows make 6 cells, where the real grid has 4.
                table.columns = std::max(table.columns, table.rowColumns + table.spanningColumns);
            } else {
                return true;
            }
            m_pageCells += table.cells() - before;
            if (table.cells() > kMostTableCells) {
                core::log("web page: a table of more than %zu cells, cut there", kMostTableCells);
                return false;
            }
            if (m_pageCells > kMostPageCells) {
                core::log("web page: tables of more than %zu cells, cut there", kMostPageCells);
                return false;
            }
            return true;
        }

        // A reference, not a copy: the string given to the constructor must live until run
        // returns.
        const std::string& m_text;
        std::string m_out;
        std::vector<std::string> m_open; // the elements open here, outermost first
        size_t m_elements = 0;
        size_t m_words = 0;
        size_t m_pageCells = 0;
        // Grids of the tables open here, outermost first. A finished table's grid is dropped,
        // while its cells stay in m_pageCells.
        std::vector<TableGrid> m_tables;
        bool m_brokeWord = false;
        bool m_droppedAttribute = false;
    };

}

namespace {

    // The page as the parser builds it, which is what the engine lays out: the elements the
    // parser adds by itself count too (html, body, a table's body, formatting elements it opens
    // again), and an end tag closes only what the parser closes. The offset in `html` of the
    // first element past a bound (logged), npos when the page is within them.
    size_t elementChildren(const GumboNode* node)
    {
        // Counts direct children that are elements; text, comments and templates do not count. The
        // node must be an element itself, since v is a union and v.element means nothing for a
        // text node.
        size_t count = 0;
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            if (static_cast<const GumboNode*>(children.data[i])->type == GUMBO_NODE_ELEMENT)
                ++count;
        return count;
    }

    // Whether the page's own style (its style elements and attributes) may lay elements out as
    // tables: a table display once comments and spaces are gone, or an escape that could spell one.
    bool stylesMayMakeTables(const GumboNode* root)
    {
        std::string styles;
        // A stack in place of recursion, as a deep page could use up the thread's own. The order
        // of the walk does not matter here, because the styles are only searched for words.
        std::vector<const GumboNode*> pending { root };
        while (!pending.empty()) {
            const GumboNode* node = pending.back();
            pending.pop_back();
            if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
                continue;
            if (const GumboAttribute* style = gumbo_get_attribute(&node->v.element.attributes, "style"))
                styles += style->value, styles += '\n';
            const GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                auto* child = static_cast<const GumboNode*>(children.data[i]);
                // The text of a style element is taken as CSS. Other children go on the stack,
                // where those that are no element or template are skipped when they come up.
                if (node->v.element.tag == GUMBO_TAG_STYLE && (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE))
                    styles += child->v.text.text, styles += '\n';
                else
                    pending.push_back(child);
            }
        }
        // CSS can spell a letter as an escape, so "table" may be there without being found. Rather
        // than decode escapes, one backslash is enough for a yes; a needless yes only turns on the
        // extra count in firstPastBuiltBounds.
        if (styles.find('\\') != std::string::npos)
            return true;
        std::string plain;
        for (size_t i = 0; i < styles.size();) {
            if (styles.compare(i, 2, "/*") == 0) {
                const size_t end = styles.find("*/", i + 2);
                // A comment that is not closed takes the rest of the styles with it, as CSS reads
                // it.
                i = end == std::string::npos ? styles.size() : end + 2;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(styles[i++]);
            if (!std::isspace(c))
                plain += static_cast<char>(std::tolower(c));
        }
        // The search is for a beginning, so display:table-row and display:table-cell match too.
        // "Display : TABLE" has become "display:table" by now.
        return plain.find("display:table") != std::string::npos || plain.find("display:inline-table") != std::string::npos;
    }

    // Walks the parsed tree once and keeps separate totals for elements, depth, table nesting,
    // table cells and cells of styled tables. The first total to pass its bound sets cut, which
    // ends the walk. The counting repeats that of PageBounds on purpose, on what the parser made
    // of the markup.
    size_t firstPastBuiltBounds(const std::string& html)
    {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0; // only the tree is wanted
        GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
        // No tree counts as past the bounds from the first byte on: boundedHtml then cuts the page
        // down to nothing.
        if (!output)
            return 0;
        size_t cut = std::string::npos;
        size_t elements = 0, pageCells = 0;
        // A style can make a table of any element: its rows are its children (or theirs, in row
        // groups) and their children its cells, so the grid is at most those rows times the
        // widest of them. Counted only for pages whose style may do so.
        const bool cssTables = stylesMayMakeTables(output->root);
        size_t styledCells = 0;
        auto offsetOf = [](const GumboNode* node) { return static_cast<size_t>(node->v.element.start_pos.offset); };
        // A missing attribute is a span of 1. The limits are the ones countCell uses, so both
        // counts read a cell alike.
        auto spanOfAttribute = [](const GumboNode* cell, const char* name, int most) {
            const GumboAttribute* attribute = gumbo_get_attribute(&cell->v.element.attributes, name);
            return attribute ? spanOf(attribute->value, most) : 1;
        };
        // Depth first, in document order, without recursion (a page may nest deeply).
        struct Pending {
            const GumboNode* node;
            int depth;
            int tables; // tables around it
        };
        std::vector<Pending> pending { { output->root, 1, 0 } };
        while (!pending.empty() && cut == std::string::npos) {
            // depth and tables are copies for this node alone. Raising them affects the children
            // pushed further down, not the node's siblings.
            auto [node, depth, tables] = pending.back();
            pending.pop_back();
            if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
                continue;
            if (++elements > kMostBuiltElements) {
                core::log("web page: more than %zu elements as parsed, cut there", kMostBuiltElements);
                cut = offsetOf(node);
                break;
            }
            if (depth > kMostBuiltDepth) {
                core::log("web page: nested deeper than %d elements, cut there", kMostDepth);
                cut = offsetOf(node);
                break;
            }
            const GumboVector& children = node->v.element.children;
            if (cssTables) {
                // Each element is taken as a possible table, with its children and grandchildren
                // as rows. A div with two children, each holding three elements that hold one
                // each, gives 2 + 6 = 8 rows, at most 3 wide, so 24 cells.
                size_t rows = 0, widest = 0;
                auto row = [&](const GumboNode* candidate) {
                    ++rows;
                    widest = std::max(widest, elementChildren(candidate));
                    // Checked as each row is added, not once at the end, so that the cut falls at
                    // the row that went over and what stands before it is kept.
                    if (styledCells + rows * widest > kMostPageCells) {
                        core::log("web page: styled tables of more than %zu cells, cut there", kMostPageCells);
                        cut = offsetOf(candidate);
                    }
                };
                for (unsigned i = 0; i < children.length && cut == std::string::npos; ++i) {
                    auto* child = static_cast<const GumboNode*>(children.data[i]);
                    if (child->type != GUMBO_NODE_ELEMENT)
                        continue;
                    row(child);
                    const GumboVector& inner = child->v.element.children;
                    for (unsigned j = 0; j < inner.length && cut == std::string::npos; ++j)
                        if (static_cast<const GumboNode*>(inner.data[j])->type == GUMBO_NODE_ELEMENT)
                            row(static_cast<const GumboNode*>(inner.data[j]));
                }
                styledCells += rows * widest;
                if (cut != std::string::npos)
                    break;
            }
            // tables is raised only for a table element, and the new value is handed to its
            // children below. Two tables side by side are thus both at the same level.
            if (node->v.element.tag == GUMBO_TAG_TABLE && ++tables > kMostTableNesting) {
                // Each level of tables costs the engine's layout a multiple of the one inside it.
                core::log("web page: tables nested deeper than %d, cut there", kMostTableNesting);
                cut = offsetOf(node);
                break;
            }
            if (node->v.element.tag == GUMBO_TAG_TABLE) {
                // The same sums as in countCell, this time over the rows and cells the parser
                // really put in this table. Tables inside its cells are left out and get a grid of
                // their own when the walk reaches them.
                TableGrid grid;
                auto row = [&](const GumboNode* tr) {
                    ++grid.rows;
                    grid.rowColumns = 0;
                    const GumboVector& cells = tr->v.element.children;
                    for (unsigned c = 0; c < cells.length; ++c) {
                        auto* cell = static_cast<const GumboNode*>(cells.data[c]);
                        if (cell->type != GUMBO_NODE_ELEMENT || (cell->v.element.tag != GUMBO_TAG_TD && cell->v.element.tag != GUMBO_TAG_TH))
                            continue;
                        const int colspan = spanOfAttribute(cell, "colspan", kMostColspan);
                        grid.rowColumns += static_cast<size_t>(colspan);
                        if (spanOfAttribute(cell, "rowspan", kMostRowspan) > 1)
                            grid.spanningColumns += static_cast<size_t>(colspan);
                        grid.columns = std::max(grid.columns, grid.rowColumns + grid.spanningColumns);
                    }
                    // pageCells holds the finished tables only, so this one is added for the test,
                    // and to pageCells itself once its rows have been counted.
                    if (grid.cells() > kMostTableCells || pageCells + grid.cells() > kMostPageCells) {
                        core::log("web page: a table of more than %zu cells as parsed, cut there", kMostTableCells);
                        cut = offsetOf(tr);
                    }
                };
                // Rows are looked for directly under the table and one level down in its head,
                // body and foot. Once cut is set the loops stop, so a later row cannot overwrite
                // the offset.
                for (unsigned i = 0; i < children.length && cut == std::string::npos; ++i) {
                    auto* part = static_cast<const GumboNode*>(children.data[i]);
                    if (part->type != GUMBO_NODE_ELEMENT)
                        continue;
                    if (part->v.element.tag == GUMBO_TAG_TR)
                        row(part);
                    else if (part->v.element.tag == GUMBO_TAG_TBODY || part->v.element.tag == GUMBO_TAG_THEAD
                        || part->v.element.tag == GUMBO_TAG_TFOOT)
                        for (unsigned r = 0; r < part->v.element.children.length && cut == std::string::npos; ++r) {
                            auto* tr = static_cast<const GumboNode*>(part->v.element.children.data[r]);
                            if (tr->type == GUMBO_NODE_ELEMENT && tr->v.element.tag == GUMBO_TAG_TR)
                                row(tr);
                        }
                }
                pageCells += grid.cells();
            }
            // Pushed last to first, so that the first child comes off the stack first. The walk
            // thus follows the page's order, which makes the element found past a bound the
            // earliest one and keeps as much of the page as possible.
            for (unsigned i = children.length; i-- > 0;)
                pending.push_back({ static_cast<const GumboNode*>(children.data[i]), depth + 1, tables });
        }
        // The breaks above leave the loop, not the function, so the tree is freed for a cut page
        // too. cut is a plain offset and stays good without the tree.
        gumbo_destroy_output(&options, output);
        return cut;
    }

}

// Cuts by size, copies through PageBounds, repairs the UTF-8, then has the parser's tree checked
// up to eight times, cutting at the offset it reports. The result is within the bounds as parsed,
// or else the message text. Running it again on its own result would cost another parse, so
// callers keep track of text that has been through it.
std::string boundedHtml(const std::string& html)
{
    // This cut may fall inside a tag or a character. The copy copes with an unfinished tag, and
    // validUtf8 replaces a broken character afterwards.
    std::string text = html.size() > kMostHtmlBytes ? html.substr(0, kMostHtmlBytes) : html;
    if (html.size() > kMostHtmlBytes)
        core::log("web page: %zu bytes of HTML, cut at %zu", html.size(), kMostHtmlBytes);
    std::string bounded = PageBounds(text).run();
    if (bounded.size() > kMostHtmlBytes) // the words broken made it longer
        bounded.resize(kMostHtmlBytes);
    // Has to follow the resize, which may split a character of several bytes.
    bounded = validUtf8(bounded);
    // What the copy above reads of the markup is close to the parser's reading, not the same:
    // the tree the parser builds has the last word. Each cut is shorter than the page before.
    for (int round = 0; round < 8; ++round) {
        const size_t cut = firstPastBuiltBounds(bounded);
        if (cut == std::string::npos)
            return bounded;
        // Taking the size less one as the upper limit drops at least one byte even if the offset
        // lies at the end of the text: 100 bytes with a cut at 100 keep 99. Without it a round
        // could repeat the one before.
        bounded = validUtf8(bounded.substr(0, std::min(cut, bounded.empty() ? 0 : bounded.size() - 1)));
    }
    core::log("web page: still past its bounds after cutting; a message is shown in its place");
    // buildPage recognises a replaced page by comparing its text with this one, so it must be
    // returned unchanged.
    return kTooLargeHtml;
}

namespace {

    std::string resolve(const std::string& src, const std::string& base)
    {
        if (src.find("://") != std::string::npos || src.rfind("data:", 0) == 0)
            return src;
        if (base.empty())
            return src;
        auto scheme = base.find("://");
        if (scheme == std::string::npos)
            return src;
        // Tested before the single slash, which would match as well and put the host after the
        // page's own.
        if (src.rfind("//", 0) == 0) // another host, by the page's own scheme
            return base.substr(0, scheme + 1) + src;
        if (!src.empty() && src[0] == '/') {
            // The search starts after "://", whose slashes would otherwise pass for the start of
            // the path.
            auto path = base.find('/', scheme + 3);
            return (path == std::string::npos ? base : base.substr(0, path)) + src;
        }
        auto last = base.rfind('/');
        return (last == std::string::npos || last < scheme + 3 ? base + "/" : base.substr(0, last + 1)) + src;
    }

    class Container;

    // Copying an entry copies the pointers, not what they point at, and it has no destructor. The
    // entry in m_fonts owns the description and the layout, and Container::release frees them.
    struct FontEntry {
        PangoFontDescription* description = nullptr;
        bool underline = false;
        bool strikethrough = false;
        // The engine measures a page word by word (a CJK page character by character): each
        // measured text is kept, and one layout serves every measurement.
        std::shared_ptr<std::unordered_map<std::string, int>> widths = std::make_shared<std::unordered_map<std::string, int>>();
        // Made at the first measurement, so a font that is never measured costs no layout.
        PangoLayout* measuring = nullptr;
    };

    // The document container: fonts and text through pango, shapes through cairo, pictures
    // through the image cache.
    class Container : public litehtml::document_container {
    public:
        // `pictures`: the page's pictures that have arrived, by address.
        Container(std::string baseURL, std::map<std::string, ui::ImagePtr> pictures)
            : m_baseURL(std::move(baseURL))
            , m_images(std::move(pictures))
        {
            pinFonts();
            // One pixel is enough: it only gives pango a cairo context to measure with, and
            // nothing is drawn on it.
            m_scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
            m_scratchContext = cairo_create(m_scratch);
            m_pango = pango_cairo_create_context(m_scratchContext);
        }
        ~Container()
        {
            // Frees the fonts the document has not given back. The document must be gone by now,
            // since it would call delete_font on this object.
            for (auto& [id, font] : m_fonts)
                release(font);
            g_object_unref(m_pango);
            cairo_destroy(m_scratchContext);
            cairo_surface_destroy(m_scratch);
        }

        // buildPage sets it before the document is made, because media queries and the client size
        // are read from it.
        double width = 375;
        // Set only while HtmlLayout::draw runs. When empty, draw_background leaves pictures out.
        std::function<void(const ui::ImagePtr&, const ui::Rect&)> drawImage;
        // The addresses of the pictures the page asked for that have not arrived: the page's
        // owner fetches them (on the main loop) and lays the page out again with them.
        std::set<std::string> wanted;

        litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic, unsigned int decoration,
            litehtml::font_metrics* fm) override
        {
            FontEntry font;
            font.description = pango_font_description_new();
            pango_font_description_set_family(font.description, kFamily);
            // An absolute size is in pixels, not points, and pango counts in units of PANGO_SCALE
            // (1024): 16 px becomes 16384. The clamp keeps a size of 0 or a huge one from a style
            // out of pango.
            pango_font_description_set_absolute_size(font.description, std::clamp(size, 1, 400) * PANGO_SCALE);
            pango_font_description_set_weight(font.description, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
            pango_font_description_set_style(font.description, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            font.underline = (decoration & litehtml::font_decoration_underline) != 0;
            font.strikethrough = (decoration & litehtml::font_decoration_linethrough) != 0;
            if (fm) {
                PangoFontMetrics* metrics = pango_context_get_metrics(m_pango, font.description, nullptr);
                fm->ascent = pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
                fm->descent = pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
                fm->height = fm->ascent + fm->descent;
                // Taken as half the ascent, not asked of the font: an ascent of 18 gives 9.
                fm->x_height = fm->ascent / 2;
                // Spaces are drawn only for fonts with a line, as otherwise an underlined phrase
                // would show gaps between its words.
                fm->draw_spaces = font.underline || font.strikethrough;
                pango_font_metrics_unref(metrics);
            }
            // Numbers start at 1 and are not used again, so 0 can mean no font, which
            // draw_list_marker relies on.
            const litehtml::uint_ptr id = ++m_nextFont;
            m_fonts[id] = font;
            return id;
        }

        void delete_font(litehtml::uint_ptr id) override
        {
            auto it = m_fonts.find(id);
            if (it == m_fonts.end())
                return;
            release(it->second);
            m_fonts.erase(it);
        }

        // Called for each word while the page is laid out. An unknown font or null text has width
        // 0; otherwise the kept widths are tried first and pango is asked only for a text not seen
        // before in this font.
        int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr id) override
        {
            auto it = m_fonts.find(id);
            if (it == m_fonts.end() || !text)
                return 0;
            FontEntry& font = it->second;
            auto known = font.widths->find(text);
            if (known != font.widths->end())
                return known->second;
            if (!font.measuring) {
                font.measuring = pango_layout_new(m_pango);
                pango_layout_set_font_description(font.measuring, font.description);
            }
            pango_layout_set_text(font.measuring, text, -1);
            PangoRectangle logical;
            pango_layout_get_extents(font.measuring, nullptr, &logical);
            // Rounded up, as the engine counts in whole pixels: 10.2 becomes 11. Rounding down
            // would let a word run into the next.
            const int width = static_cast<int>(std::ceil(double(logical.width) / PANGO_SCALE));
            // Once 100000 texts are kept, new ones are measured each time they are asked for,
            // which bounds the memory one font can take.
            if (font.widths->size() < 100000)
                font.widths->emplace(text, width);
            return width;
        }

        void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr id, litehtml::web_color color,
            const litehtml::position& pos) override
        {
            auto it = m_fonts.find(id);
            auto* cr = reinterpret_cast<cairo_t*>(hdc);
            if (it == m_fonts.end() || !text || !cr)
                return;
            cairo_save(cr);
            setColor(cr, color);
            // A new layout from the context drawn on, not the font's measuring one, which hangs on
            // the container's own pango context.
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(layout, it->second.description);
            pango_layout_set_text(layout, text, -1);
            // pos is the top left corner of the text's box, and pango draws a layout from its top
            // left corner as well, so no baseline has to be worked out.
            cairo_move_to(cr, pos.x, pos.y);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
            if (it->second.underline || it->second.strikethrough) {
                // For a box at y = 100 that is 24 high, an underline starts at 122.5 and a
                // strike-through at 112.
                const double y = it->second.underline ? pos.y + pos.height - 1.5 : pos.y + pos.height / 2.0;
                cairo_rectangle(cr, pos.x, y, pos.width, 1);
                cairo_fill(cr);
            }
            cairo_restore(cr);
        }

        // CSS has 96 pixels and 72 points to the inch, so 12 pt is 16 px.
        int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }
        int get_default_font_size() const override { return 16; }
        const litehtml::tchar_t* get_default_font_name() const override { return kFamily; }

        void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
        {
            auto* cr = reinterpret_cast<cairo_t*>(hdc);
            if (!cr)
                return;
            cairo_save(cr);
            setColor(cr, marker.color);
            const auto& p = marker.pos;
            if (marker.marker_type == litehtml::list_style_type_decimal && marker.font && m_fonts.count(marker.font)) {
                // Measured where it is drawn (the page may have been laid out on another thread).
                const std::string number = std::to_string(marker.index) + ".";
                PangoLayout* measure = pango_cairo_create_layout(cr);
                pango_layout_set_font_description(measure, m_fonts.at(marker.font).description);
                pango_layout_set_text(measure, number.c_str(), -1);
                PangoRectangle logical;
                pango_layout_get_extents(measure, nullptr, &logical);
                g_object_unref(measure);
                const int width = static_cast<int>(std::ceil(double(logical.width) / PANGO_SCALE));
                // Placed so that the number ends where the marker's box begins: with the box at x
                // = 30 and a number 14 wide it starts at 16. Longer numbers grow to the left and
                // the full stops line up.
                litehtml::position at(p.x - width, p.y - p.height / 2, p.width, p.height);
                // Balances the save above before this early return; draw_text saves and restores
                // for itself.
                cairo_restore(cr);
                draw_text(hdc, number.c_str(), marker.font, marker.color, at);
                return;
            }
            // The radius is half the shorter side but at least 1.5, so a marker stays visible in
            // small text: a box of 6 gives 3, one of 2 gives 1.5. A type other than decimal,
            // square or circle ends up as a filled dot.
            const double r = std::max(1.5, std::min(p.width, p.height) / 2.0);
            if (marker.marker_type == litehtml::list_style_type_square) {
                cairo_rectangle(cr, p.x, p.y, 2 * r, 2 * r);
                cairo_fill(cr);
            } else {
                cairo_arc(cr, p.x + r, p.y + r, r, 0, 2 * M_PI);
                if (marker.marker_type == litehtml::list_style_type_circle) {
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                } else {
                    cairo_fill(cr);
                }
            }
            cairo_restore(cr);
        }

        void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
        {
            if (!src)
                return;
            // Only notes the address, and fetches nothing: this may run on a worker thread.
            // HtmlLayout::arrived asks for the noted pictures later, on the main loop.
            const std::string url = resolve(src, baseurl && *baseurl ? baseurl : m_baseURL);
            if (!m_images.count(url))
                wanted.insert(url);
        }

        void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
        {
            // A picture that has not arrived takes no room of its own. When it comes, the page is
            // laid out again and this gives its real size, at most 4096 a side.
            sz.width = sz.height = 0;
            if (auto image = imageFor(src, baseurl)) {
                sz.width = static_cast<int>(std::lround(std::min(image->size().width, 4096.0)));
                sz.height = static_cast<int>(std::lround(std::min(image->size().height, 4096.0)));
            }
        }

        void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
        {
            auto* cr = reinterpret_cast<cairo_t*>(hdc);
            if (!cr)
                return;
            const auto& box = bg.clip_box;
            if (bg.color.alpha > 0 && box.width > 0 && box.height > 0) {
                cairo_save(cr);
                setColor(cr, bg.color);
                // The top left corner's radius is used for all four corners.
                roundedBox(cr, box, bg.border_radius.top_left_x);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            if (!bg.image.empty() && drawImage) {
                if (auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str())) {
                    // The engine gives the picture's place on the page itself.
                    const double w = bg.image_size.width > 0 ? bg.image_size.width : image->size().width;
                    const double h = bg.image_size.height > 0 ? bg.image_size.height : image->size().height;
                    cairo_save(cr);
                    // Clipped to the box, since the picture's place and size may reach beyond it.
                    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
                    cairo_clip(cr);
                    drawImage(image, ui::Rect(bg.position_x, bg.position_y, w, h));
                    cairo_restore(cr);
                }
            }
        }

        void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos, bool) override
        {
            auto* cr = reinterpret_cast<cairo_t*>(hdc);
            if (!cr)
                return;
            // Draws a side as one filled rectangle, whatever its line style, unless it is none,
            // hidden, without width or fully transparent.
            auto side = [&](const litehtml::border& b, double x, double y, double w, double h) {
                if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden || b.color.alpha == 0)
                    return;
                cairo_save(cr);
                setColor(cr, b.color);
                cairo_rectangle(cr, x, y, w, h);
                cairo_fill(cr);
                cairo_restore(cr);
            };
            // The thickness is held to the box: a 5 wide border on a box 3 high is drawn 3 high.
            // Top and bottom run the full width and left and right the full height, so they
            // overlap at the corners.
            side(borders.top, pos.x, pos.y, pos.width, std::min(borders.top.width, pos.height));
            side(borders.bottom, pos.x, pos.bottom() - borders.bottom.width, pos.width, std::min(borders.bottom.width, pos.height));
            side(borders.left, pos.x, pos.y, std::min(borders.left.width, pos.width), pos.height);
            side(borders.right, pos.right() - borders.right.width, pos.y, std::min(borders.right.width, pos.width), pos.height);
        }

        void set_caption(const litehtml::tchar_t*) override { }
        void set_base_url(const litehtml::tchar_t* base) override
        {
            if (base && *base)
                m_baseURL = resolve(base, m_baseURL);
        }
        void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
        // The engine is not told of clicks. Links are found through HtmlLayout::linkAt, from the
        // boxes of the laid out page.
        void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override { }
        void set_cursor(const litehtml::tchar_t*) override { }
        void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
        {
            if (tt == litehtml::text_transform_uppercase)
                for (auto& c : text)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            else if (tt == litehtml::text_transform_lowercase)
                for (auto& c : text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Style sheets from elsewhere are never fetched.
        void import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) override { text.clear(); }
        void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override { }
        void del_clip() override { }
        void get_client_rect(litehtml::position& client) const override
        {
            // Only the width follows the page; the height is fixed.
            client = litehtml::position(0, 0, static_cast<int>(width), 1334);
        }
        std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
            const std::shared_ptr<litehtml::document>&) override
        {
            // Null leaves it to the engine to make its own element for the tag.
            return nullptr;
        }
        void get_media_features(litehtml::media_features& media) const override
        {
            media.type = litehtml::media_type_screen;
            // The layout width, so a style's width queries are answered for the width the page is
            // really laid out at.
            media.width = media.device_width = static_cast<int>(width);
            media.height = media.device_height = 667;
            media.color = 8;
            media.monochrome = 0;
            media.color_index = 256;
            media.resolution = 96;
        }
        void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
        {
            language = "zh";
            culture = "CN";
        }
        void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
            const std::function<void(const litehtml::tchar_t*)>& on_space) override
        {
            if (text)
                splitPageText(
                    text, [&](const std::string& word) { on_word(word.c_str()); },
                    [&](const std::string& space) { on_space(space.c_str()); });
        }

    private:
        // The one place a font's pango objects are freed. Both callers drop the entry right after,
        // which matters because its pointers are left as they were.
        static void release(FontEntry& font)
        {
            if (font.measuring)
                g_object_unref(font.measuring);
            pango_font_description_free(font.description);
        }
        static void setColor(cairo_t* cr, const litehtml::web_color& c)
        {
            cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
        }
        static void roundedBox(cairo_t* cr, const litehtml::position& p, int radius)
        {
            // At most half the shorter side: a radius of 15 on a 40 × 20 box becomes 10. A larger
            // one would make the corner arcs cross.
            const double r = std::clamp(double(radius), 0.0, std::min(p.width, p.height) / 2.0);
            if (r <= 0) {
                cairo_rectangle(cr, p.x, p.y, p.width, p.height);
                return;
            }
            // Starts a path of its own; otherwise cairo would draw a line from the current point
            // to the first arc. The arcs go clockwise from the top right, and cairo joins them
            // with the straight sides.
            cairo_new_sub_path(cr);
            cairo_arc(cr, p.right() - r, p.y + r, r, -M_PI / 2, 0);
            cairo_arc(cr, p.right() - r, p.bottom() - r, r, 0, M_PI / 2);
            cairo_arc(cr, p.x + r, p.bottom() - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, p.x + r, p.y + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
        }
        ui::ImagePtr imageFor(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const
        {
            if (!src)
                return nullptr;
            // Resolved exactly as in load_image, because m_images is keyed by the addresses that
            // were put in wanted.
            auto it = m_images.find(resolve(src, baseurl && *baseurl ? baseurl : m_baseURL));
            return it == m_images.end() ? nullptr : it->second;
        }

        std::string m_baseURL;
        cairo_surface_t* m_scratch = nullptr;
        cairo_t* m_scratchContext = nullptr;
        PangoContext* m_pango = nullptr;
        std::map<litehtml::uint_ptr, FontEntry> m_fonts;
        litehtml::uint_ptr m_nextFont = 0;
        // Fixed once the container is made: a picture that arrives later is seen only by the
        // container of the next build.
        std::map<std::string, ui::ImagePtr> m_images;
    };

    // Each thread that lays pages out has the engine's master style sheet of its own (and its
    // own fonts, TextDrawing's), so a layout left running on one holds nothing the next needs.
    litehtml::context& masterContext()
    {
        // The first page on a thread pays for parsing the style sheet, and the later ones on it
        // reuse the result.
        thread_local litehtml::context* context = [] {
            auto* made = new litehtml::context; // kept: the thread may outlive the program's statics
            made->load_master_stylesheet(kMasterCss);
            return made;
        }();
        return *context;
    }

    constexpr const char* kTooLargePage = kTooLargeHtml;

    // A page parsed and laid out at one width, with the container it was made with (the document
    // goes first: it gives its fonts back to the container).
    struct BuiltPage {
        // Declared before document because members are destroyed in reverse order, which is what
        // lets the document go first.
        std::unique_ptr<Container> container;
        litehtml::document::ptr document;
        // HtmlLayout takes this as its source for later builds, so the bounding is done once and
        // not at each new width.
        std::shared_ptr<const std::string> bounded; // the page's HTML within its bounds
        double width = 0;
        double height = 0;
        std::set<std::string> wanted; // pictures it asked for that it did not have
        bool replaced = false; // a message shows in the page's place
    };

    // Off the main loop: a page's parse and layout take far longer than a frame on a long page.
    std::shared_ptr<BuiltPage> buildPage(const std::shared_ptr<const std::string>& source, bool bounded, const std::string& baseURL,
        std::map<std::string, ui::ImagePtr> pictures, double width)
    {
        auto built = std::make_shared<BuiltPage>();
        built->width = width;
        auto make = [&](const char* html, std::map<std::string, ui::ImagePtr> known) {
            // On a second call the old document must go before its container is replaced, since it
            // gives its fonts back to that container.
            built->document.reset();
            built->container = std::make_unique<Container>(baseURL, std::move(known));
            built->container->width = width;
            built->document = litehtml::document::createFromUTF8(html, built->container.get(), &masterContext());
            // The engine lays out in whole pixels, so a width of 375.5 is laid out at 375, while
            // built->width keeps the exact number that was asked for.
            if (built->document)
                built->document->render(static_cast<int>(width));
        };
        try {
            // Inside the try because bounding copies and parses the page and can run out of memory
            // just as the layout can.
            built->bounded = bounded ? source : std::make_shared<const std::string>(boundedHtml(*source));
            make(built->bounded->c_str(), std::move(pictures));
        } catch (const std::bad_alloc&) {
            // The memory ran out for this page: what it held goes, and a line says so in its place.
            built->bounded = std::make_shared<const std::string>(kTooLargePage);
            core::log("web page: out of memory for this page; a message is shown in its place");
            make(kTooLargePage, {});
        }
        // Compared by text, which covers each way the message can get here: from boundedHtml, from
        // the catch above, or as the source given by buildWithinBudget.
        built->replaced = *built->bounded == kTooLargePage;
        // A page is never taller than this many points, whatever its CSS says.
        built->height = built->document ? std::clamp(double(built->document->height()), 0.0, 200000.0) : 0;
        // Taken after the layout, when the engine has named the pictures it needs. The container
        // can then stay with the document without this list.
        built->wanted = std::move(built->container->wanted);
        return built;
    }

    // Atomic because setPageLayoutBudget may change it while a build reads it on another thread.
    std::atomic<double> g_layoutBudget { kPageLayoutBudget };
    // Abandoned layouts that have not ended yet: raised by the thread that gives up waiting,
    // lowered by the worker when it is done.
    std::atomic<int> g_leftRunning { 0 };

    // The thread pages are laid out on. The engine's work cannot be stopped part way: a layout
    // that runs past its budget is left to finish (or not) on its thread, which is then never
    // given another page; the next page gets a thread of its own. One page at a time.
    class PageWorkers {
    public:
        static PageWorkers& shared()
        {
            static auto* workers = new PageWorkers; // kept: threads left running may outlive the statics
            return *workers;
        }

        // The page `work` builds, or null when it took longer than the budget.
        std::shared_ptr<BuiltPage> run(std::function<std::shared_ptr<BuiltPage>()> work, double budget)
        {
            // Held through the wait as well, so a second caller stands in line here. Its budget
            // starts to count only when its own job has been handed over.
            std::lock_guard one(m_one);
            auto job = std::make_shared<Job>();
            job->work = std::move(work);
            // There is no worker before the first page, nor after one was left behind with a
            // layout past its budget.
            if (!m_current)
                m_current = start();
            {
                std::lock_guard lock(m_current->mutex);
                m_current->job = job;
            }
            m_current->wake.notify_one();
            std::unique_lock lock(job->mutex);
            // The test of done covers a worker that finished before the wait began, and wake-ups
            // without cause. The result can be null here too, when the work threw.
            if (job->finished.wait_for(lock, std::chrono::duration<double>(budget), [&] { return job->done; }))
                return job->result;
            // Still under job->mutex, which the worker takes to deliver. So the job is either done
            // or abandoned, never both, and the worker knows for certain whether it must lower the
            // count.
            job->abandoned = true; // what it makes is dropped where it is made
            ++g_leftRunning; // before its worker can see it abandoned
            lock.unlock();
            leaveRunningAtExit();
            {
                std::lock_guard workerLock(m_current->mutex);
                m_current->retired = true;
            }
            // The thread holds its own reference to the worker, so letting go here does not take
            // it away from under the running layout.
            m_current.reset();
            return nullptr;
        }

    private:
        // A layout left running may never end, and the program's statics go at its exit while it
        // still uses some: once one is left, the program's exit ends the process there and then
        // (with its status, its output flushed) while any is still running.
        static void leaveRunningAtExit()
        {
            // Registered once, at the first layout left behind; a program that never leaves one
            // exits in the usual way.
            static std::once_flag once;
            std::call_once(once, [] {
                ::on_exit(
                    [](int status, void*) {
                        if (g_leftRunning.load() > 0) {
                            // _exit skips the flushing of open streams that a normal exit does, so
                            // it is done by hand first.
                            std::fflush(nullptr);
                            ::_exit(status);
                        }
                    },
                    nullptr);
            });
        }

        struct Job {
            std::function<std::shared_ptr<BuiltPage>()> work;
            // Guards done, abandoned and result. work is set before the job is handed over and
            // needs no lock.
            std::mutex mutex;
            std::condition_variable finished;
            bool done = false;
            bool abandoned = false;
            std::shared_ptr<BuiltPage> result;
        };
        struct Worker {
            // Guards job and retired, the two things the thread waits on.
            std::mutex mutex;
            std::condition_variable wake;
            std::shared_ptr<Job> job;
            bool retired = false; // left with a layout past its budget
        };

        static std::shared_ptr<Worker> start()
        {
            auto worker = std::make_shared<Worker>();
            // The thread keeps the worker alive through its own copy of the pointer. It is
            // detached because a layout that does not end could never be joined.
            std::thread([worker] {
                for (;;) {
                    std::shared_ptr<Job> job;
                    {
                        std::unique_lock lock(worker->mutex);
                        worker->wake.wait(lock, [&] { return worker->job || worker->retired; });
                        if (!worker->job)
                            return;
                        // Moving the pointer out leaves worker->job empty, so the next wait sleeps
                        // until there is a new job instead of doing this one again.
                        job = std::move(worker->job);
                    }
                    std::shared_ptr<BuiltPage> result;
                    try {
                        result = job->work();
                    } catch (...) {
                        // An exception must not leave the thread, as that would end the program.
                        // The job counts as done with a null result, and run's caller gets null at
                        // once, just as for a page past its budget.
                        result = nullptr;
                    }
                    bool abandoned;
                    {
                        std::lock_guard lock(job->mutex);
                        abandoned = job->abandoned;
                        if (!abandoned) {
                            job->result = std::move(result);
                            job->done = true;
                        }
                    }
                    job->finished.notify_all();
                    if (abandoned) {
                        result.reset(); // on this thread, with the fonts it was made with
                        // Lowered only after the page has been freed, so that an exit in the
                        // meantime still counts this thread as running.
                        --g_leftRunning;
                        return;
                    }
                }
            }).detach();
            return worker;
        }

        std::mutex m_one;
        std::shared_ptr<Worker> m_current;
    };

    // A page built within the layout budget; past it, the message that says the page cannot be
    // shown (or, should even that not come in time, an empty page saying the same).
    std::shared_ptr<BuiltPage> buildWithinBudget(const std::shared_ptr<const std::string>& source, bool bounded, const std::string& baseURL,
        std::map<std::string, ui::ImagePtr> pictures, double width)
    {
        // Read once, so both tries get the same limit. The caller can wait for up to about twice
        // this long, plus the wait for its turn.
        const double budget = g_layoutBudget.load();
        // Everything is captured by value. An abandoned layout goes on using its source, address
        // and pictures after this function has returned.
        if (auto built = PageWorkers::shared().run([=] { return buildPage(source, bounded, baseURL, pictures, width); }, budget))
            return built;
        core::log("web page: its layout took longer than %g s; a message is shown in its place", budget);
        auto message = std::make_shared<const std::string>(kTooLargePage);
        if (auto built = PageWorkers::shared().run([=] { return buildPage(message, true, baseURL, {}, width); }, budget))
            return built;
        // Has neither container nor document. HtmlLayout tests for the document before it draws or
        // looks for links, and the height stays 0.
        auto empty = std::make_shared<BuiltPage>();
        empty->bounded = message;
        empty->width = width;
        empty->replaced = true;
        return empty;
    }

    // Belongs to the main loop: layout starts a build, the background task gets copies of all it
    // needs, and arrived swaps the finished page in and calls changed. Until then the page shown
    // before keeps answering, with its own width and height.
    class HtmlLayout : public web::PageLayout {
    public:
        HtmlLayout(const std::string& html, const std::string& baseURL)
            : m_source(std::make_shared<const std::string>(html))
            , m_baseURL(baseURL)
        {
        }
        ~HtmlLayout() override
        {
            // The document goes before the container it gives its fonts back to.
            m_document.reset();
        }

        // The height of the page as last laid out (0 before the first layout arrives); a new
        // width lays it out again off the main loop, and `changed` tells when it is done.
        double layout(double width) override
        {
            width = std::clamp(width, 1.0, 4096.0);
            // Nothing is started when the page shown or the one under way already has this width,
            // so it can be called at each pass of the app's layout. m_width starts at -1, which no
            // clamped width equals, so the first call builds.
            if (width != m_width && !(m_building && width == m_buildingWidth))
                build(width);
            return m_height;
        }

        void draw(void* target, const ui::Rect& clip, const std::function<void(const ui::ImagePtr&, const ui::Rect&)>& drawImage) override
        {
            if (!m_document || !target)
                return;
            // The caller's function is lent for this one drawing and taken back at the end.
            m_container->drawImage = drawImage;
            // The area is in whole pixels and must cover the clip. A clip from 10.9 that is 100
            // wide ends at 110.9; the area starts at 10 and is 101 wide, so it ends at 111.
            // Without the extra 1 it would end at 110.
            litehtml::position area(static_cast<int>(std::floor(clip.x())), static_cast<int>(std::floor(clip.y())),
                static_cast<int>(std::ceil(clip.width())) + 1, static_cast<int>(std::ceil(clip.height())) + 1);
            auto* cr = static_cast<cairo_t*>(target);
            cairo_save(cr);
            cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
            cairo_clip(cr);
            try {
                m_document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &area);
            } catch (const std::bad_alloc&) {
                core::log("web page: out of memory drawing this page; a message is shown in its place");
                // Replaces the source itself, so that later builds, for a new width or picture, do
                // not try the heavy page again. The document being drawn stays until the message's
                // page arrives.
                m_source = std::make_shared<const std::string>(kTooLargePage);
                m_bounded = true;
                build(m_width);
            }
            cairo_restore(cr);
            m_container->drawImage = nullptr;
        }

        std::string linkAt(ui::Point point) const override
        {
            // The boxes are worked out at each call, in the page's own coordinates. The first link
            // in document order that holds the point wins, and its address comes back as the page
            // wrote it. An empty string means no link there.
            for (const auto& link : links())
                for (const auto& box : link.boxes)
                    if (box.contains(point))
                        return link.href;
            return {};
        }

        std::string replacement() const override { return m_replaced ? kTooLargePage : ""; }

        std::optional<ui::Rect> linkShowing(const std::string& text) const override
        {
            // An empty text is refused because find would report it in every link. The box
            // returned is the first of the link's boxes, which may cover just its first word.
            for (const auto& link : links())
                if (!text.empty() && !link.boxes.empty() && link.text.find(text) != std::string::npos)
                    return link.boxes.front();
            return std::nullopt;
        }

    private:
        void build(double width)
        {
            // Noted even while a build is under way. With one running at 320, calls for 375 and
            // then 414 lead to a single further build, at 414.
            m_wantedWidth = width;
            if (m_building) {
                m_again = true; // once the one under way is done
                return;
            }
            m_building = true;
            m_buildingWidth = width;
            // Expires when this object is destroyed. The completion captures this as a plain
            // pointer and may touch it only after that test.
            std::weak_ptr<bool> alive = m_alive;
            core::BackgroundExecutor::shared().async<std::shared_ptr<BuiltPage>>(
                [source = m_source, bounded = m_bounded, base = m_baseURL, pictures = m_pictures, width] {
                    return buildWithinBudget(source, bounded, base, pictures, width);
                },
                [this, alive](std::shared_ptr<BuiltPage> built) {
                    if (alive.expired())
                        return;
                    arrived(std::move(built));
                });
        }

        void arrived(std::shared_ptr<BuiltPage> built)
        {
            m_building = false;
            m_buildingWidth = -1;
            // From here on builds start from the bounded text, and m_bounded tells buildPage not
            // to bound it again.
            m_source = built->bounded;
            m_bounded = true;
            m_replaced = built->replaced;
            // The old document goes before the next line destroys the container it still refers
            // to.
            m_document.reset();
            m_container = std::move(built->container);
            m_document = std::move(built->document);
            m_width = built->width;
            m_height = built->height;
            // Pictures load through the image cache: the app's address rule decides whether each
            // is fetched at all. One that arrives lays the page out again.
            std::weak_ptr<bool> alive = m_alive;
            for (const auto& url : built->wanted) {
                // Each address is asked for once in the life of this layout, also when it fails,
                // so a missing picture does not cause a request at each build.
                if (!m_requested.insert(url).second)
                    continue;
                ui::ImageCache::shared().loadImage(url, [this, alive, url](ui::ImagePtr image, bool ok) {
                    if (alive.expired() || !ok || !image)
                        return;
                    m_pictures[url] = image;
                    // With a build under way this only marks another one, for the width last asked
                    // for, so pictures arriving together share one layout. Otherwise the page is
                    // built again at the width it has.
                    build(m_building ? m_wantedWidth : m_width);
                });
            }
            if (m_again) {
                // Cleared before the call, which sets it again if it finds a build already
                // running.
                m_again = false;
                build(m_wantedWidth);
            }
            // Comes last, when document, width and height belong together, as the receiver may
            // well call layout or draw from here.
            if (changed)
                changed();
        }

        struct Link {
            std::vector<ui::Rect> boxes; // where its words and pictures are drawn
            std::string href;
            std::string text;
        };
        // An inline element has no box of its own where it is drawn: its words and pictures have.
        static void drawnBoxes(const litehtml::element::ptr& element, std::vector<ui::Rect>& boxes)
        {
            const size_t count = element->get_children_count();
            // Only an inline element with children is taken apart, down through nested ones, so a
            // link broken over two lines gets boxes for its words and not one around both lines.
            if (count > 0 && element->get_display() == litehtml::display_inline) {
                for (size_t i = 0; i < count; ++i)
                    if (auto child = element->get_child(static_cast<int>(i)))
                        drawnBoxes(child, boxes);
                return;
            }
            const litehtml::position p = element->get_placement();
            // An element with no size at all is left out. One with only one side at 0 gets 1
            // there, so 0 × 20 becomes 1 × 20 and can still be hit.
            if (p.width > 0 || p.height > 0)
                boxes.emplace_back(p.x, p.y, std::max(p.width, 1), std::max(p.height, 1));
        }
        std::vector<Link> links() const
        {
            std::vector<Link> out;
            if (!m_document || !m_document->root())
                return out;
            for (const auto& element : m_document->root()->select_all("a")) {
                const char* href = element->get_attr("href");
                // An <a> without href only names a place on the page and is no link.
                if (!href)
                    continue;
                Link link;
                link.href = href;
                element->get_text(link.text);
                drawnBoxes(element, link.boxes); // a block link is tapped anywhere in its box
                out.push_back(std::move(link));
            }
            return out;
        }

        std::shared_ptr<const std::string> m_source; // the page's HTML, within its bounds once m_bounded
        bool m_bounded = false;
        bool m_replaced = false;
        std::string m_baseURL;
        std::map<std::string, ui::ImagePtr> m_pictures; // arrived
        // The addresses asked for so far, whether they arrived or not.
        std::set<std::string> m_requested;
        std::unique_ptr<Container> m_container;
        litehtml::document::ptr m_document;
        // -1 until a page has arrived, and the exact width asked for after that.
        double m_width = -1; // the document's
        double m_height = 0;
        bool m_building = false;
        double m_buildingWidth = -1;
        double m_wantedWidth = -1;
        bool m_again = false;
        // The value is not read. This is the lasting reference, and the callbacks hold weak ones,
        // so they can tell when the layout is gone.
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    };

}

// Calls onWord and onSpace in the order of the text, with one call for each white space character.
// "ab 中文" gives ab, a space, then 中 and 文 apart if a line may break between them. Each break
// allowed here becomes a place where the engine can wrap a line.
void splitPageText(std::string_view text, const std::function<void(const std::string&)>& onWord,
    const std::function<void(const std::string&)>& onSpace)
{
    std::string word;
    char32_t previous = 0;
    auto flush = [&] {
        if (!word.empty())
            onWord(word);
        word.clear();
    };
    for (char32_t c : core::text::decodeUtf8(text)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            flush();
            onSpace(std::string(1, static_cast<char>(c)));
            previous = 0;
            continue;
        }
        // Asked before c is added, so the break falls in front of it. At the start of a word there
        // is nothing to break from, and previous is not looked at.
        if (!word.empty() && ui::TextMetrics::mayBreakBetween(previous, c))
            flush();
        word += core::text::encodeUtf8(c);
        previous = c;
    }
    // The last word has no space after it to send it off.
    flush();
}

double setPageLayoutBudget(double seconds)
{
    // Returns the budget that held before, so a caller can put it back. Zero or less brings back
    // the default. A layout already being waited for keeps the limit it started with.
    return g_layoutBudget.exchange(seconds > 0 ? seconds : kPageLayoutBudget);
}

// Goes down again when a layout left behind does end, so it tells how many run now, not how many
// were ever left.
int pageLayoutsLeftRunning() { return g_leftRunning.load(); }

void installHtmlPages()
{
    pinFonts(); // here, on the main thread: pages are laid out on others
    // From here on web::PageLayout makes its pages through this factory. A new HtmlLayout only
    // keeps the text and address; the first call of layout starts the work.
    web::PageLayout::setFactory([](const std::string& html, const std::string& baseURL) -> std::unique_ptr<web::PageLayout> {
        return std::make_unique<HtmlLayout>(html, baseURL);
    });
}

}
