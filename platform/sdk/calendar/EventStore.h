#pragma once

#include "platform/core/Settings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The phone's calendar database, kept in the data folder ("calendar/"): the calendars in
// "calendars.json" (replaced atomically), the events in "events.jsonl", one JSON object a line,
// each appended whole in one write and flushed, so an event is either all there or not at all and
// a year of events never rewrites the file. A fresh data folder has one calendar, "日历".
//
// Access is the user's to grant: it starts in the state the start source (setStartAuthorization)
// names ("notDetermined" by default, "restricted", "denied", "authorized", "writeOnly"). While it
// is undecided a request shows one system prompt over the screen on top ("不允许" / "好"); its
// answer reaches every waiting request on the calendar's own background thread.
namespace calendar {

enum class EntityType { Event,
    Reminder };
enum class AuthorizationStatus { NotDetermined,
    Restricted,
    Denied,
    Authorized,
    WriteOnly };
// Which occurrences a save touches: this one only, or this and the later ones of a series.
enum class Span { ThisEvent,
    FutureEvents };

std::string authorizationName(AuthorizationStatus status);
std::optional<AuthorizationStatus> authorizationFromName(const std::string& name);

struct Calendar {
    std::string calendarIdentifier;
    std::string title;
};

struct Event {
    std::string eventIdentifier; // given by the store when saved
    std::string title;
    double startDate = 0; // seconds since 1970
    double endDate = 0;
    std::optional<Calendar> calendar;
};

struct Error {
    std::string localizedDescription;
};

// One connection to the calendar database; any number may be open, on any thread.
class EventStore {
public:
    using AccessHandler = std::function<void(bool granted, const std::optional<Error>& error)>;

    // The name of the app's access at start, read when the store first needs it.
    static void setStartAuthorization(core::TextSource name);
    static AuthorizationStatus authorizationStatusForEntityType(EntityType type);
    // Asks the user when undecided; otherwise answers at once with the decision. The handler runs
    // on the calendar's background thread, never on the main thread.
    void requestAccessToEntityType(EntityType type, AccessHandler completion);

    std::vector<Calendar> calendarsForEntityType(EntityType type) const;
    // Saves the event into its calendar and gives it an identifier. Fails without access to
    // write, without a calendar, for a calendar the store does not hold, for an end before the
    // start, or when the database cannot be written.
    bool saveEvent(Event& event, Span span, Error* error);
    // Every stored event, in the order saved (full access only; empty otherwise).
    std::vector<Event> events() const;
};

// The device side of the stand-in: what the user and the phone do (tests and the runner).
namespace device {
    // Forgets the decision and starts again from the start source.
    void resetAuthorization();
    void setAuthorizationStatus(AuthorizationStatus status);
    // Answers the open access prompt as the user would; false when none is open.
    bool answerAccessRequest(bool granted);
    bool accessRequestPending();
    // Deletes every calendar (their events stay in the file, out of sight).
    void removeAllCalendars();
    // Makes the next save fail with `message`, as a full disk would.
    void failNextSave(std::string message);
    // Access answers being delivered right now (the runner waits for none).
    size_t busyCount();
    void waitIdle();
    // The folder of the database.
    std::string folder();
}

}
