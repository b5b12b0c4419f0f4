/*
 * Provides the common body of the order cards: heading, number, captioned lines and the slot grid.
 * Derived cards extend awakeFromNib and setModel, calling these versions first, and list in
 * m_below the views that go under the grid. setModel stores the grid's height, layoutSubviews
 * stacks the views from it, and fittingHeight runs that layout to find how tall the filled card
 * has to be.
 */
#include "firna/coach/courses/FNServiceOrderCell.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCardMetrics.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace servicecard;

namespace {

std::vector<std::pair<std::string, std::string>> slotsOf(const FNServiceOrderInfoModel& order)
{
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : order.serveOrderDetailList)
        slots.emplace_back(slot.startTime, slot.endTime);
    return slots;
}

}

void FNServiceOrderCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    codeLabel = addContentLabel("codeLabel", 13, "#787C8B");
    codeLabel->setTextAlignment(ui::TextAlignment::Right);
    snowLabel = addLine("snowLabel", "雪场");
    phoneLabel = addLine("phoneLabel", "用户手机号");
    orderDate = addLine("orderDate", "预约日期");
    auto caption = addContentLabel("timeCaption", 14, "#787C8B");
    caption->setText("预约时段");
    timeView = ui::View::create();
    timeView->setIdentifier("timeView");
    contentView().addSubview(timeView);
}

// Records caption and value as a pair in m_lines; the layout stacks the pairs in the order of
// these calls.
std::shared_ptr<ui::Label> FNServiceOrderCell::addLine(const std::string& identifier, const std::string& caption)
{
    auto name = addContentLabel(identifier + "Caption", 14, "#787C8B");
    name->setText(caption);
    auto value = addContentLabel(identifier, 14, "#1D253D");
    value->setTextAlignment(ui::TextAlignment::Right);
    m_lines.emplace_back(name, value);
    return value;
}

void FNServiceOrderCell::setModel(const FNServiceOrderInfoModel& order)
{
    model = order;
    titleLabel->setText(order.name);
    codeLabel->setText("#" + order.code);
    snowLabel->setText(order.snowResortsName);
    phoneLabel->setText(order.phone);
    orderDate->setText(order.dayTime);
    // Works on a copy, as each removal changes the view's own child list; the old slots must go
    // before a reused cell gets new ones.
    for (auto& child : std::vector(timeView->subviews()))
        child->removeFromSuperview();
    const auto slots = slotsOf(order);
    // Index 3 falls in the second column of the second row, at x 150 and y 39.
    for (size_t i = 0; i < slots.size(); ++i)
        addTimeViewSubViews(slots[i].first + "-" + slots[i].second,
            ui::Rect(static_cast<double>(i % 2) * 150, static_cast<double>(i / 2) * 29 + 10, 140, 24));
    timeViewHeight = FNTimeSlotAreaHeight(slots.size());
    setNeedsLayout();
}

// Call it after setModel, since it measures the current content. It gives the cell the wanted
// width, which stays set afterwards, forces a layout and takes the lowest edge of the visible
// views in m_below. The design height is the minimum: a lowest edge of 400 needs 400 + 20 + 6 =
// 426, which wins over a design height of 388.
double FNServiceOrderCell::fittingHeight(double width)
{
    ui::Rect frame = this->frame();
    frame.size.width = width;
    setFrame(frame);
    setNeedsLayout();
    layoutIfNeeded();
    double bottom = 0;
    for (const auto& view : m_below)
        if (!view->isHidden())
            bottom = std::max(bottom, view->frame().maxY());
    return std::max(designRowHeight(), bottom + 20 + kInset);
}

void FNServiceOrderCell::addTimeViewSubViews(const std::string& text, const ui::Rect& frame)
{
    FNAddTimeSlotLabel(*timeView, text, frame.x(), frame.y());
}

// With a 44-point grid, the grid starts at 170 and the first view of m_below at 222; a change to a
// height or gap here moves what fittingHeight measures.
void FNServiceOrderCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(kInset);
    const double width = contentView().bounds().width() - 2 * kLeft;
    titleLabel->setFrame({ kLeft, 20, width - 120, 24 });
    codeLabel->setFrame({ kLeft + width - 120, 22, 120, 20 });
    double y = 56;
    // Lines above the slot grid are those made by the shared part; a card's own lines go below.
    for (const auto& [caption, value] : m_lines) {
        bool below = false;
        for (const auto& view : m_below)
            below = below || view == value;
        if (below)
            continue;
        caption->setFrame({ kLeft, y, 100, 22 });
        value->setFrame({ kLeft + 100, y, width - 100, 22 });
        y += kLine;
    }
    contentView().viewWithIdentifier("timeCaption")->setFrame({ kLeft, y, width, 22 });
    timeView->setFrame({ kLeft, y + 24, width, timeViewHeight });
    y += 24 + timeViewHeight + 8;
    for (const auto& view : m_below) {
        for (const auto& [caption, value] : m_lines)
            if (value == view) {
                caption->setFrame({ kLeft, y, 100, 22 });
                value->setFrame({ kLeft + 100, y, width - 100, 22 });
            }
        // Fails for a captioned value, which was just placed at y and so keeps its frame beside
        // the caption. Other views that move get the full width.
        if (view->frame().y() != y)
            view->setFrame({ kLeft, y, width, view->frame().height() > 0 ? view->frame().height() : 22 });
        y += view->frame().height() + 8;
    }
}
