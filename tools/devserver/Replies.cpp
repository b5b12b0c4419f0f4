/*
 * Builds the JSON texts the demo services answer with and reads values leniently out of request
 * bodies. envelopeOpening writes the head of a reply, and envelope adds the data and the closing
 * brace to it, so a caller that writes its own data gets the same head. The field readers look a
 * key up through `field` and pass what they find to textOf, integerOf or numberOf, so a missing
 * field and an unreadable one come out alike. No state is kept between calls.
 */
#include "tools/devserver/Replies.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace devserver {

namespace {

    // The pointer leads into `object`, so it is good only while that object lives unchanged. A
    // field that holds null is found, unlike a missing one.
    const nlohmann::json* field(const nlohmann::json& object, std::string_view key)
    {
        if (!object.is_object())
            return nullptr;
        auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }

    // The whole of `text` read as a `T`, or none.
    template <typename T>
    std::optional<T> parsed(const std::string& text)
    {
        T value {};
        const char* end = text.data() + text.size();
        auto [stop, error] = std::from_chars(text.data(), end, value);
        // from_chars stops at the first character it cannot use, so "12abc" reads as 12 with
        // `stop` short of `end`; the last test refuses it.
        if (text.empty() || error != std::errc() || stop != end)
            return std::nullopt;
        return value;
    }

}

std::string envelopeOpening(int status, std::string_view msg)
{
    return "{\"status\":" + std::to_string(status) + ",\"msg\":" + nlohmann::json(msg).dump() + ",\"data\":";
}

std::string envelope(int status, std::string_view msg, const nlohmann::json& data)
{
    return envelopeOpening(status, msg) + data.dump() + "}";
}

Reply answer(int status, std::string_view msg, const nlohmann::json& data, int httpStatus)
{
    return Reply::json(envelope(status, msg, data), httpStatus);
}

std::string missingBody(std::string_view path)
{
    const nlohmann::json body = {
        { "timestamp", "2024-01-01T08:00:00.000+00:00" },
        { "status", 404 },
        { "error", "Not Found" },
        { "message", "No reply for " + std::string(path) },
        { "path", path },
    };
    return body.dump();
}

nlohmann::json dataOf(const nlohmann::json& body)
{
    if (const auto* data = field(body, "data"))
        return *data;
    return nlohmann::json::object();
}

std::string textOf(const nlohmann::json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number())
        return v.dump();
    return "";
}

std::optional<int64_t> integerOf(const nlohmann::json& v)
{
    // Asked before is_number_integer, which is true for unsigned values too: one above 2^63-1
    // would turn negative there.
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::optional<int64_t>(v.get<int64_t>()) : std::nullopt;
    if (v.is_number_integer())
        return v.get<int64_t>();
    // 12.0 gives 12 and 1.5 gives none. The range is tested before the cast because casting a
    // double outside it is undefined.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 is the first double past int64_t's range.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (v.is_string())
        return parsed<int64_t>(v.get<std::string>());
    return std::nullopt;
}

std::optional<double> numberOf(const nlohmann::json& v)
{
    std::optional<double> value;
    if (v.is_number())
        value = v.get<double>();
    else if (v.is_string())
        value = parsed<double>(v.get<std::string>());
    // from_chars also reads "inf" and "nan", so texts need this test as much as numbers do.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string fieldText(const nlohmann::json& object, std::string_view key)
{
    const auto* v = field(object, key);
    return v ? textOf(*v) : "";
}

std::optional<int64_t> fieldInteger(const nlohmann::json& object, std::string_view key)
{
    const auto* v = field(object, key);
    return v ? integerOf(*v) : std::nullopt;
}

std::optional<double> fieldNumber(const nlohmann::json& object, std::string_view key)
{
    const auto* v = field(object, key);
    return v ? numberOf(*v) : std::nullopt;
}

int64_t fieldIntegerOr(const nlohmann::json& object, std::string_view key, int64_t fallback)
{
    return fieldInteger(object, key).value_or(fallback);
}

}
