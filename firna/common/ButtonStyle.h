#pragma once

// The button category ButtonStyle: every button computes its image and title rectangles through
// the styled computation below, which falls back to the platform's. With no style and no fixed
// rectangle set, a button lays out as the platform does.
//
// Styles: 1 title first and the image after it on one line, `verSpace` apart; 2 the title above
// the image; 3 the image above the title (2 and 3 centred horizontally, `verSpace` apart); 0 or
// any other value the platform layout. A fixed `imageRect` or `titleRect` (neither empty nor all
// zero) overrides every style.

#include "platform/ui/Geometry.h"

namespace ui {
class Button;
}

void setButtonStyle(ui::Button& button, int style);
int buttonStyle(const ui::Button& button);
// Kept at single precision.
void setVerSpace(ui::Button& button, double space);
double verSpace(const ui::Button& button);
void setImageRect(ui::Button& button, const ui::Rect& rect);
ui::Rect imageRect(const ui::Button& button);
void setTitleRect(ui::Button& button, const ui::Rect& rect);
ui::Rect titleRect(const ui::Button& button);

// The styled rectangles for the content rectangle, given the platform's answer.
ui::Rect imageRectForContentRect(const ui::Button& button, const ui::Rect& contentRect, const ui::Rect& platformRect);
ui::Rect titleRectForContentRect(const ui::Button& button, const ui::Rect& contentRect, const ui::Rect& platformRect);

// Puts the styled computation in force for every button (at launch; the setters above do it too).
void installButtonStyle();
