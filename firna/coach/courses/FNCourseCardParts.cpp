/*
 * Fills container views that the caller owns and places. Each filling function first removes the
 * container's children, so a reused cell can be filled again without old labels staying behind.
 * Positions are worked out from an index or a running x, not from the container's size, so filling
 * can come before layout.
 */
#include "firna/coach/courses/FNCourseCardParts.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

void empty(ui::View& view)
{
    // The child list is copied, because removing a child changes the list being walked.
    for (auto& child : std::vector(view.subviews()))
        child->removeFromSuperview();
}

}

void FNFillTimeSlotGrid(ui::View& area, const std::vector<std::pair<std::string, std::string>>& slots)
{
    empty(area);
    // The index gives column and line: the fourth slot, index 3, lands at x 150 and y 10 + 29 =
    // 39.
    for (size_t i = 0; i < slots.size(); ++i)
        FNAddTimeSlotLabel(area, slots[i].first + "-" + slots[i].second, static_cast<double>(i % 2) * 150, 10 + 29 * static_cast<double>(i / 2));
}

void FNAddTimeSlotLabel(ui::View& area, const std::string& text, double x, double y)
{
    auto label = ui::Label::create({ x, y, 140, 24 });
    label->setText(text);
    label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setTextAlignment(ui::TextAlignment::Left);
    area.addSubview(label);
}

double FNTimeSlotAreaHeight(size_t count)
{
    // Three slots take two lines: 2 × 29 + 15 = 73, which leaves 10 points under the last label,
    // ending at 63.
    return count == 0 ? 44 : std::ceil(static_cast<double>(count) / 2) * 29 + 15;
}

void FNFillResortChips(ui::View& strip, const std::vector<std::string>& names, double screenWidth)
{
    empty(strip);
    const ui::Font font = ui::Font::system(13, ui::FontWeight::Medium);
    double x = 0;
    for (const auto& name : names) {
        const double width = ui::TextMetrics::measure(name, font, 0).width + 20;
        // With chips 100 wide on a 375 screen the limit is 315: the second ends at 212, the third
        // would end at 324 and stops the loop.
        if (x + width > screenWidth - 60)
            break;
        auto chip = ui::Label::create({ x, 0, width, 32 });
        chip->setIdentifier("resortChip");
        chip->setText(name);
        chip->setFont(font);
        chip->setTextColor(colorWithHexString("#1D253D"));
        chip->setTextAlignment(ui::TextAlignment::Center);
        chip->setBackgroundColor(colorWithHexString("#F2F5F8"));
        chip->layer().cornerRadius = 5;
        chip->setClipsToBounds(true);
        strip.addSubview(chip);
        x += width + 12;
    }
}

void FNFillStarRow(ui::View& row, int64_t star)
{
    empty(row);
    const int64_t filled = std::clamp<int64_t>(star, 0, 5);
    for (int64_t i = 0; i < 5; ++i)
        FNAddStar(row, i < filled ? "xingji_StarView2" : "xingji_StarView", i);
}

void FNAddStar(ui::View& row, const std::string& imageName, int64_t index)
{
    auto image = ui::ImageView::create({ 28 * static_cast<double>(index), 2, 20, 20 });
    image->setImage(ui::Image::named(imageName));
    row.addSubview(image);
}
