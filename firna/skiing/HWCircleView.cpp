/*
 * Strokes a background ring and, over it, an arc for the progress. setProgress stores the number
 * and requests a redraw; the public colours and width are read at the next drawing, so changing
 * them does not request one.
 */
#include "firna/skiing/HWCircleView.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ViewDescription.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

std::shared_ptr<HWCircleView> HWCircleView::create(ui::Rect frame)
{
    return std::make_shared<HWCircleView>(frame);
}

HWCircleView::HWCircleView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    setNeedsDisplay();
}

void HWCircleView::setProgress(double progress)
{
    m_progress = progress;
    setNeedsDisplay();
}

void HWCircleView::drawRect(ui::Canvas& canvas, const ui::Rect& rect)
{
    double w = rect.size.width, h = rect.size.height;
    // Half the stroke lies outside the radius, so a 100 × 100 view with width 15 uses 42.5 and the
    // ring ends exactly at 50.
    double r = (std::min(w, h) - progerWidth) / 2;
    if (r <= 0)
        return;
    ui::Point centre { w / 2, h / 2 };
    const double top = -std::numbers::pi / 2;
    canvas.strokeArc(centre, r, top, top + 2 * std::numbers::pi, progerssBackgroundColor, progerWidth);
    // Progress is limited to 1 only for drawing; progress() and describe() still give the number
    // as set. A progress of 0.25 ends the arc at angle 0, the 3 o'clock position.
    if (m_progress > 0)
        canvas.strokeArc(centre, r, top, top + std::min(m_progress, 1.0) * 2 * std::numbers::pi, progerssColor, progerWidth);
}

void HWCircleView::describe(ui::ViewDescription& d) const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", m_progress);
    d.attribute("progress", buffer);
    ui::View::describe(d);
}
