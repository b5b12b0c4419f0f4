#pragma once

#include "platform/core/Calendar.h"

#include <optional>
#include <string>

// A moment: seconds since the Unix epoch.
using CXDate = double;

// Calendar parts and pattern conversions of a moment, in the current calendar (Gregorian, the
// local time zone). Used by the wheel date picker and its callers.
namespace CXCategory {

// The calendar every part below is read in (Gregorian, weeks from Sunday, the process's time
// zone as it is when asked), made once for the life of the process.
const core::Calendar& currentCalendar();

int cx_year(CXDate date);
int cx_month(CXDate date);
int cx_day(CXDate date);
int cx_hour(CXDate date);
int cx_minute(CXDate date);
int cx_seconds(CXDate date);
int cx_week(CXDate date); // week of the month
int cx_weekday(CXDate date); // 1 Sunday ... 7 Saturday
int cx_nthWeekday(CXDate date); // 2 for the second Tuesday of a month
// The hour of the moment 30 minutes from now; the given moment plays no part.
int cx_nearestHour(CXDate date);

// The moment formatted with a pattern (core/DateFormatter.h) in the local time zone.
std::string cx_stringWithFormat(CXDate date, const std::string& format);

enum class Style { None,
    Short,
    Medium,
    Long,
    Full };
std::string cx_stringWithDateStyle(CXDate date, Style dateStyle, Style timeStyle);

// The moment cut to a pattern: formatted with it and read back with it. Fields the pattern lacks
// take the formatter's defaults.
std::optional<CXDate> cx_dateWithFormatter(CXDate date, const std::string& format);
std::optional<CXDate> cx_dateWithYMD(CXDate date);

// A text read with a pattern in the local time zone; nothing when it does not match.
std::optional<CXDate> cx_date(const std::string& text, const std::string& format);

}
