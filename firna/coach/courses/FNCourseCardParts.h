#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class View;
}

// What the course and order cards draw alike.

// The time-slot grid: `area` is emptied, then one label "start-end" per slot, 140 × 24 in the
// system font 15 medium, #1D253D, two to a line at x 0 and 150, lines 29 apart from y 10.
void FNFillTimeSlotGrid(ui::View& area, const std::vector<std::pair<std::string, std::string>>& slots);
// One label of the grid (140 × 24) at (x, y).
void FNAddTimeSlotLabel(ui::View& area, const std::string& text, double x, double y);
// The grid's height for `count` slots: ceil(count ÷ 2) × 29 + 15, or 44 without any.
double FNTimeSlotAreaHeight(size_t count);

// The resort chips: `strip` is emptied, then one chip per name (the name in the system font 13
// medium plus 20 wide, 32 high, radius 5, #F2F5F8, name centred in #1D253D) left to right from
// x 0, 12 apart; a chip that would end beyond `screenWidth` − 60 is left out with every chip
// after it.
void FNFillResortChips(ui::View& strip, const std::vector<std::string>& names, double screenWidth);

// The star row: `row` is emptied, then five 20 × 20 stars 28 apart at y 2, the first `star`
// filled ("xingji_StarView2") and the others empty ("xingji_StarView"). A rating outside 0 to
// 5 is clamped to it.
void FNFillStarRow(ui::View& row, int64_t star);
// One star picture at `index` of the row.
void FNAddStar(ui::View& row, const std::string& imageName, int64_t index);
