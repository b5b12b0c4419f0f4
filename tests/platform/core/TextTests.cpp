/*
 * Tests text functions that take UTF-8 strings but count and cut them in UTF-16 units, so that
 * limits and ranges agree with the phone. On top of that come the length limit that waits for an
 * input method, and the decoder and encoder underneath. Two rules run through the cases: a cut
 * never leaves half a surrogate pair, and malformed bytes turn into replacement characters.
 */
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace core::text;

namespace {
const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
}

TEST(Utf16Text, LengthsCountUnitsAsThePhoneDoes)
{
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("滑雪"), 2u);
    EXPECT_EQ(utf16Length("a" + kEmoji), 3u);
    EXPECT_EQ(fromUtf16(toUtf16("a滑" + kEmoji)), "a滑" + kEmoji);
    EXPECT_EQ(toUtf16(kEmoji).size(), 2u);
}

TEST(Utf16Text, CutsNeverSplitASurrogatePair)
{
    // Units: a is 0, b is 1, the emoji is 2 and 3, c is 4. That makes five units in seven bytes.
    std::string text = "ab" + kEmoji + "c";
    EXPECT_EQ(cutToUtf16Length(text, 2), "ab");
    EXPECT_EQ(cutToUtf16Length(text, 3), "ab"); // would split the emoji: one unit fewer
    EXPECT_EQ(cutToUtf16Length(text, 4), "ab" + kEmoji);
    EXPECT_EQ(cutToUtf16Length(text, 99), text);
    // The arguments are start and length: three units from 1 are b and both halves of the emoji. A
    // start past the end gives an empty text.
    EXPECT_EQ(utf16Substring(text, 1, 3), "b" + kEmoji);
    EXPECT_EQ(utf16Substring(text, 10, 3), "");
    EXPECT_EQ(replaceUtf16Range(text, 2, 2, "滑"), "ab滑c");
    // A length that runs past the end is cut back to it, so everything after "a" is replaced.
    EXPECT_EQ(replaceUtf16Range("abc", 1, 99, "X"), "aX");
    // Unit 3 lies inside the emoji, so the offset falls back to its first byte, 2.
    EXPECT_EQ(byteOffsetOfUtf16Index(text, 3), 2u);
}

TEST(Utf16Text, MalformedUtf8IsDetectedAndSurvivesConversion)
{
    // The last three bytes are a correctly encoded U+FFFD. Finding a replacement character in a
    // text therefore does not prove that the text was malformed.
    EXPECT_TRUE(isValidUtf8("滑雪 " + kEmoji + "\xEF\xBF\xBD"));
    for (std::string bad : { std::string("\xff"), std::string("\xC3"), std::string("\xE6\xBB"), std::string("\xC0\xAF"),
             std::string("\xED\xA0\x80") }) {
        EXPECT_FALSE(isValidUtf8(bad));
        // No fixed length is stated here; the point is that counting and converting agree on
        // malformed input.
        EXPECT_EQ(utf16Length(bad), toUtf16(bad).size());
    }
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(fromUtf16(u"a\xD83D"), "a\xEF\xBF\xBD");
}

TEST(Composition, ChineseCompositionDefersTheCut)
{
    CompositionState composingChinese { "zh-Hans", 11, 2 };
    CompositionState composingOther { "ja-JP", 11, 2 };
    CompositionState chineseDone { "zh-Hans", 0, 0 };
    std::string text = "1380013800012";
    // The cut waits only if the language is Chinese and a composition is under way. The next two
    // lines each drop one of these conditions, and the 13 digits are cut to 11.
    EXPECT_EQ(limitWhileComposing(text, 11, composingChinese), text);
    EXPECT_EQ(limitWhileComposing(text, 11, composingOther), "13800138000");
    EXPECT_EQ(limitWhileComposing(text, 11, chineseDone), "13800138000");
    EXPECT_EQ(limitWhileComposing("ab" + kEmoji, 3, {}), "ab");
}

TEST(Utf8Decoding, EveryMalformedByteBecomesOneReplacement)
{
    const char32_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string points;
    };
    // A broken sequence is not folded into one mark: E6 BB cut short gives two. A good byte after
    // a broken lead is kept, so E6 x BB decodes to a mark, x and a mark.
    const Case cases[] = {
        { "ASCII and CJK", "a滑", { U'a', 0x6ED1 } },
        { "the last two-, three- and four-byte forms", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", { 0x7FF, 0xFFFF, 0x10FFFF } },
        { "a real replacement character", "\xEF\xBF\xBD", { R } },
        { "overlong NUL", std::string("\xC0\x80", 2), { R, R } },
        { "overlong slash in three bytes", "\xE0\x80\xAF", { R, R, R } },
        { "overlong in four bytes", "\xF0\x8F\xBF\xBF", { R, R, R, R } },
        { "encoded surrogate", "\xED\xA0\x80", { R, R, R } },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", { R, R, R, R } },
        { "five-byte lead", "\xF8\x88\x80\x80\x80", { R, R, R, R, R } },
        { "lone continuation", "\x80x", { R, U'x' } },
        { "cut at the end", "a\xE6\xBB", { U'a', R, R } },
        { "interrupted by ASCII", "\xE6x\xBB", { R, U'x', R } },
        { "FE and FF", "\xFE\xFF", { R, R } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.bytes), c.points);
        // The validity check must agree with the decoder: a text is valid exactly when decoding
        // yields no replacement. The real U+FFFD is the exception, being well formed itself.
        EXPECT_EQ(isValidUtf8(c.bytes), std::find(c.points.begin(), c.points.end(), R) == c.points.end() || c.bytes == "\xEF\xBF\xBD");
    }
    // Encoding gives well-formed UTF-8 only.
    EXPECT_EQ(encodeUtf8(0x1F600), kEmoji);
    // Surrogates and values above U+10FFFF have no UTF-8 form and are encoded as U+FFFD.
    EXPECT_EQ(encodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(encodeUtf8(0x110000), "\xEF\xBF\xBD");
}
