#include "platform/core/JsonArrayText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

using core::Json;

namespace {

// The value parseJsonKeepingArray stands for: the kept array's elements put back in its place.
std::optional<Json> wholeValue(const std::string& text, const std::string& key = "data", size_t maxDepth = 512, const core::JsonArrayText* earlier = nullptr)
{
    auto parsed = core::parseJsonKeepingArray(std::string(text), key, maxDepth, earlier);
    if (!parsed)
        return std::nullopt;
    Json value = parsed->value;
    if (parsed->array) {
        EXPECT_TRUE(value.is_object() && value[key] == Json::array());
        Json elements = Json::array();
        for (size_t i = 0; i < parsed->array->size(); ++i)
            elements.push_back(parsed->array->at(i));
        value[key] = elements;
    }
    return value;
}

// Accepts what parseJson accepts, and stands for the same value; also when checked after the
// array kept of an earlier text.
void expectSameAsParse(const std::string& text, size_t maxDepth = 512, const core::JsonArrayText* earlier = nullptr)
{
    SCOPED_TRACE(testing::PrintToString(text));
    const auto expected = core::parseJson(text, maxDepth);
    const auto got = wholeValue(text, "data", maxDepth, earlier);
    ASSERT_EQ(expected.has_value(), got.has_value());
    if (expected) {
        EXPECT_EQ(*expected, *got);
    }
}

}

TEST(JsonArrayText, KeepsTheTopLevelArrayAsText)
{
    auto parsed = core::parseJsonKeepingArray(R"({"status":200, "data":[{"id":1,"n":[2]}, 3, "x", null, [], {}], "msg":"成功"})", "data");
    ASSERT_TRUE(parsed && parsed->array);
    EXPECT_EQ(parsed->value, Json::parse(R"({"status":200,"data":[],"msg":"成功"})"));
    const auto& list = *parsed->array;
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(std::string(list.textAt(0)), R"({"id":1,"n":[2]})");
    EXPECT_EQ(list.at(0), Json::parse(R"({"id":1,"n":[2]})"));
    std::string kinds;
    for (size_t i = 0; i < list.size(); ++i)
        kinds += list.kindAt(i);
    EXPECT_EQ(kinds, "{3\"n[{");

    // No array of that name at the top: the whole value, nothing kept.
    for (const char* text : { R"({"data":{"a":[1]}})", R"({"list":{"data":[1]}})", R"([{"data":[1]}])", R"({"data":null})", "12" }) {
        SCOPED_TRACE(text);
        auto whole = core::parseJsonKeepingArray(std::string(text), "data");
        ASSERT_TRUE(whole);
        EXPECT_FALSE(whole->array);
        EXPECT_EQ(whole->value, Json::parse(text));
    }
}

TEST(JsonArrayText, AcceptsAndRefusesWhatParseJsonDoes)
{
    const std::string texts[] = {
        // The last of a repeated name counts, an escaped name is the name it spells.
        R"({"data":[1],"data":[2,3]})",
        R"({"data":[1],"data":{"a":1}})",
        R"({"data":{"a":1},"data":[4]})",
        R"({"d\u0061ta":[5],"x":1})",
        R"({"data":[1],"d\u0061ta":[6]})",
        // Spaces, a byte order mark, empty containers.
        " \t\r\n{ \"data\" : [ 1 , { } , [ ] ] } \n",
        "\xEF\xBB\xBF{\"data\":[1]}",
        "\xEF\xBB{\"data\":[1]}",
        "{}",
        "{\"data\":[]}",
        "[]",
        // Malformed structure.
        "",
        " ",
        "{",
        "{\"data\":[1,]}",
        "{\"data\":[1}",
        "{\"data\":[1]",
        "{\"data\" [1]}",
        "{data:[1]}",
        "{\"a\":1,}",
        "{\"data\":[1]}x",
        "{\"data\":[1]}{}",
        "[1 2]",
        "{\"a\" 1}",
        "{,}",
        std::string("{\"data\":[1]}\0", 13),
        // Literals and numbers.
        "{\"data\":[true,false,null]}",
        "{\"data\":[tru]}",
        "{\"data\":[nulll]}",
        "{\"data\":[TRUE]}",
        "{\"data\":[-0,0.5,1e5,1E+2,-3e-2,12345678901234567890]}",
        "{\"data\":[01]}",
        "{\"data\":[1.]}",
        "{\"data\":[.5]}",
        "{\"data\":[1e]}",
        "{\"data\":[-]}",
        "{\"data\":[+1]}",
        "{\"data\":[0x1]}",
        "{\"data\":[1e999]}",
        "{\"data\":[-1e309]}",
        "{\"data\":[1e-999]}",
        "{\"data\":[0.0000e400]}",
        "{\"data\":[1.7e308]}",
        "{\"data\":[1.8e308]}",
        "{\"data\":[0.001e311]}",
        "{\"data\":[0.001e-320]}",
        "{\"data\":[1" + std::string(400, '0') + "]}",
        "{\"data\":[NaN]}",
        "{\"data\":[-01]}",
        // Texts: escapes, surrogates, control characters, UTF-8.
        R"({"data":["a\"b\\c\/d\b\f\n\r\t","\u00e9\u4e2d\uD83D\uDE00","\u0000"]})",
        R"({"data":["\x"]})",
        R"({"data":["\u12"]})",
        R"({"data":["\uD83D"]})",
        R"({"data":["\uD83Dx"]})",
        R"({"data":["\uD83D\u0041"]})",
        R"({"data":["\uDE00"]})",
        R"({"data":["\uDBFF\uDFFF"]})",
        "{\"data\":[\"a\tb\"]}",
        "{\"data\":[\"\x7f\"]}",
        "{\"data\":[\"今天的雪很好\"]}",
        "{\"data\":[\"\xC0\x80\"]}",
        "{\"data\":[\"\xC2\x80\"]}",
        "{\"data\":[\"\xE0\x9F\xBF\"]}",
        "{\"data\":[\"\xE0\xA0\x80\"]}",
        "{\"data\":[\"\xED\xA0\x80\"]}",
        "{\"data\":[\"\xED\x9F\xBF\"]}",
        "{\"data\":[\"\xF0\x8F\xBF\xBF\"]}",
        "{\"data\":[\"\xF0\x90\x80\x80\"]}",
        "{\"data\":[\"\xF4\x8F\xBF\xBF\"]}",
        "{\"data\":[\"\xF4\x90\x80\x80\"]}",
        "{\"data\":[\"\xF5\x80\x80\x80\"]}",
        "{\"data\":[\"\xE4\xBB\"]}",
        "{\"data\":[\"\xE4\"]}",
        "{\"data\":[\"\x80\"]}",
        "{\"data\":[\"\xFF\"]}",
        "{\"x\xE4\xBB\xCA\":[1]}",
        "{\"data\":[\"abc",
    };
    for (const std::string& text : texts)
        expectSameAsParse(text);
}

TEST(JsonArrayText, RefusesNestingDeeperThanAllowed)
{
    // The array's elements count from the top-level object: [[[1]]] under "data" is 4 deep there.
    expectSameAsParse(R"({"data":[[[1]]]})", 4);
    expectSameAsParse(R"({"data":[[[1]]]})", 3);
    expectSameAsParse(R"({"data":[{"a":{"b":1}}]})", 3);
    expectSameAsParse(R"({"x":[[1]],"data":[1]})", 2);
    std::string deep = "{\"data\":[" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    EXPECT_FALSE(core::parseJsonKeepingArray(std::move(deep), "data"));
    EXPECT_FALSE(deep.empty()) << "a refused text is left to the caller";
}

// Every way a byte can go wrong in a realistic reply: the checked text refuses exactly what the
// parser refuses.
TEST(JsonArrayText, MutatedRepliesAgreeWithParseJson)
{
    const std::string reply = R"({"status":200,"msg":"成功","data":[{"id":1,"content":"今天的雪很好\n\"粉雪\"","children":[{"id":2,"love":0,"x":-1.5e3}]},)"
                              R"({"id":3,"userName":"\u963f\u96ea","number":7,"ok":true,"no":null}]})";
    expectSameAsParse(reply);
    const auto earlier = core::parseJsonKeepingArray(std::string(reply), "data")->array;
    std::mt19937 random(7);
    const std::string bytes = "{}[]\",:\\ u0-1.eE+tfn\x80\xBF\xE4\xC0\xED\xF4\x1F";
    for (int round = 0; round < 20000; ++round) {
        std::string mutated = reply;
        const size_t at = random() % mutated.size();
        switch (random() % 4) {
        case 0:
            mutated[at] = bytes[random() % bytes.size()];
            break;
        case 1:
            mutated.erase(at, 1 + random() % 3);
            break;
        case 2:
            mutated.insert(at, 1, bytes[random() % bytes.size()]);
            break;
        default:
            mutated.resize(at);
            break;
        }
        expectSameAsParse(mutated);
        // The same text checked after the reply's kept array: whatever changed, wherever.
        expectSameAsParse(mutated, 512, earlier.get());
        if (HasFailure())
            break;
    }
}

// A list asked for again is checked from where it stops matching the one kept: what it grew by,
// what changed in it, and what comes after it are all checked, and a kept array of another name
// or depth is not used.
TEST(JsonArrayText, ALaterTextIsCheckedAfterWhatItSharesWithTheKeptOne)
{
    const std::string before = R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功"})";
    const auto kept = core::parseJsonKeepingArray(std::string(before), "data")->array;
    ASSERT_EQ(kept->size(), 3u);
    const std::string later[] = {
        before,
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3},{"id":4}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3},{"id":4,"c":"\xff"}],"msg":"成功"})",
        "{\"status\":200,\"data\":[{\"id\":1,\"c\":\"雪\"},{\"id\":2},{\"id\":3},{\"id\":4,\"c\":\"\xff\"}],\"msg\":\"成功\"}",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功","data":{"a":1}})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功","data":[9]})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功",})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2}, {"id":3}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}]})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功"}x)",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}])",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3},])",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":[[[[1]]]]}]})",
        R"({"status":201,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"冰"},{"id":2},{"id":3}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"雪"}{"id":2},{"id":3}],"msg":"成功"})",
        R"({"status":200,"data":[{"id":1,"c":"雪"},{"id":2},{"id":3}],"msg":"成功"})" + std::string(1, '\0') + "trailing",
        "",
    };
    for (const std::string& text : later) {
        expectSameAsParse(text, 512, kept.get());
        expectSameAsParse(text, 5, kept.get());
        expectSameAsParse(text, 4, kept.get());
    }
    // Kept under another name, the array is not taken for this one.
    const auto other = core::parseJsonKeepingArray(R"({"status":200,"list":[{"id":1}],"data":[7]})", "list")->array;
    auto parsed = core::parseJsonKeepingArray(R"({"status":200,"list":[{"id":1}],"data":[7]})", "data", 512, other.get());
    ASSERT_TRUE(parsed && parsed->array);
    EXPECT_EQ(parsed->array->at(0), 7);
}
