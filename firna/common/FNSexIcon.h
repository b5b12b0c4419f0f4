#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <string>

// The sex mark beside a person's name: "nan" for 1, "nv" for 2, none for anything else. The
// text form reads the field as the integer it spells ("1" is 1; "" and "x" are none).
ui::ImagePtr FNSexIcon(int64_t sex);
ui::ImagePtr FNSexIcon(const std::string& sex);
