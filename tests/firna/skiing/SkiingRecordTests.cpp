/*
 * Checks how skiing records pass between JSON and the models, with no server or screen. The track
 * is a text in gps that is itself JSON: gpsTextFromLocations writes it from recorded fixes, and
 * trackPoints parses it on the way back. Bad input must give fewer points or empty values, not a
 * failure.
 */
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "firna/skiing/FNUserSkiingRecordModel.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(SkiingRecord, TrackPointListsAsTheServerMaySendThem)
{
    // Text cut short and an object in place of the list both give no points. In the last case the
    // text latitude, the bare 7 and the latitude of 95 drop out, which leaves one point of four.
    struct Case {
        const char* record;
        size_t points;
    } cases[] = {
        { R"({"gps":"[{\"lat\":43.5873921,\"lon\":126.2541776},{\"lat\":43.5874388,\"lon\":126.2542309}]"})", 2 },
        { R"({"gps":"[{\"lon\":126.25,\"lat\":43.58}]"})", 1 },
        { R"({"gps":""})", 0 },
        { R"({"gps":null})", 0 },
        { R"({})", 0 },
        { R"({"gps":"[{\"lat\":43.58,"})", 0 },
        { R"({"gps":"{\"lat\":43.58,\"lon\":126.25}"})", 0 },
        // Elements without numeric lat and lon, or off the earth, are skipped.
        { R"({"gps":"[{\"lat\":\"43.5\",\"lon\":126.2},7,{\"lat\":95,\"lon\":1},{\"lat\":1,\"lon\":2}]"})", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        auto model = FNUserSkiingRecordDataModel::fromJson(*core::parseJson(c.record));
        EXPECT_EQ(model.trackPoints().size(), c.points);
    }
    auto model = FNUserSkiingRecordDataModel::fromJson(*core::parseJson(cases[0].record));
    EXPECT_DOUBLE_EQ(model.trackPoints()[1].latitude, 43.5874388);
    EXPECT_DOUBLE_EQ(model.trackPoints()[1].longitude, 126.2542309);
}

TEST(SkiingRecord, TheListIsCompactAndKeepsEveryDigit)
{
    // No fixes give no text at all, rather than an empty list.
    EXPECT_FALSE(FNUserSkiingRecordDataModel::gpsTextFromLocations({}));
    loc::Location a, b;
    a.coordinate = { 43.5873921, 126.2541776 };
    b.coordinate = { 43.58743881234567, 126.2542309 };
    auto text = FNUserSkiingRecordDataModel::gpsTextFromLocations({ a, b });
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"([{"lat":43.5873921,"lon":126.2541776},{"lat":43.58743881234567,"lon":126.2542309}])");
    FNUserSkiingRecordDataModel model;
    model.gps = *text;
    ASSERT_EQ(model.trackPoints().size(), 2u);
    // Compared exactly, since a coordinate must survive the trip through text unrounded.
    EXPECT_EQ(model.trackPoints()[1].latitude, 43.58743881234567);
}

TEST(SkiingRecord, NumbersBecomeTextsAndAPageHoldsRecords)
{
    // Numbers and texts are mixed on purpose: either form must end up as the same kind of text, so
    // 1.5 becomes "1.5".
    auto model = FNUserSkiingRecordDataModel::fromJson(
        *core::parseJson(R"({"id":12,"km":1.5,"slope":230,"time":3600,"speed":"45.2","snowId":"7","lat":43.5,"lon":126.25})"));
    EXPECT_EQ(model.itemId, "12");
    EXPECT_EQ(model.km, "1.5");
    EXPECT_EQ(model.slope, "230");
    EXPECT_EQ(model.time, "3600");
    EXPECT_EQ(model.speed, "45.2");
    EXPECT_EQ(model.number, 0); // missing
    EXPECT_EQ(model.snowResorts, "");
    EXPECT_DOUBLE_EQ(model.lat, 43.5);
    EXPECT_FALSE(model.toJson().contains("snowId")); // the resort id has no field

    // The "x" in the list isn't a record and is skipped, so two of three elements remain.
    auto page = FNUserSkiingRecordModel::fromJson(*core::parseJson(R"({"pages":3,"total":"41","list":[{"id":"1","number":2},"x",{"id":"2"}]})"));
    EXPECT_EQ(page.pages, "3");
    EXPECT_EQ(page.total, "41");
    ASSERT_EQ(page.list.size(), 2u);
    EXPECT_EQ(page.list[0].number, 2);
}

}
