#pragma once

// JSON values are nlohmann::json. Headers include only this file (the forward declaration);
// sources that build or read values include <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

using Json = nlohmann::json;

// Parses JSON text. Never throws: malformed text, or nesting deeper than `maxDepth`, gives nullopt.
std::optional<Json> parseJson(std::string_view text, size_t maxDepth = 512);
// The same, with the reason of a failure in `error`: where and what went wrong, without any of the
// text itself (it may carry secrets), e.g. "syntax error at byte 5" or "nested deeper than 512".
std::optional<Json> parseJson(std::string_view text, size_t maxDepth, std::string& error);

// Compact text of a value.
std::string dumpJson(const Json& value);

// The number representation handed to screens: every floating number becomes the decimal made
// from its "%lf" text (0.1 stays 0.1, 3.14159265 becomes 3.141593), a boolean becomes 1 or 0,
// and integers that fit in 64 bits stay exact. Objects and arrays are normalised throughout.
Json normaliseNumbers(const Json& value);

// Tolerant readers. `member` gives a null value when `object` is not an object or lacks `key`.
const Json& member(const Json& object, std::string_view key);
// Text of a value: text as it is, a number as its shortest text ("0.1", "12"), a boolean as
// "1" or "0", null or anything else as "".
std::string textOf(const Json& value);
// Integer of a value: integers, decimals (truncated), numeric text, booleans; otherwise `fallback`.
int64_t integerOf(const Json& value, int64_t fallback = 0);
// Decimal of a value: numbers, numeric text, booleans; otherwise `fallback`.
double decimalOf(const Json& value, double fallback = 0);
// True for a non-zero number, true, or text that reads as a non-zero integer or "true"/"yes".
bool truthyOf(const Json& value);

// Named textAt, not text: core::text is the namespace of the UTF-16 helpers (core/Text.h).
inline std::string textAt(const Json& object, std::string_view key) { return textOf(member(object, key)); }
inline int64_t integer(const Json& object, std::string_view key, int64_t fallback = 0) { return integerOf(member(object, key), fallback); }
inline double decimal(const Json& object, std::string_view key, double fallback = 0) { return decimalOf(member(object, key), fallback); }
inline bool truthy(const Json& object, std::string_view key) { return truthyOf(member(object, key)); }

}
