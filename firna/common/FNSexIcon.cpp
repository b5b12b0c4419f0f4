/*
 * Picks the icon for a sex code; text that gives no integer falls back to 0, hence no icon.
 */
#include "firna/common/FNSexIcon.h"

#include "platform/core/Json.h"

ui::ImagePtr FNSexIcon(int64_t sex)
{
    if (sex == 1)
        return ui::Image::named("nan");
    if (sex == 2)
        return ui::Image::named("nv");
    return nullptr;
}

ui::ImagePtr FNSexIcon(const std::string& sex) { return FNSexIcon(core::integerOf(core::Json(sex), 0)); }
