#include "common/widgets/FNSheetGeometry.h"

#include <cmath>

double FNSheetGeometry::scaled(double designPoints) const
{
    return std::ceil(designPoints * screen.width / 375.0);
}

double FNSheetGeometry::fontSize(double designSize) const
{
    if (screen.width == 320)
        return designSize - 2;
    if (screen.width == 375)
        return designSize;
    return designSize + 2;
}

ui::Rect FNSheetGeometry::cardStartFrame(double designHeight) const
{
    return ui::Rect(scaled(10), screen.height, screen.width - scaled(20), safeBottom + scaled(designHeight));
}

double FNSheetGeometry::cardRestingTop(double cardHeight) const
{
    return screen.height - cardHeight - scaled(10) - safeBottom;
}

double FNSheetGeometry::cardTopAboveKeyboard(double cardHeight, double keyboardHeight) const
{
    return cardRestingTop(cardHeight) - keyboardHeight;
}
