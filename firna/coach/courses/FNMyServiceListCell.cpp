/*
 * Shows one published course on a card whose height depends on its number of time slots. setModel
 * fills the views made in awakeFromNib and asks for a layout; layoutSubviews then stacks them,
 * with the price and the button pushed down by the slot grid. rowHeight gives the table a matching
 * height without needing a cell, so the two must change together.
 */
#include "firna/coach/courses/FNMyServiceListCell.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNServiceCardMetrics.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace servicecard;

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
    // The course is read at the tap, so a reused cell hands over the one it shows now.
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
    // With neither day known this returns the empty end, so the line is blank.
    return start.empty() ? end : start;
}

double FNMyServiceListCell::rowHeight(const FNUserServiceInfoModel& course)
{
    const size_t n = course.dateTimesVOList.size();
    // Both cases leave 22 points under the edit button: three slots give 315 with the button
    // ending at 293, no slots give 286 and 264.
    return n == 0 ? 286 : 257 + 29 * slotLines(n);
}

void FNMyServiceListCell::setModel(const FNUserServiceInfoModel& course)
{
    model = course;
    titleLabel->setText(course.title);
    dateLabel->setText(dayText(course.startTime, course.endTime));
    priceLabel->setText(FNPriceText(course.priceFen()));
    std::vector<std::string> names;
    for (const auto& resort : course.listVOS)
        names.push_back(resort.name);
    // The chips are cut by the screen width, since the strip may not have its frame yet.
    FNFillResortChips(*snowView, names, ui::Screen::main().width);
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : course.dateTimesVOList)
        slots.emplace_back(slot.startTime, slot.endTime);
    FNFillTimeSlotGrid(*timeView, slots);
    editButton->setTag(static_cast<int>(course.itemId)); // the runner reaches a course's button by its id
    // Another course can have another number of slots, which moves the price and the button.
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
    // The caption is not kept in a member, so it is found by its identifier.
    contentView().viewWithIdentifier("timeCaption")->setFrame({ kLeft, 122, width, 20 });
    const double area = FNTimeSlotAreaHeight(model.dateTimesVOList.size());
    timeView->setFrame({ kLeft, 145, width, area });
    // Price and button share a centre line, 59 points below the grid area, with 10 points between
    // them.
    priceLabel->setFrame({ kLeft, 145 + area + 45, width - 90, 28 });
    editButton->setFrame({ kLeft + width - 80, 145 + area + 43, 80, 32 });
}
