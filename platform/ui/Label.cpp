#include "platform/ui/Label.h"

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
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void Label::setFont(const Font& font)
{
    m_font = font;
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
    // The font that measures an attributed text: the largest run font (line height follows it).
    Font measuringFont(const Font& base, const std::optional<AttributedString>& attributed)
    {
        Font f = base;
        if (!attributed)
            return f;
        for (const auto& r : attributed->runs)
            if (r.font && r.font->pointSize > f.pointSize)
                f = *r.font;
        return f;
    }
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return Size { 0, 0 };
    Font f = measuringFont(m_font, m_attributed);
    double maxWidth = m_lines == 1 ? 0 : (size.width > 0 ? size.width : 0);
    Size s = TextMetrics::measure(m_text, f, maxWidth, m_lines);
    if (m_attributed && m_attributed->lineSpacing > 0 && s.height > 0) {
        double lines = s.height / f.lineHeight();
        s.height += (lines - 1) * m_attributed->lineSpacing;
    }
    return s;
}

Size Label::intrinsicContentSize() const
{
    double w = preferredMaxLayoutWidth > 0 ? preferredMaxLayoutWidth : (m_lines == 1 ? 0 : bounds().width());
    return sizeThatFits(Size { w, 0 });
}

const std::vector<std::string>& Label::displayedLines() const
{
    Font f = measuringFont(m_font, m_attributed);
    const double width = m_lines == 1 ? 0 : bounds().width();
    auto& w = m_wrapped;
    if (!w.valid || w.width != width || w.lines != m_lines || !(w.font == f) || w.text != m_text) {
        w.result = TextMetrics::lines(m_text, f, width, m_lines);
        w.valid = true;
        w.text = m_text;
        w.font = f;
        w.width = width;
        w.lines = m_lines;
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
