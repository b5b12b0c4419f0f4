/*
 * Measures a text at a fixed width and font and rounds the height up, so that a fraction of a
 * point does not cut the last line.
 */
#include "firna/coach/courses/FNCoachDetailsText.h"

#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

double FNCoachDetailsTextHeight(const std::string& text)
{
    if (text.empty())
        return 0;
    const double width = ui::Screen::main().width - 30;
    return std::ceil(ui::TextMetrics::measure(text, ui::Font::system(15, ui::FontWeight::Medium), width).height);
}
