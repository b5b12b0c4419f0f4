/*
 * Paints a picture of a phone keyboard into a cairo context, back to front: grey ground, optional
 * toolbar strip, keys, then the home indicator. drawKeyboardPanel works out each rectangle from
 * the frame, and the helpers above it paint one shape or key into the rectangle they are given. A
 * running top edge carries the toolbar's height into the key layout, so the number pad and the
 * letter layout both divide the height left between toolbar and bottom inset. Nothing is kept
 * between calls.
 */
#include "platform/render/KeyboardPanel.h"

#include "platform/render/TextDrawing.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace render {

namespace {

    constexpr double kToolbarHeight = ui::Keyboard::ToolbarHeight;

    // The radius is held to half the shorter side so the corner arcs cannot overlap; the home
    // indicator, 5 high with radius 2.5, comes out as a pill.
    void fillRounded(cairo_t* cr, const ui::Rect& r, double radius, const ui::Color& color)
    {
        const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
        radius = std::min({ radius, w / 2, h / 2 });
        // Drops the current point, since cairo_arc would otherwise draw a line from it to the
        // first corner. Between the corners that same joining supplies the straight edges.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
        cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
        cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        cairo_fill(cr);
    }

    // The delete key's mark: a tag pointing left with a cross in it.
    void drawDeleteMark(cairo_t* cr, const ui::Rect& key)
    {
        // A key 46.5 high gives 18.6, held to 16, so the mark is 23.2 wide; a key 39 high gives
        // 15.6.
        const double h = std::min(16.0, key.height() * 0.4), w = h * 1.45;
        const double x = key.x() + (key.width() - w) / 2, y = key.y() + (key.height() - h) / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + h / 2);
        cairo_line_to(cr, x + h * 0.45, y);
        cairo_line_to(cr, x + w, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x + h * 0.45, y + h);
        cairo_close_path(cr);
        // The cross is centred between the shoulder, at 0.45 h, and the right edge, so the pointed
        // end does not pull it to the left.
        const double cx = x + h * 0.45 + (w - h * 0.45) / 2, cy = y + h / 2, c = h * 0.22;
        cairo_move_to(cr, cx - c, cy - c);
        cairo_line_to(cr, cx + c, cy + c);
        cairo_move_to(cr, cx + c, cy - c);
        cairo_line_to(cr, cx - c, cy + c);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }

    // A key: its cap with the thin shadow under it, and its label.
    void drawKey(cairo_t* cr, TextPainter& text, const ui::Rect& key, const std::string& label, bool dark, double fontSize)
    {
        // The shadow is the cap's own shape one point lower, painted first so that the cap covers
        // all but its bottom edge.
        fillRounded(cr, key.offsetBy(0, 1), 5, ui::Color::rgb255(137, 139, 143));
        fillRounded(cr, key, 5, dark ? ui::Color::rgb255(171, 177, 186) : ui::Color::whiteColor());
        // This label selects a drawn mark and never reaches the font.
        if (label == "⌫")
            drawDeleteMark(cr, key);
        else if (!label.empty())
            text.drawLines({ label }, ui::Font::system(fontSize), ui::Color::black(), key, ui::TextAlignment::Center, TextPainter::Vertical::Center);
    }

    bool isNumberPad(ui::KeyboardType type)
    {
        return type == ui::KeyboardType::NumberPad || type == ui::KeyboardType::PhonePad || type == ui::KeyboardType::DecimalPad;
    }

}

void drawKeyboardPanel(cairo_t* cr, const ui::Rect& frame, const std::string& toolbarDoneTitle, ui::KeyboardType type, double bottomInset)
{
    // Pairs with the cairo_restore at the end, so the colour, line width and line join set in
    // between do not leak into the caller's drawing.
    cairo_save(cr);
    TextPainter text(cr);
    // The panel's ground.
    cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
    cairo_set_source_rgb(cr, 209 / 255.0, 212 / 255.0, 217 / 255.0);
    cairo_fill(cr);

    double top = frame.y();
    if (!toolbarDoneTitle.empty()) {
        const ui::Rect bar(frame.x(), top, frame.width(), kToolbarHeight);
        cairo_rectangle(cr, bar.x(), bar.y(), bar.width(), bar.height());
        cairo_set_source_rgb(cr, 247 / 255.0, 247 / 255.0, 247 / 255.0);
        cairo_fill(cr);
        // The hairline lies inside the bar's lower edge, so it takes no height from the keys.
        cairo_rectangle(cr, bar.x(), bar.maxY() - 0.5, bar.width(), 0.5);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_fill(cr);
        // Taking 16 off the width insets the right-aligned title from the frame's edge.
        text.drawLines({ toolbarDoneTitle }, ui::Font::boldSystem(17), ui::Color::rgb255(0, 122, 255),
            ui::Rect(bar.x(), bar.y(), bar.width() - 16, bar.height()), ui::TextAlignment::Right, TextPainter::Vertical::Center);
        top += kToolbarHeight;
    }

    // The keys fill the 216 points under the toolbar; what lies below them is the home
    // indicator's band.
    const double keysHeight = std::max(0.0, frame.maxY() - top - bottomInset);
    const double w = frame.width();
    if (isNumberPad(type)) {
        const char* labels[4][3] = { { "1", "2", "3" }, { "4", "5", "6" }, { "7", "8", "9" }, { "", "0", "⌫" } };
        if (type == ui::KeyboardType::DecimalPad)
            labels[3][0] = ".";
        // Four rows have five gaps around them and three columns have four. With 216 points of
        // height and a width of 375, a key is (216 - 30) / 4 = 46.5 high and (375 - 24) / 3 = 117
        // wide.
        const double gap = 6, rowHeight = (keysHeight - gap * 5) / 4, keyWidth = (w - gap * 4) / 3;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col) {
                const ui::Rect key(frame.x() + gap + col * (keyWidth + gap), top + gap + row * (rowHeight + gap), keyWidth, rowHeight);
                // Marks the two bottom corners, which get the dark cap. The left one has a label
                // just for the decimal pad; otherwise it is skipped and the ground shows through.
                const bool blank = row == 3 && col != 1;
                if (blank && *labels[row][col] == '\0')
                    continue;
                drawKey(cr, text, key, labels[row][col], blank, 24);
            }
    } else {
        const std::vector<std::string> rows[3] = { { "q", "w", "e", "r", "t", "y", "u", "i", "o", "p" },
            { "a", "s", "d", "f", "g", "h", "j", "k", "l" }, { "z", "x", "c", "v", "b", "n", "m" } };
        // The width is set by the ten-key top row with its eleven gaps, and the shorter rows reuse
        // it. At 375 by 216 a key is 30.9 wide and 39 high.
        const double hGap = 6, vGap = 12, rowHeight = (keysHeight - vGap * 5) / 4, keyWidth = (w - hGap * 11) / 10;
        for (int row = 0; row < 3; ++row) {
            const double rowWidth = rows[row].size() * keyWidth + (rows[row].size() - 1) * hGap;
            // Centres the row: at width 375 the nine-key row is 326.1 wide and starts 24.45 in.
            double x = frame.x() + (w - rowWidth) / 2;
            const double y = top + vGap + row * (rowHeight + vGap);
            for (const auto& label : rows[row]) {
                drawKey(cr, text, ui::Rect(x, y, keyWidth, rowHeight), label, false, 22);
                x += keyWidth + hGap;
            }
            if (row == 2) {
                // What is left beside the seven letters, less a gap on either side of the key:
                // (375 - 252.3) / 2 - 12 = 49.35.
                const double side = (w - rowWidth) / 2 - hGap * 2;
                drawKey(cr, text, ui::Rect(frame.x() + hGap, y, side, rowHeight), "⇧", true, 18);
                drawKey(cr, text, ui::Rect(frame.maxX() - hGap - side, y, side, rowHeight), "⌫", true, 18);
            }
        }
        // The fourth row, below the three letter rows. The space bar takes the width between the
        // two side keys after four gaps: 375 - 154.5 - 24 = 196.5.
        const double y = top + vGap + 3 * (rowHeight + vGap);
        const double side = keyWidth * 2.5;
        drawKey(cr, text, ui::Rect(frame.x() + hGap, y, side, rowHeight), "123", true, 16);
        drawKey(cr, text, ui::Rect(frame.x() + hGap * 2 + side, y, w - side * 2 - hGap * 4, rowHeight), "空格", false, 16);
        drawKey(cr, text, ui::Rect(frame.maxX() - hGap - side, y, side, rowHeight), "换行", true, 16);
    }
    if (bottomInset > 0) {
        // The home indicator.
        const double barWidth = 134;
        // Starting 13 above the frame's bottom and 5 high, the bar leaves 8 points below it.
        fillRounded(cr, ui::Rect(frame.x() + (w - barWidth) / 2, frame.maxY() - 13, barWidth, 5), 2.5, ui::Color::black());
    }
    cairo_restore(cr);
}

}
