/*
 * Shows one course and opens it from its button. setModel keeps the record, fills the labels,
 * chips and slot grid, and stores the grid's height; layoutSubviews then uses that height to push
 * the price and button down. The stored record is also what a tap passes on, so it must match what
 * is displayed.
 */
#include "firna/coach/courses/FNCoachDetailsCourseCell.h"

#include "firna/base/ScreenLinks.h"
#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNMyServiceListCell.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNMoney.h"
#include "platform/ui/Screen.h"

#include <string>
#include <utility>
#include <vector>

void FNCoachDetailsCourseCell::awakeFromNib()
{
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    dateLabel = addContentLabel("dateLabel", 14, "#787C8B");
    priceLabel = addContentLabel("priceLabel", 18, "#FF4D4F");
    snowLocationView = ui::View::create();
    snowLocationView->setIdentifier("snowLocationView");
    contentView().addSubview(snowLocationView);
    timeView = ui::View::create();
    timeView->setIdentifier("timeView");
    contentView().addSubview(timeView);
    bookButton = ui::Button::create(ui::ButtonType::Custom);
    bookButton->setIdentifier("bookButton");
    bookButton->setTitle("立即预约");
    bookButton->setTitleColor(ui::Color::whiteColor());
    bookButton->setBackgroundColor(baseColor());
    bookButton->layer().cornerRadius = 16;
    bookButton->addTarget(this, &FNCoachDetailsCourseCell::TouchToCorseDetailsVC, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(bookButton);
}

void FNCoachDetailsCourseCell::setModel(const FNUserServiceInfoModel& course)
{
    // Kept for the tap, which happens long after `course` may be gone.
    model = course;
    titleLabel->setText(course.title);
    dateLabel->setText(FNMyServiceListCell::dayText(course.startTime, course.endTime));
    priceLabel->setText(FNPriceText(course.priceFen()));
    std::vector<std::string> names;
    for (const auto& resort : course.listVOS)
        names.push_back(resort.name);
    FNFillResortChips(*snowLocationView, names, ui::Screen::main().width);
    std::vector<std::pair<std::string, std::string>> slots;
    for (const auto& slot : course.dateTimesVOList)
        slots.emplace_back(slot.startTime, slot.endTime);
    FNFillTimeSlotGrid(*timeView, slots);
    // Stored here so that layoutSubviews needs no slot count; it must be set before the layout
    // asked for below.
    timeViewHeight = FNTimeSlotAreaHeight(slots.size());
    bookButton->setTag(static_cast<int>(course.itemId));
    setNeedsLayout();
}

void FNCoachDetailsCourseCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    const double width = contentView().bounds().width() - 30;
    titleLabel->setFrame({ 15, 15, width, 24 });
    dateLabel->setFrame({ 15, 45, width, 20 });
    snowLocationView->setFrame({ 15, 72, width, 32 });
    timeView->setFrame({ 15, 110, width, timeViewHeight });
    // Price and button share a centre line: with a grid height of 44 the price runs from 194 to
    // 220 and the button from 191 to 223, both centred on 207.
    priceLabel->setFrame({ 15, 110 + timeViewHeight + 40, width - 100, 26 });
    // In a cell 375 wide, the button spans 270 to 360, while the price ends at 260, leaving 10
    // between them.
    bookButton->setFrame({ 15 + width - 90, 110 + timeViewHeight + 37, 90, 32 });
}

void FNCoachDetailsCourseCell::TouchToCorseDetailsVC(ui::Button&)
{
    // The screen is made through a link in ScreenLinks, so this cell needs no include of it. While
    // the link is unset, a tap does nothing.
    if (auto& make = ScreenLinks::shared().courseDetails)
        ScreenLinks::pushOnTop(make(model));
}
