#include "platform/ui/Label.h"

#include "platform/core/Text.h"

#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Label> Label::create(Rect frame) { return std::make_shared<Label>(frame); }

Label::Label(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    m_text = std::move(text);
    m_attributed.reset();
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text)
{
    m_attributed = std::move(text);
    m_text = m_attributed ? m_attributed->string() : std::string();
    m_wrapped.valid = false; // the runs' fonts wrap it, not only its string
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    m_wrapped.valid = false;
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = std::max(0, lines);
    setNeedsDisplay();
}

namespace {
    // `line` cut at a character so that it and an ellipsis after it fit `width` (trailing spaces
    // dropped before the ellipsis).
    std::string endedWithEllipsis(const std::string& line, const Font& font, double width)
    {
        static const std::string ellipsis = "\u2026";
        std::u32string kept = core::text::decodeUtf8(line);
        auto text = [&kept] {
            std::string out;
            for (char32_t c : kept)
                out += core::text::encodeUtf8(c);
            return out;
        };
        while (!kept.empty() && TextMetrics::width(text() + ellipsis, font) > width)
            kept.pop_back();
        while (!kept.empty() && kept.back() == U' ')
            kept.pop_back();
        return text() + ellipsis;
    }

    // The font whose line height the text's lines take: the label's, or for attributed text its
    // largest run font.
    Font measuringFont(const Font& base, const std::optional<AttributedString>& attributed)
    {
        return attributed ? TextMetrics::lineFont(*attributed, base) : base;
    }
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return Size { 0, 0 };
    Font f = measuringFont(m_font, m_attributed);
    double maxWidth = m_lines == 1 ? 0 : (size.width > 0 ? size.width : 0);
    // Attributed text wraps as one text, each run measured in its own font.
    Size s = m_attributed ? TextMetrics::measure(*m_attributed, m_font, maxWidth, m_lines) : TextMetrics::measure(m_text, f, maxWidth, m_lines);
    if (m_attributed && m_attributed->lineSpacing > 0 && s.height > 0) {
        double lines = s.height / f.lineHeight();
        s.height += (lines - 1) * m_attributed->lineSpacing;
    }
    return s;
}

void Label::sizeToFitWithin(double maxWidth)
{
    sizeToFit();
    if (maxWidth >= 0 && frame().width() > maxWidth) {
        Rect f = frame();
        f.size.width = maxWidth;
        setFrame(f);
    }
}

Size Label::intrinsicContentSize() const
{
    double w = preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : (m_lines == 1 ? 0 : bounds().width());
    return sizeThatFits(Size { w, 0 });
}

const std::vector<std::string>& Label::displayedLines() const
{
    Font f = measuringFont(m_font, m_attributed);
    const double boundsWidth = bounds().width();
    const double width = m_lines == 1 ? 0 : boundsWidth;
    auto& w = m_wrapped;
    if (!w.valid || w.width != width || w.boundsWidth != boundsWidth || w.lines != m_lines || w.lineBreak != m_lineBreak || !(w.font == f) || w.text != m_text) {
        auto lines = m_attributed ? TextMetrics::lines(*m_attributed, m_font, width, m_lines) : TextMetrics::lines(m_text, f, width, m_lines);
        // A text longer than the line limit ends its last line with an ellipsis (tail truncation),
        // fitted to the width: the reader sees that there is more. So does a one-line text wider
        // than the label (a name in the room its place allows).
        const bool moreLines = m_lines > 1 && width > 0 && !lines.empty()
            && (m_attributed ? TextMetrics::lines(*m_attributed, m_font, width, m_lines + 1) : TextMetrics::lines(m_text, f, width, m_lines + 1)).size()
                > static_cast<size_t>(m_lines);
        const bool tooWide = m_lines == 1 && !m_attributed && boundsWidth > 0 && lines.size() == 1
            && TextMetrics::width(lines.back(), f) > boundsWidth + 0.01;
        if (m_lineBreak == LineBreakMode::TruncateTail && (moreLines || tooWide))
            lines.back() = endedWithEllipsis(lines.back(), f, tooWide ? boundsWidth : width);
        w.result = std::move(lines);
        w.valid = true;
        w.text = m_text;
        w.font = f;
        w.width = width;
        w.boundsWidth = boundsWidth;
        w.lines = m_lines;
        w.lineBreak = m_lineBreak;
    }
    return w.result;
}

void Label::describe(ViewDescription& d) const
{
    d.text(m_text);
    View::describe(d);
}

}

namespace ui {
std::vector<std::string> Label::shownTexts() const { return { m_text }; }
}
