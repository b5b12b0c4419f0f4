#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text as the phone counts it: lengths and indices in UTF-16 code units (an emoji outside the
// basic plane is two units). Strings are held as UTF-8.
namespace core::text {

std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);

size_t utf16Length(std::string_view utf8);

// Byte offset of a UTF-16 index, clamped to the end; an index inside a surrogate pair rounds down.
size_t byteOffsetOfUtf16Index(std::string_view utf8, size_t index);

std::string utf16Substring(std::string_view utf8, size_t location, size_t length);

// Replaces the UTF-16 range [location, location + length) with `replacement` (clamped).
std::string replaceUtf16Range(std::string_view utf8, size_t location, size_t length, std::string_view replacement);

// At most `maxUnits` UTF-16 units from the start, never splitting a surrogate pair (one unit fewer
// then).
std::string cutToUtf16Length(std::string_view utf8, size_t maxUnits);

bool isValidUtf8(std::string_view bytes);

// The program's one UTF-8 decoder: the code points of the text, where every byte that does not
// start a well-formed sequence (an overlong or broken sequence, an encoded surrogate, beyond
// U+10FFFF) becomes one U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);
// The UTF-8 form of a code point; a surrogate or a value beyond U+10FFFF gives U+FFFD's.
std::string encodeUtf8(char32_t codePoint);

// The well-formed UTF-8 sequence at `i`: true with its code point in `codePoint`, `i` moved past
// it; false for a malformed byte (an overlong or broken sequence, an encoded surrogate, beyond
// U+10FFFF), `i` moved one byte on.
bool nextCodePoint(std::string_view bytes, size_t& i, char32_t& codePoint);

// Where the code point that ends at `i` (a code point's start, or the end) begins, as the
// decoder above splits the text; 0 at the start. Looks at no more than four bytes.
size_t previousCodePointStart(std::string_view utf8, size_t i);

}

namespace core::text {

// The composition (marked text) state of a text field: the primary language of the field's
// current input mode ("zh-Hans", "en-US", ...) and the UTF-16 range of the text still being
// composed (length 0 when nothing is marked).
struct CompositionState {
    std::string inputLanguage;
    size_t markedLocation = 0;
    size_t markedLength = 0;

    bool hasMarkedText() const { return markedLength > 0; }
    // Length limits wait while Simplified Chinese composition is under way.
    bool defersCut() const;
};

// The text a field with a length limit keeps after an edit: cut to `maxUnits` UTF-16 units
// (never splitting a surrogate pair), unless the composition defers the cut.
std::string limitWhileComposing(std::string_view utf8, size_t maxUnits, const CompositionState& composition);

}
