#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// A time zone: its offset from GMT at a moment. Moments are seconds since 1970 (UTC).
//   local()        the process's zone: follows the TZ environment variable through the C library
//   gmt()          offset 0
//   fixed(seconds) a constant offset; "Asia/Shanghai" is fixed UTC+8 (no daylight time since 1991),
//                  independent of the machine's zone database
class TimeZone {
public:
    static TimeZone local();
    static TimeZone gmt();
    static TimeZone fixed(int secondsFromGmt);
    // "local", "GMT", "UTC", "Asia/Shanghai", "GMT+8", "GMT+08:00", "UTC-05:30"; nothing otherwise.
    static std::optional<TimeZone> named(std::string_view name);

    int secondsFromGmt(double moment) const;
    // The moment at which this zone's wall clock shows `localSeconds` (seconds since 1970 as if the
    // wall clock were UTC). In a daylight-time gap or overlap the earlier sensible moment is taken.
    double momentFromLocalSeconds(double localSeconds) const;

    bool isLocal() const { return m_local; }
    std::string name() const;

    bool operator==(const TimeZone&) const = default;

private:
    TimeZone(bool local, int offset)
        : m_local(local)
        , m_offset(offset)
    {
    }
    bool m_local = true;
    int m_offset = 0;
};

}
