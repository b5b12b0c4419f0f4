#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A label of the wallet records' cards: the identifier, the system font of `size` points (bold
// when asked), the colour as hex text; added to `parent`.
std::shared_ptr<ui::Label> FNRecordLabel(ui::View& parent, const std::string& identifier, double size, const char* colourHex, bool bold = false);
