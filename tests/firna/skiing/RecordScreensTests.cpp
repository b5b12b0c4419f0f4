// Showing a record: the summary views, the trajectory with its share, the replay with its screen
// recording, the mileage diary.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "firna/skiing/FNMapTrackerController.h"
#include "firna/skiing/FNMileageDiaryCell.h"
#include "firna/skiing/FNMileageDiaryVC.h"
#include "firna/skiing/FNMotionTrajectoryVC.h"
#include "firna/skiing/FNSkilingDetailInfoView.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Picture.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/sdk/media/Asset.h"
#include "platform/sdk/media/ScreenRecorder.h"
#include "platform/sdk/media/Video.h"
#include "platform/sdk/picker/PhotoLibrary.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/sdk/share/ActivityViewController.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace {

// Metres in one degree of latitude on a sphere of 6371 km radius: 6371000 * pi / 180 is about
// 111195. The tracks change latitude only, so longitude needs no scale of its own.
constexpr double kRecordMetresPerDegree = 111195.0;

// A record whose track runs north from 43.43° N 126.62° E for `metres` in `points` even steps.
FNUserSkiingRecordDataModel record(double metres, int points, const std::string& resort = "北大湖滑雪场")
{
    FNUserSkiingRecordDataModel r;
    core::Json list = core::Json::array();
    for (int i = 0; i < points; ++i) {
        // The last point lies exactly `metres` from the first: 2200 m in 23 points makes 22 steps
        // of 100 m. A single point stays at the start, as the division would be by zero.
        double north = points > 1 ? metres * i / (points - 1) : 0;
        list.push_back({ { "lat", 43.43 + north / kRecordMetresPerDegree }, { "lon", 126.62 } });
    }
    // A record without points has an empty text, not an empty JSON array.
    r.gps = points > 0 ? list.dump() : "";
    r.km = "3.456";
    // In seconds: 3725 is 1 h, 2 min and 5 s, shown as 01:02:05.
    r.time = "3725";
    r.number = 7;
    r.speed = "52.1";
    // An empty slope and a steepest slope that is no number reach the two different fallbacks, "0"
    // and "0.00", in the summary test.
    r.slope = "";
    r.maxSlope = "abc";
    r.snowResorts = resort;
    r.userName = "雪山飞狐";
    r.createTime = "2025-12-25 10:00:00";
    return r;
}

// A figure's labels in a summary view: its value by the value's identifier ("kmValue"), the
// title made just before it and the unit just after.
ui::Label& figureValue(ui::View& view, const std::string& identifier)
{
    if (auto* value = findViewNamed<ui::Label>(view, identifier))
        return *value;
    // Throwing ends the test with the missing name in its message, where a null label would crash
    // the whole run.
    throw std::runtime_error("no figure #" + identifier);
}
// Finds the label `step` places from the value among its siblings: -1 is the title, 1 the unit. It
// rests on the order in which the views add their labels, so a view added between them breaks it.
ui::Label& figureBeside(ui::View& view, const std::string& identifier, int step)
{
    ui::Label& value = figureValue(view, identifier);
    const auto& siblings = value.superview()->subviews();
    // The index is unsigned, so for the first sibling a step of -1 wraps to a huge number. The
    // bounds check then refuses it and the function ends in the throw below.
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &value && i + step < siblings.size())
            return dynamic_cast<ui::Label&>(*siblings[i + step]);
    throw std::runtime_error("no label beside #" + identifier);
}
ui::Label& figureTitle(ui::View& view, const std::string& identifier) { return figureBeside(view, identifier, -1); }
ui::Label& figureUnit(ui::View& view, const std::string& identifier) { return figureBeside(view, identifier, 1); }

// Shared ground for the record tests: open() puts a screen for one record at the root of a new
// navigation controller, and the other helpers find views on what is then showing.
class RecordScreens : public ::testing::Test {
protected:
    // A view of the screen on top, by its identifier; null when there is none.
    template <typename T = ui::View>
    T* named(const std::string& identifier) { return findViewNamed<T>(*driver.raw().window(), identifier); }
    // Looked up at each call, so a test that opens a second screen gets that screen's map.
    maps::MapView& map() { return viewNamed<maps::MapView>(driver, "mapView"); }

    template <typename T>
    std::shared_ptr<T> open(const FNUserSkiingRecordDataModel& r, int64_t type)
    {
        auto screen = std::make_shared<T>();
        // The record and the type are set before the screen is put on show, so they are there when
        // it first builds its views.
        screen->setDataModel(r);
        screen->type = type;
        navigation = ui::NavigationController::create(screen);
        app.setRoot(navigation);
        app.settle();
        return screen;
    }
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    // Kept so that a test can ask which screen a tap has pushed on top.
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(RecordScreens, SummaryViewsShowTheSixFiguresByTheirRules)
{
    FNUserSkiingRecordDataModel r = record(100, 2);
    FNSkilingDetailInfoView card(r, 0, ui::Rect(0, 0, 375, 512));
    FNSkilingRecordInfoView panel(ui::Rect(0, 0, 330, 280));
    panel.setModel(r);
    // Both views must follow the same rules: "3.456" is rounded to 3.46, and the empty slope
    // becomes "0".
    for (ui::View* v : { static_cast<ui::View*>(&card), static_cast<ui::View*>(&panel) }) {
        EXPECT_EQ(figureValue(*v, "kmValue").text(), "3.46");
        EXPECT_EQ(figureValue(*v, "slopeValue").text(), "0") << "an empty figure shows 0";
    }
    EXPECT_EQ(figureValue(card, "maxSlopeValue").text(), "0.00") << "a text that is not a number";
    // The steepest slope, held as a ratio, shows as its angle in degrees.
    for (auto [ratio, angle] : { std::pair { "0.31", "17.22" }, { "1", "45.00" }, { "0", "0.00" }, { "", "0" } }) {
        // The angle is the arctangent of the ratio: atan(0.31) is 17.22 degrees and atan(1) is 45.
        // An empty text skips the sum and shows a plain "0", while "0" gives "0.00".
        r.maxSlope = ratio;
        panel.setModel(r);
        EXPECT_EQ(figureValue(panel, "maxSlopeValue").text(), angle) << ratio;
        // The card takes its record when constructed, so each ratio needs a new card, while the
        // panel is filled again through setModel().
        FNSkilingDetailInfoView another(r, 0, ui::Rect(0, 0, 375, 512));
        EXPECT_EQ(figureValue(another, "maxSlopeValue").text(), angle) << ratio;
    }
    EXPECT_EQ(figureValue(card, "timeValue").text(), "01:02:05");
    EXPECT_EQ(figureValue(panel, "timeValue").text(), "01:02:05");
    EXPECT_EQ(figureValue(card, "numberValue").text(), "7");
    EXPECT_EQ(figureUnit(card, "numberValue").text(), "趟");
    EXPECT_EQ(findViewNamed<ui::Label>(card, "nameLabel")->text(), "雪山飞狐");
    EXPECT_FALSE(findViewNamed(card, "shareButton")) << "type 0 has no share-poster button";
    app.advance(5);
    EXPECT_EQ(figureValue(card, "timeValue").text(), "01:02:05") << "the duration never counts on";

    // A record with nothing filled in: the duration falls back to zeros and the name and date to
    // empty texts. Type 1 is used here so that the share button exists.
    FNUserSkiingRecordDataModel empty;
    FNSkilingDetailInfoView blank(empty, 1, ui::Rect(0, 0, 375, 512));
    EXPECT_EQ(figureValue(blank, "timeValue").text(), "00:00:00");
    EXPECT_EQ(findViewNamed<ui::Label>(blank, "nameLabel")->text(), "");
    EXPECT_EQ(findViewNamed<ui::Label>(blank, "timeLabel")->text(), "");
    auto* share = findViewNamed<ui::Button>(blank, "shareButton");
    ASSERT_TRUE(share);
    int shares = 0;
    blank.shareButtonClick = [&] { ++shares; };
    // The card stands in no window, so the driver cannot tap it and the event is sent to the
    // button directly.
    share->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(shares, 1);
}

// A number of track points and what the map should then hold: begin and end pins, route markers,
// and whether a line is made.
struct TrackCase {
    int points;
    size_t pins;
    size_t routeMarkers;
    bool line;
};

// Runs the trajectory test once for each TrackCase, with the helpers of RecordScreens.
class TrajectoryTracks : public RecordScreens, public ::testing::WithParamInterface<TrackCase> {
};

TEST_P(TrajectoryTracks, PinsLineAndRouteMarkersFollowTheTrack)
{
    auto screen = open<FNMotionTrajectoryVC>(record(500, GetParam().points), 0);
    size_t pins = 0, route = 0;
    for (const auto& a : map().annotations()) {
        // Each comparison adds 0 or 1, so the begin and the end pin together count 2.
        pins += a->title == "begin" || a->title == "end";
        route += a->title == "route";
    }
    EXPECT_EQ(pins, GetParam().pins);
    EXPECT_EQ(route, GetParam().routeMarkers);
    EXPECT_EQ(screen->testView().line != nullptr, GetParam().line);
    if (GetParam().pins) {
        // Relies on the begin pin being the first annotation added. Without pins the first
        // annotation is a route marker or there is none, hence the check around this block.
        auto begin = map().viewForAnnotation(*map().annotations()[0]);
        EXPECT_EQ(begin->image()->name(), "qidian");
        EXPECT_FALSE(begin->isEnabled());
    }
    // The play control opens the replay of the same record whatever the track holds.
    ASSERT_TRUE(driver.tap("#playCircle"));
    app.settle();
    auto* replay = dynamic_cast<FNMapTrackerController*>(navigation->topViewController());
    ASSERT_TRUE(replay);
    // The track text is compared as the sign that the replay got the same record.
    EXPECT_EQ(replay->dataModel().gps, screen->dataModel().gps);
}

// The edges matter most: one point gives a line and a route marker but no pins, and an empty track
// gives nothing. With two points or more both pins appear, and every point has its route marker as
// well.
INSTANTIATE_TEST_SUITE_P(RecordScreens, TrajectoryTracks,
    ::testing::Values(TrackCase { 2, 2, 2, true }, TrackCase { 1, 0, 1, true }, TrackCase { 0, 0, 0, false }, TrackCase { 40, 2, 40, true }));

TEST_F(RecordScreens, TheCompactPanelCentresEachRightTitleOnItsNeighbourFromTheFirstLayout)
{
    auto panel = std::make_shared<FNSkilingRecordInfoView>(ui::Rect(0, 0, 330, 280));
    panel->setModel(record(100, 2));
    panel->layoutIfNeeded(); // the first layout only
    auto& p = *panel;
    EXPECT_EQ(figureTitle(p, "kmValue").frame().y(), 25);
    // Left and right are compared after a single pass. A right title placed from its neighbour's
    // old frame would sit wrong until a second layout.
    EXPECT_DOUBLE_EQ(figureTitle(p, "speedValue").frame().midY(), figureTitle(p, "slopeValue").frame().midY());
    EXPECT_DOUBLE_EQ(figureTitle(p, "maxSlopeValue").frame().midY(), figureTitle(p, "numberValue").frame().midY());
    EXPECT_DOUBLE_EQ(figureValue(p, "speedValue").frame().midY(), figureValue(p, "slopeValue").frame().midY());
}

TEST_F(RecordScreens, TheSharedPictureShowsTheTrackAndNamesTheResort)
{
    // Type 1, because the share-poster button is missing for type 0.
    auto screen = open<FNMotionTrajectoryVC>(record(2000, 30), 1);
    // Differs from the resort in the record on purpose: the shared text must take its name from
    // here.
    screen->locationValue = "万龙";
    ASSERT_TRUE(driver.tap("分享海报"));
    app.settle();
    ASSERT_TRUE(driver.tap("微信"));
    app.settle();
    const auto& shares = wechat::WeChatApi::shared().shares();
    // Must stop the test on failure, since the first share is read below.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].text, "当前雪场: 万龙雪场");
    EXPECT_FALSE(shares[0].link.empty());
    // A name that already ends in 雪场 is not given it twice.
    screen->locationValue = "北大湖滑雪场";
    ASSERT_TRUE(driver.tap("分享海报"));
    app.settle();
    ASSERT_TRUE(driver.tap("微信"));
    app.settle();
    ASSERT_EQ(wechat::WeChatApi::shared().shares().size(), 2u);
    EXPECT_EQ(wechat::WeChatApi::shared().shares()[1].text, "当前雪场: 北大湖滑雪场");

    auto image = ui::Image::fromData(shares[0].png);
    ASSERT_TRUE(image);
    auto bitmap = image->bitmap();
    ASSERT_TRUE(bitmap);
    // Two pixels to a point for a width of 375 points, the same factor that turns points into
    // pixels below.
    EXPECT_EQ(bitmap->width, 750);
    // Along the track, the picture has the line's blue, where the play icon's ring and triangle
    // (a 24-point drawing shown at 72) do not cover it.
    const auto& points = screen->testView().points;
    auto& playImage = viewNamed(driver, "playImage");
    // Converted to the same space as the probe points, so that the two can be compared.
    const ui::Rect icon = playImage.convertRectTo(playImage.bounds(), nullptr);
    auto covered = [&](ui::Point p) {
        // At 72 points k is 3. The ring then lies between 25.5 and 34.5 points from the centre,
        // and the triangle in a box of 24 by 30 points that starts 27 right and 21 down from the
        // icon's corner.
        const double k = icon.width() / 24, d = std::hypot(p.x - icon.midX(), p.y - icon.midY());
        return (d >= 8.5 * k && d <= 11.5 * k) || ui::Rect(icon.x() + 9 * k, icon.y() + 7 * k, 8 * k, 10 * k).contains(p);
    };
    int blue = 0, probes = 0;
    // Leaves out three points at each end, where the pins stand, and takes every third of the
    // rest: for 30 points these are 3, 6 and so on to 24, eight in all.
    for (size_t i = 3; i + 3 < points.size(); i += 3) {
        // From coordinate to a point in the map, then out of the map to the space of the whole
        // picture.
        ui::Point p = map().convertPointTo(map().convertCoordinateToPoint(points[i]), nullptr);
        if (covered(p))
            continue;
        ++probes;
        // Four bytes a pixel, row by row. Both positions are cut to whole pixels before the
        // multiplication, or the offset could land in the wrong column: the point (100.3, 50.6) is
        // column 200, row 101.
        const uint8_t* px = &bitmap->rgba[(static_cast<size_t>(p.y * 2) * bitmap->width + static_cast<size_t>(p.x * 2)) * 4];
        blue += px[2] > 200 && px[0] < 60 && px[1] > 90 && px[1] < 150;
    }
    // Without this floor the next check would pass with no probes at all, as 0 is at least -1.
    EXPECT_GE(probes, 3);
    // One probe may miss the blue, for instance where something else is drawn over the line.
    EXPECT_GE(blue, probes - 1) << "of " << probes << " probes along the line";
}

TEST_F(RecordScreens, TheTrackIsFramedWhereThePanelsLeaveTheMapFree)
{
    // Inside the map less its margins: below the back button (the replay) or the pins' room (the
    // trajectory), above the record panel, clear of the edges.
    auto inside = [](maps::MapView& map, const std::vector<loc::Coordinate>& points, ui::Rect free) {
        // Despite the lambda's name the result is the number of points outside the free area, so 0
        // is the good answer. Half a point is allowed for rounding.
        int outside = 0;
        for (const auto& c : points) {
            ui::Point p = map.convertCoordinateToPoint(c);
            outside += !(p.x >= free.minX() - 0.5 && p.x <= free.maxX() + 0.5 && p.y >= free.minY() - 0.5 && p.y <= free.maxY() + 0.5);
        }
        return outside;
    };
    {
        auto screen = open<FNMotionTrajectoryVC>(record(2000, 30), 1);
        const ui::Rect bounds = map().bounds();
        // This map ends above the record's panel, so the free area follows from its own bounds
        // alone.
        EXPECT_LE(map().frame().maxY(), viewNamed(driver, "detailInfoView").frame().minY());
        // Margins of 24 at the sides, 36 at the top and 16 at the bottom; the 52 taken from the
        // height is 36 + 16.
        EXPECT_EQ(inside(map(), screen->testView().points, ui::Rect(24, 36, bounds.width() - 48, bounds.height() - 52)), 0);
    }
    // Both types, because the panel is 280 high for type 0 and 260 for type 1, which moves the
    // lower limit.
    for (int type : { 0, 1 }) {
        SCOPED_TRACE(type);
        auto screen = open<FNMapTrackerController>(record(2200, 23), type);
        // In the replay the controls lie over the map, so the free strip is measured from them: 12
        // below the back button to 16 above the panel.
        const double top = viewNamed(driver, "backButton").frame().maxY() + 12, bottom = viewNamed(driver, "recordInfoView").frame().minY() - 16;
        EXPECT_EQ(inside(map(), screen->testView().points, ui::Rect(24, top, map().bounds().width() - 48, bottom - top)), 0);
    }
}

TEST_F(RecordScreens, TheReplayRunsAt220KilometresAnHourAndPausesInPlace)
{
    auto screen = open<FNMapTrackerController>(record(2200, 23), 0);
    // 220 km/h is 61.1 m/s, so 2200 m take 36 s. The times and distances below all follow from
    // this pair.
    EXPECT_NEAR(screen->replayDuration(), 36, 0.2);
    EXPECT_FALSE(named("shareButton"));
    auto& panel = viewNamed(driver, "recordInfoView");
    auto& playImage = viewNamed(driver, "playImage");
    auto& back = viewNamed(driver, "backButton");
    EXPECT_NEAR(panel.frame().height(), 280, 1);
    // Taken once, but the marker is held by pointer, so travelled() reads where it is at each
    // call. The track is straight, so the distance from its first point is also the distance along
    // it.
    const auto track = screen->testView();
    auto travelled = [&] { return loc::surfaceDistance(track.points.front(), track.marker->coordinate); };

    // The play mark stands in the open map, clear of the panel.
    EXPECT_LE(playImage.frame().maxY(), panel.frame().minY());
    EXPECT_GE(playImage.frame().minY(), back.frame().maxY());
    ASSERT_TRUE(driver.tap("#playCircle"));
    EXPECT_TRUE(playImage.isHidden());
    app.advance(18);
    // Half of the 36 s is half of the 2200 m. The 40 m allowed are about two thirds of a second.
    EXPECT_NEAR(travelled(), 1100, 40);
    // The map follows the marker, in the middle of the map above the panel.
    const ui::Point car = map().convertCoordinateToPoint(track.marker->coordinate);
    EXPECT_NEAR(car.x, map().bounds().width() / 2, 0.5);
    // The middle of the same free strip in which the whole track is framed, not of the full map.
    EXPECT_NEAR(car.y, (back.frame().maxY() + 12 + panel.frame().minY() - 16) / 2, 0.5);

    ASSERT_TRUE(driver.tap("#playCircle"));
    EXPECT_FALSE(playImage.isHidden());
    // Read after the pausing tap, so that movement up to the tap does not count.
    double stopped = travelled();
    app.advance(10);
    EXPECT_NEAR(travelled(), stopped, 0.5) << "a paused marker keeps its place";

    ASSERT_TRUE(driver.tap("#playCircle"));
    app.advance(9);
    // 18 s before the pause and 9 s after it make 27 of 36, so 1650 m; the 10 s of the pause add
    // nothing.
    EXPECT_NEAR(travelled(), 1650, 40) << "it goes on from where it stopped";
    // Brings the playing time to 37 s, just past the end.
    app.advance(10);
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_FALSE(playImage.isHidden());
    EXPECT_NEAR(travelled(), 0, 0.5) << "at the end the marker is back on the first point";
}

// Adds the recording steps shared by the tests below. The share button of the replay starts a
// recording and, tapped again, stops it, so the screens must be opened with type 1.
class ScreenRecording : public RecordScreens {
protected:
    // Where the finished movie is written. The first test puts an old file here and later probes
    // the same path.
    std::string output() const { return storage::AppFolders::documentsDirectory() + "/video/tmp.mp4"; }
    // Records a replay of a short track for `seconds` and stops.
    void recordFor(FNMapTrackerController& screen, double seconds)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run.
        ASSERT_TRUE(driver.tap("#shareButton"));
        app.settle();
        ASSERT_TRUE(media::ScreenRecorder::shared().isRecording());
        EXPECT_TRUE(screen.isPlaying()) << "a recording shows a playing replay";
        app.advance(seconds);
        ASSERT_TRUE(driver.tap("#shareButton"));
        app.settle();
        EXPECT_FALSE(media::ScreenRecorder::shared().isRecording());
    }
};

TEST_F(ScreenRecording, TheMovieIsSavedAsAn1280By720Mpeg4WithoutSoundAndTheUserIsTold)
{
    // An earlier movie is replaced.
    std::filesystem::create_directories(storage::AppFolders::documentsDirectory() + "/video");
    {
        // Three letters are no movie, so the probe further down can succeed only if this file was
        // replaced.
        std::FILE* f = std::fopen(output().c_str(), "w");
        std::fputs("old", f);
        std::fclose(f);
    }
    // 300 m at 220 km/h are about 4.9 s, a little longer than the 4 s recorded.
    auto screen = open<FNMapTrackerController>(record(300, 6), 1);
    EXPECT_NEAR(viewNamed(driver, "recordInfoView").frame().height(), 260, 1);
    // The library is shared, so the test compares counts instead of expecting it to be empty.
    size_t before = picker::PhotoLibrary::shared().items.size();
    recordFor(*screen, 4);
    // The movie reaches the library some time after the recording stops, so the test waits for the
    // count to grow.
    ASSERT_TRUE(app.pumpUntil([&] { return picker::PhotoLibrary::shared().items.size() > before; }, 60));
    app.settle();
    EXPECT_TRUE(driver.showsToast("已将视频保存至相册"));

    std::string error;
    auto info = media::probeMovie(output(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->videoCodec, "h264");
    EXPECT_EQ(info->width, 1280);
    EXPECT_EQ(info->height, 720);
    EXPECT_EQ(info->audioStreams, 0);
    EXPECT_NEAR(info->duration, 4, 0.2);
    const auto& saved = picker::PhotoLibrary::shared().items.back();
    EXPECT_EQ(saved.mediaType, picker::MediaTypeMovie);
    // The library's entry must lead to a file that is really there, apart from the movie checked
    // at the output path.
    EXPECT_TRUE(std::filesystem::exists(media::pathFromURL(saved.movieURL)));
}

TEST_F(ScreenRecording, RefusedRecordingOrLibraryIsToldAndNothingPlaysOrIsAdded)
{
    auto screen = open<FNMapTrackerController>(record(300, 6), 1);
    // Set before the tap, as that is when the recording is asked for.
    core::Settings::set("FIRNA_SCREEN_RECORDING_ANSWER", "deny");
    ASSERT_TRUE(driver.tap("#shareButton"));
    app.settle();
    EXPECT_FALSE(media::ScreenRecorder::shared().isRecording());
    EXPECT_FALSE(screen->isPlaying()) << "no replay starts";

    core::Settings::set("FIRNA_SCREEN_RECORDING_ANSWER", "allow");
    // Now only the photo library refuses, so the recording runs to its end and the failure comes
    // at saving. The same screen is used again: the refusal above must not keep it from recording.
    core::Settings::set("FIRNA_PHOTOS_AUTHORIZATION", "denied");
    size_t before = picker::PhotoLibrary::shared().items.size();
    recordFor(*screen, 2);
    // The toast marks the end of the attempt. Compared any earlier, the count could be unchanged
    // only because saving was still under way.
    ASSERT_TRUE(app.pumpUntil([&] { return driver.showsToast("未能保存视频到相册"); }, 60));
    EXPECT_EQ(picker::PhotoLibrary::shared().items.size(), before);
}

// Runs the diary against a fake server and two known places, so that each row's coordinates lead
// to an address the test can foresee.
class MileageDiary : public RecordScreens {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        maps::Place north, south;
        north.center = { 43.43, 126.62 };
        // The centres are the very coordinates that rows() gives its records, so each record falls
        // within one of the two places.
        north.radius = 5000;
        north.address.formattedAddress = "吉林省吉林市北大湖";
        south.center = { 40.96, 115.45 };
        south.radius = 5000;
        south.address.formattedAddress = "河北省张家口市万龙";
        maps::GeoSearch::shared().setPlaces({ north, south });
    }
    void TearDown() override
    {
        // Drops the fixture's hold on the screens before the server is finished; otherwise the
        // member would keep it until the fixture itself is destroyed.
        navigation.reset();
        testing_support::finishServer(server);
    }
    // A reply with `count` records numbered from `from`. Even numbers lie at the northern place
    // and odd ones at the southern, so neighbouring rows have different addresses.
    static std::string rows(int from, int count)
    {
        core::Json list = core::Json::array();
        for (int i = from; i < from + count; ++i)
            list.push_back({ { "id", std::to_string(i) }, { "snowResorts", "雪场" + std::to_string(i) }, { "createTime", "2025-12-01 10:00:00" },
                { "endTime", "2025-12-01 12:00:00" }, { "lat", i % 2 ? 40.96 : 43.43 }, { "lon", i % 2 ? 115.45 : 126.62 } });
        return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", { { "list", list } } } }.dump();
    }
    // Returns when the first page has been asked for and answered.
    std::shared_ptr<FNMileageDiaryVC> openDiary()
    {
        auto diary = std::make_shared<FNMileageDiaryVC>();
        navigation = ui::NavigationController::create(diary);
        app.setRoot(navigation);
        app.settle();
        app.waitForReplies();
        return diary;
    }
    testing_support::FakeServer server;
};

TEST_F(MileageDiary, PagesOfTwentySearchByResortAndOpenTheTrajectory)
{
    const char* path = "/app/userSkiingRecord/find";
    server.reply("POST", path, rows(0, 20));
    auto diary = openDiary();
    auto& table = viewNamed<ui::TableView>(driver, "tableview");
    EXPECT_EQ(diary->numberOfRowsInSection(table, 0), 20);
    EXPECT_EQ(diary->testView().nextPage, 2);
    // The server answers by path, whatever page is asked for, so the next page's rows must be in
    // place before the footer starts.
    server.reply("POST", path, rows(20, 5));
    refresh::RefreshFooter::of(table)->beginRefreshing(); // pulled up: the next page
    app.waitForReplies();
    // The 5 new rows are added to the 20 already there.
    EXPECT_EQ(diary->numberOfRowsInSection(table, 0), 25);
    auto requests = server.requests(path);
    ASSERT_EQ(requests.size(), 2u);
    // Without a search the filter is an empty object, not left out.
    EXPECT_EQ(requests[1].json(), core::Json::parse(R"({"page":2,"size":20,"data":{}})"));

    server.reply("POST", path, rows(0, 7));
    ASSERT_TRUE(driver.type("#searchField", "北大湖"));
    ASSERT_TRUE(driver.tap("#searchButton"));
    app.waitForReplies();
    // A search replaces the 25 rows instead of adding to them, and its query starts again from
    // page 1.
    EXPECT_EQ(diary->numberOfRowsInSection(table, 0), 7);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the search takes the keyboard off the results";
    EXPECT_EQ(server.requests(path).back().json(), core::Json::parse(R"({"page":1,"size":20,"data":{"snowResorts":"北大湖"}})"));

    app.advance(1);
    // The control tagged 1 belongs to the first record, number 0, as the resort name below shows.
    ASSERT_TRUE(driver.tap("tag:1"));
    app.settle();
    auto* trajectory = dynamic_cast<FNMotionTrajectoryVC*>(navigation->topViewController());
    ASSERT_TRUE(trajectory);
    EXPECT_EQ(trajectory->type, 1);
    // The diary passes on the record's resort, the value from which the shared picture's text is
    // made.
    EXPECT_EQ(trajectory->locationValue, "雪场0");
}

TEST_F(MileageDiary, AReusedRowNeverShowsThePreviousRowsAddress)
{
    server.reply("POST", "/app/userSkiingRecord/find", rows(0, 2));
    openDiary();
    auto cell = std::make_shared<FNMileageDiaryCell>();
    // Called by hand, since this cell is created directly and not loaded from a nib.
    cell->awakeFromNib();
    FNUserSkiingRecordDataModel north, south;
    north.lat = 43.43;
    north.lon = 126.62;
    south.lat = 40.96;
    south.lon = 115.45;
    cell->setModel(north);
    // The address is searched for and comes later, so time has to pass before it can be read.
    app.advance(1);
    auto& address = *findViewNamed<ui::Label>(*cell, "snowLocationLabel");
    EXPECT_EQ(address.text(), "吉林省吉林市北大湖");
    // Given another record before the first record's answer comes, the row shows only its own.
    cell->setModel(north);
    // No time passes between the two calls, so the first search is still open when the second
    // record arrives.
    cell->setModel(south);
    // The label still held the northern address from the first part, so it must be cleared at once
    // and not only when the new answer comes.
    EXPECT_EQ(address.text(), "");
    app.advance(1);
    // By now the answer for the first record has had its time too, and it must not have replaced
    // the second one's address.
    EXPECT_EQ(address.text(), "河北省张家口市万龙");
}

}
