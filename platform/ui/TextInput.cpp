/*
 * Keeps edited text as UTF-8 while its callers count in UTF-16 units, and turns keyboard and
 * return key types into name strings. Lookups go through locate, which walks code points from
 * m_last, the place found last, and stores the new place there. setText and replace change the
 * text, and must leave m_units and m_last matching it, since clamping and later lookups rely on
 * both. Even const lookups write m_last, so two threads must not read one object at once.
 */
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
    // Reached only by a value outside the enumerators. Without a default case, a compiler that
    // checks switches can report an enumerator added later.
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

void TextEditState::setText(std::string text)
{
    m_text = std::move(text);
    m_units = core::text::utf16Length(m_text);
    // Starting lookups at the end makes the first edit there walk nothing; a place left from the
    // old text could point past the new one.
    m_last = Place { m_units, m_text.size() };
    marked.reset();
    selection = TextRange { m_units, 0 };
}

TextRange TextEditState::clamped(TextRange range) const
{
    // The location is cut first so that the subtraction below cannot wrap around. In a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 4} becomes {5, 0}.
    range.location = std::min(range.location, m_units);
    range.length = std::min(range.length, m_units - range.location);
    return range;
}

TextEditState::Place TextEditState::locate(size_t unit) const
{
    unit = std::min(unit, m_units);
    Place at = m_last;
    if (unit == m_units) {
        at = Place { m_units, m_text.size() };
    } else if (unit < at.unit / 2) {
        at = Place {}; // nearer the start than the place last looked up
    }
    // Going back, the code point is decoded again because its byte start alone does not tell
    // whether it took one unit or two. In "a😀b", unit 2 walks from {4, 6} to {3, 5} to {1, 1}, the
    // start of the pair.
    while (at.unit > unit) {
        const size_t start = core::text::previousCodePointStart(m_text, at.byte);
        size_t next = start;
        char32_t codePoint = 0;
        core::text::nextCodePoint(m_text, next, codePoint);
        at.unit -= codePoint >= 0x10000 ? 2 : 1;
        at.byte = start;
    }
    while (at.byte < m_text.size()) {
        size_t next = at.byte;
        char32_t codePoint = 0;
        core::text::nextCodePoint(m_text, next, codePoint);
        const size_t units = codePoint >= 0x10000 ? 2 : 1;
        if (at.unit + units > unit)
            break; // `unit` is this code point's start, or inside its surrogate pair
        at.unit += units;
        at.byte = next;
    }
    m_last = at;
    return at;
}

std::optional<TextRange> TextEditState::backwardRange() const
{
    if (selection.length > 0)
        return selection;
    if (selection.location == 0)
        return std::nullopt;
    // `selection` can be set from outside, so the caret may lie past the end; the second zero
    // check catches that in an empty text.
    const size_t caret = std::min(selection.location, m_units);
    if (caret == 0)
        return std::nullopt;
    // The code point before the caret: a surrogate pair goes whole.
    const size_t start = locate(caret - 1).unit;
    return TextRange { start, selection.location - start };
}

void TextEditState::replace(TextRange range, const std::string& replacement, bool markResult)
{
    range = clamped(range);
    const Place begin = locate(range.location);
    const Place end = locate(range.location + range.length);
    // The units the edit changes are counted between the code point starts around it that no
    // edit can move: bytes that are not continuation bytes (or the text's ends). Only a text
    // holding broken sequences has more than the edit between them.
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // Both places are looked up before the text changes. `from` goes back at most three bytes, as
    // far as the lead byte of an unfinished UTF-8 sequence can be, because new bytes may join such
    // a sequence and change its count.
    size_t from = begin.byte;
    for (size_t k = begin.byte; k > 0 && begin.byte - k < 3;)
        if (!continuation(m_text[--k])) {
            from = k;
            break;
        }
    size_t oldTo = end.byte;
    while (oldTo < m_text.size() && continuation(m_text[oldTo]))
        ++oldTo;
    // The old counts have to be taken before the bytes are replaced. Putting "é" over the emoji of
    // "a😀b" counts "a😀" as 3 units and "aé" as 2, so m_units goes from 4 to 3.
    const size_t before = core::text::utf16Length(std::string_view(m_text).substr(from, begin.byte - from));
    const size_t oldUnits = core::text::utf16Length(std::string_view(m_text).substr(from, oldTo - from));
    m_text.replace(begin.byte, end.byte - begin.byte, replacement);
    size_t newTo = begin.byte + replacement.size() + (oldTo - end.byte);
    const size_t newUnits = core::text::utf16Length(std::string_view(m_text).substr(from, newTo - from));
    m_units = m_units - oldUnits + newUnits;
    // Steps back to `from`, since begin.byte may no longer start a code point once broken bytes
    // have joined.
    m_last = Place { begin.unit - before, from };
    const size_t inserted = core::text::utf16Length(replacement);
    // An empty replacement ends the composition even when marking was asked for.
    if (markResult && inserted > 0)
        marked = TextRange { range.location, inserted };
    else
        marked.reset();
    selection = TextRange { range.location + inserted, 0 };
}

std::string TextEditState::substring(TextRange range) const
{
    range = clamped(range);
    const size_t begin = locate(range.location).byte;
    const size_t end = locate(range.location + range.length).byte;
    return m_text.substr(begin, end - begin);
}

}
