#include "platform/ui/TextInput.h"

namespace ui {

const char* keyboardTypeName(KeyboardType type)
{
    switch (type) {
    case KeyboardType::Default: return "default";
    case KeyboardType::ASCIICapable: return "ascii";
    case KeyboardType::NumbersAndPunctuation: return "numbersAndPunctuation";
    case KeyboardType::URL: return "url";
    case KeyboardType::NumberPad: return "numberPad";
    case KeyboardType::PhonePad: return "phonePad";
    case KeyboardType::NamePhonePad: return "namePhonePad";
    case KeyboardType::EmailAddress: return "email";
    case KeyboardType::DecimalPad: return "decimalPad";
    }
    return "default";
}

const char* returnKeyTypeName(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Default: return "default";
    case ReturnKeyType::Go: return "go";
    case ReturnKeyType::Google: return "google";
    case ReturnKeyType::Join: return "join";
    case ReturnKeyType::Next: return "next";
    case ReturnKeyType::Route: return "route";
    case ReturnKeyType::Search: return "search";
    case ReturnKeyType::Send: return "send";
    case ReturnKeyType::Yahoo: return "yahoo";
    case ReturnKeyType::Done: return "done";
    case ReturnKeyType::EmergencyCall: return "emergencyCall";
    case ReturnKeyType::Continue: return "continue";
    }
    return "default";
}

}
