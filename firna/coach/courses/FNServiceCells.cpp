/*
 * Builds, fills and lays out the coach's cards: one for a published course and three for orders in
 * different states. awakeFromNib creates the views, setModel stores the record, fills the views
 * and asks for a new layout, and layoutSubviews places them. The order cards share a base that
 * stacks captioned lines above the slot grid; each derived card calls the base method first and
 * then lists in m_below what belongs under the grid. The static rowHeight functions work from the
 * record alone, so a height can be had without a cell.
 */
#include "firna/coach/courses/FNServiceCells.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInset = 6; // the card's gap above and below
constexpr double kLeft = 30; // the card's content, from the cell's edge
constexpr double kLine = 30; // one captioned line

// Divides as double before rounding up, so that an odd last slot still gets its row: 3 slots give
// 2 rows, where integer division would give 1.
double slotLines(size_t count) { return std::ceil(static_cast<double>(count) / 2); }

// The grey text area of a card, 80 points high, its text 12 points inside its sides and 8 inside
// its top and bottom, so that no letter touches the area's edge.
std::shared_ptr<ui::View> textArea(ui::View& content, const std::shared_ptr<ui::Label>& label)
{
    auto area = ui::View::create({ 0, 0, 0, 80 });
    area->setIdentifier("reasonArea");
    area->setBackgroundColor(colorWithHexString("#F2F5F8"));
    area->layer().cornerRadius = 6;
    area->addSubview(label);
    // The box is created 0 wide and gets its width from the card's layout, so the label is placed
    // here and not once at creation. The clamp keeps its size from going negative until then; at
    // 315 by 80 the label becomes 291 by 64.
    area->onLayoutSubviews = [label](ui::View& owner) {
        const ui::Rect b = owner.bounds();
        label->setFrame({ 12, 8, std::max(0.0, b.width() - 24), std::max(0.0, b.height() - 16) });
    };
    content.addSubview(area);
    return area;
}

// Reduces the order's slots to pairs of start and end text, in the order they came; an order
// without slots gives an empty list.
std::vector<std::pair<std::string, std::string>> slotsOf(const FNServiceOrderInfoModel& order)
{
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : order.serveOrderDetailList)
        slots.emplace_back(slot.startTime, slot.endTime);
    return slots;
}

}

// --- Published course

void FNMyServiceListCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    dateLabel = addContentLabel("dateLabel", 14, "#787C8B");
    snowView = ui::View::create();
    snowView->setIdentifier("snowView");
    contentView().addSubview(snowView);
    auto caption = addContentLabel("timeCaption", 14, "#787C8B");
    caption->setText("服务时段");
    timeView = ui::View::create();
    timeView->setIdentifier("timeView");
    contentView().addSubview(timeView);
    priceLabel = addContentLabel("priceLabel", 20, "#FF4D4F");
    priceLabel->setFont(ui::Font::system(20, ui::FontWeight::Semibold));
    editButton = ui::Button::create(ui::ButtonType::Custom);
    editButton->setIdentifier("editButton");
    editButton->setTitle("编辑");
    editButton->setTitleColor(ui::Color::whiteColor());
    editButton->setBackgroundColor(baseColor());
    editButton->layer().cornerRadius = 16;
    // Reads model at the moment of the tap, so a cell that was given another course hands over the
    // latest one. Without an editBlock the tap does nothing.
    editButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (editBlock)
            editBlock(model);
    });
    contentView().addSubview(editButton);
}

std::string FNMyServiceListCell::dayText(const std::string& start, const std::string& end)
{
    if (!start.empty() && !end.empty())
        return start + "-" + end;
    // At least one end is missing here; with both missing the result is an empty string.
    return start.empty() ? end : start;
}

double FNMyServiceListCell::rowHeight(const FNUserServiceInfoModel& course)
{
    const size_t n = course.dateTimesVOList.size();
    // No slots, one slot and two slots all give 286, since 257 + 29 is the height with one grid
    // row; 3 slots make 2 rows and 315.
    return n == 0 ? 286 : 257 + 29 * slotLines(n);
}

void FNMyServiceListCell::setModel(const FNUserServiceInfoModel& course)
{
    // The whole course is kept because two later steps read it: the layout takes the slot count
    // from it, and the edit button passes it to editBlock.
    model = course;
    titleLabel->setText(course.title);
    dateLabel->setText(dayText(course.startTime, course.endTime));
    priceLabel->setText(FNPriceText(course.priceFen()));
    std::vector<std::string> names;
    for (const auto& resort : course.listVOS)
        names.push_back(resort.name);
    // snowView gets its own width only in layoutSubviews, so the chips are given the screen's
    // width here.
    FNFillResortChips(*snowView, names, ui::Screen::main().width);
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : course.dateTimesVOList)
        slots.emplace_back(slot.startTime, slot.endTime);
    FNFillTimeSlotGrid(*timeView, slots);
    editButton->setTag(static_cast<int>(course.itemId)); // the runner reaches a course's button by its id
    setNeedsLayout();
}

void FNMyServiceListCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(kInset);
    const double width = contentView().bounds().width() - 2 * kLeft;
    titleLabel->setFrame({ kLeft, 20, width, 24 });
    dateLabel->setFrame({ kLeft, 50, width, 20 });
    snowView->setFrame({ kLeft, 80, width, 32 });
    contentView().viewWithIdentifier("timeCaption")->setFrame({ kLeft, 122, width, 20 });
    // What stands below the grid moves with this height, which comes from the same slot list that
    // setModel filled the grid from.
    const double area = FNTimeSlotAreaHeight(model.dateTimesVOList.size());
    timeView->setFrame({ kLeft, 145, width, area });
    // The 28-point price and the 32-point button start 2 points apart so that their middles meet:
    // with an area of 100 both centre on 304. The price ends 10 points before the button.
    priceLabel->setFrame({ kLeft, 145 + area + 45, width - 90, 28 });
    editButton->setFrame({ kLeft + width - 80, 145 + area + 43, 80, 32 });
}

// --- Orders

void FNServiceOrderCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    codeLabel = addContentLabel("codeLabel", 13, "#787C8B");
    codeLabel->setTextAlignment(ui::TextAlignment::Right);
    // The order of these calls is the order on the card, as addLine appends to m_lines and the
    // layout walks that list from the front.
    snowLabel = addLine("snowLabel", "雪场");
    phoneLabel = addLine("phoneLabel", "用户手机号");
    orderDate = addLine("orderDate", "预约日期");
    auto caption = addContentLabel("timeCaption", 14, "#787C8B");
    caption->setText("预约时段");
    timeView = ui::View::create();
    timeView->setIdentifier("timeView");
    contentView().addSubview(timeView);
}

// Creates a caption with a right-aligned value and records the pair in m_lines, through which
// layoutSubviews finds and places both. The caption's identifier is the value's with "Caption"
// added, such as "snowLabelCaption".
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
    // Loops over a copy of the child list, because each removal changes the view's own children.
    // Without this clearing, a reused cell would keep the previous order's slots under the new
    // ones.
    for (auto& child : std::vector(timeView->subviews()))
        child->removeFromSuperview();
    const auto slots = slotsOf(order);
    // Two columns 150 points apart and rows 29 apart, starting 10 down: index 3 falls in the
    // second column of the second row, at x 150 and y 39.
    for (size_t i = 0; i < slots.size(); ++i)
        addTimeViewSubViews(slots[i].first + "-" + slots[i].second,
            ui::Rect(static_cast<double>(i % 2) * 150, static_cast<double>(i / 2) * 29 + 10, 140, 24));
    // Kept for layoutSubviews, which sizes the grid and places everything under it from this
    // value, so it must be set before the next layout.
    timeViewHeight = FNTimeSlotAreaHeight(slots.size());
    setNeedsLayout();
}

void FNServiceOrderCell::addTimeViewSubViews(const std::string& text, const ui::Rect& frame)
{
    // Only the frame's origin is passed on; the label's size is left to FNAddTimeSlotLabel.
    FNAddTimeSlotLabel(*timeView, text, frame.x(), frame.y());
}

// Stacks the card from the top with a running y. The three shared lines stand at 56, 86 and 116,
// the slot caption at 146 and the grid at 170; with a grid 44 high the first view of m_below
// starts at 222. The views of m_below follow in list order with 8 points between them.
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
        // The value label stands for its whole line: if it is listed in m_below, the caption is
        // held back with it.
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
        // A captioned value was placed at y just above, so the test fails for it and it keeps its
        // narrower frame beside the caption. Other views that move get the full width and keep
        // their own height; a height of 0 becomes 22.
        if (view->frame().y() != y)
            view->setFrame({ kLeft, y, width, view->frame().height() > 0 ? view->frame().height() : 22 });
        y += view->frame().height() + 8;
    }
}

void FNServiceOrderingCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    cancelLabel = addLine("cancelLabel", "下单时间");
    amountLabel = addLine("amountLabel", "实付金额");
    contactButton = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 0, 36 });
    contactButton->setIdentifier("contactButton");
    contactButton->setTitle("联系用户");
    contactButton->setTitleColor(baseColor());
    contactButton->addTarget(this, &FNServiceOrderingCell::contactButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(contactButton);
    // Both value labels must be listed although addLine has recorded them, or their lines would
    // land above the slot grid. The button keeps the 36 points it was created with.
    m_below = { cancelLabel, amountLabel, contactButton };
}

void FNServiceOrderingCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    cancelLabel->setText(order.createTime);
    amountLabel->setText(FNPriceText(order.amount));
}

void FNServiceOrderingCell::contactButtonClickEvent(ui::Button&) { }

double FNServiceOrderingCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    // For example, 3 slots fill 2 rows, so 331 + 58 = 389.
    return n == 0 ? 274 : 331 + 29 * slotLines(n);
}

void FNServiceCancelCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    cancelLabel = addLine("cancelLabel", "取消时间");
    reasonLabel = addContentLabel("reasonLabel", 14, "#1D253D");
    reasonLabel->setNumberOfLines(0);
    // The box is listed in place of reasonLabel, because the box sets its label's frame itself,
    // relative to its own bounds.
    m_below = { cancelLabel, textArea(contentView(), reasonLabel) };
}

void FNServiceCancelCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    cancelLabel->setText(order.cancelTime);
    reasonLabel->setText(order.cancelInfo);
}

double FNServiceCancelCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    return n == 0 ? 402 : 359 + 29 * slotLines(n);
}

void FNServiceCompleteCell::awakeFromNib()
{
    FNServiceOrderCell::awakeFromNib();
    createTime = addLine("createTime", "下单时间");
    priceLabel = addLine("priceLabel", "实付金额");
    starView = ui::View::create({ 0, 0, 0, 24 });
    starView->setIdentifier("starView");
    contentView().addSubview(starView);
    reasonLabel = addContentLabel("reasonLabel", 14, "#1D253D");
    // List order is top to bottom. With a 44-point grid the two lines start at 222 and 252, the
    // stars at 282 and the text box at 314.
    m_below = { createTime, priceLabel, starView, textArea(contentView(), reasonLabel) };
}

void FNServiceCompleteCell::setModel(const FNServiceOrderInfoModel& order)
{
    FNServiceOrderCell::setModel(order);
    createTime->setText(order.createTime);
    priceLabel->setText(FNPriceText(order.amount));
    FNFillStarRow(*starView, order.star);
    // The text area under the stars holds what the customer wrote.
    reasonLabel->setText(order.appraise.empty() ? "暂无评价" : order.appraise);
    // Set on both paths, so a cell that showed the grey placeholder turns dark again for an order
    // with a written review.
    reasonLabel->setTextColor(colorWithHexString(order.appraise.empty() ? "#8E929E" : "#1D253D"));
}

void FNServiceCompleteCell::addStartViewWithImage(const std::string& imageName, long index)
{
    FNAddStar(*starView, imageName, index);
}

double FNServiceCompleteCell::rowHeight(const FNServiceOrderInfoModel& order)
{
    const size_t n = order.serveOrderDetailList.size();
    return n == 0 ? 434 : 391 + 29 * slotLines(n);
}
