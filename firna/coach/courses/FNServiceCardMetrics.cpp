/*
 * Builds the grey text box used by the cards and keeps its label inset whenever the box is laid
 * out.
 */
#include "firna/coach/courses/FNServiceCardMetrics.h"

#include "firna/common/ColorCategory.h"

#include <algorithm>

namespace servicecard {

std::shared_ptr<ui::View> textArea(ui::View& content, const std::shared_ptr<ui::Label>& label)
{
    auto area = ui::View::create({ 0, 0, 0, 80 });
    area->setIdentifier("reasonArea");
    area->setBackgroundColor(colorWithHexString("#F2F5F8"));
    area->layer().cornerRadius = 6;
    area->addSubview(label);
    area->onLayoutSubviews = [label](ui::View& owner) {
        const ui::Rect b = owner.bounds();
        // The box starts 0 wide, hence the clamp; at 315 by 80 the label gets 291 by 64.
        label->setFrame({ 12, 8, std::max(0.0, b.width() - 24), std::max(0.0, b.height() - 16) });
    };
    content.addSubview(area);
    return area;
}

}
