/*
 * Follows JSON text through the helpers in core: parseJson gives an optional value,
 * normaliseNumbers rewrites its numbers and booleans, and the readers textAt, integer, decimal and
 * truthy take one field by key, with a fallback when it cannot be read. dumpJson covers the way
 * back to text. The cases share no state; each one parses or builds its own value, and the parsed
 * optional is checked or dereferenced before anything else uses it.
 */
#include "platform/core/Json.h"
#include "platform/core/Text.h" // both headers in one file: their names must not clash

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using core::Json;

TEST(JsonParse, MalformedTextGivesNothing)
{
    // Cut-off input is not the only thing refused: {"a":1}} is a complete value followed by a
    // stray brace, and [1,] ends in a comma.
    for (const char* text : { "", "{", "[1,2", "{\"a\":}", "nul", "{\"a\":1}}", "\"unterminated", "[1,]" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(core::parseJson(text).has_value());
    }
    auto ok = core::parseJson(R"({"a":[1,{"b":"x"}]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["a"][1]["b"], "x");
}

TEST(JsonParse, DeepNestingIsRefusedWithoutRecursion)
{
    // The brackets balance, so depth is the one reason to refuse this text. A parser that called
    // itself once per level could run out of stack here and take the whole test program down.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_FALSE(core::parseJson(deep).has_value());

    std::string deepObjects;
    for (int i = 0; i < 100000; ++i)
        deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    EXPECT_FALSE(core::parseJson(deepObjects).has_value());

    // Brackets inside texts do not count, and nesting up to the limit is accepted.
    std::string withinLimit = std::string(10, '[') + "\"[[[[[[[[[[[[\\\"[[[\"" + std::string(10, ']');
    // Ten brackets meet the limit of 10 exactly. The escaped quote must not end the text: a depth
    // count that took it for the end would add the three brackets after it and refuse the value.
    EXPECT_TRUE(core::parseJson(withinLimit, 10).has_value());
    EXPECT_FALSE(core::parseJson("[[[1]]]", 2).has_value());
}

TEST(JsonParse, LargeIdsKeepEveryDigit)
{
    // The id is above 2^53, so a trip through double would change its last digits. The second
    // number is 2^64 - 1, which fits uint64_t but not int64_t, and it is therefore read back as
    // text only.
    auto value = core::parseJson(R"({"id":1234567890123456789,"big":18446744073709551615})");
    ASSERT_TRUE(value);
    auto normalised = core::normaliseNumbers(*value);
    EXPECT_EQ(core::textAt(normalised, "id"), "1234567890123456789");
    EXPECT_EQ(core::integer(normalised, "id"), 1234567890123456789LL);
    EXPECT_EQ(core::textAt(normalised, "big"), "18446744073709551615");
}

TEST(JsonNormalise, NumbersBecomeTheirPrintedDecimal)
{
    // The text keeps at most six decimals and drops trailing zeros: 3.14159265 becomes 3.141593,
    // 2.0000004 becomes 2 and 0.0000001 becomes 0. Whole numbers keep all their digits.
    struct Case {
        const char* json;
        double decimal;
        const char* text;
    } cases[] = {
        { "0.1", 0.1, "0.1" },
        { "12", 12, "12" },
        { "12.0", 12, "12" },
        { "true", 1, "1" },
        { "false", 0, "0" },
        { "3.14159265", 3.141593, "3.141593" },
        { "2.0000004", 2.0, "2" },
        { "-0.5", -0.5, "-0.5" },
        { "0.0000001", 0, "0" },
        { "1234567890123456789", 1234567890123456789.0, "1234567890123456789" },
        { "-42", -42, "-42" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The literal sits in an array inside an object, so the case passes only if
        // normaliseNumbers goes down into both.
        auto parsed = core::parseJson(std::string("{\"v\":[") + c.json + "]}");
        ASSERT_TRUE(parsed);
        auto normalised = core::normaliseNumbers(*parsed);
        const Json& v = normalised["v"][0];
        // This holds for true and false as well: after normalising they are the numbers 1 and 0,
        // no longer booleans.
        EXPECT_TRUE(v.is_number());
        EXPECT_DOUBLE_EQ(core::decimalOf(v), c.decimal);
        EXPECT_EQ(core::textOf(v), c.text);
    }
}

TEST(JsonNormalise, TextsNullsAndStructureStay)
{
    auto parsed = core::parseJson(R"({"s":"0.10","n":null,"o":{"a":[true,{"x":1.5}]}})");
    ASSERT_TRUE(parsed);
    auto normalised = core::normaliseNumbers(*parsed);
    // The keys come out sorted, n, o, s, although the input begins with s. The quoted "0.10" keeps
    // its last zero because it is a text, while the bare true deep inside became 1.
    EXPECT_EQ(core::dumpJson(normalised), R"({"n":null,"o":{"a":[1,{"x":1.5}]},"s":"0.10"})");
}

TEST(JsonReaders, TolerateEveryKind)
{
    // This value is not normalised, so the readers meet raw booleans, fractions and nulls
    // themselves.
    auto obj = *core::parseJson(R"({"t":"abc","n":"12.7","i":7,"f":2.5,"b":true,"z":null,"neg":"-3","bad":"12abc",
        "yes":"YES","one":"1","zero":"0","arr":[1],"inf":"inf"})");
    EXPECT_EQ(core::textAt(obj, "t"), "abc");
    EXPECT_EQ(core::textAt(obj, "i"), "7");
    EXPECT_EQ(core::textAt(obj, "f"), "2.5");
    EXPECT_EQ(core::textAt(obj, "b"), "1");
    EXPECT_EQ(core::textAt(obj, "z"), "");
    EXPECT_EQ(core::textAt(obj, "arr"), "");
    EXPECT_EQ(core::textAt(obj, "missing"), "");
    EXPECT_EQ(core::textAt(Json::array(), "t"), "");

    // Fractions are cut, not rounded: "12.7" gives 12 and 2.5 gives 2.
    EXPECT_EQ(core::integer(obj, "n"), 12);
    EXPECT_EQ(core::integer(obj, "f"), 2);
    EXPECT_EQ(core::integer(obj, "neg"), -3);
    // A text must be a number from end to end: "12abc" is not read as 12. Like "inf" and null, it
    // yields the caller's fallback.
    EXPECT_EQ(core::integer(obj, "bad", -1), -1);
    EXPECT_EQ(core::integer(obj, "inf", -1), -1);
    EXPECT_EQ(core::integer(obj, "z", 9), 9);
    EXPECT_EQ(core::integer(obj, "b"), 1);

    EXPECT_DOUBLE_EQ(core::decimal(obj, "n"), 12.7);
    EXPECT_DOUBLE_EQ(core::decimal(obj, "t", 4.5), 4.5);

    EXPECT_TRUE(core::truthy(obj, "b"));
    EXPECT_TRUE(core::truthy(obj, "yes"));
    EXPECT_TRUE(core::truthy(obj, "one"));
    EXPECT_TRUE(core::truthy(obj, "i"));
    EXPECT_FALSE(core::truthy(obj, "zero"));
    EXPECT_FALSE(core::truthy(obj, "z"));
    EXPECT_FALSE(core::truthy(obj, "missing"));
    EXPECT_FALSE(core::truthy(obj, "t"));
}

TEST(JsonDump, InvalidUtf8IsReplacedNotThrown)
{
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on it unless told to replace
    // or ignore such bytes.
    Json value = { { "name", std::string("a\xff") } };
    std::string text;
    EXPECT_NO_THROW(text = core::dumpJson(value));
    EXPECT_NE(text.find("\"name\""), std::string::npos);
}
