/*
 * Refuses every edit action on text fields through a hook that ignores the action and its default.
 */
#include "firna/common/TextFieldForbiddenSelect.h"

#include "platform/ui/TextField.h"

bool canPerformAction(const ui::TextField&, ui::EditAction) { return false; }

void installForbiddenSelect()
{
    ui::TextField::setCanPerformActionHook(
        [](const ui::TextField& field, ui::EditAction action, bool) { return canPerformAction(field, action); });
}
