#pragma once

#include "platform/core/Calendar.h"
#include "platform/core/TimeZone.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Formats and reads moments with date patterns (a subset of the Unicode LDML patterns), in a time
// zone, with the Gregorian calendar and Chinese names.
//
// Fields: y yy yyyy (year; yy two digits), Y (year of the week), q Q (quarter), M MM (month),
// MMM ("5月"), MMMM ("五月"), w ww (week of year), d dd, D (day of year), E EEE ("周一"),
// EEEE ("星期一"), a ("上午"/"下午"), H HH (0-23), h hh (1-12), k (1-24), K (0-11), m mm, s ss,
// S SS SSS (fraction of a second), Z ("+0800"), ZZZZ ("GMT+08:00"), ZZZZZ / XXX ("+08:00", "Z"),
// X XX ("+08", "+0800", "Z").
// Literals: any character that is not an ASCII letter (Chinese text included), and text in single
// quotes ('T', '' for a quote itself). An unknown ASCII letter formats as nothing and never parses.
//
// Reading is strict: the whole text must match, numbers may have fewer digits than the pattern
// unless two numeric fields touch ("yyyyMMdd" reads exactly 4, 2 and 2 digits), and out-of-range
// fields (month 13, 31 February, hour 24) give nothing. Fields the pattern lacks default to
// 2000-01-01 00:00:00. A zone field in the text overrides the formatter's zone.
class DateFormatter {
public:
    explicit DateFormatter(std::string pattern = "", TimeZone zone = TimeZone::local());

    void setDateFormat(std::string pattern);
    const std::string& dateFormat() const { return m_pattern; }
    void setTimeZone(TimeZone zone);
    const TimeZone& timeZone() const { return m_calendar.timeZone(); }
    // The calendar's week rules apply to w and Y (default: Sunday first, 1 day in the first week).
    void setCalendar(const Calendar& calendar);

    std::string stringFromDate(double moment) const;
    std::optional<double> dateFromString(std::string_view text) const;

    struct Token {
        char letter = 0; // 0 for a literal
        int count = 0;
        std::string literal;
    };

private:
    std::string m_pattern;
    std::vector<Token> m_tokens;
    Calendar m_calendar;
};

// An ISO 8601 date and time ("2015-01-11T15:10:11.000+01:00", "...Z", "2015-01-11 15:10:11"), as
// seconds since the Unix epoch; white space around it is ignored. A time without a zone is read
// as UTC. Nothing for any other text, or a date that does not exist (31 February).
std::optional<double> parseIsoTime(std::string_view text);

}
