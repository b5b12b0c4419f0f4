/*
 * Works out, from the screen's size and bottom inset alone, where a sheet's card starts, rests and
 * moves for a keyboard.
 */
#include "firna/common/widgets/FNSheetGeometry.h"

#include "firna/common/ScreenScaling.h"

double FNSheetGeometry::scaled(double designPoints) const
{
    return FNScaledLength(designPoints, screen.width);
}

double FNSheetGeometry::fontSize(double designSize) const
{
    return FNScaledFontSize(designSize, screen.width);
}

ui::Rect FNSheetGeometry::cardStartFrame(double designHeight) const
{
    return ui::Rect(scaled(10), screen.height, screen.width - scaled(20), safeBottom + scaled(designHeight));
}

double FNSheetGeometry::cardRestingTop(double cardHeight) const
{
    // On a 375 by 812 screen with an inset of 34, a card 270 high rests at 812 - 270 - 10 - 34 =
    // 498.
    return screen.height - cardHeight - scaled(10) - safeBottom;
}

double FNSheetGeometry::cardTopAboveKeyboard(double cardHeight, double keyboardHeight) const
{
    return cardRestingTop(cardHeight) - keyboardHeight;
}
