#pragma once

#include <cstddef>

namespace ui {
class TextField;
}

// The length limit of the sign-in forms' fields, run on every edit: a text longer than
// `maxLength` (UTF-16 units) is cut to it, except while Simplified Chinese composition is under
// way in the field; the cut then waits for the composition to end.
void limitTextFieldLength(ui::TextField& field, size_t maxLength);
