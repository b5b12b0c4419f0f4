#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TextInput.h"

#include <string>

typedef struct _cairo cairo_t;

namespace render {

// The system keyboard as a picture: the panel the phone shows while a field is focused, in the
// frame the app was told (ui::Keyboard::frame()), with the keyboard manager's toolbar and its
// done title on top when there is one, and keys for the field's keyboard type (a number pad for
// numbers and phone numbers, letters otherwise). Drawn over the window's views, since on the
// phone it is a window of its own above the app.
void drawKeyboardPanel(cairo_t* cr, const ui::Rect& frame, const std::string& toolbarDoneTitle, ui::KeyboardType type, double bottomInset);

}
