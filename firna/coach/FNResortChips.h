#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The removable resort chips of the course and talent forms: the name on #F2F5F8 (radius 6,
// #1D253D text) with its margins, a "delete_icon" badge at the top-right corner pushed out, both
// tagged 1000 + the resort's id.
struct FNResortChipLook {
    double fontSize = 15;
    double padX = 0, padY = 0; // margins around the name
    double badge = 0; // the badge's side
    double badgeOut = 0; // how far it stands out to the right and up
};
constexpr int kFNResortChipTagBase = 1000;

std::shared_ptr<ui::View> FNMakeResortChip(int64_t resortId, const std::string& name, const FNResortChipLook& look,
    std::function<void(ui::Button&)> removeTapped);

// Places the chips left to right in rows of `rowWidth`, `gap` apart both ways, the first row at
// `top`; a chip that does not fit after the previous one starts a new row. Answers the area's
// height: the last row's top + the chip height + `gap` (0 without chips).
double FNLayoutResortChips(const std::vector<std::shared_ptr<ui::View>>& chips, double rowWidth, double gap, double top);

// Takes the chip tagged `tag` off the screen and out of `chips`. The chip's own remove icon is
// what was tapped, so the chip is released after the current event, never inside its action.
void FNRemoveResortChip(std::vector<std::shared_ptr<ui::View>>& chips, int tag);

// The system font size of the chips' names: 13 on 320-point-wide screens, 15 on 375, 17 else.
double FNResortChipFontSize(double screenWidth);
