#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;

namespace render {

// Points the font lookup at the app's own font setup (once per process): the same CJK faces on
// every machine, whatever else is installed.
void pinFonts();
// The font setup file that pinFonts loaded (empty when none was found).
std::string pinnedFontSetup();

// Draws text with pango into a cairo context. Where lines break is decided by the layout's own
// text metrics (ui::TextMetrics), so that what is drawn wraps where the layout measured; each line
// is drawn in the real face, cut short with an ellipsis when it would overflow its box.
class TextPainter {
public:
    explicit TextPainter(cairo_t* cr);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    enum class Vertical { Top,
        Center };

    // Lines as wrapped by the metrics, in `box`, one line height apart (plus `lineSpacing`).
    void drawLines(const std::vector<std::string>& lines, const ui::Font& font, const ui::Color& color, const ui::Rect& box,
        ui::TextAlignment alignment, Vertical vertical, double lineSpacing = 0);
    // Attributed text: the lines as the metrics wrap its characters, each run in its own font and
    // colour (underline, strike-through and background too).
    void drawAttributed(const ui::AttributedString& text, const std::vector<std::string>& lines, const ui::Font& font,
        const ui::Color& color, const ui::Rect& box, ui::TextAlignment alignment, Vertical vertical);
    // The drawn width of one line in the real face.
    double width(std::string_view text, const ui::Font& font);
    // The family of the face that draws the font.
    std::string family(const ui::Font& font);
    // Draws an inline picture of attributed text (its name, its square in the current user
    // space); without one the pictures' places stay empty.
    std::function<void(const std::string& name, const ui::Rect& box)> drawPicture;

private:
    void drawLine(const std::string& text, const std::vector<ui::TextRun>* runs, size_t runsOffset, const ui::Font& font,
        const ui::Color& color, const ui::Rect& lineBox, ui::TextAlignment alignment);

    cairo_t* m_cr;
    PangoContext* m_context;
};

}
