#include "platform/ui/TextMetrics.h"

#include "platform/core/Text.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace ui {

namespace {

    bool isWide(char32_t c)
    {
        return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x9FFF)
            || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
            || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFF);
    }

    // The symbol blocks emoji come from (technical symbols, enclosed alphanumerics, shapes, the
    // miscellaneous symbols, dingbats and the symbols and arrows: ⌚ Ⓜ ▶ ☀ ⛷ ❄ ✅ ⭐): the text face
    // draws those it holds a full em wide and the emoji face the rest, so each takes one em.
    bool isEmojiSymbol(char32_t c)
    {
        return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x27BF)
            || (c >= 0x2B00 && c <= 0x2BFF);
    }

    double asciiEms(char c)
    {
        if (c == ' ')
            return 0.25;
        if (c == '\t')
            return 1.0;
        if (c < 0x20 || c == 0x7F)
            return 0.0;
        if (c >= '0' && c <= '9')
            return 0.55;
        if (c >= 'a' && c <= 'z') {
            switch (c) {
            case 'i':
            case 'j':
            case 'l':
                return 0.25;
            case 'f':
            case 't':
            case 'r':
                return 0.33;
            case 'm':
            case 'w':
                return 0.8;
            default:
                return 0.5;
            }
        }
        if (c >= 'A' && c <= 'Z') {
            switch (c) {
            case 'I':
                return 0.3;
            case 'J':
                return 0.45;
            case 'M':
            case 'W':
                return 0.85;
            default:
                return 0.65;
            }
        }
        switch (c) {
        case '.':
        case ',':
        case ':':
        case ';':
        case '\'':
        case '|':
        case '!':
            return 0.25;
        case '-':
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '\\':
        case '"':
        case '`':
            return 0.33;
        default:
            return 0.55;
        }
    }

    bool isWordCharacter(char32_t c)
    {
        return c < 0x80 ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '-')
                        : (c < 0x2E80 && c != 0xFFFD);
    }

}

bool TextMetrics::isClosingPunctuation(char32_t c)
{
    switch (c) {
    case U'。':
    case U'，':
    case U'、':
    case U'！':
    case U'？':
    case U'：':
    case U'；':
    case U'」':
    case U'』':
    case U'）':
    case U'】':
    case U'》':
    case U'〉':
    case U'〕':
    case U'〗':
    case U'〙':
    case U'〛':
    case U'〞':
    case U'〟':
    case U'”':
    case U'’':
    case U'…':
    case U'‥':
    case U'．':
    case U'］':
    case U'｝':
    case U'｠':
    case U'～':
    case U'・':
    case U'!':
    case U'?':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U')':
    case U']':
    case U'}':
        return true;
    default:
        return false;
    }
}

bool TextMetrics::isOpeningPunctuation(char32_t c)
{
    switch (c) {
    case U'“':
    case U'‘':
    case U'「':
    case U'『':
    case U'（':
    case U'【':
    case U'《':
    case U'〈':
    case U'〔':
    case U'〖':
    case U'〘':
    case U'〚':
    case U'〝':
    case U'［':
    case U'｛':
    case U'｟':
    case U'(':
    case U'[':
    case U'{':
        return true;
    default:
        return false;
    }
}

bool TextMetrics::breaksAroundAlone(char32_t c) { return isWide(c) || c == 0xFFFC; }

bool TextMetrics::mayBreakBetween(char32_t before, char32_t after)
{
    if (isClosingPunctuation(after) || isOpeningPunctuation(before))
        return false;
    return breaksAroundAlone(before) || breaksAroundAlone(after);
}

double TextMetrics::characterWidth(char32_t c, const Font& font)
{
    double ems;
    if (c < 0x80)
        ems = asciiEms(static_cast<char>(c));
    else if (isWide(c) || isEmojiSymbol(c))
        ems = 1.0;
    else if ((c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || (c >= 0x0300 && c <= 0x036F))
        ems = 0.0; // variation selectors, joiners and combining marks take no room
    else
        ems = 0.6;
    double w = ems * font.pointSize;
    return font.isBold() ? w * 1.05 : w;
}

double TextMetrics::width(std::string_view utf8, const Font& font)
{
    double w = 0;
    for (char32_t c : core::text::decodeUtf8(utf8))
        w += characterWidth(c, font);
    return w;
}

namespace {
    // The lines of `chars` wrapped at maxWidth, the i-th character taking widths[i].
    std::vector<std::string> wrap(const std::u32string& chars, const std::vector<double>& widths, double maxWidth, int maxLines)
    {
        std::vector<std::string> result;
        if (chars.empty())
            return result;
        std::vector<char32_t> line;
        std::vector<double> lineWidths; // each character's of the line
        double lineWidth = 0;
        auto flush = [&] {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            std::string text;
            for (char32_t c : line)
                text += core::text::encodeUtf8(c);
            result.push_back(std::move(text));
            line.clear();
            lineWidths.clear();
            lineWidth = 0;
        };
        for (size_t i = 0; i < chars.size(); ++i) {
            char32_t c = chars[i];
            if (c == '\n') {
                flush();
                continue;
            }
            double w = widths[i];
            if (maxWidth > 0 && !line.empty() && lineWidth + w > maxWidth + 1e-9) {
                if (c == ' ') {
                    flush();
                    continue; // the space at the break is dropped
                }
                // What moves down with the character: a closing mark takes the character before it
                // (and the closing marks between), a Latin word moves whole when the line has a space
                // or an ideograph before it, and opening marks before what moves (or at the line's end) go too. The
                // line keeps at least one character.
                // The start of the Latin word that ends at `end`, when the line may break before it.
                auto wordStart = [&](size_t end) -> std::optional<size_t> {
                    size_t w = end;
                    while (w > 0 && isWordCharacter(line[w - 1]))
                        --w;
                    if (w > 0 && w < end && (line[w - 1] == ' ' || TextMetrics::mayBreakBetween(line[w - 1], line[w])))
                        return w;
                    return std::nullopt;
                };
                size_t k = line.size();
                if (TextMetrics::isClosingPunctuation(c)) {
                    k = line.size() - 1;
                    while (k > 0 && TextMetrics::isClosingPunctuation(line[k]))
                        --k;
                    if (line[k] == ' ')
                        k = line.size();
                    else if (isWordCharacter(line[k]))
                        k = wordStart(k + 1).value_or(k);
                } else if (isWordCharacter(c)) {
                    k = wordStart(line.size()).value_or(line.size());
                }
                while (k > 0 && TextMetrics::isOpeningPunctuation(line[k - 1]))
                    --k;
                std::vector<char32_t> carry;
                std::vector<double> carryWidths;
                if (k > 0 && k < line.size()) {
                    carry.assign(line.begin() + static_cast<long>(k), line.end());
                    carryWidths.assign(lineWidths.begin() + static_cast<long>(k), lineWidths.end());
                    line.resize(k);
                }
                flush();
                for (size_t j = 0; j < carry.size(); ++j) {
                    line.push_back(carry[j]);
                    lineWidths.push_back(carryWidths[j]);
                    lineWidth += carryWidths[j];
                }
            }
            if (line.empty() && c == ' ' && !result.empty() && maxWidth > 0 && lineWidth == 0 && i > 0 && chars[i - 1] != '\n')
                continue; // a wrapped line does not start with a space
            line.push_back(c);
            lineWidths.push_back(w);
            lineWidth += w;
        }
        if (!line.empty() || (!chars.empty() && chars.back() == '\n'))
            flush();
        if (maxLines > 0 && static_cast<int>(result.size()) > maxLines)
            result.resize(static_cast<size_t>(maxLines));
        return result;
    }

    // Each character's width in its run's font (the base font for a run without one); an inline
    // picture takes its square.
    std::u32string attributedCharacters(const AttributedString& text, const Font& base, std::vector<double>& widths)
    {
        std::u32string chars;
        for (const auto& run : text.runs) {
            const Font& font = run.font ? *run.font : base;
            for (char32_t c : core::text::decodeUtf8(run.text)) {
                chars.push_back(c);
                widths.push_back(!run.attachmentImage.empty() && c == 0xFFFC ? run.attachmentSide : TextMetrics::characterWidth(c, font));
            }
        }
        return chars;
    }
}

std::vector<std::string> TextMetrics::lines(std::string_view utf8, const Font& font, double maxWidth, int maxLines)
{
    const std::u32string chars = core::text::decodeUtf8(utf8);
    std::vector<double> widths;
    widths.reserve(chars.size());
    for (char32_t c : chars)
        widths.push_back(characterWidth(c, font));
    return wrap(chars, widths, maxWidth, maxLines);
}

std::vector<std::string> TextMetrics::lines(const AttributedString& text, const Font& base, double maxWidth, int maxLines)
{
    std::vector<double> widths;
    const std::u32string chars = attributedCharacters(text, base, widths);
    return wrap(chars, widths, maxWidth, maxLines);
}

Font TextMetrics::lineFont(const AttributedString& text, const Font& base)
{
    std::optional<Font> tallest;
    for (const auto& run : text.runs) {
        if (!run.attachmentImage.empty() || run.text.empty())
            continue; // a picture stands on the line without setting its height
        const Font& font = run.font ? *run.font : base;
        if (!tallest || font.pointSize > tallest->pointSize)
            tallest = font;
    }
    return tallest.value_or(base);
}

Size TextMetrics::measure(const AttributedString& text, const Font& base, double maxWidth, int maxLines)
{
    std::vector<double> widths;
    const std::u32string chars = attributedCharacters(text, base, widths);
    auto ls = wrap(chars, widths, maxWidth, maxLines);
    // The lines' widths: the characters of each line in order (the spaces dropped at breaks
    // are skipped over).
    double w = 0;
    size_t at = 0;
    for (const auto& l : ls) {
        const std::u32string lineChars = core::text::decodeUtf8(l);
        double lw = 0;
        for (char32_t c : lineChars) {
            while (at < chars.size() && chars[at] != c)
                ++at;
            if (at < chars.size())
                lw += widths[at++];
        }
        w = std::max(w, lw);
    }
    if (maxWidth > 0)
        w = std::min(w, maxWidth);
    return Size { w, static_cast<double>(ls.size()) * lineFont(text, base).lineHeight() };
}

Size TextMetrics::measure(std::string_view utf8, const Font& font, double maxWidth, int maxLines)
{
    auto ls = lines(utf8, font, maxWidth, maxLines);
    double w = 0;
    for (const auto& l : ls)
        w = std::max(w, width(l, font));
    if (maxWidth > 0)
        w = std::min(w, maxWidth);
    return Size { w, static_cast<double>(ls.size()) * font.lineHeight() };
}

const std::vector<std::string>& WrappedLines::update(std::string_view text, const Font& font, double maxWidth)
{
    if (!(font == m_font) || maxWidth != m_maxWidth) {
        m_paragraphs.clear();
        m_lines.clear();
        m_font = font;
        m_maxWidth = maxWidth;
    }
    // The text's paragraphs; an empty text has none (and no lines).
    std::vector<std::string_view> paragraphs;
    for (size_t at = 0; !text.empty();) {
        const size_t end = text.find('\n', at);
        paragraphs.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    // The paragraphs kept from the last text, at its start and at its end.
    const size_t oldCount = m_paragraphs.size(), newCount = paragraphs.size();
    size_t front = 0, back = 0;
    // The last paragraph wraps without a line break after it: it is kept only as the last one.
    while (front < oldCount && front < newCount && (front + 1 == oldCount) == (front + 1 == newCount)
        && m_paragraphs[front].text == paragraphs[front])
        ++front;
    while (back < oldCount - front && back < newCount - front && m_paragraphs[oldCount - 1 - back].text == paragraphs[newCount - 1 - back])
        ++back;
    if (front == oldCount && front == newCount)
        return m_lines;
    // A paragraph before a line break wraps with the break (what a line ending in dropped spaces
    // leaves behind is a line of its own then), less the empty line the break itself would start.
    auto wrapParagraph = [&](size_t i) {
        if (i + 1 < newCount) {
            std::string withBreak(paragraphs[i]);
            withBreak += '\n';
            auto lines = TextMetrics::lines(withBreak, font, maxWidth);
            lines.pop_back();
            return lines;
        }
        auto lines = TextMetrics::lines(paragraphs[i], font, maxWidth);
        if (lines.empty())
            lines.emplace_back(); // the empty line after a text's last line break
        return lines;
    };
    size_t firstLine = 0;
    for (size_t i = 0; i < front; ++i)
        firstLine += m_paragraphs[i].lines;
    size_t oldLines = 0;
    for (size_t i = front; i < oldCount - back; ++i)
        oldLines += m_paragraphs[i].lines;
    std::vector<std::string> lines;
    std::vector<Paragraph> changed;
    for (size_t i = front; i < newCount - back; ++i) {
        auto wrapped = wrapParagraph(i);
        changed.push_back(Paragraph { std::string(paragraphs[i]), wrapped.size() });
        std::move(wrapped.begin(), wrapped.end(), std::back_inserter(lines));
    }
    const auto lineAt = m_lines.begin() + static_cast<long>(firstLine);
    m_lines.erase(lineAt, lineAt + static_cast<long>(oldLines));
    m_lines.insert(m_lines.begin() + static_cast<long>(firstLine), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    const auto paragraphAt = m_paragraphs.begin() + static_cast<long>(front);
    m_paragraphs.erase(paragraphAt, paragraphAt + static_cast<long>(oldCount - back - front));
    m_paragraphs.insert(m_paragraphs.begin() + static_cast<long>(front), std::make_move_iterator(changed.begin()),
        std::make_move_iterator(changed.end()));
    return m_lines;
}

}
