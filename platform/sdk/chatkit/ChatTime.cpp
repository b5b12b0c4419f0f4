/*
 * Turns a message's moment into the short texts shown in a conversation and in the conversation
 * list. Both public functions get the calendar distance from dayOf() and then choose a form,
 * testing today first, yesterday next and the year last.
 */
#include "platform/sdk/chatkit/ChatTime.h"

#include "platform/core/Calendar.h"

#include <cstdio>

namespace chatkit {

namespace {

    struct Day {
        core::DateComponents when;
        int64_t daysAgo = 0; // calendar days between the moment's day and today's
        bool sameYear = true;
    };

    Day dayOf(double moment, double now, const core::TimeZone& zone)
    {
        core::Calendar calendar(zone);
        Day day;
        day.when = calendar.components(moment);
        const core::DateComponents today = calendar.components(now);
        // Counts calendar days, not spans of 24 hours: 23:59 seen at 00:01 the next day gives 1,
        // though two minutes have passed.
        day.daysAgo = core::Calendar::daysFromCivil(today.year, today.month, today.day)
            - core::Calendar::daysFromCivil(day.when.year, day.when.month, day.when.day);
        day.sameYear = today.year == day.when.year;
        return day;
    }

    std::string clockText(const core::DateComponents& c)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", c.hour, c.minute);
        return text;
    }

}

std::string messageTimeText(double moment, double now, const core::TimeZone& zone)
{
    const Day day = dayOf(moment, now, zone);
    // A moment a little ahead of the phone's clock (another device's) reads as today.
    if (day.daysAgo <= 0)
        return clockText(day.when);
    // Tested before the year, so 31 December seen on 1 January reads as yesterday; seen on 2
    // January it is two days ago with sameYear false, and gets the full date.
    if (day.daysAgo == 1)
        return "昨天 " + clockText(day.when);
    char text[48];
    if (day.sameYear)
        std::snprintf(text, sizeof text, "%d月%d日 ", day.when.month, day.when.day);
    else
        std::snprintf(text, sizeof text, "%lld年%d月%d日 ", static_cast<long long>(day.when.year), day.when.month, day.when.day);
    return text + clockText(day.when);
}

std::string conversationTimeText(double moment, double now, const core::TimeZone& zone)
{
    const Day day = dayOf(moment, now, zone);
    if (day.daysAgo <= 0)
        return clockText(day.when);
    // Unlike messageTimeText(), the row drops the clock time from here on.
    if (day.daysAgo == 1)
        return "昨天";
    char text[48];
    if (day.sameYear)
        std::snprintf(text, sizeof text, "%d月%d日", day.when.month, day.when.day);
    else
        std::snprintf(text, sizeof text, "%lld/%d/%d", static_cast<long long>(day.when.year), day.when.month, day.when.day);
    return text;
}

}
