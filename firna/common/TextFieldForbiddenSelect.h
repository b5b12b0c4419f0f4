#pragma once

#include "platform/ui/TextInput.h"

namespace ui {
class TextField;
}

// No text field of the app offers the edit menu (select, copy, paste ...): codes are typed,
// never pasted. installForbiddenSelect() puts the rule in force for every text field; the app
// installs it at launch, and the widgets that make text fields install it as well (repeating it
// is harmless).
void installForbiddenSelect();
// The rule itself: no action, for any field.
bool canPerformAction(const ui::TextField& field, ui::EditAction action);
