// The demo services' shared replies: the envelope's text, and one way of reading a request's
// fields whether they arrive as numbers, as text or not at all.
#include "tools/devserver/Replies.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <optional>

namespace {

using nlohmann::json;

// Compares the text and not parsed JSON, so the order of the fields is checked too. Data left out
// becomes null.
TEST(Replies, TheEnvelopeCarriesStatusMessageAndData)
{
    EXPECT_EQ(devserver::envelope(500, "位置无效"), R"({"status":500,"msg":"位置无效","data":null})");
    EXPECT_EQ(devserver::envelope(200, "成功", { { "id", 7 } }), R"({"status":200,"msg":"成功","data":{"id":7}})");
    EXPECT_EQ(devserver::envelope(200, "say \"hi\""), R"({"status":200,"msg":"say \"hi\"","data":null})") << "the message is escaped";
    // The opening is the envelope up to where the data starts, so a caller can append data that is
    // already text and close the brace itself.
    EXPECT_EQ(devserver::envelopeOpening(200, "成功") + "[]}", devserver::envelope(200, "成功", json::array()));

    // The status in the body and that of the HTTP reply are separate arguments; the second is 200
    // unless given, as with the 403 below.
    const auto reply = devserver::answer(404, "no such tile", nullptr, 404);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, R"({"status":404,"msg":"no such tile","data":null})");
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    EXPECT_EQ(devserver::answer(403, "登录信息失效，请重新登录").status, 200) << "the app server's refusals are in the body";
}

// Runs the four readers over the same values. Text has to be a number from end to end, so a
// trailing letter or a leading space gives none. A whole float such as 4.0 counts as an integer,
// 39.9 does not.
TEST(Replies, AFieldReadsTheSameWhetherItCameAsNumberOrText)
{
    struct Case {
        const char* name;
        json value; // null here: the field is missing
        std::string text;
        std::optional<int64_t> integer;
        std::optional<double> number;
    };
    // The two big values lie above the largest int64, 9223372036854775807, the text by just one.
    // They give no integer rather than a wrapped one, but can still be read as a floating-point
    // number.
    const Case cases[] = {
        { "numeric id", 10001, "10001", 10001, 10001 },
        { "numeric text", "10001", "10001", 10001, 10001 },
        { "negative", -3, "-3", -3, -3 },
        { "negative text", "-3", "-3", -3, -3 },
        { "whole float", 4.0, "4.0", 4, 4 },
        { "fraction", 39.9, "39.9", std::nullopt, 39.9 },
        { "fraction text", "39.9", "39.9", std::nullopt, 39.9 },
        { "garbage text", "12abc", "12abc", std::nullopt, std::nullopt },
        { "padded text", " 12", " 12", std::nullopt, std::nullopt },
        { "empty text", "", "", std::nullopt, std::nullopt },
        { "too big", std::numeric_limits<uint64_t>::max(), "18446744073709551615", std::nullopt, 18446744073709551615.0 },
        { "too big text", "9223372036854775808", "9223372036854775808", std::nullopt, 9223372036854775808.0 },
        { "boolean", true, "", std::nullopt, std::nullopt },
        { "object", { { "id", 1 } }, "", std::nullopt, std::nullopt },
        { "null", nullptr, "", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        const json body = { { "id", c.value } };
        EXPECT_EQ(devserver::fieldText(body, "id"), c.text) << c.name;
        EXPECT_EQ(devserver::fieldInteger(body, "id"), c.integer) << c.name;
        EXPECT_EQ(devserver::fieldNumber(body, "id"), c.number) << c.name;
        EXPECT_EQ(devserver::fieldIntegerOr(body, "id", -1), c.integer.value_or(-1)) << c.name;
    }
    // Bodies without the field, among them an array, a string that equals the field's name, and
    // null. They read as a missing field and do not throw.
    for (const json& noField : { json::object(), json::array({ 1 }), json("id"), json() }) {
        EXPECT_EQ(devserver::fieldText(noField, "id"), "") << noField.dump();
        EXPECT_EQ(devserver::fieldInteger(noField, "id"), std::nullopt) << noField.dump();
        EXPECT_EQ(devserver::fieldNumber(noField, "id"), std::nullopt) << noField.dump();
        EXPECT_EQ(devserver::fieldIntegerOr(noField, "id", 20), 20) << noField.dump();
    }
}

TEST(Replies, DataIsWhatTheBodyHoldsUnderDataOrAnEmptyObject)
{
    EXPECT_EQ(devserver::dataOf(json { { "data", { { "userUid", "10002" } } }, { "page", 1 } }), (json { { "userUid", "10002" } }));
    EXPECT_EQ(devserver::dataOf(json { { "data", "10002" } }), json("10002")) << "data is handed on as it stands";
    // The key has to be the body's own: an object with data inside an array does not count, nor
    // does the string "data".
    for (const json& none : { json { { "page", 1 } }, json::array({ json { { "data", 1 } } }), json("data"), json() })
        EXPECT_EQ(devserver::dataOf(none), json::object()) << none.dump();
}

TEST(Replies, AnAddressServingNothingAnswersTheServersErrorBody)
{
    // Parsing throws if the quotes in the path were copied in raw, so this line already checks the
    // escaping.
    const auto body = json::parse(devserver::missingBody("/app/none?x=\"1\""));
    EXPECT_EQ(body["status"], 404);
    EXPECT_EQ(body["error"], "Not Found");
    EXPECT_EQ(body["path"], "/app/none?x=\"1\"") << "the path is escaped, not spliced";
    EXPECT_EQ(body["message"], "No reply for /app/none?x=\"1\"");
}

}
