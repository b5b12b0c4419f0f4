#include "CXCategory.h"

#include "core/Clock.h"

#include <cmath>
#include <cstdio>
#include <cstdint>

namespace CXCategory {

// --- calendar arithmetic (interim: fixed UTC+8 until the shared calendar is in place) ---------
namespace {

constexpr int64_t kZoneOffset = 8 * 3600;

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int daysInMonth(int year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month == 2)
        return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    return days[month - 1];
}

Components split(CXDate date)
{
    auto local = static_cast<int64_t>(std::floor(date)) + kZoneOffset;
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t secs = local - days * 86400;
    Components c;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    int64_t wd = (days + 4) % 7; // 1970-01-01 was a Thursday
    if (wd < 0)
        wd += 7;
    c.weekday = static_cast<int>(wd) + 1;
    c.weekdayOrdinal = (c.day - 1) / 7 + 1;
    int firstWeekday = static_cast<int>(((days - (c.day - 1) + 4) % 7 + 7) % 7); // 0 Sunday
    c.weekOfMonth = (c.day - 1 + firstWeekday) / 7 + 1;
    return c;
}

CXDate join(int y, int mo, int d, int h, int mi, int s)
{
    return static_cast<CXDate>(daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - kZoneOffset);
}

std::string format(CXDate date, const std::string& pattern)
{
    Components c = split(date);
    std::string out;
    char buf[16];
    for (size_t i = 0; i < pattern.size();) {
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == pattern[i])
            ++run;
        char ch = pattern[i];
        int value = -1;
        switch (ch) {
        case 'y': value = c.year; break;
        case 'M': value = c.month; break;
        case 'd': value = c.day; break;
        case 'H': value = c.hour; break;
        case 'm': value = c.minute; break;
        case 's': value = c.second; break;
        default: break;
        }
        if (value >= 0) {
            std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(run), value);
            out += buf;
        } else {
            out.append(run, ch);
        }
        i += run;
    }
    return out;
}

std::optional<CXDate> parse(const std::string& text, const std::string& pattern)
{
    int y = 2000, mo = 1, d = 1, h = 0, mi = 0, s = 0;
    size_t t = 0;
    for (size_t i = 0; i < pattern.size();) {
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == pattern[i])
            ++run;
        char ch = pattern[i];
        int* field = nullptr;
        switch (ch) {
        case 'y': field = &y; break;
        case 'M': field = &mo; break;
        case 'd': field = &d; break;
        case 'H': field = &h; break;
        case 'm': field = &mi; break;
        case 's': field = &s; break;
        default: break;
        }
        if (field) {
            size_t maxDigits = ch == 'y' ? 6 : 2;
            size_t start = t;
            int value = 0;
            while (t < text.size() && t - start < maxDigits && text[t] >= '0' && text[t] <= '9')
                value = value * 10 + (text[t++] - '0');
            if (t == start)
                return std::nullopt;
            *field = value;
        } else {
            for (size_t k = 0; k < run; ++k, ++t)
                if (t >= text.size() || text[t] != ch)
                    return std::nullopt;
        }
        i += run;
    }
    if (t != text.size())
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return join(y, mo, d, h, mi, s);
}

}

// --- the category ------------------------------------------------------------------------------

Components Calendar::components(CXDate date) const
{
    return split(date);
}

const Calendar& currentCalendar()
{
    static const Calendar calendar;
    return calendar;
}

int cx_year(CXDate date) { return currentCalendar().components(date).year; }
int cx_month(CXDate date) { return currentCalendar().components(date).month; }
int cx_day(CXDate date) { return currentCalendar().components(date).day; }
int cx_hour(CXDate date) { return currentCalendar().components(date).hour; }
int cx_minute(CXDate date) { return currentCalendar().components(date).minute; }
int cx_seconds(CXDate date) { return currentCalendar().components(date).second; }
int cx_week(CXDate date) { return currentCalendar().components(date).weekOfMonth; }
int cx_weekday(CXDate date) { return currentCalendar().components(date).weekday; }
int cx_nthWeekday(CXDate date) { return currentCalendar().components(date).weekdayOrdinal; }

int cx_nearestHour(CXDate)
{
    return cx_hour(core::Clock::shared().now() + 30 * 60);
}

std::string cx_stringWithFormat(CXDate date, const std::string& pattern)
{
    return format(date, pattern);
}

std::string cx_stringWithDateStyle(CXDate date, Style dateStyle, Style timeStyle)
{
    std::string datePart, timePart;
    switch (dateStyle) {
    case Style::None: break;
    case Style::Short: datePart = format(date, "yyyy/M/d"); break;
    default: datePart = format(date, "yyyy年M月d日"); break;
    }
    switch (timeStyle) {
    case Style::None: break;
    case Style::Short: timePart = format(date, "HH:mm"); break;
    default: timePart = format(date, "HH:mm:ss"); break;
    }
    if (datePart.empty() || timePart.empty())
        return datePart + timePart;
    return datePart + " " + timePart;
}

std::optional<CXDate> cx_dateWithFormatter(CXDate date, const std::string& pattern)
{
    return parse(format(date, pattern), pattern);
}

std::optional<CXDate> cx_dateWithYMD(CXDate date)
{
    return cx_dateWithFormatter(date, "yyyy-MM-dd");
}

std::optional<CXDate> cx_date(const std::string& text, const std::string& pattern)
{
    return parse(text, pattern);
}

}
