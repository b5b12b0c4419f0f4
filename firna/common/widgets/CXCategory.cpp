/*
 * Reads calendar parts from a moment and converts moments to and from text. The part functions
 * split the moment with the one shared calendar, and the week and hour helpers build on them. The
 * text functions make a DateFormatter for each call, so no pattern carries over between calls.
 */
#include "firna/common/widgets/CXCategory.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"

namespace CXCategory {

const core::Calendar& currentCalendar()
{
    static const core::Calendar calendar(core::TimeZone::local());
    return calendar;
}

int cx_year(CXDate date) { return static_cast<int>(currentCalendar().components(date).year); }
int cx_month(CXDate date) { return currentCalendar().components(date).month; }
int cx_day(CXDate date) { return currentCalendar().components(date).day; }
int cx_hour(CXDate date) { return currentCalendar().components(date).hour; }
int cx_minute(CXDate date) { return currentCalendar().components(date).minute; }
int cx_seconds(CXDate date) { return currentCalendar().components(date).second; }
int cx_weekday(CXDate date) { return currentCalendar().components(date).weekday; }

int cx_week(CXDate date)
{
    // If the 15th is a Wednesday, weekday is 4 and (4 - 1 - 14) % 7 is -4; adding 7 gives 3, so
    // the 1st is a Wednesday too. The week is then (14 + 3) / 7 + 1 = 3.
    auto parts = currentCalendar().components(date);
    // Weekday of the first of the month, 0 for Sunday.
    int firstWeekday = ((parts.weekday - 1 - (parts.day - 1)) % 7 + 7) % 7;
    return (parts.day - 1 + firstWeekday) / 7 + 1;
}

int cx_nthWeekday(CXDate date)
{
    // Days 1 to 7 give 1 and days 8 to 14 give 2, whatever the weekday.
    return (cx_day(date) - 1) / 7 + 1;
}

int cx_nearestHour(CXDate)
{
    // Adding half an hour rounds: 10:29 gives 10, 10:30 gives 11 and 23:45 gives 0.
    return cx_hour(core::Clock::shared().now() + 30 * 60);
}

std::string cx_stringWithFormat(CXDate date, const std::string& format)
{
    return core::DateFormatter(format).stringFromDate(date);
}

std::string cx_stringWithDateStyle(CXDate date, Style dateStyle, Style timeStyle)
{
    std::string datePattern, timePattern;
    switch (dateStyle) {
    case Style::None:
        break;
    case Style::Short:
        datePattern = "yyyy/M/d";
        break;
    case Style::Medium:
    case Style::Long:
        datePattern = "yyyy年M月d日";
        break;
    case Style::Full:
        datePattern = "yyyy年M月d日 EEEE";
        break;
    }
    switch (timeStyle) {
    case Style::None:
        break;
    case Style::Short:
        timePattern = "HH:mm";
        break;
    case Style::Medium:
        timePattern = "HH:mm:ss";
        break;
    case Style::Long:
    case Style::Full:
        timePattern = "ZZZZ HH:mm:ss";
        break;
    }
    std::string pattern = datePattern;
    // The space goes in only between two parts, so a lone date or time has no stray blank.
    if (!datePattern.empty() && !timePattern.empty())
        pattern += " ";
    pattern += timePattern;
    return pattern.empty() ? std::string() : cx_stringWithFormat(date, pattern);
}

std::optional<CXDate> cx_dateWithFormatter(CXDate date, const std::string& format)
{
    core::DateFormatter formatter(format);
    return formatter.dateFromString(formatter.stringFromDate(date));
}

std::optional<CXDate> cx_dateWithYMD(CXDate date)
{
    return cx_dateWithFormatter(date, "yyyy-MM-dd");
}

std::optional<CXDate> cx_date(const std::string& text, const std::string& format)
{
    return core::DateFormatter(format).dateFromString(text);
}

}
