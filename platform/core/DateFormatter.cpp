/*
 * Formats and parses dates by a pattern of repeated letters and quoted text. The pattern is split
 * into tokens once, when it is set. Formatting walks the tokens to write a moment's fields;
 * parsing walks the same tokens to read text into components, which a calendar then turns into a
 * moment, in the zone found in the text if there is one. Month and weekday names are Chinese. The
 * ISO parser at the end stands apart and uses neither patterns nor the calendar.
 */
#include "platform/core/DateFormatter.h"

#include "platform/core/Clock.h"
#include "platform/core/Strings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace core {

namespace {

    using Token = DateFormatter::Token;

    // The weekday tables start with Sunday, so they are indexed by the calendar's weekday (1...7)
    // minus one.
    const char* const kWeekdayShort[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    const char* const kWeekdayLong[] = { "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
    const char* const kWeekdayNarrow[] = { "日", "一", "二", "三", "四", "五", "六" };
    const char* const kMonthLong[] = { "一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月" };

    bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // A run of one letter becomes a field whose count is the length of the run; everything else
    // becomes literal text with letter 0. So yyyy-M gives y with count 4, the literal "-" and M
    // with count 1.
    std::vector<Token> tokenize(const std::string& pattern)
    {
        std::vector<Token> tokens;
        // Neighbouring literals are joined into one token. Empty text, as from a lone quote at the
        // end of the pattern, adds none.
        auto addLiteral = [&](const std::string& text) {
            if (text.empty())
                return;
            if (!tokens.empty() && tokens.back().letter == 0)
                tokens.back().literal += text;
            else
                tokens.push_back(Token { 0, 0, text });
        };
        for (size_t i = 0; i < pattern.size();) {
            char c = pattern[i];
            if (c == '\'') {
                // Outside quoted text, two quotes in a row stand for one quote character.
                if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    addLiteral("'");
                    i += 2;
                    continue;
                }
                std::string text;
                size_t j = i + 1;
                for (; j < pattern.size(); ++j) {
                    if (pattern[j] == '\'') {
                        if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                            text += '\'';
                            ++j;
                            continue;
                        }
                        break;
                    }
                    text += pattern[j];
                }
                addLiteral(text);
                // Steps over the closing quote. If there is none, the rest of the pattern was
                // literal and this ends the loop.
                i = j + 1;
            } else if (isAsciiLetter(c)) {
                size_t j = i;
                while (j < pattern.size() && pattern[j] == c)
                    ++j;
                tokens.push_back(Token { c, static_cast<int>(j - i), {} });
                i = j;
            } else {
                // A multi-byte UTF-8 character arrives here byte by byte and is whole again once
                // addLiteral has joined the pieces.
                addLiteral(std::string(1, c));
                ++i;
            }
        }
        return tokens;
    }

    // Tells which fields are read as plain digits. Parsing also asks this about the token that
    // follows, to decide whether a number needs a fixed width. Months of three or more letters do
    // not count, since they carry a character or a name.
    bool isNumericToken(const Token& t)
    {
        switch (t.letter) {
        case 'y':
        case 'Y':
        case 'q':
        case 'Q':
        case 'w':
        case 'd':
        case 'D':
        case 'H':
        case 'h':
        case 'k':
        case 'K':
        case 'm':
        case 's':
        case 'S':
            return true;
        case 'M':
        case 'L':
            return t.count <= 2;
        default:
            return false;
        }
    }

    // The width is a minimum: longer values stay whole, and a minus sign takes up one place, so -5
    // at width 4 is "-005".
    std::string padded(int64_t value, int width)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
        return buf;
    }

    // Seconds beyond a whole minute are dropped. 19800 with a colon gives "+05:30"; 28800 gives
    // just "+08" when minutesAlways is false.
    std::string offsetText(int seconds, bool colon, bool minutesAlways, bool zForZero)
    {
        if (zForZero && seconds == 0)
            return "Z";
        int a = seconds < 0 ? -seconds : seconds;
        std::string out(1, seconds < 0 ? '-' : '+');
        out += padded(a / 3600, 2);
        int minutes = (a % 3600) / 60;
        if (minutesAlways || minutes) {
            if (colon)
                out += ':';
            out += padded(minutes, 2);
        }
        return out;
    }

    // A cursor over the text being parsed. On failure take, number and oneOf leave pos where it
    // was; offset may already have passed the sign, so its failure has to end the parse.
    struct Reader {
        std::string_view text;
        size_t pos = 0;

        bool take(std::string_view s)
        {
            if (text.substr(pos, s.size()) == s) {
                pos += s.size();
                return true;
            }
            return false;
        }
        // With exactDigits above 0 it takes that many digits or fails, and leaves further digits
        // unread: 4 on "20240305" reads 2024 and stops before "0305". Otherwise it takes one to
        // maxDigits digits.
        std::optional<int64_t> number(int exactDigits, int maxDigits)
        {
            size_t start = pos;
            size_t limit = static_cast<size_t>(exactDigits > 0 ? exactDigits : maxDigits);
            while (pos < text.size() && pos - start < limit && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            size_t n = pos - start;
            if (n == 0 || (exactDigits > 0 && n != static_cast<size_t>(exactDigits))) {
                pos = start;
                return std::nullopt;
            }
            return std::strtoll(std::string(text.substr(start, n)).c_str(), nullptr, 10);
        }
        template <size_t N>
        std::optional<int> oneOf(const char* const (&names)[N])
        {
            // Longest match first, so "十一月" is not read as "十".
            int best = -1;
            size_t bestLength = 0;
            for (size_t i = 0; i < N; ++i) {
                std::string_view name(names[i]);
                if (name.size() > bestLength && text.substr(pos, name.size()) == name)
                    best = static_cast<int>(i), bestLength = name.size();
            }
            if (best < 0)
                return std::nullopt;
            pos += bestLength;
            return best;
        }
        // Accepts Z, or GMT or UTC alone, or a signed offset with or without that prefix: +8, +08,
        // +0800 and +08:00 all give 28800 seconds.
        std::optional<int> offset()
        {
            if (take("Z"))
                return 0;
            bool gmtPrefix = take("GMT") || take("UTC");
            if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
                return gmtPrefix ? std::optional<int>(0) : std::nullopt;
            int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            size_t start = pos;
            auto hours = number(0, 2);
            if (!hours)
                return std::nullopt;
            int64_t minutes = 0;
            // Minutes are looked for only after a two-digit hour, so "+8:30" stops after the 8 and
            // leaves ":30" to the next token.
            if (pos - start == 2) {
                // Kept so that a colon without two digits after it can be handed back; it may
                // belong to the pattern's next literal.
                size_t before = pos;
                bool colon = take(":");
                if (auto m = number(2, 2))
                    minutes = *m;
                else if (colon)
                    pos = before;
            }
            if (*hours > 18 || minutes > 59)
                return std::nullopt;
            return sign * static_cast<int>(*hours * 3600 + minutes * 60);
        }
    };

}

DateFormatter::DateFormatter(std::string pattern, TimeZone zone)
    : m_calendar(zone)
{
    setDateFormat(std::move(pattern));
}

void DateFormatter::setDateFormat(std::string pattern)
{
    m_pattern = std::move(pattern);
    m_tokens = tokenize(m_pattern);
}

void DateFormatter::setTimeZone(TimeZone zone)
{
    m_calendar.setTimeZone(zone);
}

// Takes over the week rules but keeps the formatter's own zone, so setCalendar and setTimeZone can
// be called in either order.
void DateFormatter::setCalendar(const Calendar& calendar)
{
    TimeZone zone = m_calendar.timeZone();
    m_calendar = calendar;
    m_calendar.setTimeZone(zone);
}

std::string DateFormatter::stringFromDate(double moment) const
{
    if (!isSupportedMoment(moment))
        return "";
    DateComponents c = m_calendar.components(moment);
    // The offset in force at the formatted moment, not the present one, so zone fields follow
    // clock changes.
    int offset = m_calendar.timeZone().secondsFromGmt(moment);
    std::string out;
    for (const auto& t : m_tokens) {
        int n = t.count;
        switch (t.letter) {
        case 0:
            out += t.literal;
            break;
        case 'y':
            // Two letters give the last two digits, and adding 100 keeps them from going negative:
            // year -1 gives "99". Other counts write the whole year, padded to n.
            out += n == 2 ? padded(((c.year % 100) + 100) % 100, 2) : padded(c.year, n);
            break;
        case 'Y':
            // The year that the week belongs to, which can differ from y around New Year: with
            // Monday first and a minimum of 4 days, 1 January 2021 gives 2020.
            out += n == 2 ? padded(((c.yearForWeekOfYear % 100) + 100) % 100, 2) : padded(c.yearForWeekOfYear, n);
            break;
        case 'q':
        case 'Q':
            out += n >= 3 ? "第" + std::to_string(c.quarter) + "季度" : padded(c.quarter, n);
            break;
        case 'M':
        case 'L':
            if (n <= 2)
                out += padded(c.month, n);
            else if (n == 3)
                out += std::to_string(c.month) + "月";
            else
                out += kMonthLong[c.month - 1];
            break;
        case 'w':
            out += padded(c.weekOfYear, n);
            break;
        case 'd':
            out += padded(c.day, n);
            break;
        case 'D':
            out += padded(c.dayOfYear, n);
            break;
        case 'E':
            out += n <= 3 ? kWeekdayShort[c.weekday - 1] : (n == 4 ? kWeekdayLong[c.weekday - 1] : kWeekdayNarrow[c.weekday - 1]);
            break;
        case 'a':
            out += c.hour < 12 ? "上午" : "下午";
            break;
        case 'H':
            out += padded(c.hour, n);
            break;
        case 'k':
            out += padded(c.hour == 0 ? 24 : c.hour, n);
            break;
        case 'h':
            // Runs 1...12, so hours 0 and 12 both show 12 and 13 shows 1. K runs 0...11 instead.
            out += padded(c.hour % 12 == 0 ? 12 : c.hour % 12, n);
            break;
        case 'K':
            out += padded(c.hour % 12, n);
            break;
        case 'm':
            out += padded(c.minute, n);
            break;
        case 's':
            out += padded(c.second, n);
            break;
        case 'S': {
            // Truncated, not rounded: 0.9996 s with SSS is "999".
            double scaled = std::floor(c.fraction * std::pow(10.0, n) + 1e-6);
            // The small addend above makes up for binary rounding: 0.29 * 100 comes out just below
            // 29. It can also lift a value such as 0.9999999999 to the next whole second, so the
            // result is held at n nines.
            if (scaled >= std::pow(10.0, n))
                scaled = std::pow(10.0, n) - 1;
            out += padded(static_cast<int64_t>(scaled), n);
            break;
        }
        case 'Z':
            // Up to three letters give "+0800", four "GMT+08:00", and five or more "+08:00" with
            // "Z" for zero.
            out += n <= 3 ? offsetText(offset, false, true, false)
                          : (n == 4 ? "GMT" + offsetText(offset, true, true, false) : offsetText(offset, true, true, true));
            break;
        case 'X':
        case 'x': {
            bool z = t.letter == 'X';
            // One letter leaves out zero minutes ("+08"), two give "+0800", three or more
            // "+08:00". Only the capital X writes "Z" for zero.
            out += n == 1 ? offsetText(offset, false, false, z) : offsetText(offset, n >= 3, true, z);
            break;
        }
        default:
            break; // unsupported field
        }
    }
    return out;
}

// The text has to match token by token and be used up completely. Fields absent from the pattern
// keep their defaults, so "08:30" under HH:mm means 1 January 2000, 08:30:00 in the formatter's
// zone.
std::optional<double> DateFormatter::dateFromString(std::string_view text) const
{
    Reader r { text };
    DateComponents c;
    c.year = 2000;
    // These three are applied after the loop, because the day half or the zone may stand before or
    // after the hour.
    std::optional<int> pm;
    std::optional<int> hour12;
    std::optional<int> zoneOffset;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        if (t.letter == 0) {
            if (!r.take(t.literal))
                return std::nullopt;
            continue;
        }
        // A number right before another has no separator to stop at, so it takes exactly its count
        // of digits: yyyyMMdd splits "20240305" into 2024, 03 and 05. Elsewhere the count is not
        // enforced, and a single d reads 5 as well as 15.
        bool adjacent = i + 1 < m_tokens.size() && isNumericToken(m_tokens[i + 1]);
        if (isNumericToken(t)) {
            int exact = adjacent ? t.count : 0;
            // A lone y stands for a full year, so before another number it takes four digits
            // instead of one.
            if (adjacent && (t.letter == 'y' || t.letter == 'Y') && t.count == 1)
                exact = 4;
            size_t before = r.pos;
            auto v = r.number(exact, t.letter == 'S' ? 9 : 10);
            // The bound keeps the casts to int below in range. Years are stored in 64 bits and
            // fractions are read again from the text, so both are exempt. Real limits, such as
            // month 13, are left to dateFromComponents.
            if (!v || (*v > 99999 && t.letter != 'y' && t.letter != 'Y' && t.letter != 'S'))
                return std::nullopt;
            switch (t.letter) {
            case 'y': {
                // Counts the digits of the value, not of the text: with yy, "05" is a short year,
                // while "2024" is taken as it stands.
                size_t digits = std::to_string(*v).size();
                if (t.count == 2 && digits <= 2) {
                    int64_t now = m_calendar.components(Clock::shared().now()).year;
                    // Places a short year in the current century, or in the one before if that is
                    // more than 20 years ahead: in 2024, 44 means 2044 but 45 means 1945.
                    int64_t year = now - now % 100 + *v;
                    if (year > now + 20)
                        year -= 100;
                    c.year = year;
                } else {
                    c.year = *v;
                }
                break;
            }
            case 'M':
            case 'L':
                c.month = static_cast<int>(*v);
                break;
            case 'd':
                c.day = static_cast<int>(*v);
                break;
            case 'H':
                c.hour = static_cast<int>(*v);
                break;
            case 'k':
                if (*v < 1 || *v > 24)
                    return std::nullopt;
                // Hour 24 is midnight at the start of the day, so it becomes 0.
                c.hour = static_cast<int>(*v % 24);
                break;
            case 'h':
                if (*v < 1 || *v > 12)
                    return std::nullopt;
                // Turns 12 into 0, so that adding 12 for the afternoon makes 12 PM hour 12 and 12
                // AM hour 0.
                hour12 = static_cast<int>(*v % 12);
                break;
            case 'K':
                if (*v > 11)
                    return std::nullopt;
                hour12 = static_cast<int>(*v);
                break;
            case 'm':
                c.minute = static_cast<int>(*v);
                break;
            case 's':
                c.second = static_cast<int>(*v);
                break;
            case 'S':
                // Leading zeros matter in a fraction: read the digits themselves.
                c.fraction = std::strtod(("0." + std::string(text.substr(before, r.pos - before))).c_str(), nullptr);
                break;
            default:
                break; // week, quarter, day of year: read but not used to build the date
            }
            continue;
        }
        switch (t.letter) {
        case 'M':
        case 'L': {
            // Mirrors the output: three letters are a number followed by 月, four or more a month
            // name.
            if (t.count == 3) {
                auto v = r.number(0, 2);
                if (!v || !r.take("月"))
                    return std::nullopt;
                c.month = static_cast<int>(*v);
            } else {
                auto v = r.oneOf(kMonthLong);
                if (!v)
                    return std::nullopt;
                c.month = *v + 1;
            }
            break;
        }
        case 'E': {
            // The name must be a known one but does not influence the date.
            auto v = t.count <= 3 ? r.oneOf(kWeekdayShort) : (t.count == 4 ? r.oneOf(kWeekdayLong) : r.oneOf(kWeekdayNarrow));
            if (!v)
                return std::nullopt;
            break;
        }
        case 'a':
            if (r.take("上午") || r.take("AM") || r.take("am"))
                pm = 0;
            else if (r.take("下午") || r.take("PM") || r.take("pm"))
                pm = 1;
            else
                return std::nullopt;
            break;
        case 'Z':
        case 'X':
        case 'x': {
            auto v = r.offset();
            if (!v)
                return std::nullopt;
            zoneOffset = *v;
            break;
        }
        // A letter without support writes nothing when formatting, but makes parsing fail.
        default:
            return std::nullopt;
        }
    }
    if (r.pos != text.size())
        return std::nullopt;
    // A 12-hour field wins over H or k and counts as morning when no day half was read. A 24-hour
    // value gets 12 added only if it is below 12 and marked as afternoon: 3 becomes 15, and 15
    // stays.
    if (hour12)
        c.hour = *hour12 + (pm.value_or(0) ? 12 : 0);
    else if (pm && *pm && c.hour < 12)
        c.hour += 12;
    // Works on a copy, so a zone read from the text counts for this call only.
    Calendar calendar = m_calendar;
    if (zoneOffset)
        calendar.setTimeZone(TimeZone::fixed(*zoneOffset));
    return calendar.dateFromComponents(c);
}

namespace {

    // The length check comes first, so the loop cannot index past the end. The value is meaningful
    // only when the result is true.
    bool isoDigits(std::string_view text, size_t at, size_t count, int& value)
    {
        if (at + count > text.size())
            return false;
        value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    }

}

// Reads a date and time with an optional fraction and zone; without a zone the time counts as UTC.
// For example, 1970-01-01T08:00:00+08:00 gives 28800 - 28800 = 0.
std::optional<double> parseIsoTime(std::string_view raw)
{
    const std::string text = trim(raw);
    int year, month, day, hour, minute, second;
    // The size test has to stand before the direct indexing: 19 characters cover everything up to
    // the seconds.
    if (!isoDigits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !isoDigits(text, 5, 2, month) || text[7] != '-'
        || !isoDigits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't' && text[10] != ' ') || !isoDigits(text, 11, 2, hour)
        || text[13] != ':' || !isoDigits(text, 14, 2, minute) || text[16] != ':' || !isoDigits(text, 17, 2, second))
        return std::nullopt;
    // Only a rough test of the day, since 31 passes for every month; the comparison after timegm
    // settles it.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    size_t at = 19;
    double fraction = 0;
    if (at < text.size() && text[at] == '.') {
        size_t start = ++at;
        // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01. A point
        // without digits is refused.
        double scale = 0.1;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start)
            return std::nullopt;
    }
    int offset = 0;
    if (at < text.size()) {
        char zone = text[at];
        if ((zone == 'Z' || zone == 'z') && at + 1 == text.size()) {
            offset = 0;
        } else if (zone == '+' || zone == '-') {
            int zh, zm = 0;
            if (!isoDigits(text, at + 1, 2, zh))
                return std::nullopt;
            // The colon and the minutes are both optional, so +08, +0800 and +08:00 mean the same.
            // Nothing may follow the minutes.
            size_t next = at + 3;
            if (next < text.size() && text[next] == ':')
                ++next;
            if (next < text.size()) {
                if (!isoDigits(text, next, 2, zm) || next + 2 != text.size())
                    return std::nullopt;
            }
            if (zh > 23 || zm > 59)
                return std::nullopt;
            // Positive east of Greenwich, hence subtracted at the end: -05:30 gives (5 * 60 + 30)
            // * 60 * -1 = -19800.
            offset = (zh * 60 + zm) * 60 * (zone == '-' ? -1 : 1);
        } else {
            return std::nullopt;
        }
    }
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, whatever the machine's zone, and normalises them in place:
    // 31 April becomes 1 May, so a changed day exposes a date that does not exist.
    time_t seconds = timegm(&tm);
    if (tm.tm_mday != day) // 31 February and the like
        return std::nullopt;
    return static_cast<double>(seconds) - offset + fraction;
}

}
