/*
 * Pins the text helpers (checks, conversions, dates, text size) and the device table to literal
 * expected results. Most tests walk a local table of inputs, and SCOPED_TRACE puts the current row
 * into a failure message, since the expectation line is the same for every row. Tests that read or
 * write calendar dates hold a ShanghaiTZ for their scope, and those that depend on the present
 * moment hold a VirtualTime as well, so results vary neither with the machine's zone nor with the
 * day of the run.
 */
#include "firna/common/DeviceUtils.h"
#include "firna/common/StringCategory.h"

#include "TestClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Scoped switch of the process-wide time zone. It must be alive before the first date conversion,
// and because setenv is not thread-safe no other thread should be reading the environment
// meanwhile.
class ShanghaiTZ {
public:
    // In a POSIX TZ text the offset is what must be added to local time to reach UTC, so "CST-8"
    // lies eight hours ahead of UTC.
    ShanghaiTZ()
    {
        // The value is copied before setenv, which may invalidate the pointer getenv returned. The
        // comma keeps both assignments under the if.
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    // Puts the variable back, or removes it if there was none; tzset makes the C library reread
    // it.
    ~ShanghaiTZ()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    // Tells an unset TZ from one set to an empty text, which m_old alone cannot.
    bool m_had = false;
};

}

TEST(StringChecks, MobileNumbers)
{
    // The refused rows mostly break one rule each: "12800138000" has a wrong second digit,
    // "23800138000" a wrong first one, and "1,800138000" keeps the length of 11 but holds a comma.
    // The last row has a full-width 3, which is not an ASCII digit.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        { "13800138000", true },
        { "19912345678", true },
        { "13012345678", true },
        { "12800138000", false },
        { "1380013800", false },
        { "138001380001", false },
        { "1,800138000", false },
        { "+8613800138000", false },
        { "23800138000", false },
        { "1380013800a", false },
        { "", false },
        { "１3800138000", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isMobilePhoneNumber(c.text), c.ok);
    }
}

TEST(StringChecks, PasswordRule)
{
    // Accepted texts have 6 to 18 characters, ASCII letters and digits only, with at least one of
    // each. The edges are covered: 5 and 19 characters fail, 6 and 18 pass.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        { "abc123", true },
        { "ABCDEFGHIJKLMNOPQ1", true },
        { "1a2b3c4d5e6f7g8h9i", true },
        { "abcdef", false },
        { "123456", false },
        { "ab123", false },
        { "abc_123", false },
        { "abcdefghij123456789", false },
        { "", false },
        { "密码abc123", false },
        { "abc 123", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(judgePassword(c.text), c.ok);
    }
}

TEST(StringConversions, HexTextAndBytes)
{
    // An odd count of digits is read as if a 0 stood in front, so "A1B" gives 0A 1B. A pair that
    // is not hex becomes 00 and the rest is still read.
    struct Case {
        const char* hex;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "0A1B", { 0x0A, 0x1B } },
        { "A1B", { 0x0A, 0x1B } },
        { "bebb01", { 0xBE, 0xBB, 0x01 } },
        { "F", { 0x0F } },
        { "00ff", { 0x00, 0xFF } },
        { "zz10", { 0x00, 0x10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(convertHexStrToData(c.hex), c.bytes);
    }
    // Empty text gives no value rather than an empty vector, so a caller must check before
    // dereferencing.
    EXPECT_EQ(convertHexStrToData(""), std::nullopt);
    EXPECT_EQ(convertDataToHexStr({ 0x0A, 0x1B, 0xBE, 0x00 }), "0a1bbe00");
    EXPECT_EQ(convertDataToHexStr({}), "");
    EXPECT_EQ(convertDataToHexStr(*convertHexStrToData("BEBB0A")), "bebb0a");
}

TEST(StringConversions, DecimalAndHex)
{
    // The result is upper case and padded to whole bytes: 300 is 12C and becomes "012C". Reading
    // stops at the first non-digit, and a number too large is held at 2147483647, which is
    // 7FFFFFFF.
    struct Case {
        const char* decimal;
        const char* hex;
    } cases[] = {
        { "12", "0C" },
        { "255", "FF" },
        { "300", "012C" },
        { "0", "00" },
        { "16", "10" },
        { "4095", "0FFF" },
        { "65535", "FFFF" },
        { "12abc", "0C" },
        { "abc", "00" },
        { "99999999999", "7FFFFFFF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimal);
        EXPECT_EQ(decimalToHex(c.decimal), c.hex);
    }
    EXPECT_EQ(hexToDecimal("FF"), "255");
    EXPECT_EQ(hexToDecimal("0x10"), "16");
    EXPECT_EQ(hexToDecimal("xyz"), "0");
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("滑雪"), "79b3c280d887ae638450b50a83ebbf01"); // UTF-8 bytes
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(reviseString("0.100000"), "0.1");
    // Rounded to six decimals; trailing zeros are dropped, as the row above shows.
    EXPECT_EQ(reviseString("3.14159265"), "3.141593");
    EXPECT_EQ(reviseString("12"), "12");
}

TEST(StringDates, MillisecondTextsAndDays)
{
    ShanghaiTZ tz;
    testing_support::VirtualTime time(1714552215.0); // 2024-05-01 16:30:15 in Shanghai
    EXPECT_EQ(convertStringToTime("1714552215000"), "2024-05-01 16:30:15");
    EXPECT_EQ(convertStringToTimeHHmm("1714552215000"), "2024-05-01 16:30");
    EXPECT_EQ(convertStringToYYYMMDD("1714552215000"), "2024-05-01");
    EXPECT_EQ(convertStringToYYYNMMYDDR("1714552215000"), "2024年05月01日");
    EXPECT_EQ(convertStringToYYYNMM("1714552215000"), "2024年05月");
    EXPECT_EQ(convertStringToTime(""), "");
    EXPECT_EQ(getNowTimestamp(), "1714552215000");
    // The fraction of a second is cut, not rounded, so the text still ends in 000.
    EXPECT_EQ(getNowTimestamp(1714552215.9), "1714552215000");
    EXPECT_EQ(dateFromString("2024-05-01 16:30:15"), 1714552215.0);
    EXPECT_EQ(dateFromString("2024-05-01"), std::nullopt);
    EXPECT_EQ(dateAddFromString("2024-02-28", 2), "2024-03-01");
    EXPECT_EQ(dateAddFromString("2024-01-01", -1), "2023-12-31");
    EXPECT_EQ(dateAddFromString("x", 1), "");

    const char* weekdays[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    for (int i = 0; i < 7; ++i) {
        // Days 5 to 9 need a leading zero; from i = 5 the day is 10 and already has two digits.
        std::string day = i < 5 ? "2024-05-0" + std::to_string(5 + i) : "2024-05-" + std::to_string(5 + i);
        SCOPED_TRACE(day);
        EXPECT_EQ(weekdayStringFromDate(day), weekdays[i]); // 2024-05-05 was a Sunday
    }

    // Kind 0 steps by days, 1 by months and 2 by years. A day the target month lacks falls back to
    // its last one: 31 January plus a month is 29 February in 2024.
    EXPECT_EQ(changeEndTimeByKind("2024-01-31 10:00", 1, 1), "2024-02-29 10:00");
    EXPECT_EQ(changeEndTimeByKind("2024-02-29 10:00", 2, -1), "2023-02-28 10:00");
    EXPECT_EQ(changeEndTimeByKind("2024-12-31 10:00", 0, 1), "2025-01-01 10:00");
    // Any step under kind 3 leaves the time as it was.
    EXPECT_EQ(changeEndTimeByKind("2024-12-31 10:00", 3, 1), "2024-12-31 10:00");
}

TEST(StringDates, HowLongAgo)
{
    testing_support::VirtualTime time(1714552215.0);
    // Builds the millisecond text of a moment that many seconds before the held clock; a negative
    // count lies in the future. The cast keeps decimals out of the text.
    auto ago = [&](double seconds) { return compareCurrentTime(std::to_string(static_cast<long long>((time.now() - seconds) * 1000))); };
    // Rows sit on both sides of each threshold. A month counts as 30 days (43200 minutes) and a
    // year as 360 (518400), and units round down: 518399 / 43200 is just under 12, so 11 months.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        { 0, "刚刚" },
        { 59, "刚刚" },
        { -3600, "刚刚" },
        { 60, "1分钟前" },
        { 59 * 60 + 59, "59分钟前" },
        { 3600, "1小时前" },
        { 1439 * 60, "23小时前" },
        { 1440 * 60, "1天前" },
        { 43199 * 60, "29天前" },
        { 43200 * 60, "1月前" },
        { 518399 * 60, "11月前" },
        { 518400 * 60, "1年前" },
        { 518400 * 60 * 3.5, "3年前" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(ago(c.seconds), c.text);
    }
}

TEST(StringChecks, IdentityAndBankCards)
{
    EXPECT_TRUE(isIdentityCard("11010519491231002X"));
    // Differs from the row above only in its last character, and both pass: the form is checked,
    // not the check digit.
    EXPECT_TRUE(isIdentityCard("110105194912310021"));
    EXPECT_TRUE(isIdentityCard("11010520001231002x"));
    EXPECT_FALSE(isIdentityCard(""));
    EXPECT_FALSE(isIdentityCard("01010519491231002X")); // region cannot start with 0
    EXPECT_FALSE(isIdentityCard("11010519491331002X")); // month 13
    EXPECT_FALSE(isIdentityCard("11010517491231002X")); // year 17xx
    EXPECT_FALSE(isIdentityCard("11010519491231002Y"));
    EXPECT_FALSE(isIdentityCard("1101051949123100"));
    EXPECT_TRUE(isBankCard("6222021234567890"));
    EXPECT_FALSE(isBankCard("622202123456789"));
}

TEST(DeviceUtilsTable, ModelNamesAndTypes)
{
    // Type 0 covers iPods and iPads as well as identifiers outside the table, so it does not by
    // itself mean unknown. An identifier outside the table comes back unchanged as its own name.
    struct Case {
        const char* id;
        const char* name;
        int type;
    } cases[] = {
        { "iPhone1,1", "iPhone 2G", 2 },
        { "iPhone3,3", "iPhone 4", 5 },
        { "iPhone7,1", "iPhone 6 Plus", 10 },
        { "iPhone7,2", "iPhone 6", 11 },
        { "iPhone8,4", "iPhone SE", 14 },
        { "iPhone10,6", "iPhone X", 19 },
        { "iPod3,1", "iPod Touch 3G", 0 },
        { "iPad2,4", "iPad 2", 0 },
        { "iPad2,5", "iPad Mini 1G", 0 },
        { "iPad6,8", "iPad Pro 12.9", 0 },
        { "x86_64", "iPhone Simulator", 1 },
        { "i386", "iPhone Simulator", 1 },
        { "iPhone12,1", "iPhone12,1", 0 },
        { "aarch64", "aarch64", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(DeviceUtils::deviceModelName(c.id), c.name);
        EXPECT_EQ(DeviceUtils::deviceType(c.id), c.type);
    }
    // Only the first two parts of the version count, read as one decimal number.
    EXPECT_DOUBLE_EQ(DeviceUtils::systemVersion("13.4.1"), 13.4);
    EXPECT_DOUBLE_EQ(DeviceUtils::systemVersion("6.1.0-18-amd64"), 6.1);
    EXPECT_DOUBLE_EQ(DeviceUtils::systemVersion("15"), 15);
#if defined(__x86_64__)
    EXPECT_EQ(DeviceUtils::machineIdentifier(), "x86_64");
    EXPECT_EQ(DeviceUtils::deviceModelName(), "iPhone Simulator") << "a desktop reads as the simulator";
    EXPECT_EQ(DeviceUtils::deviceType(), 1);
#endif
    EXPECT_EQ(getDeviceName("iPhone10,3"), std::optional<std::string>("iPhone X"));
    EXPECT_EQ(getDeviceName("iPad4,8"), std::optional<std::string>("iPad Mini 3"));
    // Unlike deviceModelName, which echoes such an identifier.
    EXPECT_EQ(getDeviceName("iPhone12,1"), std::nullopt) << "an identifier outside the table gives nothing";
}

// Texts that fuzzing found: the smallest 64-bit value in milliseconds, numbers far beyond any
// calendar, not-a-number. Each helper gives its failure value ("" for the date texts; an
// unreadable time counts from 1970 in "how long ago").
TEST(StringDates, ExtremeMillisecondTextsGiveTheFailureValue)
{
    ShanghaiTZ tz;
    testing_support::VirtualTime time(1714552215.0);
    for (const char* text : { "-9223372036854775808000", "9223372036854775807000", "1e300", "-1e300", "1e25", "nan", "inf",
             "-inf", "100000000000000001000" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(convertStringToTime(text), "");
        EXPECT_EQ(convertStringToTimeHHmm(text), "");
        EXPECT_EQ(convertStringToYYYMMDD(text), "");
        EXPECT_EQ(convertStringToYYYNMMYDDR(text), "");
        EXPECT_EQ(convertStringToYYYNMM(text), "");
        // The clock is held, so both calls count from the same moment and the expected text needs
        // no literal.
        EXPECT_EQ(compareCurrentTime(text), compareCurrentTime("unreadable"));
    }
    EXPECT_EQ(getNowTimestamp(1e300), "");
    EXPECT_EQ(getNowTimestamp(-9.3e18), "");
    EXPECT_EQ(getNowTimestamp(std::nan("")), "");
    // This is midnight UTC on that day, 08:00 in the zone set above, so the date is the same in
    // both.
    EXPECT_EQ(convertStringToYYYMMDD("-62135596800000"), "0001-01-01") << "the far past within range still reads";
}

TEST(StringMeasures, StringSizeWrapsAndKeepsTheLinesTheHeightHolds)
{
    ui::Font font = ui::Font::system(10); // a line is 12 high; a CJK character 10 wide
    EXPECT_EQ(getStringSize("滑雪", { 100, 100 }, font), ui::Rect(0, 0, 20, 12));
    EXPECT_EQ(getStringSize("滑雪滑雪滑雪", { 30, 100 }, font), ui::Rect(0, 0, 30, 24)) << "wrapped at 30";
    // Ten characters at three to a line need four lines, 48 high; only whole lines of 12 are kept,
    // so the height is 24 and not 30.
    EXPECT_EQ(getStringSize("滑雪滑雪滑雪滑雪滑雪", { 30, 30 }, font).height(), 24) << "two whole lines fit in 30";
    EXPECT_EQ(getStringSize("滑雪", { 100, 5 }, font), ui::Rect(0, 0, 0, 0)) << "no line fits";
}
