#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <optional>

namespace ui {

enum class LineBreakMode { WordWrap,
    CharWrap,
    Clip,
    TruncateHead,
    TruncateTail,
    TruncateMiddle };

// A label: plain or attributed text in a font, a colour, an alignment and a number of lines
// (0: as many as needed). Its natural size comes from TextMetrics. With tail truncation (the
// default) a text with more lines than it may show, or a one-line plain text wider than the label,
// ends with an ellipsis where the room ends.
class Label : public View {
public:
    static std::shared_ptr<Label> create(Rect frame = {});
    explicit Label(Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Setting attributed text replaces the plain text with its characters.
    const std::optional<AttributedString>& attributedText() const { return m_attributed; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color)
    {
        m_textColor = color;
        setNeedsDisplay();
    }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment)
    {
        m_alignment = alignment;
        setNeedsDisplay();
    }
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode) { m_lineBreak = mode; }
    bool adjustsFontSizeToFitWidth = false;
    double minimumScaleFactor = 0;
    // Width at which sizeThatFits/intrinsic size wrap a multi-line label (0: the bounds' width).
    double preferredMaxLayoutWidth = 0;

    Size sizeThatFits(Size size) const override;
    // Sized to its text as sizeToFit does, but no wider than `maxWidth` (the room its place
    // allows): a longer one-line text then ends with an ellipsis.
    void sizeToFitWithin(double maxWidth);
    Size intrinsicContentSize() const override;
    // The lines as they wrap in the current bounds. Kept between calls while the text, the font,
    // the width and the line count stay the same, so an unchanged label is not wrapped again at
    // every frame.
    const std::vector<std::string>& displayedLines() const;

    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;

private:
    std::string m_text;
    std::optional<AttributedString> m_attributed;
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_lines = 1;
    LineBreakMode m_lineBreak = LineBreakMode::TruncateTail;
    struct WrappedLines {
        bool valid = false;
        std::string text;
        Font font;
        double width = 0;
        double boundsWidth = 0;
        int lines = 0;
        LineBreakMode lineBreak = LineBreakMode::TruncateTail;
        std::vector<std::string> result;
    };
    mutable WrappedLines m_wrapped;
};

}
