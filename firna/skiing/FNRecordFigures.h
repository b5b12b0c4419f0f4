#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace stopwatch {
class StopwatchLabel;
}

// The six figures of a record as the summary views show them.
namespace record_figures {

// A figure held as text: "%.2f" of its number reading (0.00 for a text that is not a number);
// "0" when the text is empty.
std::string decimal(const std::string& text);
// The steepest slope, held as a ratio (rise over run), as the angle it makes with the level in
// degrees: atan of the ratio, "%.2f" (0.31 reads 17.22); empty and unreadable texts as decimal().
std::string slopeAngle(const std::string& ratio);
// The same for a ratio held as a number (the recording screen's live figure): "0" when it is
// not finite or unbelievably large.
std::string slopeAngle(double ratio);
// Whole seconds as "HH:mm:ss", shown through a stopwatch on the label that is set to the time
// and paused at once, so it never counts on. Returns the stopwatch (its owner keeps it).
std::shared_ptr<stopwatch::StopwatchLabel> showDuration(const std::shared_ptr<ui::Label>& label, const std::string& seconds);

// One figure's labels: title, value and unit.
struct Figure {
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> value;
    std::shared_ptr<ui::Label> unit;
};
// Makes the labels of a figure on `parent`: white 14-point medium title and unit, the value in
// `valueFont` and `valueColor`; the identifier names the value label ("kmValue").
Figure makeFigure(ui::View& parent, const std::string& title, const std::string& unit, const ui::Font& valueFont,
    const ui::Color& valueColor, const std::string& identifier);
// Places the figure: title at (x, y), value 15 below it, unit 12 right of the value, bottom-aligned.
void placeFigure(Figure& figure, double x, double y);

}
