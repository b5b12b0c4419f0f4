/*
 * Tests the calendar event store together with the simulated device behind it, which holds the
 * access decision, the calendars and the saved events. Access is decided first, by a prompt answer
 * or set directly, and that decision governs whether calendars can be listed, events saved and
 * events read back. Requests are answered on another thread, so tests call waitIdle() before
 * reading what a callback wrote. Events live in a file under a scoped data directory, which lets
 * tests simulate a restart or a half-written line.
 */
#include "platform/sdk/calendar/EventStore.h"

#include "platform/core/Settings.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

namespace {

using calendar::AuthorizationStatus;
using calendar::EntityType;
using calendar::EventStore;

// Gives each test its own data directory and an undecided access state. The authorization is
// static, not part of the store object, so it would otherwise carry over from one test to the
// next.
class CalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start state is cleared before the reset because the reset is what takes it up.
        EventStore::setStartAuthorization({});
        calendar::device::resetAuthorization();
    }
    void TearDown() override
    {
        // Lets outstanding work finish first, so no late answer runs into the reset state or the
        // data directory's removal.
        calendar::device::waitIdle();
        calendar::device::resetAuthorization();
        EventStore::setStartAuthorization({});
    }

    // Builds an unsaved one-hour event in the first calendar listed. The calendar stays unset when
    // none is listed, as after a refusal, so a test must settle the authorization before calling
    // this.
    calendar::Event event(const std::string& title, double start)
    {
        calendar::Event e;
        e.title = title;
        e.startDate = start;
        e.endDate = start + 3600;
        auto calendars = store.calendarsForEntityType(EntityType::Event);
        if (!calendars.empty())
            e.calendar = calendars.front();
        return e;
    }

    storage::ScopedDataDirectory data;
    EventStore store;
};

TEST_F(CalendarStoreTest, TheStartStateIsTheOneNamedAndNamesRoundTrip)
{
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::Event), AuthorizationStatus::NotDetermined);
    for (auto status : { AuthorizationStatus::NotDetermined, AuthorizationStatus::Restricted, AuthorizationStatus::Denied,
             AuthorizationStatus::Authorized, AuthorizationStatus::WriteOnly }) {
        EventStore::setStartAuthorization(core::fixedText(calendar::authorizationName(status)));
        // A new start state shows only after a reset.
        calendar::device::resetAuthorization();
        EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::Event), status) << calendar::authorizationName(status);
    }
    // An unknown name falls back to NotDetermined. The loop above ended on WriteOnly, so this also
    // shows that the old state is not simply kept.
    EventStore::setStartAuthorization(core::fixedText("sometimes"));
    calendar::device::resetAuthorization();
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::Event), AuthorizationStatus::NotDetermined);
}

TEST_F(CalendarStoreTest, OnePromptAnswersEveryWaitingRequestOffTheMainThread)
{
    const auto mainThread = std::this_thread::get_id();
    // Atomic because the callbacks run on another thread while the test's own thread reads these.
    std::atomic<int> granted { 0 };
    std::atomic<bool> onMain { false };
    for (int i = 0; i < 3; ++i)
        store.requestAccessToEntityType(EntityType::Event, [&](bool ok, const std::optional<calendar::Error>& error) {
            granted += ok && !error;
            onMain = onMain || std::this_thread::get_id() == mainThread;
        });
    EXPECT_TRUE(calendar::device::accessRequestPending());
    // Returns even though the prompt is still open: a request waiting for the user does not count
    // as work in progress.
    calendar::device::waitIdle();
    EXPECT_EQ(granted, 0) << "nothing is answered before the user decides";

    EXPECT_TRUE(calendar::device::answerAccessRequest(true));
    calendar::device::waitIdle();
    // One answer settles all three requests; each adds 1 only if access was granted without an
    // error.
    EXPECT_EQ(granted, 3);
    EXPECT_FALSE(onMain);
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::Event), AuthorizationStatus::Authorized);
    EXPECT_FALSE(calendar::device::answerAccessRequest(false)) << "no prompt is open any more";

    // A decided state answers at once, with no prompt.
    std::atomic<bool> again { false };
    store.requestAccessToEntityType(EntityType::Event, [&](bool ok, const std::optional<calendar::Error>&) { again = ok; });
    EXPECT_FALSE(calendar::device::accessRequestPending());
    calendar::device::waitIdle();
    EXPECT_TRUE(again);
}

TEST_F(CalendarStoreTest, RefusalIsRememberedAndWritesNothing)
{
    std::optional<calendar::Error> seen;
    std::atomic<int> calls { 0 };
    // A refusal arrives with an error as well as false, so callers have a reason to show.
    store.requestAccessToEntityType(EntityType::Event, [&](bool ok, const std::optional<calendar::Error>& error) {
        EXPECT_FALSE(ok);
        seen = error;
        ++calls;
    });
    calendar::device::answerAccessRequest(false);
    calendar::device::waitIdle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::Event), AuthorizationStatus::Denied);
    EXPECT_TRUE(store.calendarsForEntityType(EntityType::Event).empty());
    calendar::Event e;
    // Filled in by hand because a refused store lists no calendars, so the save is not turned down
    // merely for an event without one.
    e.calendar = calendar::Calendar { "calendar-1", "日历" };
    calendar::Error error;
    EXPECT_FALSE(store.saveEvent(e, calendar::Span::ThisEvent, &error));
    EXPECT_FALSE(error.localizedDescription.empty());
}

TEST_F(CalendarStoreTest, SavedEventsSurviveARestartInOrder)
{
    calendar::device::setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto calendars = store.calendarsForEntityType(EntityType::Event);
    ASSERT_EQ(calendars.size(), 1u);
    EXPECT_EQ(calendars[0].title, "日历");

    auto first = event("单板入门", 1'800'000'000);
    // 86'400 seconds, one day, after the first, so the expected order is clear.
    auto second = event("双板进阶", 1'800'086'400);
    calendar::Error error;
    ASSERT_TRUE(store.saveEvent(first, calendar::Span::ThisEvent, &error)) << error.localizedDescription;
    ASSERT_TRUE(store.saveEvent(second, calendar::Span::ThisEvent, &error)) << error.localizedDescription;
    // saveEvent writes the new identifier into the event it is given, which is why the events are
    // not const.
    EXPECT_NE(first.eventIdentifier, second.eventIdentifier);

    // A new store is used after the restart, so the events below must come from the files and not
    // from the earlier store's memory.
    data.restart();
    auto events = EventStore().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].title, "单板入门");
    EXPECT_EQ(events[0].startDate, 1'800'000'000);
    // The start plus the 3600 seconds that event() adds.
    EXPECT_EQ(events[0].endDate, 1'800'003'600);
    EXPECT_EQ(events[1].title, "双板进阶");
    EXPECT_EQ(events[1].eventIdentifier, second.eventIdentifier);
}

TEST_F(CalendarStoreTest, RefusedSaves)
{
    calendar::device::setAuthorizationStatus(AuthorizationStatus::Authorized);
    calendar::Error error;

    auto backwards = event("倒着", 1'800'000'000);
    backwards.endDate = backwards.startDate - 1;
    EXPECT_FALSE(store.saveEvent(backwards, calendar::Span::ThisEvent, &error));

    // Arms a failure for the next save only; its text comes back as the error's description.
    calendar::device::failNextSave("磁盘已满");
    auto full = event("满了", 1'800'000'000);
    EXPECT_FALSE(store.saveEvent(full, calendar::Span::ThisEvent, &error));
    EXPECT_EQ(error.localizedDescription, "磁盘已满");
    // An identifier is set only by a successful save, so an empty one still means "not saved".
    EXPECT_TRUE(full.eventIdentifier.empty());
    auto next = event("下一个", 1'800'000'000);
    EXPECT_TRUE(store.saveEvent(next, calendar::Span::ThisEvent, &error)) << "only one save fails";

    calendar::device::removeAllCalendars();
    EXPECT_TRUE(store.calendarsForEntityType(EntityType::Event).empty());
    auto orphan = event("无处安放", 1'800'000'000);
    // With no calendars left, event() could not fill this in. The event names a calendar that is
    // gone, and the save must notice that.
    orphan.calendar = calendar::Calendar { "calendar-1", "日历" };
    EXPECT_FALSE(store.saveEvent(orphan, calendar::Span::ThisEvent, &error));
    // The event saved as "next" was accepted earlier, but it is hidden once its calendar no longer
    // exists.
    EXPECT_TRUE(store.events().empty()) << "events of a removed calendar are out of sight";
}

TEST_F(CalendarStoreTest, WriteOnlyAccessWritesButCannotReadBack)
{
    calendar::device::setAuthorizationStatus(AuthorizationStatus::WriteOnly);
    // Calendars can still be listed with write-only access; otherwise the event would have no
    // calendar to go into.
    auto e = event("只写", 1'800'000'000);
    ASSERT_TRUE(e.calendar);
    EXPECT_TRUE(store.saveEvent(e, calendar::Span::ThisEvent, nullptr));
    EXPECT_TRUE(store.events().empty());
    // The empty list above says only that reading is not allowed. Raising the access shows that
    // the event was really stored.
    calendar::device::setAuthorizationStatus(AuthorizationStatus::Authorized);
    EXPECT_EQ(store.events().size(), 1u);
}

TEST_F(CalendarStoreTest, AnUnfinishedLineNeitherHidesNorSwallowsLaterEvents)
{
    calendar::device::setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto e = event("之前", 1'800'000'000);
    ASSERT_TRUE(store.saveEvent(e, calendar::Span::ThisEvent, nullptr));
    {
        // Adds the start of a record with no closing quote, brace or newline, as an interrupted
        // write would leave it. The inner block closes the stream, so the bytes are in the file
        // before the next save.
        std::ofstream torn(calendar::device::folder() + "/events.jsonl", std::ios::app);
        torn << R"({"id":"x","calendar":"calendar-1","title":"断)";
    }
    auto after = event("之后", 1'800'000'000);
    ASSERT_TRUE(store.saveEvent(after, calendar::Span::ThisEvent, nullptr));
    auto events = store.events();
    // The torn record is skipped. The later save must begin on a line of its own, or it would be
    // joined to the torn text and lost with it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].title, "之后");
}

TEST_F(CalendarStoreTest, SavesFromManyThreadsAreAllKept)
{
    calendar::device::setAuthorizationStatus(AuthorizationStatus::Authorized);
    auto calendars = store.calendarsForEntityType(EntityType::Event);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, calendar = calendars.front()] {
            // Each thread has its own store, so a lock inside one store object would not be
            // enough: the saves must be kept apart at the shared file.
            EventStore own;
            for (int i = 0; i < 25; ++i) {
                calendar::Event e;
                e.title = std::to_string(t) + "-" + std::to_string(i);
                // Start and end are equal here; an event of no length is accepted, unlike one that
                // ends before it starts.
                e.startDate = e.endDate = 1'800'000'000 + i;
                e.calendar = calendar;
                own.saveEvent(e, calendar::Span::ThisEvent, nullptr);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // A set drops repeated identifiers, so 4 * 25 = 100 entries show both that no save was lost
    // and that no identifier was given out twice.
    std::set<std::string> ids;
    for (const auto& e : store.events())
        ids.insert(e.eventIdentifier);
    EXPECT_EQ(ids.size(), 100u);
}

}
