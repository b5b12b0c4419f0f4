#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <cmath>
#include <cstddef>
#include <memory>

// What the service and order cards of the coach's services screen share: their margins and the
// grey text area.
namespace servicecard {

constexpr double kInset = 6; // the card's gap above and below
constexpr double kLeft = 30; // the card's content, from the cell's edge
constexpr double kLine = 30; // one captioned line

// The rows of a slot grid of two a row.
inline double slotLines(size_t count) { return std::ceil(static_cast<double>(count) / 2); }

// The grey text area of a card, 80 points high, its text 12 points inside its sides and 8 inside
// its top and bottom, so that no letter touches the area's edge; added to `content`.
std::shared_ptr<ui::View> textArea(ui::View& content, const std::shared_ptr<ui::Label>& label);

}
