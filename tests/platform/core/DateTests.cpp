/*
 * Checks how moments, held as seconds since 1970 in a double, become text and are read back, and
 * how the calendar splits and shifts them. Most tests walk a table of cases, with SCOPED_TRACE
 * naming the failing row. Expected moments are built with utc() or taken from kMoment, and zones
 * are passed in explicitly. The exception is the local zone test, which changes TZ for the whole
 * process through ScopedTZ and restores it at the end of each block.
 */
#include "platform/core/Calendar.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using core::Calendar;
using core::DateFormatter;
using core::TimeZone;

namespace {

// 2024-05-01 08:30:15 UTC, a Wednesday.
constexpr double kMoment = 1714552215.0;

// Eight hours ahead of UTC on every date used here, so a local midnight is written as utc(y, m, d)
// - 8 * 3600.
const TimeZone kShanghai = *TimeZone::named("Asia/Shanghai");

// Sets TZ for the life of a test (POSIX rules only, so no zone database is needed).
class ScopedTZ {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // tzset then makes the C library read the new rule.
    explicit ScopedTZ(const char* value)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        ::setenv("TZ", value, 1);
        ::tzset();
    }
    // A TZ that was not set is removed again instead of being left empty, since the two can mean
    // different zones.
    ~ScopedTZ()
    {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    // Tells a TZ that was set but empty from one that was not set; m_old is empty in both cases.
    bool m_had = false;
};

// Plain arithmetic without range checks. utc(2024, 5, 1, 8, 30, 15) is 19844 * 86400 + 30615 =
// 1714552215, which is kMoment.
double utc(int64_t y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return static_cast<double>(Calendar::daysFromCivil(y, m, d)) * 86400 + hh * 3600 + mm * 60 + ss;
}

}

TEST(DateFormatter, FormatsEveryPatternFieldInAZone)
{
    struct Case {
        const char* pattern;
        TimeZone zone;
        const char* text;
    } cases[] = {
        { "yyyy-MM-dd HH:mm:ss", TimeZone::gmt(), "2024-05-01 08:30:15" },
        { "yyyy-MM-dd HH:mm:ss", kShanghai, "2024-05-01 16:30:15" },
        { "y-M-d H:m:s", TimeZone::gmt(), "2024-5-1 8:30:15" },
        { "yyyy年M月d号", kShanghai, "2024年5月1号" },
        { "yyyy年MM月dd日", kShanghai, "2024年05月01日" },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZ", TimeZone::gmt(), "2024-05-01T08:30:15.000+0000" },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZ", kShanghai, "2024-05-01T16:30:15.000+0800" },
        { "yyyyMMddHHmmss", kShanghai, "20240501163015" },
        { "'第'w'周' q EEE EEEE a hh", kShanghai, "第18周 2 周三 星期三 下午 04" },
        { "yy/MM/dd ''HH''", TimeZone::gmt(), "24/05/01 '08'" },
        { "yyyy/MM/dd HH:mm ZZZZZ", TimeZone::fixed(-(5 * 3600 + 1800)), "2024/05/01 03:00 -05:30" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The number of letters sets the width: M gives 5, MM gives 05. Quoted text is copied as
        // it is, and '' stands for one quote. In the last row the offset is -19800 seconds, so
        // 08:30 becomes 03:00.
        EXPECT_EQ(DateFormatter(c.pattern, c.zone).stringFromDate(kMoment), c.text);
    }
    // Milliseconds are cut, not rounded: 15.9996 seconds gives 15.999, where rounding would carry
    // into the next second.
    EXPECT_EQ(DateFormatter("ss.SSS", TimeZone::gmt()).stringFromDate(kMoment + 0.9996), "15.999");
}

TEST(DateFormatter, ReadsTextsStrictly)
{
    struct Case {
        const char* pattern;
        const char* text;
        // Empty means the text must be refused: a day or hour out of range, a wrong separator,
        // text left over, too few digits or a number too large.
        std::optional<double> moment;
    } cases[] = {
        { "yyyy-MM-dd HH:mm:ss", "2024-05-01 16:30:15", kMoment },
        { "yyyy-MM-dd", "2024-5-1", utc(2024, 5, 1) - 8 * 3600 },
        { "yyyyMMddHHmmss", "20240501163015", kMoment },
        { "yyyy年M月d号", "2024年12月31号", utc(2024, 12, 31) - 8 * 3600 },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZ", "2024-05-01T08:30:15.250+0000", kMoment + 0.25 },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZ", "2024-05-01T16:30:15.005+08:00", kMoment + 0.005 },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZ", "2024-05-01T08:30:15.000Z", kMoment },
        { "HH:mm", "08:30", utc(2000, 1, 1, 8, 30) - 8 * 3600 },
        { "yyyy-MM-dd", "2024-02-29", utc(2024, 2, 29) - 8 * 3600 },
        { "yyyy-MM-dd", "2023-02-29", std::nullopt },
        { "yyyy-MM-dd", "2024-13-01", std::nullopt },
        { "yyyy-MM-dd", "2024-05-01 08:00", std::nullopt },
        { "yyyy-MM-dd", "2024/05/01", std::nullopt },
        { "yyyy-MM-dd", "", std::nullopt },
        { "yyyy-MM-dd HH:mm", "2024-05-01 24:00", std::nullopt },
        { "yyyy-MM-dd", "2024-99999999999999999999-01", std::nullopt },
        { "yyyyMMdd", "202405", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        // Shanghai applies only where the text has no offset of its own, so the rows ending in
        // +0000 or Z give kMoment unshifted. Fields absent from the pattern come from 1 January
        // 2000, as the "HH:mm" row shows.
        auto moment = DateFormatter(c.pattern, kShanghai).dateFromString(c.text);
        // Stops here on a mismatch, so that both optionals are known to hold a value when they are
        // dereferenced below.
        ASSERT_EQ(moment.has_value(), c.moment.has_value());
        if (moment) {
            // Doubles of this size are about 2.4e-7 apart, so a fraction such as .005 cannot be
            // compared exactly.
            EXPECT_NEAR(*moment, *c.moment, 1e-6);
        }
    }
}

TEST(DateFormatter, LocalZoneFollowsTZ)
{
    {
        // POSIX signs run the other way round: CST-8 is eight hours ahead of UTC.
        ScopedTZ tz("CST-8");
        DateFormatter f("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(f.stringFromDate(kMoment), "2024-05-01 16:30:15");
        EXPECT_EQ(f.dateFromString("2024-05-01 16:30:15"), kMoment);
    }
    {
        // Daylight time runs from the second Sunday in March to the first Sunday in November, so
        // May is at UTC-4 and January at UTC-5.
        ScopedTZ tz("EST5EDT,M3.2.0,M11.1.0");
        DateFormatter f("yyyy-MM-dd HH:mm");
        EXPECT_EQ(f.stringFromDate(kMoment), "2024-05-01 04:30"); // daylight time, UTC-4
        EXPECT_EQ(f.stringFromDate(utc(2024, 1, 15, 12)), "2024-01-15 07:00");
        EXPECT_EQ(f.dateFromString("2024-01-15 07:00"), utc(2024, 1, 15, 12));
        // The pattern has no seconds, so reading gives 08:30:00 UTC, 15 seconds before kMoment.
        EXPECT_EQ(f.dateFromString("2024-05-01 04:30"), kMoment - 15);
    }
}

TEST(Calendar, DaysInMonthAndComponents)
{
    struct Case {
        int64_t year;
        int month;
        int days;
    } cases[] = { { 2024, 2, 29 }, { 2023, 2, 28 }, { 1900, 2, 28 }, { 2000, 2, 29 }, { 2024, 4, 30 }, { 2024, 12, 31 } };
    Calendar gmt(TimeZone::gmt());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(Calendar::daysInMonth(c.year, c.month), c.days);
        // The same answer must come from a moment inside the month; the 15th is far from either
        // end.
        EXPECT_EQ(gmt.daysInMonth(utc(c.year, c.month, 15)), c.days);
    }
    auto c = Calendar(kShanghai).components(kMoment);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 16);
    // Weekdays count from Sunday as 1, which makes Wednesday 4.
    EXPECT_EQ(c.weekday, 4);
    EXPECT_EQ(c.quarter, 2);
    // 31 + 29 + 31 + 30 + 1, with the leap day counted.
    EXPECT_EQ(c.dayOfYear, 122);
    // This moment is -1. Dividing it by 86400 must round down to day -1; rounding toward zero
    // would land on 1 January 1970.
    auto before1970 = Calendar(TimeZone::gmt()).components(utc(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(before1970.year, 1969);
    EXPECT_EQ(before1970.second, 59);
    EXPECT_EQ(before1970.weekday, 4);
}

TEST(Calendar, WeekOfYearFollowsTheFirstWeekdayAndMinimumDays)
{
    struct Case {
        int64_t y;
        int m, d;
        int firstWeekday, minimumDays;
        int week;
        // The year the week belongs to, which near New Year can differ from y.
        int64_t weekYear;
    } cases[] = {
        { 2022, 12, 31, 1, 1, 53, 2022 }, // a Saturday: the last day of the week holding it
        { 2024, 12, 31, 1, 1, 1, 2025 }, // already in the week of 1 January 2025
        { 2023, 1, 1, 1, 1, 1, 2023 },
        { 2024, 5, 1, 1, 1, 18, 2024 },
        { 2023, 1, 1, 2, 1, 1, 2023 }, // a Sunday: with Monday first it ends week 1
        { 2023, 1, 2, 2, 1, 2, 2023 },
        { 2021, 1, 1, 2, 4, 53, 2020 }, // ISO 8601
        { 2020, 12, 31, 2, 4, 53, 2020 },
        { 2024, 12, 30, 2, 4, 1, 2025 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d) + " first " + std::to_string(c.firstWeekday));
        // Week 1 is the first to hold at least minimumDays days of the new year. With Monday first
        // and 4 days, 1 January 2021, a Friday, leaves only three days in its week, so it falls in
        // week 53 of 2020.
        Calendar calendar(TimeZone::gmt(), c.firstWeekday, c.minimumDays);
        auto comps = calendar.components(utc(c.y, c.m, c.d, 12));
        EXPECT_EQ(comps.weekOfYear, c.week);
        EXPECT_EQ(comps.yearForWeekOfYear, c.weekYear);
    }
}

TEST(Calendar, AddingUnitsMovesTheWallClock)
{
    Calendar calendar(kShanghai);
    DateFormatter f("yyyy-MM-dd HH:mm", kShanghai);
    // Dereferences without a check, so each text in the table must match the pattern.
    auto at = [&](const char* text) { return *f.dateFromString(text); };
    struct Case {
        const char* from;
        Calendar::Unit unit;
        int64_t count;
        const char* to;
    } cases[] = {
        { "2024-01-31 10:00", Calendar::Unit::Month, 1, "2024-02-29 10:00" },
        { "2024-02-29 10:00", Calendar::Unit::Year, 1, "2025-02-28 10:00" },
        { "2024-03-31 10:00", Calendar::Unit::Month, -13, "2023-02-28 10:00" },
        { "2024-12-31 23:00", Calendar::Unit::Day, 1, "2025-01-01 23:00" },
        { "2024-03-01 00:30", Calendar::Unit::Day, -1, "2024-02-29 00:30" },
        { "2024-05-01 23:50", Calendar::Unit::Minute, 15, "2024-05-02 00:05" },
        { "2024-05-01 10:00", Calendar::Unit::Week, 2, "2024-05-15 10:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // A day that the target month lacks becomes its last: 13 months back from 31 March 2024 is
        // February 2023, hence the 28th.
        EXPECT_EQ(f.stringFromDate(calendar.dateByAdding(c.unit, c.count, at(c.from))), c.to);
    }
}
