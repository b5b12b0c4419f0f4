/*
 * Pins down date texts, week numbers, server times, JSON texts and version comparison to exact
 * expected values. The date tests share a fixture that fixes both the time zone and the current
 * moment, since the expected texts depend on them. The remaining tests need neither, but the
 * version test works on a temporary data folder and a process-wide setting that it clears at the
 * end. Bad input is expected to come back as an empty text, a missing value or a fixed fallback,
 * depending on the method.
 */
#include "firna/common/DataTimeTool.h"
#include "firna/common/ToolUtils.h"
#include "firna/foundation/LPUserDefaults.h"

#include "TestClock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/storage/AppFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace {

// The phone's zone for these tests: UTC+8 by a POSIX rule (no zone database needed).
class DateTools : public ::testing::Test {
protected:
    DateTools()
    {
        // The old value is copied into a string first, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    // Puts the zone back for the tests that follow. A variable that was absent is removed again,
    // not set to an empty text, which is why the flag is kept beside the string.
    ~DateTools() override
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // The quarter second is there for the millisecond text, which must end in 250, while the
    // seconds text drops it.
    testing_support::VirtualTime time { 1714552215.25 }; // 2024-05-01 16:30:15.25 in the phone's zone

private:
    std::string m_old;
    bool m_had = false;
};

// What getDataTime and interceptTimeStampFromStr answer for an absent value, spelled out as UTF-8
// bytes.
const std::string kDash = "\xE2\x80\x94";

}

TEST_F(DateTools, TextsAndMoments)
{
    EXPECT_EQ(DataTimeTool::dateFromString("2024-05-01 16:30:15", "yyyy-MM-dd HH:mm:ss"), 1714552215.0);
    // The text has to fill the whole pattern; a date without its time is no match.
    EXPECT_EQ(DataTimeTool::dateFromString("2024-05-01", "yyyy-MM-dd HH:mm:ss"), std::nullopt);
    EXPECT_EQ(DataTimeTool::stringFromDate(1714552215, "yyyy年M月d号 HH:mm"), "2024年5月1号 16:30");
    // Two days from 28 February pass through the 29th, as 2024 is a leap year, and end on 1 March.
    EXPECT_EQ(DataTimeTool::dateByAddingTimeInterval(86400 * 2, "2024-02-28", "yyyy-MM-dd"), "2024-03-01");
    EXPECT_EQ(DataTimeTool::dateByAddingTimeInterval(60, "bad", "yyyy-MM-dd"), "");
    EXPECT_EQ(DataTimeTool::getDaysInMonthWithDate(*DataTimeTool::dateFromString("2024-02-10", "yyyy-MM-dd")), 29);

    EXPECT_EQ(DataTimeTool::getCurrentYear(), 2024);
    EXPECT_EQ(DataTimeTool::getCurrentMonth(), 5);
    EXPECT_EQ(DataTimeTool::getCurrentDay(), 1);
    EXPECT_EQ(DataTimeTool::getCurrentQuarter(), 2);
    EXPECT_EQ(DataTimeTool::getCurrentWeek(), 18);
    auto c = DataTimeTool::getCurrentDateComponents();
    // Weekdays count from Sunday as 1, so a Wednesday is 4.
    EXPECT_EQ(c.weekday, 4);
    EXPECT_EQ(c.hour, 16);
    EXPECT_EQ(DataTimeTool::gs_getCurrentTimeStringToMilliSecond(), "1714552215250");
    EXPECT_EQ(ToolUtils::getTimestampSince1970(), "1714552215");
}

TEST_F(DateTools, WeeksOfAYearAndWeekRanges)
{
    // In the rows with 53 weeks, 31 December is a Saturday; in the others it is not. These are not
    // ISO 8601 counts, which give 2022 and 2016 only 52, so a standard week function cannot simply
    // replace the helper.
    struct Case {
        int64_t year;
        int weeks;
    } counts[] = { { 2022, 53 }, { 2016, 53 }, { 2024, 52 }, { 2023, 52 }, { 2025, 52 }, { 2033, 53 } };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(DataTimeTool::getWeek_AccordingToYear(c.year), c.weeks);
    }
    // The expected dates follow from counting the week that holds 1 January as week 1. In 2024
    // that day is a Monday, so week 18 starts 17 * 7 = 119 days later, on 29 April. The same count
    // would start week 10 of 2022 on 28 February, and the shift moves it to the 21st.
    EXPECT_EQ(DataTimeTool::getWeekRangeDate_Year(2024, 18), "第18周(2024年4月29号-2024年5月5号)");
    // 1 June 2025 is a Sunday: the week's Monday is six days before it.
    EXPECT_EQ(DataTimeTool::getWeekRangeDate_Year(2025, 22), "第22周(2025年5月26号-2025年6月1号)");
    // A 53-week year shifts the range one week back.
    EXPECT_EQ(DataTimeTool::getWeekRangeDate_Year(2022, 10), "第10周(2022年2月21号-2022年2月27号)");
}

TEST_F(DateTools, ServerTimesAndComparisons)
{
    EXPECT_EQ(DataTimeTool::worldTimeConverWithFormat("yyyy/MM/dd HH:mm", "2024-05-01T08:30:15.000+0000"), "2024/05/01 16:30");
    // The +0000 time is shown in the phone's zone: 20:00 plus eight hours is 04:00 the next day,
    // so the date changes too.
    EXPECT_EQ(DataTimeTool::worldTimeConverWithFormat("yyyy/MM/dd", "2024-04-30T20:00:00.000+0000"), "2024/05/01");
    EXPECT_EQ(DataTimeTool::worldTimeConverWithFormat("yyyy/MM/dd", "yesterday"), "");

    EXPECT_EQ(DataTimeTool::getTimeIntervalWithStart("2024-05-01 10:00:00", "2024-05-01 10:01:30"), 90);
    // The result is end minus start in seconds, negative when the start is the later one.
    EXPECT_EQ(DataTimeTool::getTimeIntervalWithStart("2024-05-02 10:00:00", "2024-05-01 10:00:00"), -86400);

    // True when the start is not after the end, so equal dates count as true. A left-out or empty
    // pattern still compares plain dates.
    EXPECT_TRUE(DataTimeTool::dateIsDescWithStart("2024-05-01", "2024-05-01", "yyyy-MM-dd"));
    EXPECT_TRUE(DataTimeTool::dateIsDescWithStart("2024-05-01", "2024-05-02"));
    EXPECT_FALSE(DataTimeTool::dateIsDescWithStart("2024-05-03", "2024-05-02", ""));
    EXPECT_FALSE(DataTimeTool::dateIsDescWithStart("2024-05-01 10:01", "2024-05-01 10:00", "yyyy-MM-dd HH:mm"));

    // The text's own format is worked out from its shape, then it is written in the wanted
    // pattern. Missing minutes become 00, "0" is returned unchanged, an absent value or the dash
    // gives the dash, and a text that is no date gives an empty one.
    struct Case {
        std::optional<std::string> text;
        const char* pattern;
        std::string expected;
    } cases[] = {
        { "2024-05-01T08:30:15.000+0800", "yyyy-MM-dd HH:mm:ss", "2024-05-01 08:30:15" },
        { "2024-05-01 08:30", "MM/dd HH:mm", "05/01 08:30" },
        { "2024-05-01 08", "yyyy-MM-dd HH:mm", "2024-05-01 08:00" },
        { "2024-05", "yyyy年M月", "2024年5月" },
        { std::nullopt, "yyyy", kDash },
        { kDash, "yyyy", kDash },
        { "0", "yyyy", "0" },
        { "not a date", "yyyy", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(absent)"));
        EXPECT_EQ(DataTimeTool::getDataTime(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt, c.pattern), c.expected);
    }
    // A third argument names the input format and replaces the guess, which matters for texts that
    // start with the day.
    EXPECT_EQ(DataTimeTool::getDataTime("01/05/2024", "yyyy-MM-dd", "dd/MM/yyyy"), "2024-05-01");

    EXPECT_EQ(DataTimeTool::getFormat("2024-05-01 08"), "yyyy-MM-dd HH");
    EXPECT_EQ(DataTimeTool::getFormat("2024-05"), "yyyy-MM");
    EXPECT_EQ(DataTimeTool::getFormat("2024-05-01 08:30:15"), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(DataTimeTool::getFormat("2024"), "yyyy");
    // The guess goes by separators, not by digits. Three dashes fit no date form, so only the time
    // part with its leading space is left.
    EXPECT_EQ(DataTimeTool::getFormat("1-2-3-4 1:2"), " HH:mm");
    EXPECT_EQ(DataTimeTool::getNumberOfCharactersInString("a-b-c", '-'), 2);

    // The digits after "(" are milliseconds, and the closing bracket may be missing. Without a
    // stamp the moment is 0, which is 08:00 on 1 January 1970 in this zone, whereas an empty or
    // absent text gives the dash.
    EXPECT_EQ(DataTimeTool::interceptTimeStampFromStr("/Date(1714552215000)/", "yyyy-MM-dd HH:mm"), "2024-05-01 16:30");
    EXPECT_EQ(DataTimeTool::interceptTimeStampFromStr("(1714552215000", "yyyy-MM-dd"), "2024-05-01");
    EXPECT_EQ(DataTimeTool::interceptTimeStampFromStr("no stamp", "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
    EXPECT_EQ(DataTimeTool::interceptTimeStampFromStr("", "yyyy"), kDash);
    EXPECT_EQ(DataTimeTool::interceptTimeStampFromStr(std::nullopt, "yyyy"), kDash);
}

TEST_F(DateTools, ExtremeInputsGiveTheFailureValue)
{
    // These numbers do not fit a 64-bit count of milliseconds or seconds in a usable date. Either
    // failure text is accepted; what matters is that no invented date appears.
    for (const char* stamp : { "/Date(-9223372036854775808000)/", "/Date(99999999999999999999999)/", "(1e300" }) {
        SCOPED_TRACE(stamp);
        std::string text = DataTimeTool::interceptTimeStampFromStr(stamp, "yyyy-MM-dd HH:mm");
        EXPECT_TRUE(text.empty() || text == "1970-01-01 08:00") << text;
    }
    EXPECT_EQ(DataTimeTool::stringFromDate(1e300, "yyyy"), "");
    EXPECT_EQ(DataTimeTool::stringFromDate(-9.3e18, "yyyy"), "");
    EXPECT_EQ(DataTimeTool::dateByAddingTimeInterval(1e300, "2024-05-01", "yyyy-MM-dd"), "");
    // The span is 3652059 days less one second, far beyond 32 bits, so the difference needs a
    // 64-bit count.
    EXPECT_EQ(DataTimeTool::getTimeIntervalWithStart("0001-01-01 00:00:00", "9999-12-31 23:59:59"), 315537897599);
    EXPECT_EQ(DataTimeTool::getWeek_AccordingToYear(INT64_MIN), 52);
    EXPECT_EQ(DataTimeTool::getWeek_AccordingToYear(INT64_MAX), 52);
    // rfind with position 0 is a starts-with test. Only the shape of the text is checked, as no
    // dates are promised for such week numbers.
    EXPECT_EQ(DataTimeTool::getWeekRangeDate_Year(2024, INT64_MIN).rfind("第", 0), 0u);
    EXPECT_EQ(DataTimeTool::getWeekRangeDate_Year(2024, INT64_MAX).rfind("第", 0), 0u);
    EXPECT_EQ(DataTimeTool::worldTimeConverWithFormat("yyyy", "99999999-05-01T08:30:15.000+0000"), "");
    // Components are clamped here, unlike stringFromDate, which gives an empty text for the same
    // moment.
    auto c = DataTimeTool::getDateComponents(1e300);
    EXPECT_GT(c.year, 3000000) << "clamped to the last supported moment";
}

TEST(ToolUtilsJson, CompactTextsAndParsing)
{
    // Keys come out sorted, "a" before "b" although given the other way round, and Chinese text is
    // not escaped. A container of the wrong kind gives no text.
    core::Json dict = { { "b", 1 }, { "a", "滑雪" } };
    EXPECT_EQ(ToolUtils::jsonStringCompactFormatForDictionary(dict), std::optional<std::string>(R"({"a":"滑雪","b":1})"));
    EXPECT_EQ(ToolUtils::jsonStringCompactFormatForDictionary(core::Json::array({ 1 })), std::nullopt);
    EXPECT_EQ(ToolUtils::jsonStringCompactFormatForNSArray(core::Json::array({ 1, "x" })), std::optional<std::string>(R"([1,"x"])"));
    EXPECT_EQ(ToolUtils::jsonStringCompactFormatForNSArray(dict), std::nullopt);

    EXPECT_EQ(ToolUtils::dictionaryOrArrayWithJsonString(R"({"type":1,"code":"T1"})"), (core::Json { { "type", 1 }, { "code", "T1" } }));
    EXPECT_EQ(ToolUtils::dictionaryOrArrayWithJsonString("[1,2]"), core::Json::array({ 1, 2 }));

    core::LogCapture log;
    EXPECT_EQ(ToolUtils::dictionaryOrArrayWithJsonString(std::nullopt), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
    // A bare number or string is valid JSON but neither a dictionary nor an array, so it fails
    // too. The long run of brackets checks that very deep nesting ends as an ordinary parse
    // failure. Each failure logs exactly one line, while an absent text logs none.
    struct Case {
        std::string text;
    } failures[] = { { "12" }, { "\"text\"" }, { "" }, { R"({"password":"9981" oops})" }, { std::string(100000, '[') } };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.text.substr(0, 30));
        log.clear();
        EXPECT_EQ(ToolUtils::dictionaryOrArrayWithJsonString(c.text), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("json解析失败：", 0), 0u);
        EXPECT_EQ(log.text().find("9981"), std::string::npos); // the payload never reaches the log
    }
}

TEST(ToolUtilsTimes, SecondsAppendedToHoursAndMinutes)
{
    // Only a text with exactly one colon gets ":00" appended. The digits are not looked at, so ":"
    // becomes "::00".
    struct Case {
        const char* in;
        const char* out;
    } cases[] = { { "08:30", "08:30:00" }, { "08:30:00", "08:30:00" }, { "0830", "0830" }, { ":", "::00" }, { "", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ToolUtils::changeTimeFormateWithString(c.in), c.out);
    }
}

TEST(ToolUtilsVersions, StoredVersionAgainstTheInstalledOne)
{
    // Parts are compared as numbers, so 1.10.0 is newer than 1.9.9 although it sorts lower as
    // text. Missing parts count as 0, a fourth part is ignored, and an empty version on either
    // side is never newer.
    struct Case {
        const char* latest;
        const char* installed;
        bool newer;
    } cases[] = {
        { "1.2", "1.2.0", false },
        { "1.10.0", "1.9.9", true },
        { "1.9.9", "1.10.0", false },
        { "2.0", "1.9.9", true },
        { "1.2.3", "1.2.3", false },
        { "1.2.3.9", "1.2.3", false },
        { "1.0.1", "1", true },
        { "1", "1.0.1", false },
        { "", "1.0.0", false },
        { "1.0.0", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.installed);
        EXPECT_EQ(ToolUtils::isNewerVersion(c.latest, c.installed), c.newer);
    }

    // The temporary folder makes sure no latest version is stored at first, so the first check
    // covers the missing value.
    storage::ScopedDataDirectory folder;
    core::Settings::set("FIRNA_APP_VERSION", "1.9.9");
    EXPECT_FALSE(ToolUtils::hasNewVersionInstalled()); // nothing stored
    LPUserDefaults::saveValue("1.10.0", "kAppLatestVersion");
    EXPECT_TRUE(ToolUtils::hasNewVersionInstalled());
    LPUserDefaults::saveValue("1.9.9", "kAppLatestVersion");
    EXPECT_FALSE(ToolUtils::hasNewVersionInstalled());
    // The setting belongs to the process, not to the folder, so it has to be cleared by hand.
    core::Settings::clear("FIRNA_APP_VERSION");
}
