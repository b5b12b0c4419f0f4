#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Text measurement on a fixed, deterministic metrics model, so that every height the app computes
// from text is the same on every machine (there are no real fonts here).
//
// The model
// - Widths are in ems of the font's point size (1 em = the point size):
//   - CJK ideographs, kana, hangul, CJK punctuation (U+3000-U+303F), full-width forms
//     (U+FF00-U+FFEF) and pictographs (U+1F000 and up): 1 em;
//   - ASCII by a fixed table: space 0.25; digits 0.55; lower-case letters 0.5 except
//     i j l 0.25, f t r 0.33, m w 0.8; upper-case letters 0.65 except I 0.3, J 0.45, M W 0.85;
//     . , : ; ' | ! 0.25; - ( ) [ ] { } / \ " ` 0.33; every other ASCII sign 0.55;
//     a tab 1 em; other control characters 0;
//   - every other character: 0.6 em.
//   Semibold and heavier weights are 5% wider.
// - A line is lineHeight = 1.2 × the point size high; a text of n lines is n × lineHeight high
//   (no rounding: callers round up where the app does). An empty text has no lines (0 × 0).
// - Wrapping (at a positive maximum width): "\n" always breaks; otherwise characters are placed
//   greedily; a character that does not fit moves to the next line, and when it is part of a
//   Latin word the whole word moves with it if the line holds a space or an ideograph (or other
//   CJK character) before the word. A line
//   always takes at least one character. Spaces at a break are dropped. Closing punctuation
//   (，。、；：？！）」』”’〞 and the like) never begins a line: the character before it moves down
//   with it; opening marks (“‘「『（《【〝 and the like) never end one: they move down with what
//   follows them.
// - A label with a line limit measures at most that many lines.
class TextMetrics {
public:
    static double characterWidth(char32_t c, const Font& font);
    static double width(std::string_view utf8, const Font& font);
    static double lineHeight(const Font& font) { return font.lineHeight(); }

    // Line breaking between characters, which web pages follow too: a line may break on either
    // side of an ideograph, kana, hangul, CJK mark or full-width form (and an inline picture),
    // but never before closing punctuation nor after an opening mark.
    static bool isClosingPunctuation(char32_t c);
    static bool isOpeningPunctuation(char32_t c);
    static bool breaksAroundAlone(char32_t c);
    static bool mayBreakBetween(char32_t before, char32_t after);

    // Lines of text as wrapped at maxWidth (no wrapping when maxWidth <= 0); at most maxLines
    // lines when maxLines > 0.
    static std::vector<std::string> lines(std::string_view utf8, const Font& font, double maxWidth, int maxLines = 0);

    // The size of the wrapped text: the widest line by the number of lines × line height.
    static Size measure(std::string_view utf8, const Font& font, double maxWidth = 0, int maxLines = 0);

    // Text of several runs wraps as one text: each character takes the width of its run's font
    // (`base` for a run without one), an inline picture its square; lines break where they
    // would for plain text. Its lines are as high as lineFont's.
    static std::vector<std::string> lines(const AttributedString& text, const Font& base, double maxWidth, int maxLines = 0);
    static Size measure(const AttributedString& text, const Font& base, double maxWidth = 0, int maxLines = 0);
    // The font that sets the height of attributed text's lines: its largest run font (`base`
    // for runs without one); inline pictures do not count.
    static Font lineFont(const AttributedString& text, const Font& base);
};

// A text's lines as TextMetrics::lines wraps them, kept between edits: a text is wrapped one
// paragraph (a run of text between line breaks) at a time, and after a change only the
// paragraphs that changed are wrapped again. A text view keeps one for its text.
class WrappedLines {
public:
    // The lines of `text` at `maxWidth` in `font`, the same as TextMetrics::lines(text, font,
    // maxWidth).
    const std::vector<std::string>& update(std::string_view text, const Font& font, double maxWidth);
    const std::vector<std::string>& lines() const { return m_lines; }
    // What the lines were last wrapped for.
    const Font& font() const { return m_font; }
    double maxWidth() const { return m_maxWidth; }

private:
    struct Paragraph {
        std::string text; // without its line break
        size_t lines = 0;
    };
    std::vector<Paragraph> m_paragraphs;
    std::vector<std::string> m_lines;
    Font m_font;
    double m_maxWidth = -1;
};

}
