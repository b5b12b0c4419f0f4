/*
 * Converts between UTF-8 and UTF-16 and maps UTF-16 positions onto byte offsets in UTF-8 strings.
 * Reading UTF-8 goes through decodeAt, so counting, slicing and validation agree on where code
 * points lie, even in malformed text; writing goes through appendUtf8. The slicing functions get
 * their offsets from byteOffsetOfUtf16Index and copy byte runs, which leaves malformed bytes as
 * they were. Each such lookup decodes from the start of the string, so its cost grows with the
 * index.
 */
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdint>

namespace core::text {

namespace {

    constexpr char32_t kReplacement = 0xFFFD;

    // Decodes one code point at `i`, advancing `i`. Malformed sequences give U+FFFD and advance one byte.
    char32_t decodeAt(std::string_view s, size_t& i)
    {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char b0 = byte(i);
        if (b0 < 0x80) {
            ++i;
            return b0;
        }
        // The lead byte gives the number of continuation bytes, the top bits of the value and the
        // smallest value this form may carry. E2 82 AC starts at 2, becomes 0x82 after the second
        // byte and 0x20AC after the third.
        size_t extra;
        char32_t cp;
        char32_t minimum;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            ++i;
            return kReplacement;
        }
        // i + extra is the index of the last byte needed. A sequence cut off by the end of the
        // text gives one replacement for each byte left: E2 82 yields two.
        if (i + extra >= s.size()) {
            ++i;
            return kReplacement;
        }
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char b = byte(i + k);
            if ((b & 0xC0) != 0x80) {
                ++i;
                return kReplacement;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms fail the minimum: C0 AF would decode to 0x2F, below 0x80.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++i;
            return kReplacement;
        }
        i += extra + 1;
        return cp;
    }

    void appendUtf8(std::string& out, char32_t cp)
    {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement; // no UTF-8 form
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    size_t unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

}

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    // The byte count is an upper bound: a single unit takes at least one byte and a pair takes
    // four.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeAt(utf8, i);
        if (cp >= 0x10000) {
            // For U+1F600 the remainder is 0xF600: its top ten bits, 0x3D, give 0xD83D and its low
            // ten, 0x200, give 0xDE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                // The low half is consumed here, or the next pass would take it for a lone
                // surrogate.
                char32_t low = utf16[++i];
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            } else {
                appendUtf8(out, kReplacement); // a lone high surrogate has no UTF-8 form
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

size_t utf16Length(std::string_view utf8)
{
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();)
        units += unitsOf(decodeAt(utf8, i));
    return units;
}

size_t byteOffsetOfUtf16Index(std::string_view utf8, size_t index)
{
    size_t units = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t start = i;
        size_t n = unitsOf(decodeAt(utf8, i));
        // With "a", U+1F600, "b", index 2 falls inside the pair: 1 + 2 > 2, so the result is byte
        // 1, where the emoji starts. Index 3 gives byte 5.
        if (units + n > index)
            return start; // `index` is this code point's start, or inside its surrogate pair
        units += n;
    }
    return utf8.size();
}

std::string utf16Substring(std::string_view utf8, size_t location, size_t length)
{
    size_t begin = byteOffsetOfUtf16Index(utf8, location);
    // Saturates, because location 1 with length SIZE_MAX would wrap to 0 and come out empty. Both
    // ends round down, so a range over just the first half of a pair is empty, and one over just
    // the second half takes the whole character.
    size_t endIndex = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t end = byteOffsetOfUtf16Index(utf8, endIndex);
    if (end < begin)
        end = begin;
    return std::string(utf8.substr(begin, end - begin));
}

std::string replaceUtf16Range(std::string_view utf8, size_t location, size_t length, std::string_view replacement)
{
    size_t begin = byteOffsetOfUtf16Index(utf8, location);
    size_t endIndex = length > SIZE_MAX - location ? SIZE_MAX : location + length;
    size_t end = byteOffsetOfUtf16Index(utf8, endIndex);
    if (end < begin)
        end = begin;
    std::string out;
    out.reserve(utf8.size() + replacement.size());
    out.append(utf8.substr(0, begin));
    out.append(replacement);
    out.append(utf8.substr(end));
    return out;
}

std::string cutToUtf16Length(std::string_view utf8, size_t maxUnits)
{
    return std::string(utf8.substr(0, byteOffsetOfUtf16Index(utf8, maxUnits)));
}

bool nextCodePoint(std::string_view bytes, size_t& i, char32_t& codePoint)
{
    // `i` must be below the size, since the decoder reads that byte unchecked.
    const size_t before = i;
    codePoint = decodeAt(bytes, i);
    // A real U+FFFD takes three bytes; a malformed sequence advances only one.
    return codePoint != kReplacement || i - before == 3;
}

size_t previousCodePointStart(std::string_view utf8, size_t i)
{
    if (i == 0)
        return 0;
    i = std::min(i, utf8.size());
    // Every byte that is not a continuation byte starts a code point, whatever comes before it:
    // decode forward from the nearest one, at most four bytes back. Without one there, the byte
    // before `i` is a stray continuation byte, a code point of its own.
    auto continuation = [&](size_t k) { return (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80; };
    size_t start = i - 1;
    while (start > 0 && i - start < 4 && continuation(start))
        --start;
    if (continuation(start))
        return i - 1;
    // The sequence found may end before `i`. With C3 A9 80 and `i` at 3, decoding from C3 stops at
    // 2, so the stray 80 is the last code point and 2 is returned.
    size_t last = start;
    for (size_t k = start; k < i;) {
        last = k;
        decodeAt(utf8, k);
    }
    return last;
}

std::u32string decodeUtf8(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        out.push_back(decodeAt(utf8, i));
    return out;
}

std::string encodeUtf8(char32_t codePoint)
{
    std::string out;
    appendUtf8(out, codePoint);
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        size_t before = i;
        char32_t cp = decodeAt(bytes, i);
        // A real U+FFFD takes three bytes; a malformed sequence advances only one.
        if (cp == kReplacement && i - before != 3)
            return false;
    }
    return true;
}

bool CompositionState::defersCut() const
{
    return inputLanguage == "zh-Hans" && markedLength > 0;
}

std::string limitWhileComposing(std::string_view utf8, size_t maxUnits, const CompositionState& composition)
{
    // While the cut is deferred the text comes back whole, however long, so the limit takes effect
    // only on a later call with nothing marked.
    if (composition.defersCut() || utf16Length(utf8) <= maxUnits)
        return std::string(utf8);
    return cutToUtf16Length(utf8, maxUnits);
}

}
