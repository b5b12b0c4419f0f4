#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A line of centred text across a matching popup's card, `top` from its top; added to the card.
std::shared_ptr<ui::Label> FNMatchingCardLine(ui::View& card, const char* identifier, const std::string& text, double top, ui::Font font);
