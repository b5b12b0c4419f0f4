#pragma once

#include "firna/common/FNCourseOrderModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The slot lines of an order card: `timeView` is emptied, then "start-end" (both whole) per slot,
// system font 15 medium, #1D253D, as wide as its text and 15 high, 20 apart from y 0, right
// edges at x 200. Answers the area's height: 29 × n − 14, or 15 without slots.
double FNFillOrderSlotLines(ui::View& timeView, const std::vector<FNCourseOrderDetailModel>& slots);
// "技能: 单板" (1), "技能: 双板" (2), "技能: 单板/双板" (3), else "技能:".
std::string FNOrderSkillText(const std::string& skill);

// What the two order cards of My appointments are built from.
namespace ordercard {

inline const char* const kCardInk = "#1D253D";
inline const char* const kCardGrey = "#787C8B";

// A label of the card: identifier, font, colour as hex text; added to `parent`.
std::shared_ptr<ui::Label> cardLabel(ui::View& parent, const char* id, const ui::Font& font, const char* colour);
// A caption at the left of a card line.
void cardCaption(ui::View& parent, const char* text, double y);
// The white card ("orderCard", corner radius 10), added to `content`.
std::shared_ptr<ui::View> makeCard(ui::View& content);
// Pushes a screen on the stack of the screen on top.
void pushOnTop(std::shared_ptr<ui::ViewController> screen);
// A round button of the card: filled in the base colour, or outlined in grey.
std::shared_ptr<ui::Button> cardButton(ui::View& parent, const char* id, const char* title, bool filled);

}
