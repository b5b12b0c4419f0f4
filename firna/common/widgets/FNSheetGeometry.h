#pragma once

#include "platform/ui/Geometry.h"

// Where a bottom sheet's card stands on a given screen: the layout rules shared by every popup
// built on FNBasePopupView. Lengths given in design points (375-point-wide design) are scaled to
// the screen; the bottom safe-area inset is in screen points.
struct FNSheetGeometry {
    ui::Size screen; // the main screen's bounds
    double safeBottom = 0; // bottom safe-area inset (0 without a home indicator)

    // ceil(x × W / 375): a design length on this screen.
    double scaled(double designPoints) const;
    // n − 2 on a 320-point-wide screen, n on 375, n + 2 on any other width.
    double fontSize(double designSize) const;

    // The card before the entrance: side margins of 10, top edge at the screen's bottom edge,
    // the safe-area inset added to the scaled design height.
    ui::Rect cardStartFrame(double designHeight) const;
    // The card's top edge at rest: 10 above the safe area, whatever the card's current height.
    double cardRestingTop(double cardHeight) const;
    // The card's top edge while a keyboard of the given height is up: directly above it.
    double cardTopAboveKeyboard(double cardHeight, double keyboardHeight) const;
};
