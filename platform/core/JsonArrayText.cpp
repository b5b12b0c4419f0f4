#include "platform/core/JsonArrayText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

    // Bytes that stand for themselves inside a JSON text: printable ASCII but the quote and the
    // backslash.
    constexpr std::array<bool, 256> kPlainTextBytes = [] {
        std::array<bool, 256> plain {};
        for (int c = 0x20; c < 0x80; ++c)
            plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    bool isHex(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
    unsigned hexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
    bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

    // One pass over a JSON text that checks it as the JSON parser does (RFC 8259, well-formed
    // UTF-8 in texts, a byte order mark allowed in front) without making values, noting where the
    // elements of the top-level object's array `key` stand. Recursion is bounded by maxDepth.
    class Scanner {
    public:
        Scanner(std::string_view text, std::string_view key, size_t maxDepth)
            : m_begin(reinterpret_cast<const unsigned char*>(text.data()))
            , m_p(m_begin)
            , m_end(m_begin + text.size())
            , m_key(key)
            , m_maxDepth(maxDepth)
        {
        }

        bool scan()
        {
            if (m_end - m_p >= 1 && *m_p == 0xEF) {
                if (m_end - m_p < 3 || m_p[1] != 0xBB || m_p[2] != 0xBF)
                    return false;
                m_p += 3;
            }
            skipSpace();
            if (m_p < m_end && *m_p == '{') {
                if (!object(1, true))
                    return false;
            } else if (!value(0)) {
                return false;
            }
            return atEnd();
        }

        // The span of the array kept (from its '[' to past its ']'), and its elements.
        bool found = false;
        size_t arrayBegin = 0, arrayEnd = 0;
        std::vector<JsonArrayText::Element> elements;

    private:
        bool atEnd()
        {
            skipSpace();
            // A NUL byte ends the text for the parser too.
            return m_p == m_end || *m_p == 0;
        }

        [[gnu::always_inline]] void skipSpace()
        {
            // Most replies have no space between their tokens.
            while (m_p < m_end && *m_p <= ' ' && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
                ++m_p;
        }

        bool value(size_t depth)
        {
            if (m_p >= m_end)
                return false;
            switch (*m_p) {
            case '{':
                return object(depth + 1, false);
            case '[':
                return array(depth + 1, nullptr);
            case '"': {
                bool escaped = false;
                return text(escaped);
            }
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
            }
        }

        bool literal(std::string_view word)
        {
            if (static_cast<size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
                return false;
            m_p += word.size();
            return true;
        }

        bool digits()
        {
            const unsigned char* start = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p > start;
        }

        bool number()
        {
            const unsigned char* start = m_p;
            if (m_p < m_end && *m_p == '-')
                ++m_p;
            if (m_p >= m_end)
                return false;
            const unsigned char* integral = m_p;
            if (*m_p == '0')
                ++m_p;
            else if (*m_p >= '1' && *m_p <= '9')
                digits();
            else
                return false;
            const ptrdiff_t integralDigits = m_p - integral;
            bool decimal = false;
            if (m_p < m_end && *m_p == '.') {
                ++m_p;
                if (!digits())
                    return false;
                decimal = true;
            }
            if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
                ++m_p;
                if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                    ++m_p;
                if (!digits())
                    return false;
                decimal = true;
            }
            // A decimal, or an integer too long for 64 bits (read as a decimal), must be finite.
            return (!decimal && integralDigits <= 18) || finite(start, m_p);
        }

        // Whether a number's text stays within the range of a double (a number too small for it
        // reads as zero and is fine).
        static bool finite(const unsigned char* begin, const unsigned char* end)
        {
            double value = 0;
            const auto* first = reinterpret_cast<const char*>(begin);
            const auto* last = reinterpret_cast<const char*>(end);
            const auto result = std::from_chars(first, last, value);
            if (result.ec != std::errc::result_out_of_range)
                return true;
            // Out of range: too large when its first digit stands at a positive power of ten.
            const char* p = first + (*first == '-');
            const char* point = p;
            while (point < last && *point >= '0' && *point <= '9')
                ++point;
            long exponent = 0;
            const char* digit = p;
            while (digit < point && *digit == '0')
                ++digit;
            const char* p2 = point;
            if (digit < point) {
                exponent = static_cast<long>(point - digit) - 1;
            } else if (p2 < last && *p2 == '.') {
                ++p2;
                while (p2 < last && *p2 == '0')
                    ++p2;
                exponent = -static_cast<long>(p2 - point);
            }
            while (p2 < last && *p2 != 'e' && *p2 != 'E')
                ++p2;
            if (p2 < last) {
                ++p2;
                const bool negative = *p2 == '-';
                if (*p2 == '-' || *p2 == '+')
                    ++p2;
                long written = 0;
                for (; p2 < last; ++p2)
                    written = std::min(written * 10 + (*p2 - '0'), 1L << 40);
                exponent += negative ? -written : written;
            }
            return exponent < 0;
        }

        // Four hexadecimal digits after "\u": their value, or -1.
        long codeUnit()
        {
            if (m_end - m_p < 4 || !isHex(m_p[0]) || !isHex(m_p[1]) || !isHex(m_p[2]) || !isHex(m_p[3]))
                return -1;
            const long unit = static_cast<long>((hexValue(m_p[0]) << 12) | (hexValue(m_p[1]) << 8) | (hexValue(m_p[2]) << 4) | hexValue(m_p[3]));
            m_p += 4;
            return unit;
        }

        bool escape()
        {
            // m_p is past the backslash.
            if (m_p >= m_end)
                return false;
            switch (*m_p++) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                return true;
            case 'u': {
                const long unit = codeUnit();
                if (unit < 0)
                    return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return false; // a low surrogate alone
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                        return false;
                    m_p += 2;
                    const long low = codeUnit();
                    return low >= 0xDC00 && low <= 0xDFFF;
                }
                return true;
            }
            default:
                return false;
            }
        }

        // One multi-byte UTF-8 character at m_p (a byte of 0x80 or more), well formed: no overlong
        // form, no surrogate, nothing past U+10FFFF.
        bool character()
        {
            const unsigned char lead = *m_p;
            const ptrdiff_t left = m_end - m_p;
            if (lead >= 0xC2 && lead <= 0xDF) {
                if (left < 2 || !isContinuation(m_p[1]))
                    return false;
                m_p += 2;
                return true;
            }
            if (lead >= 0xE0 && lead <= 0xEF) {
                if (left < 3 || !isContinuation(m_p[2]))
                    return false;
                const unsigned char second = m_p[1];
                const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
                const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
                if (second < low || second > high)
                    return false;
                m_p += 3;
                return true;
            }
            if (lead >= 0xF0 && lead <= 0xF4) {
                if (left < 4 || !isContinuation(m_p[2]) || !isContinuation(m_p[3]))
                    return false;
                const unsigned char second = m_p[1];
                const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
                const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
                if (second < low || second > high)
                    return false;
                m_p += 4;
                return true;
            }
            return false;
        }

        // A text at m_p (its opening quote); `escaped` tells whether it holds an escape.
        [[gnu::always_inline]] bool text(bool& escaped)
        {
            ++m_p; // the opening quote
            while (true) {
#if defined(__SSE2__)
                // Sixteen bytes at a time while none is a quote, a backslash, a control character
                // or part of a multi-byte character (the signed compare catches both of those).
                while (m_end - m_p >= 16) {
                    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
                    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                        _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
                    const int mask = _mm_movemask_epi8(special);
                    if (mask != 0) {
                        m_p += __builtin_ctz(static_cast<unsigned>(mask));
                        break;
                    }
                    m_p += 16;
                }
#endif
                while (m_p < m_end && kPlainTextBytes[*m_p])
                    ++m_p;
                if (m_p >= m_end)
                    return false;
                const unsigned char c = *m_p;
                if (c == '"') {
                    ++m_p;
                    return true;
                }
                if (c == '\\') {
                    ++m_p;
                    escaped = true;
                    if (!escape())
                        return false;
                } else if (c < 0x20) {
                    return false; // a control character must be escaped
                } else {
                    do {
                        if (!character())
                            return false;
                    } while (m_p < m_end && *m_p >= 0x80);
                }
            }
        }

        // A member name of the top-level object, and whether it is `key` (decoded: a name with
        // escapes in it is compared by what it says).
        bool name(bool& isKey)
        {
            const unsigned char* start = m_p;
            bool escaped = false;
            if (!text(escaped))
                return false;
            const std::string_view raw(reinterpret_cast<const char*>(start) + 1, static_cast<size_t>(m_p - start) - 2);
            if (!escaped) {
                isKey = raw == m_key;
            } else {
                const auto decoded = Json::parse(start, m_p, nullptr, false);
                isKey = decoded.is_string() && decoded.get_ref<const std::string&>() == m_key;
            }
            return true;
        }

        // After a value in a container: -1 malformed, 1 the container closed by `close`, 0 a comma
        // and the next value's start.
        [[gnu::always_inline]] int next(unsigned char close)
        {
            skipSpace();
            if (m_p >= m_end)
                return -1;
            if (*m_p == close) {
                ++m_p;
                return 1;
            }
            if (*m_p != ',')
                return -1;
            ++m_p;
            skipSpace();
            return 0;
        }

        bool object(size_t depth, bool topLevel)
        {
            if (depth > m_maxDepth)
                return false;
            ++m_p; // '{'
            skipSpace();
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                return true;
            }
            return members(depth, topLevel);
        }

        // From a member's name to the end of its object.
        bool members(size_t depth, bool topLevel)
        {
            while (true) {
                if (!member(depth, topLevel))
                    return false;
                const int after = next('}');
                if (after != 0)
                    return after == 1;
            }
        }

        bool member(size_t depth, bool topLevel)
        {
            if (m_p >= m_end || *m_p != '"')
                return false;
            bool isKey = false;
            bool escaped = false;
            if (topLevel ? !name(isKey) : !text(escaped))
                return false;
            skipSpace();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skipSpace();
            if (!topLevel || !isKey)
                return value(depth);
            // The last member of that name counts: one that is not an array hides an array
            // before it.
            found = false;
            elements.clear();
            if (m_p >= m_end || *m_p != '[')
                return value(depth);
            arrayBegin = static_cast<size_t>(m_p - m_begin);
            if (!array(depth + 1, &elements))
                return false;
            arrayEnd = static_cast<size_t>(m_p - m_begin);
            found = true;
            return true;
        }

        bool array(size_t depth, std::vector<JsonArrayText::Element>* noted)
        {
            if (depth > m_maxDepth)
                return false;
            ++m_p; // '['
            skipSpace();
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                return true;
            }
            return elementsFrom(depth, noted);
        }

        // From an element's start to the end of its array.
        bool elementsFrom(size_t depth, std::vector<JsonArrayText::Element>* noted)
        {
            while (true) {
                const unsigned char* begin = m_p;
                if (!value(depth))
                    return false;
                if (noted)
                    noted->push_back({ static_cast<size_t>(begin - m_begin), static_cast<size_t>(m_p - m_begin), static_cast<char>(*begin) });
                const int after = next(']');
                if (after != 0)
                    return after == 1;
            }
        }

    public:
        // Scans the text as scan() does, knowing that its first `same` bytes are those of the text
        // `earlier` was kept from: the elements that end within them stand where they stood, and
        // the scan takes up the array after the last of them, in the state a scan from the start
        // would be in there (a pass depends only on the bytes before it). False when malformed.
        bool scanAfter(const std::vector<JsonArrayText::Element>& earlier, size_t earlierBegin, size_t same)
        {
            size_t kept = 0;
            while (kept < earlier.size() && earlier[kept].end <= same)
                ++kept;
            if (kept == 0)
                return scan();
            elements.assign(earlier.begin(), earlier.begin() + static_cast<ptrdiff_t>(kept));
            m_p = m_begin + elements.back().end;
            // Where the array stands: the top-level object's member (depth 1), its elements at 2.
            const int after = next(']');
            if (after < 0 || (after == 0 && !elementsFrom(2, &elements)))
                return false;
            arrayBegin = earlierBegin;
            arrayEnd = static_cast<size_t>(m_p - m_begin);
            found = true;
            const int rest = next('}');
            if (rest < 0 || (rest == 0 && !members(1, true)))
                return false;
            return atEnd();
        }

    private:
        const unsigned char* m_begin;
        const unsigned char* m_p;
        const unsigned char* m_end;
        std::string_view m_key;
        size_t m_maxDepth;
    };

    // How many bytes two texts share from their start (compared a block at a time).
    size_t sharedStart(std::string_view a, std::string_view b, size_t known)
    {
        const size_t length = std::min(a.size(), b.size());
        constexpr size_t kBlock = 4096;
        size_t at = std::min(known, length);
        while (at + kBlock <= length && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0)
            at += kBlock;
        while (at < length && a[at] == b[at])
            ++at;
        return at;
    }

}

JsonArrayText::JsonArrayText(std::shared_ptr<const std::string> text, std::vector<Element> elements, size_t arrayBegin, std::string key, size_t maxDepth)
    : m_text(std::move(text))
    , m_elements(std::move(elements))
    , m_arrayBegin(arrayBegin)
    , m_key(std::move(key))
    , m_maxDepth(maxDepth)
{
}

std::string_view JsonArrayText::textAt(size_t i) const
{
    const Element& element = m_elements.at(i);
    return std::string_view(*m_text).substr(element.begin, element.end - element.begin);
}

Json JsonArrayText::at(size_t i) const
{
    // The whole text was checked, depth included, so the element parses.
    return parseJson(textAt(i), static_cast<size_t>(-1)).value_or(Json());
}

std::optional<JsonWithArrayText> parseJsonKeepingArray(std::string&& text, std::string_view key, size_t maxDepth, const JsonArrayText* earlier, size_t same)
{
    Scanner scanner(text, key, maxDepth);
    const bool checked = earlier && !earlier->m_elements.empty() && earlier->m_key == key && earlier->m_maxDepth == maxDepth
        ? scanner.scanAfter(earlier->m_elements, earlier->m_arrayBegin, sharedStart(text, *earlier->m_text, same))
        : scanner.scan();
    if (!checked)
        return std::nullopt;
    JsonWithArrayText out;
    if (!scanner.found) {
        auto value = parseJson(text, maxDepth);
        if (!value)
            return std::nullopt;
        out.value = std::move(*value);
        return out;
    }
    // The rest of the text around the array, with [] in its place.
    std::string rest;
    rest.reserve(text.size() - (scanner.arrayEnd - scanner.arrayBegin) + 2);
    rest.append(text, 0, scanner.arrayBegin).append("[]").append(text, scanner.arrayEnd, std::string::npos);
    auto value = parseJson(rest, maxDepth);
    if (!value)
        return std::nullopt;
    out.value = std::move(*value);
    const size_t arrayBegin = scanner.arrayBegin;
    out.array = std::make_shared<const JsonArrayText>(
        std::make_shared<const std::string>(std::move(text)), std::move(scanner.elements), arrayBegin, std::string(key), maxDepth);
    return out;
}

}
