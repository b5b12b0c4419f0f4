/*
 * Checks that a splice, written out as a text body and applied to the earlier text, gives the
 * later text, and that malformed or ill-fitting bodies yield nothing.
 */
#include "platform/net/TextSplice.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextSplice, MakesTheLaterTextOutOfTheEarlierOne)
{
    const std::pair<std::string, std::string> cases[] = {
        { R"({"data":[{"id":1}]})", R"({"data":[{"id":1},{"id":2}]})" }, // grew at the end
        { R"({"data":[{"id":1},{"id":2}]})", R"({"data":[{"id":2}]})" }, // lost its start
        { "aaaa", "aaaaaa" }, // repeats: the shared end never reaches into the shared start
        { "aaaaaa", "aaaa" },
        { "abc", "abc" },
        { "", "雪" },
        { "雪", "" },
        { "abcXdef", "abcYYdef" },
    };
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before + " -> " + after);
        const net::TextSplice splice = net::spliceBetween(before, after);
        EXPECT_LE(splice.inserted.size(), after.size());
        // No case has its splice at 99, so the check below fails if the offset is not written.
        size_t offset = 99;
        const auto made = net::applySpliceBody(before, net::spliceBody(splice, after.size()), &offset);
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, after);
        EXPECT_EQ(offset, splice.offset);
    }
    // A splice replacing the whole text would also pass the round trip; this pins that the shared
    // "abc" and "def" are left out.
    EXPECT_EQ(net::spliceBetween("abcXdef", "abcYYdef").inserted, "YY");
}

TEST(TextSplice, ABodyThatDoesNotFitTheEarlierTextIsRefused)
{
    const std::string before = "0123456789";
    for (const char* body : { "", "3 0 10", "3 0 9\n", "3 0 11", "3 0 12\nab\n", "a 0 10\n", "-1 0 10\n", "3 -1 10\n", "11 0 10\n", "8 3 7\n",
             "3  0 10\n", " 3 0 10\n", "3 0 1x\n", "99999999999999999999 0 10\n" }) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(net::applySpliceBody(before, body));
    }
    // The header holds offset, removed length and final length: 10 - 2 + 3 = 11. "8 3 7" above has
    // a matching length but is refused because 8 + 3 passes the end.
    EXPECT_EQ(net::applySpliceBody(before, "3 2 11\nabc"), "012abc56789");
    EXPECT_EQ(net::applySpliceBody(before, "10 0 12\n!!"), "0123456789!!");
    EXPECT_EQ(net::applySpliceBody(before, "0 10 0\n"), "");
}
