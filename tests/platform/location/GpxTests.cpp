/*
 * Tests the reading of GPX tracks, from a recorded file and from text written in the cases, along
 * with ISO time parsing and the distance and bearing formulas. The readers return an optional
 * track and put the reason for a refusal in the error argument, which the assertions print. Times
 * are compared as seconds since 1970 in UTC.
 */
#include "platform/core/DateFormatter.h"
#include "platform/location/Gpx.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The directory comes from a macro that the build must define as a string literal.
const std::string kDay = std::string(FIRNA_TEST_DATA_DIR) + "/gpx/miraski-2015.gpx";

// Wraps track points in an otherwise correct document, so a case can fail only because of its
// points. An empty argument gives a valid track with none.
std::string gpx(const std::string& points)
{
    return R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><name>t</name><trkseg>)" + points
        + "</trkseg></trk></gpx>";
}

TEST(Gpx, ReadsTheRecordedDayInOrderWithElevationAndZonedTimes)
{
    std::string error;
    auto track = loc::readGpxFile(kDay, error);
    ASSERT_TRUE(track) << error;
    EXPECT_EQ(track->name, "Miraski 2015, dag 2.5");
    ASSERT_EQ(track->points.size(), 564u);
    const auto& first = track->points.front();
    EXPECT_DOUBLE_EQ(first.coordinate.latitude, 46.974974);
    EXPECT_DOUBLE_EQ(first.coordinate.longitude, 10.311162);
    EXPECT_TRUE(first.hasElevation);
    EXPECT_DOUBLE_EQ(first.elevation, 2182.0);
    // 2015-01-11T15:10:11.000+01:00 is 14:10:11 UTC.
    EXPECT_DOUBLE_EQ(first.time, 1420985411.0);
    // The recording lasts 50 minutes and 57 seconds, 3057 s from first point to last.
    EXPECT_DOUBLE_EQ(track->points.back().time - first.time, 50 * 60 + 57);
}

TEST(Gpx, IsoTimes)
{
    // An offset is taken off to reach UTC: 09:10:11.250-05:00 is 14:10:11.25. Without a zone the
    // time is read as UTC, and blanks around it are ignored. The 30th of February is refused, not
    // rolled into March, and so are a decimal point without digits and text after the zone.
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        { "2015-01-11T14:10:11Z", 1420985411.0 },
        { "2015-01-11T15:10:11.000+01:00", 1420985411.0 },
        { "2015-01-11T15:10:11+0100", 1420985411.0 },
        { "2015-01-11T09:10:11.250-05:00", 1420985411.25 },
        { " 2015-01-11T14:10:11 ", 1420985411.0 },
        { "2015-02-30T00:00:00Z", std::nullopt },
        { "2015-01-11 14:10", std::nullopt },
        { "2015-01-11T14:10:11+01:00junk", std::nullopt },
        { "2015-01-11T14:10:11.Z", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto seconds = core::parseIsoTime(c.text);
        // ASSERT, not EXPECT: the test must stop on a mismatch, or the comparison below could
        // dereference an empty optional.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            EXPECT_DOUBLE_EQ(*seconds, *c.seconds);
        }
    }
}

TEST(Gpx, TrackPointsOnlyAndPointsWithoutElevation)
{
    std::string error;
    // The waypoint has a valid position and time but is not part of the track. The two segments
    // are joined into one list, which leaves two points.
    auto track = loc::parseGpx(R"(<gpx version="1.1"><wpt lat="1" lon="1"><time>2020-01-01T00:00:00Z</time></wpt>
        <trk><trkseg><trkpt lat="1.5" lon="2.5"><time>2020-01-01T00:00:00Z</time></trkpt></trkseg>
        <trkseg><trkpt lat="-1" lon="-2"><ele>12.5</ele><time>2020-01-01T00:00:05Z</time></trkpt></trkseg></trk></gpx>)",
        error);
    ASSERT_TRUE(track) << error;
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_FALSE(track->points[0].hasElevation);
    EXPECT_DOUBLE_EQ(track->points[1].elevation, 12.5);
    EXPECT_DOUBLE_EQ(track->points[1].time - track->points[0].time, 5);
}

TEST(Gpx, BadDocumentsAreRefusedWithAReason)
{
    // The reason is only a part of the expected message, looked up with find. Points are numbered
    // from 1: in the case with two points the first is good, so the message names point 2.
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        { "not xml <", "not an XML document" },
        { "<kml></kml>", "not a GPX document" },
        { gpx(""), "no track points" },
        { gpx(R"(<trkpt lat="91" lon="0"><time>2020-01-01T00:00:00Z</time></trkpt>)"), "track point 1 has no valid lat and lon" },
        { gpx(R"(<trkpt lat="x" lon="0"><time>2020-01-01T00:00:00Z</time></trkpt>)"), "track point 1 has no valid lat and lon" },
        { gpx(R"(<trkpt lat="1" lon="1"><time>2020-01-01T00:00:00Z</time></trkpt><trkpt lat="1" lon="1"></trkpt>)"),
            "track point 2 has no readable time" },
        { gpx(R"(<trkpt lat="1" lon="1"><ele>high</ele><time>2020-01-01T00:00:00Z</time></trkpt>)"), "elevation that is not a number" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(loc::parseGpx(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A file that cannot be found gets its own reason, distinct from one that is not XML.
    std::string error;
    EXPECT_FALSE(loc::readGpxFile("/nonexistent/track.gpx", error));
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
}

TEST(Gpx, SurfaceDistanceAndBearing)
{
    // One degree of latitude along a meridian, and a quarter of the equator.
    EXPECT_NEAR(loc::surfaceDistance({ 0, 0 }, { 1, 0 }), 111195, 1);
    // The metres fit a sphere with a radius of about 6371009 m: times π/180 that is 111195, times
    // π/2 it is 10007557. With 6371000 m the quarter would come out some 14 m short, outside the
    // tolerance of 10.
    EXPECT_NEAR(loc::surfaceDistance({ 0, 0 }, { 0, 90 }), 10007557, 10);
    EXPECT_NEAR(loc::bearing({ 0, 0 }, { 1, 0 }), 0, 1e-9);
    EXPECT_NEAR(loc::bearing({ 0, 0 }, { 0, 1 }), 90, 1e-9);
    // Bearings run clockwise from north and stay positive, so due west is 270 and not -90.
    EXPECT_NEAR(loc::bearing({ 0, 0 }, { 0, -1 }), 270, 1e-9);
    EXPECT_FALSE((loc::Coordinate { 0, 181 }).isValid());
}

}
