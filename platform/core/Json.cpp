/*
 * Turns JSON text into nlohmann values and reads those values leniently as text, integers,
 * decimals or truth values. Both parse functions measure bracket nesting before the parser runs,
 * then report failure as nullopt. The readers switch on the stored type, and those that accept
 * numeric strings pass them through one strict decimal check, so a string that fails it ends in
 * the caller's fallback or in false. Number normalising is a separate step that builds a new value
 * and leaves its input alone.
 */
#include "platform/core/Json.h"

#include "platform/core/Strings.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace core {

namespace {

    // Deepest nesting of arrays and objects in `text`, counting only brackets outside strings. Stops
    // early once `limit` is passed. Linear and iterative, so any input is safe to measure.
    size_t nestingDepth(std::string_view text, size_t limit)
    {
        size_t depth = 0, deepest = 0;
        bool inString = false, escaped = false;
        for (char c : text) {
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    inString = false;
                continue;
            }
            switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With a limit of 2, the text [[[ returns 3 at the third bracket; callers only
                // test whether the result exceeds the limit, so the true depth is not needed.
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit)
                        return deepest;
                }
                break;
            case ']':
            case '}':
                // A stray closing bracket must not wrap the unsigned depth. Bracket kinds are not
                // matched here; the parser rejects such text later.
                if (depth > 0)
                    --depth;
                break;
            default:
                break;
            }
        }
        return deepest;
    }

    // Plain decimal notation only: optional sign, digits, optional fraction, optional exponent.
    // Refuses what strtod would also take ("nan", "inf", hexadecimal).
    bool isDecimalText(std::string_view s)
    {
        size_t i = 0, n = s.size();
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t digits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++digits;
        if (i < n && s[i] == '.') {
            ++i;
            while (i < n && s[i] >= '0' && s[i] <= '9')
                ++i, ++digits;
        }
        // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
        // and "+" do not.
        if (digits == 0)
            return false;
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < n && (s[i] == '+' || s[i] == '-'))
                ++i;
            size_t expDigits = 0;
            while (i < n && s[i] >= '0' && s[i] <= '9')
                ++i, ++expDigits;
            if (expDigits == 0)
                return false;
        }
        return i == n;
    }

    // Text without a point or exponent goes through strtoll to keep every digit; the rest goes
    // through a double and is truncated, so "12.9" gives 12 and "1e3" gives 1000.
    std::optional<int64_t> integerFromText(std::string_view raw)
    {
        std::string text = trim(raw);
        if (!isDecimalText(text))
            return std::nullopt;
        bool plainInteger = text.find_first_of(".eE") == std::string::npos;
        if (plainInteger) {
            // strtoll reports overflow through errno but does not reset it on success, so a value
            // left by an earlier call would look like a failure.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0 && end && *end == '\0')
                return static_cast<int64_t>(v);
        }
        double d = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(d))
            return std::nullopt;
        d = std::trunc(d);
        // As a double, 9223372036854775807.0 rounds up to 2^63, one past the largest int64_t,
        // hence >=. The lower bound is exactly -2^63 and fits, hence <. The cast below is
        // undefined outside this range.
        if (d >= 9223372036854775807.0 || d < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }

    // Text that overflows a double, such as "1e999", becomes infinite in strtod and gives nullopt.
    std::optional<double> decimalFromText(std::string_view raw)
    {
        std::string s = trim(raw);
        if (!isDecimalText(s))
            return std::nullopt;
        double d = std::strtod(s.c_str(), nullptr);
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }

    // The decimal made from a double's "%lf" text; integral results become exact integers so that
    // their text is "12", not "12.0".
    Json reviseNumber(double value)
    {
        if (!std::isfinite(value))
            return Json(value);
        // The same digits as "%lf" (fixed, six decimals), without the C library's locale lookups.
        char buf[400];
        // The buffer has room for the longest case: a sign, 309 integer digits, the point and six
        // decimals.
        auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
        double revised = value;
        if (written.ec == std::errc())
            std::from_chars(buf, written.ptr, revised);
        // The test runs on the rounded value, so 2.0000001 becomes "2.000000" and then the integer
        // 2. Whole values outside the open range stay floating, since the cast could not hold
        // them.
        if (revised == std::trunc(revised) && revised > -9223372036854775808.0 && revised < 9223372036854775807.0)
            return Json(static_cast<int64_t>(revised));
        return Json(revised);
    }

    std::string textOfDouble(double v)
    {
        if (!std::isfinite(v))
            return "";
        // Whole values below 1e17 are printed without a fraction, where dump would write 12.0.
        // Larger ones are left to dump, which uses an exponent.
        if (v == std::trunc(v) && std::fabs(v) < 1e17) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.0f", v);
            // Negative zero prints as "-0", and callers should see a plain "0".
            return std::string(buf) == "-0" ? "0" : buf;
        }
        return Json(v).dump();
    }

}

// A depth equal to maxDepth is accepted: with 1, [1] parses and [[1]] is refused. The limit also
// bounds the recursion of normaliseNumbers on the result.
std::optional<Json> parseJson(std::string_view text, size_t maxDepth)
{
    if (nestingDepth(text, maxDepth) > maxDepth)
        return std::nullopt;
    try {
        Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        // With exceptions off, a syntax error comes back as a discarded value, which is not a
        // usable JSON value and must not reach callers.
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Json> parseJson(std::string_view text, size_t maxDepth, std::string& error)
{
    // Clearing first means a reused string is empty after a success.
    error.clear();
    if (nestingDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth);
        return std::nullopt;
    }
    try {
        // Exceptions stay on here because the parse_error carries the byte position. Its own
        // message is not passed on, as it can quote the input.
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        error = "syntax error at byte " + std::to_string(e.byte);
    } catch (const std::exception&) {
        // A number too large for a double, such as 1e999, lands here: the library raises
        // out_of_range for it, not parse_error.
        error = "unreadable";
    }
    return std::nullopt;
}

std::string dumpJson(const Json& value)
{
    // Invalid UTF-8 inside a text is replaced instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json normaliseNumbers(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = normaliseNumbers(it.value());
        return out;
    }
    case Json::value_t::array: {
        Json out = Json::array();
        for (auto& element : value)
            out.push_back(normaliseNumbers(element));
        return out;
    }
    case Json::value_t::boolean:
        return Json(static_cast<int64_t>(value.get<bool>() ? 1 : 0));
    case Json::value_t::number_float:
        return reviseNumber(value.get<double>());
    default:
        // Integers (signed or unsigned) that fit in 64 bits keep every digit; texts and nulls stay.
        return value;
    }
}

// The result is a reference into object or to one shared null, so it is valid only while object
// lives and keeps that member. Lookups can be chained: a missing outer key yields null, which is
// not an object and yields null again.
const Json& member(const Json& object, std::string_view key)
{
    static const Json null;
    if (!object.is_object())
        return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

std::string textOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return value.get_ref<const std::string&>();
    case Json::value_t::number_integer:
        return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
        return textOfDouble(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return "";
    }
}

int64_t integerOf(const Json& value, int64_t fallback)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<int64_t>();
    case Json::value_t::number_unsigned: {
        uint64_t u = value.get<uint64_t>();
        // 9223372036854775808 gives the fallback instead of wrapping negative, although textOf
        // still writes it in full.
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? fallback : static_cast<int64_t>(u);
    }
    case Json::value_t::number_float: {
        double d = value.get<double>();
        // The range is checked before the cast, with the same bounds as integerFromText.
        if (!std::isfinite(d) || d >= 9223372036854775807.0 || d < -9223372036854775808.0)
            return fallback;
        return static_cast<int64_t>(std::trunc(d));
    }
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return integerFromText(value.get_ref<const std::string&>()).value_or(fallback);
    default:
        return fallback;
    }
}

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. A stored
// floating value is returned as it is, so the fallback does not replace an infinity or NaN.
double decimalOf(const Json& value, double fallback)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return static_cast<double>(value.get<int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(value.get<uint64_t>());
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return decimalFromText(value.get_ref<const std::string&>()).value_or(fallback);
    default:
        return fallback;
    }
}

bool truthyOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return decimalOf(value) != 0;
    case Json::value_t::string: {
        auto s = lower(trim(value.get_ref<const std::string&>()));
        if (s == "true" || s == "yes")
            return true;
        // Text is judged by its truncated integer, so the string "0.5" is false while the number
        // 0.5 is true. Text that is not numeric, such as "no", is false too.
        auto n = integerFromText(s);
        return n && *n != 0;
    }
    default:
        return false;
    }
}

}
