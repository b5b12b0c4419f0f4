#include "platform/ui/TextInput.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace ui {

const char* keyboardTypeName(KeyboardType type)
{
    switch (type) {
    case KeyboardType::Default:
        return "default";
    case KeyboardType::ASCIICapable:
        return "ascii";
    case KeyboardType::NumbersAndPunctuation:
        return "numbersAndPunctuation";
    case KeyboardType::URL:
        return "url";
    case KeyboardType::NumberPad:
        return "numberPad";
    case KeyboardType::PhonePad:
        return "phonePad";
    case KeyboardType::NamePhonePad:
        return "namePhonePad";
    case KeyboardType::EmailAddress:
        return "email";
    case KeyboardType::DecimalPad:
        return "decimalPad";
    }
    return "default";
}

const char* returnKeyTypeName(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Default:
        return "default";
    case ReturnKeyType::Go:
        return "go";
    case ReturnKeyType::Google:
        return "google";
    case ReturnKeyType::Join:
        return "join";
    case ReturnKeyType::Next:
        return "next";
    case ReturnKeyType::Route:
        return "route";
    case ReturnKeyType::Search:
        return "search";
    case ReturnKeyType::Send:
        return "send";
    case ReturnKeyType::Yahoo:
        return "yahoo";
    case ReturnKeyType::Done:
        return "done";
    case ReturnKeyType::EmergencyCall:
        return "emergencyCall";
    case ReturnKeyType::Continue:
        return "continue";
    }
    return "default";
}

TextRange TextEditState::clamped(TextRange range) const
{
    size_t length = core::text::utf16Length(text);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    return range;
}

std::optional<TextRange> TextEditState::backwardRange() const
{
    if (selection.length > 0)
        return selection;
    if (selection.location == 0)
        return std::nullopt;
    std::u16string u = core::text::toUtf16(text);
    size_t start = selection.location - 1;
    if (start > 0 && start < u.size() && u[start] >= 0xDC00 && u[start] <= 0xDFFF && u[start - 1] >= 0xD800 && u[start - 1] <= 0xDBFF)
        --start;
    return TextRange { start, selection.location - start };
}

void TextEditState::replace(TextRange range, const std::string& replacement, bool markResult)
{
    text = core::text::replaceUtf16Range(text, range.location, range.length, replacement);
    size_t inserted = core::text::utf16Length(replacement);
    if (markResult && inserted > 0)
        marked = TextRange { range.location, inserted };
    else
        marked.reset();
    selection = TextRange { range.location + inserted, 0 };
}

}
