/*
 * Stores calendar events in a folder of the app and guards them with a simulated access
 * permission. A request is either answered at once from the known status or parked until
 * device::answerAccessRequest settles it, and the answers run on a separate serial queue.
 * Calendars live in one JSON file that is rewritten whole, while events are appended to another as
 * one JSON object per line and parsed again on reading. EventStore objects share a single
 * process-wide state, whose mutex is held across the permission check and the file work that
 * follows it.
 */
#include "platform/sdk/calendar/EventStore.h"
#include "platform/core/Crypto.h"
#include "platform/core/Json.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/VisibleViewController.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace calendar {

namespace {
    core::Configured<core::TextSource>& startAuthorization()
    {
        static core::Configured<core::TextSource> configured;
        return configured;
    }
}

void EventStore::setStartAuthorization(core::TextSource name)
{
    startAuthorization().set(std::move(name));
}

namespace {

    const char* const kCalendarsFile = "calendars.json";
    const char* const kEventsFile = "events.jsonl";

    // The mutex guards the other fields. While prompting is true, the handlers in waiting have not
    // been answered yet; known tells whether status has been settled or still has to be read from
    // the configured start value.
    struct State {
        std::mutex mutex;
        bool known = false;
        AuthorizationStatus status = AuthorizationStatus::NotDetermined;
        bool prompting = false;
        std::vector<EventStore::AccessHandler> waiting;
        std::optional<std::string> failNext;
        uint64_t nextId = 1;
        std::string idPrefix;
    };

    // Allocated once and never freed, so the answer thread can still use it while static objects
    // are being destroyed at exit.
    State& state()
    {
        static State* s = new State;
        return *s;
    }

    // Handlers queued or running but not yet finished; requests still waiting for the person's
    // answer are not included.
    std::atomic<size_t>& busy()
    {
        static std::atomic<size_t> count { 0 };
        return count;
    }

    // The thread the access answers arrive on (never the main thread), kept for the process's life.
    core::SerialOperationQueue& answerQueue()
    {
        static auto* queue = new core::SerialOperationQueue;
        return *queue;
    }

    // Only queues the handlers, which is why it may be called with the state mutex held: they run
    // on the other thread and can call back into EventStore without this thread locking twice.
    void deliver(std::vector<EventStore::AccessHandler> handlers, bool granted)
    {
        if (handlers.empty())
            return;
        // Raised before anything is queued; otherwise a fast handler could decrement first and
        // wrap the unsigned count below zero.
        busy() += handlers.size();
        for (auto& handler : handlers)
            answerQueue().addOperation([handler = std::move(handler), granted]() {
                std::optional<Error> error;
                if (!granted)
                    error = Error { "The user denied access to the calendar." };
                handler(granted, error);
                --busy();
            });
    }

    // The caller must hold the state mutex. The configured name is read on first use and then
    // cached, so a later setStartAuthorization has no effect until resetAuthorization. An unknown
    // name counts as NotDetermined.
    AuthorizationStatus currentStatus(State& s)
    {
        if (!s.known) {
            s.status = authorizationFromName(core::read(startAuthorization().get())).value_or(AuthorizationStatus::NotDetermined);
            s.known = true;
        }
        return s.status;
    }

    bool mayRead(AuthorizationStatus status) { return status == AuthorizationStatus::Authorized; }
    bool mayWrite(AuthorizationStatus status) { return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::WriteOnly; }

    std::string folderPath()
    {
        std::string path = storage::AppFolders::dataDirectory() + "/calendar";
        storage::AppFolders::makeDirectories(path);
        return path;
    }

    // The calendars on record; a folder that never had any gets the phone's default one.
    std::vector<Calendar> loadCalendars()
    {
        const std::string path = folderPath() + "/" + kCalendarsFile;
        auto read = storage::readFile(path);
        // Only a missing file brings the default calendar; a file holding an empty list means
        // there are no calendars.
        if (read.status == storage::FileRead::Status::Missing) {
            std::vector<Calendar> defaults { { "calendar-1", "日历" } };
            nlohmann::json list = nlohmann::json::array({ { { "id", "calendar-1" }, { "title", "日历" } } });
            storage::writeFileAtomically(path, core::dumpJson(list));
            return defaults;
        }
        std::vector<Calendar> calendars;
        auto list = core::parseJson(read.content).value_or(core::Json());
        if (!list.is_array())
            return calendars;
        for (const auto& item : list)
            if (item.is_object() && item.value("id", "") != "")
                calendars.push_back({ item.value("id", ""), item.value("title", "") });
        return calendars;
    }

    // The random prefix is chosen once per process and the counter follows it, so a prefix of "ab"
    // gives "ab-1", then "ab-2". Without the prefix, a restarted program would count from 1 again
    // and repeat identifiers already in the file.
    std::string newIdentifier(State& s)
    {
        if (s.idPrefix.empty())
            s.idPrefix = core::randomToken(8);
        return s.idPrefix + "-" + std::to_string(s.nextId++);
    }

    // Appends one line with a single write, so readers see the whole event or none of it. A line
    // left unfinished by a crash is closed first, so it cannot swallow the new one.
    bool appendLine(const std::string& path, const std::string& line, std::string& error)
    {
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        std::string bytes = line + "\n";
        struct stat info { };
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            // Starting from a newline means that if the last byte cannot be read, the file is
            // taken as properly ended and nothing extra is written.
            char last = '\n';
            // A second descriptor is needed because fd is open for writing only.
            int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (reader >= 0) {
                if (::pread(reader, &last, 1, info.st_size - 1) != 1)
                    last = '\n';
                ::close(reader);
            }
            // If the file ends in a fragment such as {"id":"a, the bytes become newline, event,
            // newline. The fragment then sits on a line of its own, which events() skips.
            if (last != '\n')
                bytes.insert(bytes.begin(), '\n');
        }
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A short write counts as a failure, and fdatasync has to succeed too, so true means the
        // system has reported the data as flushed to storage.
        bool ok = written == static_cast<ssize_t>(bytes.size()) && ::fdatasync(fd) == 0;
        if (!ok)
            error = written < 0 ? std::strerror(errno) : "the calendar could not be written completely";
        ::close(fd);
        return ok;
    }

    // The text form is for whoever opens the file; events() reads the numeric startDate and
    // endDate back instead.
    std::string readable(double moment)
    {
        return core::DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXX").stringFromDate(moment);
    }

    // The visible controller is looked up when the posted block runs on the main loop, not when
    // access is requested. If there is none, the request simply stays pending.
    void showPrompt()
    {
        core::RunLoop::main().post([] {
            ui::ViewController* top = ui::visibleViewController();
            if (!top)
                return; // no screen (tests answer through device::answerAccessRequest)
            auto alert = ui::AlertController::create("此应用想访问您的日历", "发布的课程会按日期和时段写入日历", ui::AlertControllerStyle::Alert);
            alert->addAction(ui::AlertAction::create("不允许", ui::AlertActionStyle::Cancel, [](ui::AlertAction&) { device::answerAccessRequest(false); }));
            alert->addAction(ui::AlertAction::create("好", ui::AlertActionStyle::Default, [](ui::AlertAction&) { device::answerAccessRequest(true); }));
            top->presentViewController(alert, true);
        });
    }

}

std::string authorizationName(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::NotDetermined:
        return "notDetermined";
    case AuthorizationStatus::Restricted:
        return "restricted";
    case AuthorizationStatus::Denied:
        return "denied";
    case AuthorizationStatus::Authorized:
        return "authorized";
    case AuthorizationStatus::WriteOnly:
        return "writeOnly";
    }
    return "notDetermined";
}

// Searches through authorizationName so the spellings exist in one place. A new status has to be
// added to this list as well, or its name will not be recognised here.
std::optional<AuthorizationStatus> authorizationFromName(const std::string& name)
{
    for (auto status : { AuthorizationStatus::NotDetermined, AuthorizationStatus::Restricted, AuthorizationStatus::Denied,
             AuthorizationStatus::Authorized, AuthorizationStatus::WriteOnly })
        if (authorizationName(status) == name)
            return status;
    return std::nullopt;
}

AuthorizationStatus EventStore::authorizationStatusForEntityType(EntityType)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return currentStatus(s);
}

// Requests made before an answer share one prompt: with three in a row, the first shows it and all
// three handlers wait for the same answer.
void EventStore::requestAccessToEntityType(EntityType, AccessHandler completion)
{
    auto& s = state();
    bool prompt = false;
    {
        std::lock_guard lock(s.mutex);
        AuthorizationStatus status = currentStatus(s);
        if (status != AuthorizationStatus::NotDetermined) {
            // A settled status is reported without prompting. WriteOnly is answered with false
            // here, although saveEvent accepts it.
            deliver({ std::move(completion) }, mayRead(status));
            return;
        }
        s.waiting.push_back(std::move(completion));
        prompt = !s.prompting;
        s.prompting = true;
    }
    // Done after the lock is released, since the prompt's buttons lead to answerAccessRequest,
    // which takes the same non-recursive mutex.
    if (prompt)
        showPrompt();
}

std::vector<Calendar> EventStore::calendarsForEntityType(EntityType type) const
{
    if (type != EntityType::Event)
        return {};
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Write access is enough, because a caller that may only save still has to choose a calendar.
    if (!mayWrite(currentStatus(s)))
        return {};
    return loadCalendars();
}

// Appends a new line under a new identifier on each successful save, so saving the same event
// twice stores it twice. On failure the event is left unchanged and the reason goes to error when
// one was passed.
bool EventStore::saveEvent(Event& event, Span, Error* error)
{
    auto fail = [&](std::string text) {
        if (error)
            error->localizedDescription = std::move(text);
        return false;
    };
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!mayWrite(currentStatus(s)))
        return fail("Access to the calendar has not been granted.");
    if (!event.calendar)
        return fail("No calendar has been set.");
    bool known = false;
    for (const auto& calendar : loadCalendars())
        known = known || calendar.calendarIdentifier == event.calendar->calendarIdentifier;
    if (!known)
        return fail("The calendar does not exist.");
    // Equal dates pass, so an event of zero length is allowed.
    if (event.endDate < event.startDate)
        return fail("The start date must be before the end date.");
    // The prepared failure is used up only by a save that passed the checks above, and the save
    // after it goes through normally.
    if (s.failNext) {
        std::string message = std::move(*s.failNext);
        s.failNext.reset();
        return fail(message);
    }
    std::string identifier = newIdentifier(s);
    nlohmann::json line { { "id", identifier }, { "calendar", event.calendar->calendarIdentifier }, { "title", event.title },
        { "startDate", event.startDate }, { "endDate", event.endDate }, { "start", readable(event.startDate) }, { "end", readable(event.endDate) } };
    std::string why;
    if (!appendLine(folderPath() + "/" + kEventsFile, core::dumpJson(line), why))
        return fail("The calendar could not be saved: " + why);
    event.eventIdentifier = identifier;
    return true;
}

// Needs full access; with WriteOnly the result is empty, just as when there is no events file.
std::vector<Event> EventStore::events() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Event> events;
    if (!mayRead(currentStatus(s)))
        return events;
    std::vector<Calendar> calendars = loadCalendars();
    auto content = storage::readWholeFile(folderPath() + "/" + kEventsFile);
    if (!content)
        return events;
    std::istringstream lines(*content);
    std::string text;
    while (std::getline(lines, text)) {
        auto item = core::parseJson(text).value_or(core::Json());
        if (!item.is_object() || !item.contains("startDate") || !item.contains("endDate"))
            continue; // an unfinished line
        Event event;
        event.eventIdentifier = item.value("id", "");
        event.title = item.value("title", "");
        event.startDate = item.value("startDate", 0.0);
        event.endDate = item.value("endDate", 0.0);
        const std::string calendarId = item.value("calendar", "");
        // The line stores only the calendar's identifier, so the title comes from the current
        // list. An event whose calendar is no longer listed is left out of the result but stays in
        // the file.
        for (const auto& calendar : calendars)
            if (calendar.calendarIdentifier == calendarId)
                event.calendar = calendar;
        if (event.calendar)
            events.push_back(std::move(event));
    }
    return events;
}

namespace device {

    // Waiting handlers are discarded without being called. The files and the identifier counter
    // stay as they are, and the next check reads the configured start value again.
    void resetAuthorization()
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.known = false;
        s.prompting = false;
        s.waiting.clear();
        s.failNext.reset();
    }

    // Changes the status alone: handlers already waiting stay parked, and a later
    // answerAccessRequest overwrites the value set here.
    void setAuthorizationStatus(AuthorizationStatus status)
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.known = true;
        s.status = status;
    }

    // Settles the pending request for everyone waiting. With none pending it returns false and
    // leaves the status alone, so a second answer cannot overturn the first.
    bool answerAccessRequest(bool granted)
    {
        auto& s = state();
        std::vector<EventStore::AccessHandler> handlers;
        {
            std::lock_guard lock(s.mutex);
            if (!s.prompting)
                return false;
            s.prompting = false;
            s.known = true;
            s.status = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
            handlers.swap(s.waiting);
            // Queued under the lock so that a request arriving just after the status changed lines
            // up behind those that waited.
            deliver(std::move(handlers), granted);
        }
        return true;
    }

    bool accessRequestPending()
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        return s.prompting;
    }

    void removeAllCalendars()
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // An empty list is written rather than the file deleted, because loadCalendars would
        // recreate the default calendar for a missing file.
        storage::writeFileAtomically(folderPath() + "/" + kCalendarsFile, "[]");
    }

    void failNextSave(std::string message)
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.failNext = std::move(message);
    }

    size_t busyCount() { return busy(); }

    // Waits for queued answers only; a request still waiting for the person is not on the queue
    // and does not hold this up.
    void waitIdle() { answerQueue().waitUntilAllOperationsAreFinished(); }

    std::string folder() { return folderPath(); }

}

}
