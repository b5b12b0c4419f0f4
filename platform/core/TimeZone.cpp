/*
 * Turns moments into offsets from GMT and wall-clock times back into moments. A zone is either the
 * process's own, whose offset is asked of the C library for each moment, or a constant number of
 * seconds. Names are read into zones by way of parseOffset, and name() writes a form that named()
 * reads back. The C library's zone data is shared by the process, so localOffset holds one mutex
 * around its use.
 */
#include "platform/core/TimeZone.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace core {

namespace {
    std::mutex g_tzMutex;

    int localOffset(double moment)
    {
        // Written as a negated range so that NaN, which fails both comparisons, also gets 0 and
        // does not reach the cast to time_t.
        if (!(moment >= -1e14 && moment <= 1e14))
            return 0; // beyond what the zone rules (and time_t) describe
        // floor, not truncation: -0.5 belongs to second -1, not to second 0.
        std::time_t t = static_cast<std::time_t>(std::floor(moment));
        std::tm tm {};
        {
            std::lock_guard lock(g_tzMutex);
            ::tzset(); // follow changes of TZ
            if (!::localtime_r(&t, &tm))
                return 0;
        }
        return static_cast<int>(tm.tm_gmtoff);
    }

    bool parseOffset(std::string_view s, int& seconds)
    {
        // [+-]H, [+-]HH, [+-]HHMM, [+-]HH:MM
        if (s.empty() || (s[0] != '+' && s[0] != '-'))
            return false;
        int sign = s[0] == '-' ? -1 : 1;
        s.remove_prefix(1);
        std::string digits;
        for (char c : s) {
            if (c == ':')
                continue;
            if (c < '0' || c > '9')
                return false;
            digits += c;
        }
        // The digit count decides the reading: "+8" gives 28800, "-05:30" becomes "0530" and gives
        // -19800. Three digits are refused as ambiguous. With at most two digits per stoi call, it
        // cannot overflow or throw.
        int h = 0, m = 0;
        if (digits.size() == 1 || digits.size() == 2)
            h = std::stoi(digits);
        else if (digits.size() == 4)
            h = std::stoi(digits.substr(0, 2)), m = std::stoi(digits.substr(2));
        else
            return false;
        if (h > 18 || m > 59)
            return false;
        seconds = sign * (h * 3600 + m * 60);
        return true;
    }
}

TimeZone TimeZone::local() { return TimeZone(true, 0); }
TimeZone TimeZone::gmt() { return TimeZone(false, 0); }
TimeZone TimeZone::fixed(int secondsFromGmt) { return TimeZone(false, secondsFromGmt); }

std::optional<TimeZone> TimeZone::named(std::string_view name)
{
    if (name == "local")
        return local();
    if (name == "GMT" || name == "UTC")
        return gmt();
    if (name == "Asia/Shanghai" || name == "Asia/Chongqing" || name == "PRC")
        return fixed(8 * 3600);
    for (std::string_view prefix : { "GMT", "UTC" }) {
        if (name.substr(0, prefix.size()) == prefix) {
            int seconds = 0;
            if (parseOffset(name.substr(prefix.size()), seconds))
                return fixed(seconds);
        }
    }
    return std::nullopt;
}

int TimeZone::secondsFromGmt(double moment) const
{
    return m_local ? localOffset(moment) : m_offset;
}

double TimeZone::momentFromLocalSeconds(double localSeconds) const
{
    if (!m_local)
        return localSeconds - m_offset;
    // The wall time is first treated as if it were UTC to get a trial offset, which is then
    // checked at the moment found. Say a zone goes from UTC-5 to UTC-4 at 07:00 UTC: wall time
    // 04:00 gives guess 09:00, refined 08:00, and again 08:00, which is the answer. Wall time
    // 02:30 does not exist there: the values swing between 07:30 and 06:30, and 06:30 is returned.
    double guess = localSeconds - localOffset(localSeconds);
    double refined = localSeconds - localOffset(guess);
    if (refined != guess) {
        double again = localSeconds - localOffset(refined);
        if (again != refined)
            return std::min(guess, refined); // a gap: no exact wall time, take the earlier one
        return refined;
    }
    return guess;
}

std::string TimeZone::name() const
{
    if (m_local)
        return "local";
    if (m_offset == 0)
        return "GMT";
    char buf[32];
    // The sign is printed separately, so the divisions work on a positive number: -19800 becomes 5
    // and 30, "GMT-05:30".
    int a = m_offset < 0 ? -m_offset : m_offset;
    std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", m_offset < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
    return buf;
}

}
