/*
 * Converts between moments (seconds since 1970 in UTC) and wall-clock fields by way of a day
 * number counted from 1970-01-01. Reading a moment adds the zone's offset, splits the sum into
 * days and seconds of the day, and derives the fields from those. Building or moving a date goes
 * the other way and leaves it to the zone to turn local seconds back into a moment. The static day
 * arithmetic knows nothing of zones, while week numbers also depend on the two week settings held
 * in the object.
 */
#include "platform/core/Calendar.h"

#include <cmath>

namespace core {

// Both week settings start at 1 because the setters ignore values outside 1...7, so a bad argument
// leaves a valid default.
Calendar::Calendar(TimeZone zone, int firstWeekday, int minimumDaysInFirstWeek)
    : m_zone(zone)
    , m_firstWeekday(1)
    , m_minimumDays(1)
{
    setFirstWeekday(firstWeekday);
    setMinimumDaysInFirstWeek(minimumDaysInFirstWeek);
}

void Calendar::setFirstWeekday(int weekday)
{
    if (weekday >= 1 && weekday <= 7)
        m_firstWeekday = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days)
{
    if (days >= 1 && days <= 7)
        m_minimumDays = days;
}

bool Calendar::isLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::daysInMonth(int64_t year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from and to civil dates: the classic era-based algorithm (400-year cycles).
int64_t Calendar::daysFromCivil(int64_t y, int m, int d)
{
    // Years run from March here, which puts the leap day at the very end of a year.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted to round down: year -1 gives
    // era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before a month: 31 for April,
    // 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Calendar::civilFromDays(int64_t z, int64_t& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out leap days before dividing, so a leap day stays in its own year: doe 1460 gives
    // 1459 / 365 = 3, not 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

int Calendar::weekdayOfDays(int64_t days)
{
    // 1970-01-01 was a Thursday (5).
    int64_t w = (days + 4) % 7;
    // The remainder keeps the sign of the dividend: day -5 gives -1, which becomes 6 and returns
    // 7, a Saturday.
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

// With Monday first and a minimum of 4, 1 January 2021 (a Friday) has offset 4. That leaves 3
// days, too few, so week 1 starts on 4 January.
int64_t Calendar::firstWeekStart(int64_t year) const
{
    int64_t jan1 = daysFromCivil(year, 1, 1);
    int offset = (weekdayOfDays(jan1) - m_firstWeekday + 7) % 7; // days of the week before 1 January
    int64_t start = jan1 - offset;
    if (7 - offset < m_minimumDays)
        start += 7; // too few days of the new year in that week: week 1 is the next one
    return start;
}

// Late December can belong to week 1 of the next year and early January to the last week of the
// year before, so both neighbours are considered. Under the same settings 1 January 2021 is
// counted from 30 December 2019: 368 / 7 + 1 = week 53 of 2020.
void Calendar::weekFields(int64_t days, int64_t year, int& week, int64_t& weekYear) const
{
    int64_t nextStart = firstWeekStart(year + 1);
    if (days >= nextStart) {
        week = 1;
        weekYear = year + 1;
        return;
    }
    int64_t start = firstWeekStart(year);
    if (days < start) {
        start = firstWeekStart(year - 1);
        weekYear = year - 1;
    } else {
        weekYear = year;
    }
    week = static_cast<int>((days - start) / 7) + 1;
}

DateComponents Calendar::components(double moment) const
{
    // Clamping comes before the cast to an integer below, which would be undefined for NaN or a
    // huge value.
    if (!isSupportedMoment(moment))
        moment = std::isnan(moment) ? 0 : (moment < 0 ? -kMaxMoment : kMaxMoment);
    double local = moment + m_zone.secondsFromGmt(moment);
    double wholeSeconds = std::floor(local);
    int64_t secs = static_cast<int64_t>(wholeSeconds);
    // Rounds down so that secOfDay stays in 0...86399: one second before 1970 is day -1, second
    // 86399.
    int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    int64_t secOfDay = secs - days * 86400;

    DateComponents c;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secOfDay / 3600);
    c.minute = static_cast<int>((secOfDay % 3600) / 60);
    c.second = static_cast<int>(secOfDay % 60);
    c.fraction = local - wholeSeconds;
    c.weekday = weekdayOfDays(days);
    c.quarter = (c.month - 1) / 3 + 1;
    c.dayOfYear = static_cast<int>(days - daysFromCivil(c.year, 1, 1)) + 1;
    weekFields(days, c.year, c.weekOfYear, c.yearForWeekOfYear);
    return c;
}

std::optional<double> Calendar::dateFromComponents(const DateComponents& c) const
{
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23
        || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59 || c.fraction < 0 || c.fraction >= 1)
        return std::nullopt;
    double local = static_cast<double>(daysFromCivil(c.year, c.month, c.day)) * 86400.0 + c.hour * 3600 + c.minute * 60 + c.second;
    return m_zone.momentFromLocalSeconds(local) + c.fraction;
}

int Calendar::daysInMonth(double moment) const
{
    auto c = components(moment);
    return daysInMonth(c.year, c.month);
}

double Calendar::dateByAdding(Unit unit, int64_t count, double moment) const
{
    // These units have a fixed length and bypass the zone, so the displayed hour may shift
    // differently when the clocks change in between.
    switch (unit) {
    case Unit::Second:
        return moment + static_cast<double>(count);
    case Unit::Minute:
        return moment + static_cast<double>(count) * 60;
    case Unit::Hour:
        return moment + static_cast<double>(count) * 3600;
    default:
        break;
    }
    DateComponents c = components(moment);
    if (unit == Unit::Day || unit == Unit::Week) {
        int64_t days = daysFromCivil(c.year, c.month, c.day) + count * (unit == Unit::Week ? 7 : 1);
        civilFromDays(days, c.year, c.month, c.day);
    } else {
        // Counting months from year 0 makes the carry a single division: December 2023 is 24287,
        // one more is 24288, which is month 1 of 2024.
        int64_t months = c.year * 12 + (c.month - 1) + (unit == Unit::Year ? count * 12 : count);
        int64_t year = months >= 0 ? months / 12 : -((-months + 11) / 12);
        c.year = year;
        c.month = static_cast<int>(months - year * 12) + 1;
        // The shortened day is not remembered: 31 January plus one month and then minus one month
        // ends on 28 or 29 January.
        c.day = std::min(c.day, daysInMonth(c.year, c.month));
    }
    double local = static_cast<double>(daysFromCivil(c.year, c.month, c.day)) * 86400.0 + c.hour * 3600 + c.minute * 60 + c.second;
    return m_zone.momentFromLocalSeconds(local) + c.fraction;
}

}
