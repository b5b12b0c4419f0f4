// A year of course events costs ten times a tenth of it, not a hundred: each saved event is one
// append to the calendar, never a rewrite of everything written before. 3,650 events (a year,
// ten slots a day) ÷ 365.
#include "BenchRatios.h"

#include "platform/sdk/calendar/EventStore.h"
#include "platform/storage/AppFolders.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

void saveEvents(benchmark::State& state)
{
    calendar::device::setAuthorizationStatus(calendar::AuthorizationStatus::Authorized);
    std::optional<storage::ScopedDataDirectory> data;
    for (auto _ : state) {
        state.PauseTiming();
        data.reset(); // a fresh calendar each round, removed outside the timing
        data.emplace();
        calendar::EventStore store;
        const auto calendars = store.calendarsForEntityType(calendar::EntityType::Event);
        state.ResumeTiming();
        for (long i = 0; i < state.range(0); ++i) {
            calendar::Event event;
            event.title = "单板入门私教课";
            event.startDate = 1'800'000'000 + 86400.0 * static_cast<double>(i / 10) + 3600.0 * static_cast<double>(i % 10);
            event.endDate = event.startDate + 3000;
            event.calendar = calendars.front();
            store.saveEvent(event, calendar::Span::ThisEvent, nullptr);
        }
    }
    data.reset();
    calendar::device::resetAuthorization();
}
BENCHMARK(saveEvents)->Arg(365)->Arg(3650)->Unit(benchmark::kMillisecond);

bench::RegisterRatio ratio("calendar_events", "saveEvents/3650", "saveEvents/365");

}
