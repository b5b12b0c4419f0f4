#pragma once

#include "platform/core/TimeZone.h"

#include <cstdint>
#include <optional>

namespace core {

// A date and time as a wall clock in some zone shows it, with the calendar's derived fields.
struct DateComponents {
    int64_t year = 1970;
    int month = 1; // 1...12
    int day = 1; // 1...31
    int hour = 0;
    int minute = 0;
    int second = 0;
    double fraction = 0; // of a second, [0, 1)

    // Filled by Calendar::components; ignored by Calendar::dateFromComponents.
    int weekday = 0; // 1 Sunday ... 7 Saturday
    int quarter = 0; // 1...4
    int weekOfYear = 0; // by the calendar's first weekday and minimum days in the first week
    int64_t yearForWeekOfYear = 0;
    int dayOfYear = 0; // 1...366
};

// The moments the date helpers take: about ±3 million years around 1970, so every year, day and
// second they compute fits its integer. Outside (or not a number) a helper gives its failure
// value; Calendar::components clamps to the range.
constexpr double kMaxMoment = 1e14;
inline bool isSupportedMoment(double moment) { return moment >= -kMaxMoment && moment <= kMaxMoment; }

// The Gregorian calendar (proleptic) in a time zone, with a first weekday (1 Sunday ... 7 Saturday)
// and the minimum number of days of the year's first week (1: the week holding 1 January is week 1;
// 4: ISO 8601 with Monday first).
class Calendar {
public:
    enum class Unit { Second,
        Minute,
        Hour,
        Day,
        Week,
        Month,
        Year };

    explicit Calendar(TimeZone zone = TimeZone::local(), int firstWeekday = 1, int minimumDaysInFirstWeek = 1);

    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone zone) { m_zone = zone; }
    int firstWeekday() const { return m_firstWeekday; }
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const { return m_minimumDays; }
    void setMinimumDaysInFirstWeek(int days);

    DateComponents components(double moment) const;
    // The moment of the given wall-clock fields (year, month, day, hour, minute, second, fraction);
    // nothing when a field is out of range (month 13, 31 February, hour 24 ...).
    std::optional<double> dateFromComponents(const DateComponents& components) const;

    int weekOfYear(double moment) const { return components(moment).weekOfYear; }
    int daysInMonth(double moment) const;

    // The moment moved by `count` units. Days, weeks, months and years move the wall clock (a month
    // later than 31 January is the last day of February); smaller units add seconds.
    double dateByAdding(Unit unit, int64_t count, double moment) const;

    // Pure Gregorian arithmetic.
    static bool isLeapYear(int64_t year);
    static int daysInMonth(int64_t year, int month);
    static int64_t daysFromCivil(int64_t year, int month, int day); // days since 1970-01-01
    static void civilFromDays(int64_t days, int64_t& year, int& month, int& day);
    static int weekdayOfDays(int64_t days); // 1 Sunday ... 7 Saturday

private:
    void weekFields(int64_t days, int64_t year, int& week, int64_t& weekYear) const;
    int64_t firstWeekStart(int64_t year) const; // days of the first day of week 1 of `year`

    TimeZone m_zone;
    int m_firstWeekday;
    int m_minimumDays;
};

}
