/*
 * Saves single events in the calendar, asking for access first where needed. The undecided case
 * calls createEventWithTitle again after a grant, and that second pass reads the status afresh.
 * The stored "calendarStatus" setting is not consulted while writing, so a caller that honours it
 * asks calendarStatusAllowsEvents beforehand.
 */
#include "firna/coach/courses/FNCalendarManager.h"

#include "firna/foundation/LPUserDefaults.h"
#include "platform/core/Log.h"
#include "platform/sdk/calendar/EventStore.h"

FNCalendarManager& FNCalendarManager::calendarManager()
{
    static FNCalendarManager shared; // a function-local static is made once, thread-safely
    return shared;
}

void FNCalendarManager::createEventWithTitle(const std::string& title, double startDate, double endDate)
{
    calendar::EventStore store;
    switch (calendar::EventStore::authorizationStatusForEntityType(calendar::EntityType::Event)) {
    case calendar::AuthorizationStatus::NotDetermined:
        // The title and times are captured by value because the answer can come after this call
        // has returned.
        store.requestAccessToEntityType(calendar::EntityType::Event, [title, startDate, endDate](bool granted, const std::optional<calendar::Error>&) {
            if (granted)
                FNCalendarManager::calendarManager().createEventWithTitle(title, startDate, endDate);
            else
                core::logLine("Calendar access denied.");
        });
        return;
    case calendar::AuthorizationStatus::Authorized: {
        auto calendars = store.calendarsForEntityType(calendar::EntityType::Event);
        // With no calendar to write to, the call ends without a log line.
        if (calendars.empty())
            return;
        calendar::Event event;
        event.title = title;
        event.startDate = startDate;
        event.endDate = endDate;
        event.calendar = calendars.front();
        calendar::Error error;
        if (store.saveEvent(event, calendar::Span::ThisEvent, &error))
            core::log("Event created successfully: %s", event.title.c_str());
        else
            core::log("Error creating event: %s", error.localizedDescription.c_str());
        return;
    }
    // Nothing is asked again here; the event is dropped.
    default:
        core::logLine("Calendar access is restricted or denied.");
        return;
    }
}

bool FNCalendarManager::calendarStatusAllowsEvents()
{
    const core::Json value = LPUserDefaults::valueWithKey("calendarStatus");
    if (value.is_null())
        return true;
    // Only strings pass this point: "0" is refused, and so is a number 1. The type is tested
    // before the value is read as a string.
    return value.is_string() && (value.get<std::string>().empty() || value.get<std::string>() == "1");
}
