/*
 * Reads, shifts, compares and rewrites date texts. Nearly everything passes through dateFromString
 * and stringFromDate, which make a formatter per call and so share no state; the moment between
 * them is a plain number of seconds. getDataTime first trims a server text and lets getFormat
 * derive the pattern from its punctuation, and getWeekRangeDate_Year leans on
 * getWeek_AccordingToYear for its week count.
 */
#include "firna/common/DataTimeTool.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

namespace {

const char* const kDash = "\xE2\x80\x94"; // U+2014

double now() { return core::Clock::shared().now(); }

int currentField(const char* pattern)
{
    // The calendar field is written as text with a one-letter pattern and read back as a number,
    // with 0 as the fallback.
    return static_cast<int>(core::integerOf(core::Json(core::DateFormatter(pattern).stringFromDate(now())), 0));
}

}

std::optional<double> DataTimeTool::dateFromString(std::string_view text, std::string_view dateFormat)
{
    return core::DateFormatter(std::string(dateFormat)).dateFromString(text);
}

std::string DataTimeTool::stringFromDate(double date, std::string_view dateFormat)
{
    return core::DateFormatter(std::string(dateFormat)).stringFromDate(date);
}

std::string DataTimeTool::dateByAddingTimeInterval(double seconds, std::string_view dataTime, std::string_view dateFormat)
{
    auto date = dateFromString(dataTime, dateFormat);
    // The result keeps only what the pattern holds: "2024-01-01" plus 3600 with "yyyy-MM-dd" is
    // still "2024-01-01". Negative seconds move back.
    return date ? stringFromDate(*date + seconds, dateFormat) : "";
}

core::DateComponents DataTimeTool::getDateComponents(double date)
{
    return core::Calendar().components(date);
}

core::DateComponents DataTimeTool::getCurrentDateComponents() { return getDateComponents(now()); }
int DataTimeTool::getCurrentYear() { return currentField("y"); }
int DataTimeTool::getCurrentQuarter() { return currentField("q"); }
int DataTimeTool::getCurrentMonth() { return currentField("M"); }
int DataTimeTool::getCurrentWeek() { return currentField("w"); }
int DataTimeTool::getCurrentDay() { return currentField("d"); }

std::string DataTimeTool::gs_getCurrentTimeStringToMilliSecond()
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", now() * 1000);
    return buf;
}

int DataTimeTool::getWeek_AccordingToYear(int64_t year)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld-12-31", static_cast<long long>(year));
    auto date = dateFromString(text, "yyyy-MM-dd");
    if (!date)
        return 52;
    int week = core::Calendar().components(*date).weekOfYear;
    // 31 December 2024 shares its week with 1 January 2025 and is numbered 1, which would be
    // useless as a count of weeks, hence 52.
    return week == 1 ? 52 : week;
}

std::string DataTimeTool::getWeekRangeDate_Year(int64_t year, int64_t week)
{
    char text[48];
    // A day in June has a week number free of year-end overlap. Noon leaves room for clock
    // changes: whole days are added as 86400 s, and an hour more or less still falls on the same
    // date.
    std::snprintf(text, sizeof text, "%lld-06-01 12:00:00", static_cast<long long>(year));
    auto anchor = dateFromString(text, "yyyy-MM-dd HH:mm:ss");
    if (!anchor)
        return "";
    core::Calendar calendar;
    calendar.setFirstWeekday(2);
    auto c = calendar.components(*anchor);
    int64_t w = c.weekOfYear;
    int d = c.weekday;
    double monday, sunday;
    // Weekdays run from 1 for Sunday to 7 for Saturday, so with Monday first a Sunday closes its
    // week. 1 June 2024 is a Saturday, 7: Monday is 5 days back, 27 May, and Sunday 1 day on, 2
    // June.
    if (d == 1) {
        monday = *anchor - 6 * 86400.0;
        sunday = *anchor;
    } else {
        monday = *anchor + (2 - d) * 86400.0;
        sunday = *anchor + (8 - d) * 86400.0;
    }
    int64_t k = getWeek_AccordingToYear(year) == 53 ? 1 : 0;
    // Moves the anchor's week by whole weeks, one fewer when the year counts 53. In 2024 the
    // anchor is in week 22, so week 24 shifts by two weeks to 10 to 16 June. The week number is
    // not checked against the year.
    double shift = (static_cast<double>(week) - static_cast<double>(w) - static_cast<double>(k)) * 604800.0;
    std::string result = "第" + std::to_string(week) + "周(" + stringFromDate(monday + shift, "yyyy年M月d号") + "-"
        + stringFromDate(sunday + shift, "yyyy年M月d号") + ")";
    return result;
}

std::string DataTimeTool::worldTimeConverWithFormat(std::string_view format, std::string_view timeString)
{
    // Reading uses GMT and writing the phone's zone, so the date may change:
    // "2024-05-01T16:00:00.000+0000" falls on 2 May at eight hours ahead.
    auto date = core::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZ", core::TimeZone::gmt()).dateFromString(timeString);
    return date ? stringFromDate(*date, format) : "";
}

int64_t DataTimeTool::getTimeIntervalWithStart(std::string_view start, std::string_view end)
{
    auto s = dateFromString(start, "yyyy-MM-dd HH:mm:ss");
    auto e = dateFromString(end, "yyyy-MM-dd HH:mm:ss");
    if (!s || !e || !core::isSupportedMoment(*s) || !core::isSupportedMoment(*e))
        return 0;
    // Negative when the end comes first: 10:00:00 to 09:59:30 on one day gives -30.
    return static_cast<int64_t>(std::trunc(*e - *s));
}

bool DataTimeTool::dateIsDescWithStart(std::string_view start, std::string_view end, std::optional<std::string_view> format)
{
    std::string_view pattern = format && !format->empty() ? *format : std::string_view("yyyy-MM-dd");
    auto s = dateFromString(start, pattern);
    auto e = dateFromString(end, pattern);
    if (!s || !e)
        return true;
    return !(*s > *e);
}

std::string DataTimeTool::getDataTime(std::optional<std::string_view> dataTime, std::string_view dateFormat,
    std::optional<std::string_view> oldDateFormat)
{
    if (!dataTime || *dataTime == kDash)
        return kDash;
    // Must be caught before parsing, since getFormat would take a lone "0" for a year.
    if (*dataTime == "0")
        return "0";
    std::string text(*dataTime);
    // The offset goes first because its colon would upset getFormat's count.
    // "2024-05-01T08:30:00.123+08:00" ends as "2024-05-01 08:30:00"; the clock time is kept, not
    // converted.
    if (auto plus = text.find('+'); plus != std::string::npos)
        text.resize(plus);
    if (auto dot = text.find('.'); dot != std::string::npos)
        text.resize(dot);
    for (auto& c : text)
        if (c == 'T')
            c = ' ';
    // A given oldDateFormat has to describe the trimmed text, with a space where "T" stood.
    std::string pattern = oldDateFormat ? std::string(*oldDateFormat) : getFormat(text);
    auto date = dateFromString(text, pattern);
    return date ? stringFromDate(*date, dateFormat) : "";
}

std::string DataTimeTool::getDataTime(std::optional<std::string_view> dataTime, std::string_view dateFormat)
{
    return getDataTime(dataTime, dateFormat, std::nullopt);
}

std::string DataTimeTool::getFormat(std::string_view dateString)
{
    std::string pattern;
    switch (getNumberOfCharactersInString(dateString, '-')) {
    case 0:
        pattern = "yyyy";
        break;
    case 1:
        pattern = "yyyy-MM";
        break;
    case 2:
        pattern = "yyyy-MM-dd";
        break;
    default:
        break;
    }
    switch (getNumberOfCharactersInString(dateString, ':')) {
    case 2:
        pattern += " HH:mm:ss";
        break;
    case 1:
        pattern += " HH:mm";
        break;
    case 0:
        // Without a colon, only a space tells that an hour follows: "2024-05-01 08" gives
        // "yyyy-MM-dd HH".
        if (dateString.find(' ') != std::string_view::npos)
            pattern += " HH";
        break;
    default:
        break;
    }
    return pattern;
}

int DataTimeTool::getNumberOfCharactersInString(std::string_view text, char c)
{
    int count = 0;
    for (char x : text)
        count += x == c;
    return count;
}

std::string DataTimeTool::interceptTimeStampFromStr(std::optional<std::string_view> text, std::string_view dateFormat)
{
    if (!text || text->empty())
        return kDash;
    double milliseconds = 0;
    if (auto open = text->find('('); open != std::string_view::npos) {
        auto rest = text->substr(open + 1);
        auto close = rest.find(')');
        // Without ")" close is npos and substr takes the rest. "/Date(1700000000000)/" yields
        // 1700000000000, divided by 1000 below because moments are in seconds.
        milliseconds = core::decimalOf(core::Json(std::string(rest.substr(0, close))), 0);
    }
    return stringFromDate(milliseconds / 1000.0, dateFormat);
}

int DataTimeTool::getDaysInMonthWithDate(double date)
{
    return core::Calendar().daysInMonth(date);
}
