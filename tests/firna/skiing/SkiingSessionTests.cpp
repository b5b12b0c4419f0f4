#include "Tracks.h"
#include "firna/skiing/FNSkiingSession.h"
#include "platform/location/Gpx.h"

#include "firna/common/StringCategory.h"
#include "firna/skiing/FNSkilingRecordInfoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using tracks::kMetresPerDegree;
using tracks::Leg;

// A fix `north` metres north of 46°N 10°E at `altitude`, `seconds` after the start.
loc::Location fix(double north, double altitude, double seconds)
{
    loc::Location l;
    l.coordinate = { 46.0 + north / kMetresPerDegree, 10.0 };
    l.altitude = altitude;
    l.timestamp = 1000 + seconds;
    return l;
}

std::vector<loc::Location> walk(double altitude, std::initializer_list<Leg> legs)
{
    return tracks::walk(altitude, legs, fix);
}

FNSkiingSession record(const std::vector<loc::Location>& fixes)
{
    FNSkiingSession s;
    for (const auto& f : fixes) {
        s.trackStep(f);
        s.dropStep(f.altitude);
    }
    return s;
}

TEST(SkiingSession, FiguresOfSyntheticTracks)
{
    struct Case {
        const char* name;
        std::vector<loc::Location> fixes;
        double distance, topSpeed, drop, pitch;
        int64_t runs;
    } cases[] = {
        // 1000 m north losing 200 m in 100 s, in 10 m steps: 36 km/h, slope 0.2.
        { "straight descent", walk(2000, { { 1000, -200, 100, 100 } }), 1000, 36, 200, 0.2, 1 },
        // Down 150 m, a lift 150 m up (slow), down 100 m: two runs.
        { "descent, lift, descent", walk(2000, { { 600, -150, 60, 60 }, { 600, 150, 600, 60 }, { 400, -100, 40, 40 } }), 1600, 36, 250,
            0.25, 2 },
        // A stop of 10 minutes in the middle adds nothing and does not split the run.
        { "a pause", walk(2000, { { 300, -60, 30, 30 }, { 0, 0, 600, 10 }, { 300, -60, 30, 30 } }), 600, 36, 120, 0.2, 1 },
        // A rise of 15 m between two descents (a flat with a bump) does not split them.
        { "a small rise", walk(2000, { { 300, -60, 30, 30 }, { 150, 15, 30, 15 }, { 300, -60, 30, 30 } }), 750, 36, 120, 0.2, 1 },
        // Walking about on a flat with a few metres of altitude noise makes no run.
        { "noise", walk(2000, { { 100, 6, 50, 10 }, { 100, -7, 50, 10 }, { 100, 7, 50, 10 }, { 100, -6, 50, 10 } }), 400, 7.2, 13, 0.07,
            0 },
        // A 25 m descent is not a run.
        { "a short descent", walk(2000, { { 200, -25, 20, 20 } }), 200, 36, 25, 0.125, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = record(c.fixes);
        EXPECT_NEAR(s.sumDistance, c.distance, c.distance * 1e-4 + 1e-6);
        EXPECT_NEAR(s.fastSpeed, c.topSpeed, 0.01);
        EXPECT_NEAR(s.elevationLoss, c.drop, 1e-6);
        EXPECT_NEAR(s.maxPitch, c.pitch, 1e-3);
        EXPECT_EQ(s.countNum, c.runs);
    }
}

TEST(SkiingSession, TheFiveMetreStepIsMeasuredFromTheLastStoredFix)
{
    FNSkiingSession s;
    EXPECT_EQ(s.trackStep(fix(0, 2000, 0)), FNSkiingSession::Step::First);
    EXPECT_EQ(s.countNum, 0);
    EXPECT_EQ(s.sumDistance, 0);
    EXPECT_EQ(s.trackStep(fix(4.99, 2000, 1)), FNSkiingSession::Step::TooShort);
    EXPECT_EQ(s.trackStep(fix(3, 2000, 1)), FNSkiingSession::Step::TooShort);
    // Two short moves of 3 m in one direction count once as 6 m.
    EXPECT_EQ(s.trackStep(fix(6, 2000, 2)), FNSkiingSession::Step::Accepted);
    EXPECT_NEAR(s.sumDistance, 6, 1e-4);
    EXPECT_EQ(s.locationArrayM.size(), 2u);
    // A 2 m descent over a 10 m step is a slope of 0.2; a climb never raises it.
    s.trackStep(fix(16, 1998, 3));
    s.trackStep(fix(26, 2008, 4));
    EXPECT_NEAR(s.maxPitch, 0.2, 1e-5);
}

TEST(SkiingSession, OutliersAddNeitherDistanceNorSpeed)
{
    FNSkiingSession s;
    s.trackStep(fix(0, 2000, 0));
    s.trackStep(fix(10, 1998, 1));
    // The same time again, then a jump of 2 km in one second, then time going back.
    EXPECT_EQ(s.trackStep(fix(20, 1996, 1)), FNSkiingSession::Step::NoTimeElapsed);
    EXPECT_EQ(s.trackStep(fix(2010, 1000, 2)), FNSkiingSession::Step::ImpossibleSpeed);
    EXPECT_EQ(s.trackStep(fix(30, 1994, 0.5)), FNSkiingSession::Step::NoTimeElapsed);
    // The skier goes on from where the last good fix was.
    EXPECT_EQ(s.trackStep(fix(20, 1996, 2)), FNSkiingSession::Step::Accepted);
    EXPECT_NEAR(s.sumDistance, 20, 1e-3);
    EXPECT_NEAR(s.fastSpeed, 36, 1e-3);
    EXPECT_EQ(s.locationArrayM.size(), 3u);
    EXPECT_TRUE(std::isfinite(s.fastSpeed) && std::isfinite(s.maxPitch));
}

TEST(SkiingSession, UnbelievableFiguresChangeNothing)
{
    FNSkiingSession s;
    s.trackStep(fix(0, 2000, 0));
    s.dropStep(2000);
    // Altitudes no slope has: no drop, no pitch, no run, though the step itself counts.
    for (double glitch : { -501.0, 9001.0, 1e308, -1e308 }) {
        s.dropStep(glitch);
        s.dropStep(2000);
    }
    EXPECT_EQ(s.elevationLoss, 0);
    EXPECT_EQ(s.trackStep(fix(10, -4000, 1)), FNSkiingSession::Step::Accepted);
    EXPECT_EQ(s.maxPitch, 0);
    EXPECT_EQ(s.trackStep(fix(20, 2000, 2)), FNSkiingSession::Step::Accepted);
    EXPECT_EQ(s.countNum, 0);
    EXPECT_EQ(s.maxPitch, 0);
    // Half the earth after a year away is not a distance skied, however slow.
    loc::Location far = fix(20, 2000, 3.15e7);
    far.coordinate = { -46.0, -170.0 };
    EXPECT_EQ(s.trackStep(far), FNSkiingSession::Step::ImpossibleJump);
    EXPECT_NEAR(s.sumDistance, 20, 1e-3);
}

TEST(FigureTexts, NumbersNoScreenShouldShowGiveTheFailureValue)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = { { 1.005, "1.00" }, { -2.5, "-2.50" }, { 1e11, "100000000000.00" }, { 1e12, "--" }, { -1e308, "--" },
        { std::numeric_limits<double>::infinity(), "--" }, { std::numeric_limits<double>::quiet_NaN(), "--" } };
    for (const auto& c : cases)
        EXPECT_EQ(FNDecimalText(c.value, 2, "--"), c.text) << c.value;
    EXPECT_EQ(reviseString("1e63"), "0");
    EXPECT_EQ(reviseString("0.100000"), "0.1");
    EXPECT_EQ(record_figures::decimal("1e63"), "0");
    EXPECT_EQ(record_figures::decimal("inf"), "0");
    EXPECT_EQ(record_figures::decimal("6.985"), "6.99");
}

TEST(SkiingSession, TheDropStartsFromTheFirstReading)
{
    FNSkiingSession s;
    s.dropStep(-5); // a first reading only sets the reference
    EXPECT_EQ(s.elevationLoss, 0);
    s.dropStep(-8);
    s.dropStep(-2);
    s.dropStep(-4);
    s.dropStep(NAN);
    EXPECT_NEAR(s.elevationLoss, 5, 1e-9);
}

// The recorded day, against figures computed here from the points directly.
TEST(SkiingSession, TheRecordedDayMatchesFiguresComputedIndependently)
{
    std::string error;
    std::string path = FIRNA_TEST_DATA_DIR;
    path += "/gpx/miraski-2015.gpx";
    auto day = loc::readGpxFile(path, error);
    ASSERT_TRUE(day) << error;

    // Distance: the haversine sum over points at least 5 m from the last one kept.
    const double R = 6371008.8, rad = M_PI / 180;
    auto metres = [&](const loc::TrackPoint& a, const loc::TrackPoint& b) {
        double dphi = (b.coordinate.latitude - a.coordinate.latitude) * rad;
        double dl = (b.coordinate.longitude - a.coordinate.longitude) * rad;
        double h = std::pow(std::sin(dphi / 2), 2)
            + std::cos(a.coordinate.latitude * rad) * std::cos(b.coordinate.latitude * rad) * std::pow(std::sin(dl / 2), 2);
        return 2 * R * std::asin(std::sqrt(h));
    };
    double distance = 0, drop = 0, lowest = 1e9, highest = -1e9;
    size_t kept = 0;
    for (size_t i = 1; i < day->points.size(); ++i) {
        double d = metres(day->points[kept], day->points[i]);
        if (d >= 5) {
            distance += d;
            kept = i;
        }
        drop += std::max(0.0, day->points[i - 1].elevation - day->points[i].elevation);
    }
    for (auto& p : day->points) {
        lowest = std::min(lowest, p.elevation);
        highest = std::max(highest, p.elevation);
    }

    FNSkiingSession s;
    for (auto& p : day->points) {
        loc::Location l;
        l.coordinate = p.coordinate;
        l.altitude = p.elevation;
        l.timestamp = p.time;
        s.trackStep(l);
        s.dropStep(l.altitude);
    }
    EXPECT_NEAR(s.sumDistance, distance, distance * 0.02);
    EXPECT_NEAR(s.elevationLoss, drop, drop * 0.02);
    // The afternoon is a lift ride from 2182 m to the top at 2372 m and one descent to 1410 m.
    EXPECT_DOUBLE_EQ(highest, 2372);
    EXPECT_DOUBLE_EQ(lowest, 1410);
    EXPECT_EQ(s.countNum, 1);
    EXPECT_GT(s.fastSpeed, 20);
    EXPECT_LT(s.fastSpeed, 120);
}

}
