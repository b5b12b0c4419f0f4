/*
 * Cuts a field's text to a maximum length, passing on the input language and marked range so that
 * unfinished composition is taken into account.
 */
#include "firna/account/signin/TextFieldLengthLimit.h"

#include "platform/core/Text.h"
#include "platform/ui/TextField.h"

void limitTextFieldLength(ui::TextField& field, size_t maxLength)
{
    core::text::CompositionState composition;
    composition.inputLanguage = field.inputLanguage();
    if (auto marked = field.markedTextRange()) {
        composition.markedLocation = marked->location;
        composition.markedLength = marked->length;
    }
    std::string kept = core::text::limitWhileComposing(field.text(), maxLength, composition);
    // Unchanged text is not written back.
    if (kept != field.text())
        field.setText(kept);
}
