/*
 * Checks how recorded or fixed positions travel from the shared position source to plain
 * subscribers, to the location manager and to the map view. A test builds track points in metres
 * from a base point, starts a replay or sets a fixed position, and advances the virtual clock,
 * since fixes arrive as it runs. Source, authorization and phone settings outlive a single test,
 * so the fixture puts them back.
 */
#include "TestClock.h"

#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/sdk/maps/MapView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 6,371,000 m × π / 180. The map's region helper divides by 111,320 instead, as the last test
// shows, so the two must not be mixed.
constexpr double kMetresPerDegree = 111195.0; // along a meridian, for the mean earth radius

// A point `north` metres north of 46°N 10°E, `seconds` after the start, at `altitude`.
loc::TrackPoint at(double north, double seconds, double altitude = 2000)
{
    loc::TrackPoint p;
    p.coordinate = { 46.0 + north / kMetresPerDegree, 10.0 };
    p.elevation = altitude;
    p.hasElevation = true;
    // The base drops out in a replay: a fix is stamped with the clock at the start plus the time
    // since the first point, so the differences are what counts.
    p.time = 1420985411.0 + seconds;
    return p;
}

struct Heard {
    double when;
    loc::Location fix;
};

class Positions : public ::testing::Test {
protected:
    void SetUp() override
    {
        loc::PositionSource::reset();
        loc::LocationManager::resetAuthorization();
    }
    void TearDown() override
    {
        loc::PositionSource::reset();
        loc::LocationManager::resetAuthorization();
        loc::LocationManager::setPhoneSettings({});
        core::Settings::clearAll();
    }
    // The caller must hold the returned subscription, as dropping it ends the fixes. The callback
    // points at the fixture, so the subscription must not outlive it.
    loc::PositionSource::Subscription listen()
    {
        return loc::PositionSource::shared().subscribe([this](const loc::Location& fix) { heard.push_back({ time.now(), fix }); });
    }

    testing_support::VirtualTime time;
    std::vector<Heard> heard;
};

TEST_F(Positions, ReplayDeliversOnTheClockAndKeepsTheRecordedSpacing)
{
    auto subscription = listen();
    const double start = time.now();
    auto& source = loc::PositionSource::shared();
    // At double speed a point recorded at t is due at t / 2, so the one at 9 s comes at 4.5 s
    // while its stamp still says 9.
    ASSERT_TRUE(source.replay({ at(0, 0), at(10, 2), at(30, 4), at(30, 9) }, 2.0));
    time.advance(0.999);
    ASSERT_EQ(heard.size(), 1u);
    time.advance(0.001);
    ASSERT_EQ(heard.size(), 2u); // at 0 s and at 1 s (2 s recorded, twice as fast)
    time.advance(10);
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_TRUE(source.replayFinished());
    double delivered[] = { 0, 1, 2, 4.5 };
    double stamped[] = { 0, 2, 4, 9 };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(heard[i].when - start, delivered[i], 1e-9);
        EXPECT_NEAR(heard[i].fix.timestamp - start, stamped[i], 1e-9);
        EXPECT_DOUBLE_EQ(heard[i].fix.altitude, 2000);
    }
    // Speed and course come from the point before: 10 m in 2 s going north, then standing.
    EXPECT_LT(heard[0].fix.speed, 0);
    // The speed uses recorded time, 10 m in 2 s, and not the 1 s that passed in the replay, which
    // would give 10. The first fix has no point before it, hence its negative speed.
    EXPECT_NEAR(heard[1].fix.speed, 5, 1e-3);
    EXPECT_NEAR(heard[1].fix.course, 0, 1e-6);
    EXPECT_NEAR(heard[3].fix.speed, 0, 1e-9);
}

TEST_F(Positions, APointRecordedBeforeItsPredecessorFollowsItAtOnceStampedAsRecorded)
{
    auto subscription = listen();
    const double start = time.now();
    loc::PositionSource::shared().replay({ at(0, 0), at(10, 5), at(20, 3) }, 1.0);
    time.advance(5);
    ASSERT_EQ(heard.size(), 3u);
    // The point is recorded at 3 s, but its turn comes after the one at 5 s. The order of the
    // track wins, so stamps can run backwards and a listener can't rely on them rising.
    EXPECT_NEAR(heard[2].when - start, 5, 1e-9);
    EXPECT_NEAR(heard[2].fix.timestamp - start, 3, 1e-9);
}

TEST_F(Positions, StopAndFixedPositionsAndLateListeners)
{
    auto& source = loc::PositionSource::shared();
    EXPECT_FALSE(source.replay({}, 1));
    EXPECT_FALSE(source.replay({ at(0, 0) }, 0));
    EXPECT_EQ(source.mode(), loc::PositionSource::Mode::Off);

    auto subscription = listen();
    source.replay({ at(0, 0), at(10, 5) }, 1.0);
    time.advance(1);
    source.stop();
    time.advance(10);
    EXPECT_EQ(heard.size(), 1u); // the second point never came

    source.setFixed({ 46.5, 10.5 }, 1800);
    // Advancing by 0 runs what is due now without moving the clock, which is why the stamp below
    // can equal time.now().
    time.advance(0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_DOUBLE_EQ(heard[1].fix.coordinate.latitude, 46.5);
    EXPECT_DOUBLE_EQ(heard[1].fix.altitude, 1800);
    EXPECT_DOUBLE_EQ(heard[1].fix.timestamp, time.now());

    // A listener that comes later hears the current fix alone; the first one is not told again.
    std::vector<loc::Location> late;
    auto second = source.subscribe([&](const loc::Location& fix) { late.push_back(fix); });
    time.advance(0);
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(heard.size(), 2u);

    // Dropping the subscription stops the fixes.
    subscription.reset();
    source.setFixed({ 46.6, 10.6 });
    time.advance(0);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(late.size(), 2u);
}

class Recorder : public loc::LocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(loc::LocationManager&, const std::vector<loc::Location>& fixes) override
    {
        for (auto& f : fixes)
            updates.push_back(f);
    }
    void locationManagerDidChangeAuthorization(loc::LocationManager&) override { ++changes; }
    void locationManagerDidFailWithError(loc::LocationManager&, const std::string& error) override { errors.push_back(error); }
    std::vector<loc::Location> updates;
    int changes = 0;
    std::vector<std::string> errors;
};

TEST_F(Positions, TheManagerLocatesOnlyOnceAllowed)
{
    // start is the status the phone begins with, answer what the user picks when asked. The answer
    // counts just while the status is undetermined, so "restricted" stays so despite "always".
    // "whenInUse" is enough to be given fixes, even though more was asked for; a refusal brings
    // one error and no fix.
    struct Case {
        const char* start;
        const char* answer;
        loc::AuthorizationStatus after;
        size_t updates;
        size_t errors;
    } cases[] = {
        { "", "", loc::AuthorizationStatus::AuthorizedAlways, 1, 0 },
        { "notDetermined", "whenInUse", loc::AuthorizationStatus::AuthorizedWhenInUse, 1, 0 },
        { "notDetermined", "denied", loc::AuthorizationStatus::Denied, 0, 1 },
        { "denied", "", loc::AuthorizationStatus::Denied, 0, 1 },
        { "restricted", "always", loc::AuthorizationStatus::Restricted, 0, 1 },
        { "whenInUse", "", loc::AuthorizationStatus::AuthorizedWhenInUse, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.answer);
        // Without this the status reached in one case could carry over, and the next start value
        // would not apply.
        loc::LocationManager::resetAuthorization();
        loc::LocationManager::setPhoneSettings({ {}, core::fixedText(c.start), core::fixedText(c.answer) });
        loc::PositionSource::shared().setFixed({ 46, 10 }, 2000);
        auto recorder = std::make_shared<Recorder>();
        auto manager = loc::LocationManager::create();
        manager->setDelegate(recorder);
        manager->requestAlwaysAuthorization();
        manager->startUpdatingLocation();
        time.advance(0.1);
        EXPECT_EQ(loc::LocationManager::authorizationStatus(), c.after);
        EXPECT_EQ(recorder->updates.size(), c.updates);
        EXPECT_EQ(recorder->errors.size(), c.errors);
        manager->stopUpdatingLocation();
        loc::PositionSource::shared().setFixed({ 46.1, 10 }, 2000);
        time.advance(0.1);
        EXPECT_EQ(recorder->updates.size(), c.updates); // stopped: nothing more
    }
}

TEST_F(Positions, TheManagersDistanceFilterMeasuresFromTheLastFixHandedOver)
{
    loc::LocationManager::setPhoneSettings({ {}, core::fixedText("always"), {} });
    auto recorder = std::make_shared<Recorder>();
    auto manager = loc::LocationManager::create();
    manager->setDelegate(recorder);
    manager->distanceFilter = 5;
    manager->startUpdatingLocation();
    // Neighbouring points are 3, 3, 3 and 6 m apart. Measured from the point before, the one at 6
    // m would be lost, and slow movement might not be reported at all.
    loc::PositionSource::shared().replay({ at(0, 0), at(3, 1), at(6, 2), at(9, 3), at(15, 4) }, 1);
    time.advance(5);
    ASSERT_EQ(recorder->updates.size(), 3u); // 0, 6 and 15 m: 3 and 9 are under 5 m from the last
    EXPECT_NEAR((recorder->updates[1].coordinate.latitude - 46.0) * kMetresPerDegree, 6, 1e-6);
}

class MapListener : public maps::MapViewDelegate {
public:
    void mapViewDidUpdateUserLocation(maps::MapView&, const maps::UserLocation& user, bool) override { fixes.push_back(user.location); }
    std::vector<loc::Location> fixes;
};

TEST_F(Positions, TheMapViewFollowsTheUserEveryFiveMetresUntilToldToStop)
{
    auto map = maps::MapView::create();
    auto listener = std::make_shared<MapListener>();
    map->setDelegate(listener);
    map->distanceFilter = 5;
    map->setUserTrackingMode(maps::UserTrackingMode::Follow, false);
    map->setShowsUserLocation(true); // asks while in use; allowed
    loc::PositionSource::shared().replay({ at(0, 0), at(3, 1), at(6, 2), at(20, 3), at(40, 4), at(60, 5) }, 1);
    // By 3.5 s the points at 0, 3, 6 and 20 m have been played, and the filter drops the one at 3.
    // The map is then centred on the last, 20 m north.
    time.advance(3.5);
    EXPECT_EQ(loc::LocationManager::authorizationStatus(), loc::AuthorizationStatus::AuthorizedWhenInUse);
    ASSERT_EQ(listener->fixes.size(), 3u);
    EXPECT_NEAR((map->centerCoordinate().latitude - 46.0) * kMetresPerDegree, 20, 1e-6);

    // Each further second plays one more point, at 40 m and then at 60 m: the first goes unheard
    // for want of a delegate, the second because the map no longer shows the user.
    map->setDelegate({});
    time.advance(1);
    EXPECT_EQ(listener->fixes.size(), 3u);
    map->setDelegate(listener);
    map->setShowsUserLocation(false);
    time.advance(1);
    EXPECT_EQ(listener->fixes.size(), 3u);

    // A region of 3200 m around the centre spans about 0.0288° of latitude.
    auto region = maps::regionMakeWithDistance({ 46, 10 }, 3200, 3200);
    EXPECT_NEAR(region.span.latitudeDelta, 3200 / 111320.0, 1e-9);
    // At 46° a degree of longitude is about 0.69 times as long as one of latitude, so the same
    // 3200 m spans roughly 0.041° instead of 0.029°.
    EXPECT_GT(region.span.longitudeDelta, region.span.latitudeDelta);
}

}
