// The shared helpers: hex text and random tokens, Base64 and HMAC signatures, trim and lower.
#include "platform/core/Crypto.h"
#include "platform/core/Program.h"
#include "platform/core/Strings.h"
#include "platform/core/WhileAlive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

TEST(Helpers, HexBase64AndHmacMatchKnownValues)
{
    // The length is given because the bytes start with a zero, where a plain C string would end.
    EXPECT_EQ(core::hexText(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
    EXPECT_EQ(core::hexText(""), "");
    struct Case {
        std::string bytes, base64;
    };
    // The rows cover two, one and no padding characters. The last gives the six-bit groups 62, 63
    // and 60, so it shows that the alphabet uses + and /.
    const Case cases[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { std::string("\xfb\xff", 2), "+/8=" } };
    for (const auto& c : cases)
        EXPECT_EQ(core::base64(c.bytes), c.base64) << c.bytes;
    // RFC 4231, test case 2.
    EXPECT_EQ(core::hexText(core::hmacSha256("Jefe", "what do ya want for nothing?")), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The same 32-byte digest as above, encoded from its raw bytes and not from the hex text.
    EXPECT_EQ(core::hmacSha256Base64("Jefe", "what do ya want for nothing?"), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

TEST(Helpers, RandomTokensAreHexOfTheAskedLengthAndDiffer)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string token = core::randomToken(16);
        // The argument counts bytes, and each becomes two hex digits.
        ASSERT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    // The set drops duplicates, so a size of 50 means that no token came twice.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(core::randomToken(0), "");
}

TEST(Helpers, TrimAndLowerKeepWhatIsNotAscii)
{
    // Only the ends are trimmed: the space before x stays, and so do the bytes of the Chinese
    // characters.
    EXPECT_EQ(core::trim(" \t\r\n滑雪 x\f\v"), "滑雪 x");
    EXPECT_EQ(core::trim("   "), "");
    // Only A to Z change, so B becomes b while Ä keeps its bytes.
    EXPECT_EQ(core::lower("Location: ÄB"), "location: Äb");
    // The program's folder is this test program's.
    EXPECT_EQ(core::programFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

namespace {

// The base class lets a plain pointer lead back to the owning shared_ptr, so a Counter has to be
// created with make_shared, as the tests do.
struct Counter : std::enable_shared_from_this<Counter> {
    int total = 0;
    std::string name = "counter";
    void add(int amount) { total += amount; }
    bool over(int limit) const { return total > limit; }
};

}

TEST(Helpers, WhileAliveActsOnlyWhileTheObjectLives)
{
    auto counter = std::make_shared<Counter>();
    // The object can be given as a plain pointer or as a weak_ptr, and the action as a lambda or a
    // member function.
    std::function<void(int)> byLambda = core::whileAlive(counter.get(), [](Counter& self, int amount) { self.add(amount); });
    std::function<void(int)> byMember = core::whileAlive(std::weak_ptr<Counter>(counter), &Counter::add);
    byLambda(2);
    byMember(3);
    EXPECT_EQ(counter->total, 5);
    // The callbacks hold the object weakly: it goes when its owner lets it go, and they do nothing.
    std::weak_ptr<Counter> watch = counter;
    counter.reset();
    EXPECT_TRUE(watch.expired());
    // The object is already destroyed here, so these calls must return without running their
    // action.
    byLambda(1);
    byMember(1);
}

TEST(Helpers, AReturningCallbackGivesTheActionsValueThenAnEmptyOne)
{
    auto counter = std::make_shared<Counter>();
    counter->total = 7;
    std::function<bool(int)> over = core::whileAlive(counter.get(), &Counter::over);
    std::function<std::string()> name = core::whileAlive(counter.get(), [](Counter& self) -> const std::string& { return self.name; });
    std::function<std::shared_ptr<Counter>()> itself = core::whileAlive(counter.get(), [](Counter& self) { return self.shared_from_this(); });
    EXPECT_TRUE(over(5));
    EXPECT_FALSE(over(7));
    EXPECT_EQ(name(), "counter") << "a reference comes back as a copy";
    // The returned pointer is a temporary that ends with this statement, so the reset below still
    // destroys the counter.
    EXPECT_EQ(itself(), counter);
    EXPECT_EQ(core::weakOf(counter.get()).lock(), counter);
    counter.reset();
    // total was 7, so a living counter would answer true; false can only be the empty value.
    EXPECT_FALSE(over(5)) << "false once the object is gone";
    EXPECT_EQ(name(), "");
    EXPECT_EQ(itself(), nullptr);
}
