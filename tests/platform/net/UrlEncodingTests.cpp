/*
 * Pins the exact output of URL escaping, query building from JSON, and percent decoding, using
 * tables of inputs and expected strings.
 */
#include "platform/net/UrlEncoding.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// A percent sign is escaped like any other character outside the set, so text that is already
// encoded gets encoded twice: %20 becomes %2520. Encode an address once only.
TEST(UrlEncoding, QueryAllowedSetKeepsDelimitersAndEscapesTheRest)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "https://h/app/user/userInfo", "https://h/app/user/userInfo" },
        { "https://h/app//helmetTeam/getCode", "https://h/app//helmetTeam/getCode" },
        { "https://h/app/a b", "https://h/app/a%20b" },
        { "https://h/app/雪场", "https://h/app/%E9%9B%AA%E5%9C%BA" },
        { "https://h/app/x%20y", "https://h/app/x%2520y" },
        { "https://h/app/p?a=1&b=2", "https://h/app/p?a=1&b=2" },
        { "https://h/app/#frag[0]", "https://h/app/%23frag%5B0%5D" },
        { "!$&'()*+,-./:;=?@_~", "!$&'()*+,-./:;=?@_~" },
        { "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(net::encodeUrlQueryAllowed(c.in), c.out);
    }
}

// Nested keys are written in brackets, which are themselves escaped. Array items keep their order,
// so [3,1] stays 3 then 1, while object keys come out sorted. Booleans become 1 and 0, null leaves
// a bare key, and a top-level array gives an empty query.
TEST(UrlEncoding, QueryStringSortsKeysNestsAndEscapesComponents)
{
    struct Case {
        const char* params;
        const char* query;
    } cases[] = {
        { R"({})", "" },
        { R"({"size":20,"page":1})", "page=1&size=20" },
        { R"({"id":"a b&c=d"})", "id=a%20b%26c%3Dd" },
        { R"({"name":"雪"})", "name=%E9%9B%AA" },
        { R"({"price":0.1,"on":true,"off":false})", "off=0&on=1&price=0.1" },
        { R"({"big":1234567890123456789})", "big=1234567890123456789" },
        { R"({"data":{"type":2,"city":"x"}})", "data%5Bcity%5D=x&data%5Btype%5D=2" },
        { R"({"ids":[3,1]})", "ids%5B%5D=3&ids%5B%5D=1" },
        { R"({"flag":null})", "flag" },
        { R"({"path":"a/b?c"})", "path=a/b?c" },
        { R"([1,2])", "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.params);
        EXPECT_EQ(net::queryString(nlohmann::json::parse(c.params)), c.query);
    }
}

TEST(UrlEncoding, DecodeReadsPlusAsSpaceAndLeavesBrokenEscapes)
{
    EXPECT_EQ(net::percentDecode("a+b%20c"), "a b c");
    // With the second argument false a plus sign stays a plus.
    EXPECT_EQ(net::percentDecode("a+b", false), "a+b");
    EXPECT_EQ(net::percentDecode("%E9%9B%AA"), "雪");
    EXPECT_EQ(net::percentDecode("100%"), "100%");
    // Neither escape has two hex digits, so both pass through unchanged.
    EXPECT_EQ(net::percentDecode("%zz%4"), "%zz%4");
}

}
