#pragma once

#include <string>

// Writes events into the phone's calendar. It holds nothing of its own: each call opens a fresh
// connection to the calendar and reports its outcome only in the log.
class FNCalendarManager {
public:
    // The one shared instance, made on first use (safe from any thread).
    static FNCalendarManager& calendarManager();

    // One event from `startDate` to `endDate` (seconds since 1970) in the first calendar, for
    // this occurrence only. While the user has not decided on calendar access it asks first and,
    // once allowed, writes the event on the thread the answer arrives on.
    void createEventWithTitle(const std::string& title, double startDate, double endDate);

    // Whether "calendarStatus" lets a new course write its events: absent, null, "" or "1".
    static bool calendarStatusAllowsEvents();

private:
    FNCalendarManager() = default;
};
