// The live recording screen over the position source, the clock and a loopback app server.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"
#include "Tracks.h"

#include "firna/base/FNLoginAlertView.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetRequestManager.h"
#include "firna/skiing/FNHelmetVC.h"
#include "firna/skiing/FNMotionTrajectoryVC.h"
#include "firna/skiing/FNRecordingJournal.h"
#include "firna/skiing/FNSkiingVC.h"
#include "firna/snowmap/FNSnowMapVC.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/location/PositionSource.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Keychain.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Replies.h"
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::reply;

namespace {

using tracks::Leg;

// Points walked north from 46°N 10°E in even steps, one leg after the other.
std::vector<loc::TrackPoint> walkPoints(double altitude, std::initializer_list<Leg> legs)
{
    // Only the latitude changes, so a distance in metres is the same whatever the longitude. A leg
    // of 100 steps gives 101 points, because the starting point counts too.
    return tracks::walk(altitude, legs, [](double north, double a, double t) {
        loc::TrackPoint p;
        p.coordinate = { 46.0 + north / tracks::kMetresPerDegree, 10.0 };
        p.elevation = a;
        p.hasElevation = true;
        p.time = 1420985411.0 + t;
        return p;
    });
}

// A canned answer: its coordinates are far from the walked track, and the tests only look for its
// name and id in what is uploaded and shown.
const char* const kResort = R"({"id":"3","name":"北大湖滑雪场","address":"吉林市","lat":"43.4","lon":"126.6"})";

// Runs the real screens on a stepped clock with replayed positions. A test opens the screen with
// start(), feeds a track with replay(), moves time with app.advance() and lets requests finish
// with waitForReplies() before it looks at labels or uploads.
class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        NetRequestManager::initHttpManager().setTimeout(15);
        core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "always");
        // These are the default answers. A test that needs another one sets it for the same path
        // later, and replyOnce puts a single answer in front of the default.
        server.reply("POST", "/app/snowResorts/getName", reply(200, "成功", kResort));
        server.reply("POST", "/app/userSkiingRecord/insert", reply(200, "成功"));
        // The home asks for the totals when it appears; a refusal would toast over its start button.
        server.reply("POST", "/app/userSkiing/getUserSkiing", reply(200, "成功", R"({"day":0,"time":"0","mileage":0})"));
        signIn(true);
        // The upload does not send these details; they turn up in the trajectory's data model
        // after a recording has ended.
        FNUserInfoModel user;
        user.userUid = "10001";
        user.avatar = "https://img.example.test/a.png";
        user.name = "雪山飞狐";
        ZKTools::shareInstance().setUserInfo(user);
    }

    void TearDown() override
    {
        testing_support::finishServer(server);
    }

    static void signIn(bool signedIn)
    {
        // Signing out changes only the status. A token saved earlier stays, so a guest here is
        // someone whose LoginStatus is 0, not someone without a token.
        LPUserDefaults::saveValue(signedIn ? "1" : "0", "LoginStatus");
        if (signedIn)
            LPUserDefaults::saveValue("token-1", "LoginToken");
    }

    // The skiing home in its navigation stack; its start button opens the recording screen.
    FNSkiingVC& start()
    {
        auto home = std::make_shared<FNHelmetVC>();
        navigation = ui::NavigationController::create(home);
        app.setRoot(navigation);
        app.settle();
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void. For the same reason a missing screen is thrown as an exception below.
        EXPECT_TRUE(driver.tap("开始滑雪"));
        app.settle();
        auto* screen = dynamic_cast<FNSkiingVC*>(navigation->topViewController());
        if (!screen)
            throw std::runtime_error("the recording screen did not open");
        screen->view(); // loaded
        // This reference keeps the screen alive after it leaves the navigation stack, so tests may
        // go on using the returned reference. A test that wants the screen gone has to reset it.
        recording = std::static_pointer_cast<FNSkiingVC>(screen->shared_from_this());
        return *screen;
    }

    // At 1.0 a second of the track is a second of the app's clock: a 100 s track has been
    // delivered after app.advance(100). A failed ASSERT here ends only this helper, not the test.
    void replay(std::vector<loc::TrackPoint> points) { ASSERT_TRUE(loc::PositionSource::shared().replay(std::move(points), 1.0)); }

    void waitForReplies() { app.waitForReplies(); }

    // Pauses and holds the end control for `seconds` after the press is recognised, then lifts.
    void holdEnd(double seconds, bool lift = true)
    {
        ASSERT_TRUE(driver.raw().hold("#endButton"));
        // Half a second goes by before the press counts, so holdEnd(3.0) moves the clock 3.5 s.
        // Each caller taps the pause button first, and one that passes lift = false has to lift
        // the finger itself.
        app.advance(0.5 + seconds);
        if (lift) {
            ASSERT_TRUE(driver.raw().lift());
        }
    }

    // The label has to be on the current screen, as the pointer found is used unchecked.
    std::string label(const std::string& id) { return driver.findAs<ui::Label>("#" + id)->text(); }
    // The parsed bodies come in the order of server.requests(), so a retry can be compared with
    // the attempt before it.
    std::vector<core::Json> bodies(const std::string& path)
    {
        std::vector<core::Json> out;
        for (auto& r : server.requests(path))
            out.push_back(r.json());
        return out;
    }

    // Members are destroyed in reverse order, so the recording and the navigation stack go before
    // the server, the driver and the app harness they run on.
    testing_support::AppHarness app;
    testing_support::ScreenDriver driver;
    testing_support::FakeServer server;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<FNSkiingVC> recording;
};

TEST_F(Recording, ARecordedDescentIsUploadedOnceAndItsTrajectoryOpens)
{
    auto& screen = start();
    const double started = app.time.now();
    EXPECT_EQ(screen.testView().startTime, DataTimeTool::stringFromDate(started, "yyyy-MM-dd HH:mm:ss"));
    // 1000 m north losing 200 m in 100 s.
    replay(walkPoints(2000, { { 1000, -200, 100, 100 } }));
    // Moves no time, but delivers the first position. The resort's reply is then in before the
    // second position, which would otherwise fall into a lookup still under way.
    app.advance(0);
    waitForReplies(); // the resort is found at the first position
    app.advance(100);
    waitForReplies();
    // 1000 m is 1.00 km, 10 m/s times 3.6 is 36 km/h, and 2000 m less the drop of 200 leaves 1800.
    EXPECT_EQ(label("slidingMileLabel"), "1.00");
    EXPECT_EQ(label("highSpeedLabel"), "36.00");
    EXPECT_EQ(label("slidingDropLabel"), "200.00");
    EXPECT_EQ(label("slidingNumLabel"), "1");
    EXPECT_EQ(label("maxGradientLabel"), "11.31") << "a 0.2 drop a metre is 11.31 degrees";
    EXPECT_EQ(label("elevationLabel"), "1800.00");
    EXPECT_EQ(label("timeLabel"), "00:01:40");
    auto lookups = bodies("/app/snowResorts/getName");
    // Once a resort is found the lookups stop: 101 positions, one request. Its coordinates travel
    // as text with six decimals.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0], (core::Json { { "latitude", "46.000000" }, { "longitude", "10.000000" } }));

    // The track is over by now, so these 20 s add to the time but not to the distance: 120 s are
    // uploaded with 1 km and 101 points.
    app.advance(20);
    ASSERT_TRUE(driver.tap("#pauseButton"));
    EXPECT_EQ(screen.state(), FNSkiingVC::State::Paused);
    // The finger stays down while the upload is answered, so a hold that goes on past the full
    // ring must not start a second one.
    holdEnd(3.0, false);
    waitForReplies();
    ASSERT_TRUE(driver.raw().lift());

    auto uploads = bodies("/app/userSkiingRecord/insert");
    ASSERT_EQ(uploads.size(), 1u);
    const core::Json& body = uploads[0];
    EXPECT_EQ(body["createTime"], screen.testView().startTime);
    // The end is the moment of the pause, 120 s after the start. The 3.5 s spent holding the
    // button are not part of the session.
    EXPECT_EQ(body["endTime"], DataTimeTool::stringFromDate(started + 120, "yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(body["time"], 120);
    EXPECT_NEAR(body["km"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(body["slope"].get<double>(), 200, 1e-6);
    EXPECT_EQ(body["number"], 1);
    EXPECT_NEAR(body["speed"].get<double>(), 36, 1e-3);
    EXPECT_NEAR(body["maxSlope"].get<double>(), 0.2, 1e-6);
    EXPECT_EQ(body["snowResorts"], "北大湖滑雪场");
    EXPECT_EQ(body["snowId"], "3");
    // The track is a JSON array packed into a string field, so it has to be parsed a second time.
    auto gps = core::parseJson(body["gps"].get<std::string>());
    ASSERT_TRUE(gps && gps->is_array());
    EXPECT_EQ(gps->size(), 101u);
    // A point carries its latitude and longitude and nothing else; altitude and time are not sent
    // with it.
    EXPECT_EQ((*gps)[0], (core::Json { { "lat", 46.0 }, { "lon", 10.0 } }));

    auto* trajectory = dynamic_cast<FNMotionTrajectoryVC*>(navigation->topViewController());
    ASSERT_TRUE(trajectory);
    EXPECT_EQ(trajectory->type, 0);
    EXPECT_EQ(trajectory->dataModel().userUid, "10001");
    EXPECT_EQ(trajectory->dataModel().userName, "雪山飞狐");
    EXPECT_EQ(trajectory->dataModel().url, "https://img.example.test/a.png");
    EXPECT_EQ(trajectory->dataModel().snowResorts, "北大湖滑雪场");
    EXPECT_EQ(trajectory->dataModel().number, 1);
    EXPECT_EQ(trajectory->dataModel().trackPoints().size(), 101u);
    app.settle();
    auto* steepest = driver.findAs<ui::Label>("#maxSlopeValue");
    ASSERT_TRUE(steepest);
    EXPECT_EQ(steepest->text(), "11.31") << "the trajectory shows the live figure the same way";
    // The screen is already off the stack here and lives on only through the fixture's recording
    // pointer.
    EXPECT_FALSE(screen.isTracking());
    EXPECT_TRUE(screen.isFinished());

    // The ended session's screen is gone from under its trajectory: back returns to the skiing
    // home, whose start button opens a new recording; nothing is sent again.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(trajectory->hidesBottomBarWhenPushed);
    EXPECT_EQ(screen.navigationController(), nullptr);
    ASSERT_TRUE(driver.tap("#backButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNHelmetVC*>(navigation->topViewController()));
    ASSERT_TRUE(driver.tap("开始滑雪"));
    app.settle();
    auto* fresh = dynamic_cast<FNSkiingVC*>(navigation->topViewController());
    ASSERT_TRUE(fresh);
    // The old screen is still alive, so its address cannot have been used again and a different
    // pointer really means a new screen.
    EXPECT_NE(fresh, &screen);
    EXPECT_EQ(fresh->state(), FNSkiingVC::State::Running);
    EXPECT_TRUE(fresh->isTracking());
    EXPECT_TRUE(driver.exists("#backButton"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/userSkiingRecord/insert").size(), 1u);
}

TEST_F(Recording, TheRingFillsInThreeSecondsAndLiftingEarlierSendsNothing)
{
    auto& screen = start();
    replay(walkPoints(2000, { { 50, -5, 5, 5 } }));
    app.advance(6);
    waitForReplies();
    ASSERT_TRUE(driver.tap("#pauseButton"));
    // Its title stands clear of the ring around it.
    auto& end = viewNamed<ui::Button>(driver, "endButton");
    EXPECT_LE(end.titleNaturalSize().width, end.bounds().width() - 16);

    // A tenth of a second short of the full ring. Lifting has to stop the timer and put the ring
    // back to zero, so that the next hold starts from nothing.
    holdEnd(2.9);
    EXPECT_EQ(screen.ringProgress(), 0);
    EXPECT_FALSE(screen.testView().ringTimer);
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/userSkiingRecord/insert").empty());

    ASSERT_TRUE(driver.raw().hold("#endButton"));
    app.advance(0.5 + 2.97);
    // The ring's share is the held time over 3 s: 2.97 / 3 = 0.99. The half second before
    // recognition does not count towards it.
    EXPECT_NEAR(screen.ringProgress(), 0.99, 1e-9);
    app.advance(0.03);
    // The last 0.03 s fill the ring, which starts the upload and resets the ring at once, with the
    // finger still down.
    EXPECT_EQ(screen.ringProgress(), 0);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userSkiingRecord/insert").size(), 1u);
    ASSERT_TRUE(driver.raw().lift());
}

TEST_F(Recording, AFailedEndCheckStopsTheRingAndSaysSoOnce)
{
    auto& screen = start();
    // One centimetre under the 10 m a recording needs to be sent.
    replay(walkPoints(2000, { { 9.99, 0, 2, 1 } }));
    app.advance(3);
    waitForReplies();
    ASSERT_TRUE(driver.tap("#pauseButton"));

    // 9.99 m: too short.
    holdEnd(0.03, false);
    // Only 0.03 s into the ring: the check is made as the hold starts, not when the ring is full,
    // so the user need not wait three seconds for a refusal.
    EXPECT_TRUE(driver.showsToast("滑行距离过短"));
    EXPECT_FALSE(screen.testView().ringTimer);
    EXPECT_EQ(screen.ringProgress(), 0);
    app.advance(1.5); // the finger stays down; the toast goes and does not come back
    EXPECT_FALSE(driver.showsToast("滑行距离过短"));
    ASSERT_TRUE(driver.raw().lift());

    // A guest is asked to sign in, once, and nothing is sent.
    signIn(false);
    // The track is still too short, yet the sign-in box comes up, so a guest is asked before the
    // distance can end the matter.
    holdEnd(0.03, false);
    ASSERT_TRUE(driver.exists("去登录"));
    ASSERT_TRUE(driver.tap("再想想"));
    app.advance(1);
    EXPECT_FALSE(driver.exists("去登录"));
    ASSERT_TRUE(driver.raw().lift());
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/userSkiingRecord/insert").empty());
}

TEST_F(Recording, TwoPausesWithoutAResortAndAFailedUpload)
{
    // Success without data means that no resort is near. It takes the place of the fixture's
    // answer for the whole test.
    server.reply("POST", "/app/snowResorts/getName", reply(200, "成功"));
    // Only the first upload is refused; the second one gets the fixture's success again.
    server.replyOnce("POST", "/app/userSkiingRecord/insert", devserver::Reply::json(reply(500, "服务繁忙")));
    auto& screen = start();
    const double started = app.time.now();
    replay(walkPoints(2000, { { 300, -60, 30, 30 } }));
    // The sums below count a turn as one second: 0.7 s are advanced here and the rest passes in
    // waitForReplies. So 40 turns and the 20 s after them make the first 60 s.
    for (int i = 0; i < 40; ++i) { // one lookup at a time, each answered before the next position
        app.advance(0.7);
        waitForReplies();
    }
    app.advance(60 - 40);
    ASSERT_TRUE(driver.tap("#pauseButton"));
    app.advance(100);
    ASSERT_TRUE(driver.tap("#continueButton"));
    app.advance(40);
    ASSERT_TRUE(driver.tap("#pauseButton"));
    EXPECT_EQ(label("timeLabel"), "00:01:40"); // the stopwatch left out the pause
    // A track of 30 steps has 31 positions, and each of them asks once, as none of the replies
    // names a resort.
    waitForReplies();
    // No resort was found: the positions after each reply asked again, to the end of the track.
    EXPECT_EQ(server.requests("/app/snowResorts/getName").size(), 31u);

    holdEnd(3.0);
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    EXPECT_EQ(navigation->topViewController(), &screen);
    // After a refusal the screen stays on top and paused, with its session and journal intact, so
    // the user can simply hold the button again.
    EXPECT_EQ(screen.state(), FNSkiingVC::State::Paused);
    ASSERT_TRUE(screen.journal());
    const std::string journalPath = screen.journal()->path();
    EXPECT_EQ(FNRecordingJournal::pending(), std::vector<std::string> {}) << "a live recording's journal is not sent from under it";
    EXPECT_TRUE(std::ifstream(journalPath).good()) << "a refused upload keeps the journal";

    app.advance(1); // the toast goes; the user ends again
    holdEnd(3.0);
    waitForReplies();
    auto uploads = bodies("/app/userSkiingRecord/insert");
    ASSERT_EQ(uploads.size(), 2u);
    // Equal although the second attempt is made seconds later, because the end time was fixed at
    // the last pause.
    EXPECT_EQ(uploads[0], uploads[1]); // nothing was lost
    EXPECT_FALSE(std::ifstream(journalPath).good()) << "taken by the server, the journal goes";
    // 60 s of recording, 100 s of pause and 40 s of recording make 200, while the stopwatch label
    // shows 100 s.
    EXPECT_EQ(uploads[1]["time"], 200); // the whole span, paused time included
    EXPECT_EQ(uploads[1]["endTime"], DataTimeTool::stringFromDate(started + 200, "yyyy-MM-dd HH:mm:ss"));
    EXPECT_FALSE(uploads[1].contains("snowResorts"));
    EXPECT_FALSE(uploads[1].contains("snowId"));
    EXPECT_TRUE(dynamic_cast<FNMotionTrajectoryVC*>(navigation->topViewController()));
    EXPECT_TRUE(dynamic_cast<FNMotionTrajectoryVC*>(navigation->topViewController())->dataModel().snowResorts.empty());
}

TEST_F(Recording, RecordingGoesOnUnderTheSnowMapAndEndsWhenTheScreenIsLeft)
{
    auto& screen = start();
    // 10 m/s for 200 s. The 50 s before the map and the 50 s under it give 1000 m, which the
    // labels show only if positions were still counted behind the map.
    replay(walkPoints(2000, { { 2000, -400, 200, 200 } }));
    app.advance(50);
    waitForReplies();
    ASSERT_TRUE(driver.tap("#mapViewButton"));
    app.settle();
    ASSERT_TRUE(dynamic_cast<FNSnowMapVC*>(navigation->topViewController()));
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed);
    app.advance(50);
    navigation->popViewController(false);
    app.settle();
    EXPECT_TRUE(screen.isTracking());
    EXPECT_EQ(label("slidingMileLabel"), "1.00");
    EXPECT_EQ(label("timeLabel"), "00:01:40");

    // Back out: the session is dropped and nothing listens to the positions any more.
    ASSERT_TRUE(driver.tap("#backButton"));
    app.settle();
    EXPECT_EQ(navigation->topViewController()->className(), "FNHelmetVC");
    // The fixture's own reference has to go as well, or the screen would stay alive and the
    // listener count below would say nothing about leaving it.
    recording.reset();
    app.advance(1);
    EXPECT_EQ(loc::PositionSource::shared().listenerCount(), 0u);
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/userSkiingRecord/insert").empty());
    EXPECT_TRUE(FNRecordingJournal::pending().empty()) << "a session left without an end leaves no journal";
}

TEST_F(Recording, TheJournalRebuildsTheSessionAsRecorded)
{
    auto& screen = start();
    const double started = app.time.now();
    // A descent of 100 s and a climb of 60 s, so the last fix is at 160 s while the clock runs on
    // to 165.
    replay(walkPoints(2000, { { 1000, -200, 100, 100 }, { 200, 60, 60, 60 } }));
    app.advance(0);
    waitForReplies();
    app.advance(165);
    waitForReplies();
    ASSERT_TRUE(screen.journal());
    const std::string path = screen.journal()->path();
    // Written within ten seconds, before any pause: what a kill now would leave.
    auto written = FNRecordingJournal::read(path);
    ASSERT_TRUE(written);
    EXPECT_GE(written->fixes, 100u);
    ASSERT_TRUE(driver.tap("#pauseButton"));
    // Read again after the pause, as the measure for the torn file below: the broken line must not
    // change the number of fixes.
    auto kept = FNRecordingJournal::read(path);
    ASSERT_TRUE(kept);
    // A kill in the middle of a line leaves it torn: it is left out.
    {
        // Starts a new line but ends in the middle of a value, with no newline. The stream is
        // closed at the end of the statement, so the text is on disk before the next read.
        std::ofstream(path, std::ios::app) << R"({"k":"fix","la":46.1,"lo":)";
    }
    auto recovered = FNRecordingJournal::read(path);
    ASSERT_TRUE(recovered);
    const FNSkiingSession& live = screen.session();
    EXPECT_EQ(recovered->fixes, kept->fixes);
    EXPECT_EQ(recovered->startTime, screen.testView().startTime);
    EXPECT_EQ(recovered->endTime, DataTimeTool::stringFromDate(started + 160, "yyyy-MM-dd HH:mm:ss")) << "the last fix's time";
    // Compared for equality, not nearness: the journal has to store its numbers so that they read
    // back exactly and the same sums come out.
    EXPECT_EQ(recovered->session.sumDistance, live.sumDistance);
    EXPECT_EQ(recovered->session.elevationLoss, live.elevationLoss);
    EXPECT_EQ(recovered->session.countNum, live.countNum);
    EXPECT_EQ(recovered->session.fastSpeed, live.fastSpeed);
    EXPECT_EQ(recovered->session.maxPitch, live.maxPitch);
    EXPECT_EQ(recovered->session.locationArrayM.size(), live.locationArrayM.size());
    ASSERT_TRUE(recovered->resort);
    EXPECT_EQ(recovered->resort->name, "北大湖滑雪场");
    // Both bodies get the screen's end time. The recovered one is that of the last fix, at 160 s,
    // while the screen's is that of the later pause; everything else has to match through the
    // journal alone.
    EXPECT_EQ(FNSkiingRecordBody(recovered->session, recovered->startTime, screen.testView().endTime, recovered->resort),
        FNSkiingRecordBody(live, screen.testView().startTime, screen.testView().endTime, screen.testView().resort));
}

TEST_F(Recording, JournalsLeftBehindAreSentAtTheNextStart)
{
    LPUserDefaults::saveValue("13900001111", "userPhone");
    // Writes a journal of 11 fixes, evenly spaced over the given metres and dropping 1 m each
    // time. With an owner given, the finished file is edited to belong to someone else.
    auto journalOf = [](double metres, const char* owner = nullptr) {
        auto journal = FNRecordingJournal::begin("2015-01-11 08:00:00");
        for (int i = 0; i <= 10; ++i) {
            loc::Location fix;
            fix.coordinate = { 46.0 + metres * i / 10 / tracks::kMetresPerDegree, 10.0 };
            fix.altitude = 2000 - i;
            fix.timestamp = 1420985411.0 + i;
            journal->addFix(fix);
            journal->addAltitude(fix.altitude);
        }
        std::string path = journal->path();
        // Letting go of the journal also ends its life as a live recording; pending() leaves live
        // ones out, so without this it would not be sent.
        journal.reset(); // flushed, as a kill after the last flush leaves it
        if (owner) {
            std::string text;
            {
                std::ifstream in(path);
                text.assign(std::istreambuf_iterator<char>(in), {});
            }
            // The nine characters of the key with its colon and opening quote are skipped, so at
            // is the first character of the value and the next quote ends it.
            const auto at = text.find("\"owner\":\"") + 9;
            text.replace(at, text.find('"', at) - at, owner);
            std::ofstream(path, std::ios::trunc) << text;
        }
        return path;
    };
    auto exists = [](const std::string& path) { return std::ifstream(path).good(); };
    // All three share a start time and still need files of their own, or one would overwrite
    // another.
    const std::string mine = journalOf(100), shortOne = journalOf(8), theirs = journalOf(100, "0123456789abcdef");
    std::vector<std::string> said;
    auto say = [&](const std::string& sentence) { said.push_back(sentence); };

    // The server's records do not hold the session yet.
    server.reply("POST", "/app/userSkiingRecord/find", devserver::Reply::json(R"({"status":200,"msg":"成功","data":{"list":[]}})"));
    // Refused: kept, and said once.
    server.replyOnce("POST", "/app/userSkiingRecord/insert", devserver::Reply::json(reply(500, "服务繁忙")));
    // First pass: the records are asked whether they hold the session, the upload is refused, and
    // the journal is kept for the next pass.
    FNRecordingJournal::sendPending(say);
    waitForReplies();
    EXPECT_EQ(said, std::vector<std::string> { "上次的滑雪记录未能上传，将在下次启动时重试" });
    EXPECT_TRUE(exists(mine));
    EXPECT_FALSE(exists(shortOne)) << "under 10 m is not sent, as at the end of a recording";
    EXPECT_TRUE(exists(theirs)) << "another user's day is not sent as this user's";

    FNRecordingJournal::sendPending(say);
    waitForReplies();
    // Still the one sentence from the first pass, as a successful upload is not announced.
    EXPECT_EQ(said.size(), 1u);
    EXPECT_FALSE(exists(mine));
    EXPECT_TRUE(exists(theirs));
    auto uploads = bodies("/app/userSkiingRecord/insert");
    // Both requests are for the one journal that may be sent: the refused attempt and its repeat.
    // The short one and the other user's add none.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0], uploads[1]);
    EXPECT_EQ(uploads[1]["createTime"], "2015-01-11 08:00:00");
    // No pause was recorded, so the last fix gives the end: 1420985411 plus 10 s.
    EXPECT_EQ(uploads[1]["endTime"], DataTimeTool::stringFromDate(1420985421.0, "yyyy-MM-dd HH:mm:ss"));
    EXPECT_NEAR(uploads[1]["km"].get<double>(), 0.1, 1e-6);
    // Ten steps of 1 m down, from 2000 to 1990.
    EXPECT_NEAR(uploads[1]["slope"].get<double>(), 10, 1e-9);
}

TEST_F(Recording, AJournalIsSentOnceAndAJournalThatCannotBeSentIsSetAside)
{
    LPUserDefaults::saveValue("13900001111", "userPhone");
    auto journalAt = [](const char* start) {
        auto journal = FNRecordingJournal::begin(start);
        for (int i = 0; i <= 10; ++i) {
            loc::Location fix;
            fix.coordinate = { 46.0 + 100.0 * i / 10 / tracks::kMetresPerDegree, 10.0 };
            fix.altitude = 2000 - i;
            fix.timestamp = 1420985411.0 + i;
            journal->addFix(fix);
        }
        std::string path = journal->path();
        journal.reset();
        return path;
    };
    // Only asks whether the name exists. Opening the file instead, as the test above does, would
    // block on the FIFO made further down until something wrote to it.
    auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
    std::vector<std::string> said;
    auto say = [&](const std::string& sentence) { said.push_back(sentence); };
    const std::string folder = FNRecordingJournal::folder();

    // Killed after the server took it, before its answer: the server already has that start.
    const std::string taken = journalAt("2015-01-11 08:00:02");
    // The record listed has the journal's start as its createTime, and that match is what marks
    // the session as already uploaded.
    server.reply("POST", "/app/userSkiingRecord/find",
        devserver::Reply::json(R"({"status":200,"msg":"成功","data":{"list":[{"id":"1","createTime":"2015-01-11 08:00:02"}]}})"));
    FNRecordingJournal::sendPending(say);
    waitForReplies();
    EXPECT_FALSE(exists(taken));
    EXPECT_TRUE(server.requests("/app/userSkiingRecord/insert").empty()) << "not sent a second time";

    // Too large for the server: said as such, kept aside, never sent again.
    const std::string big = journalAt("2015-01-12 08:00:00");
    server.reply("POST", "/app/userSkiingRecord/find", devserver::Reply::json(R"({"status":200,"msg":"成功","data":{"list":[]}})"));
    // The refusal is the HTTP status itself, 413 with an empty body, so there is no message from
    // the server to pass on to the user.
    devserver::Reply tooLarge;
    tooLarge.status = 413;
    tooLarge.body = "";
    server.reply("POST", "/app/userSkiingRecord/insert", tooLarge);
    FNRecordingJournal::sendPending(say);
    waitForReplies();
    EXPECT_EQ(said, std::vector<std::string> { "上次的滑雪记录过大，服务器拒绝接收" });
    EXPECT_FALSE(exists(big));
    // The data is kept under a new ending. The name no longer ends in .jsonl, and the pass below
    // leaves it alone.
    EXPECT_TRUE(exists(big + ".too-large"));
    FNRecordingJournal::sendPending(say);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userSkiingRecord/insert").size(), 1u);

    // What is no journal: garbage, empty, a folder, a FIFO, a link to a device. None hangs the
    // start or is sent; each readable name is set aside. An empty one is a session whose first
    // write failed (a disk full from the start): it is gone, and the start says so.
    said.clear();
    std::ofstream(folder + "/1.jsonl") << "garbage\n";
    std::ofstream(folder + "/2.jsonl") << "";
    ::mkdir((folder + "/3.jsonl").c_str(), 0700);
    ::mkfifo((folder + "/4.jsonl").c_str(), 0600);
    // /dev/zero has no end, so reading it through would not return, just as opening a FIFO without
    // a writer would not. The pass has to get by both.
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/5.jsonl").c_str()), 0);
    FNRecordingJournal::sendPending(say);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/userSkiingRecord/insert").size(), 1u);
    // The folder, number 3, is not part of this check.
    for (const char* name : { "1", "4", "5" })
        EXPECT_TRUE(exists(folder + "/" + name + ".jsonl.damaged")) << name;
    EXPECT_FALSE(exists(folder + "/2.jsonl")) << "an empty journal (a full disk's) is removed";
    EXPECT_FALSE(exists(folder + "/2.jsonl.damaged"));
    // One sentence for the whole pass: the lost session is reported, the files set aside are not.
    EXPECT_EQ(said, std::vector<std::string> { FNRecordingJournal::kLostText });
}

// While it lives, no file grows past `bytes` (a write there fails), as on a full disk.
class FullDisk {
public:
    // The limit holds for the whole process, not just for journals. With the default of 0, no
    // regular file can gain a single byte.
    explicit FullDisk(rlim_t bytes = 0)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // A write past the limit raises SIGXFSZ, which by default ends the process. It is ignored
        // before the limit is set, so that the write fails with an error instead.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays, because an ordinary process could
        // not raise it again in the destructor.
        rlimit limit { bytes, m_old.rlim_max };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // Comes after the limit is lifted, so there is no moment with the low limit and the
        // default handler together.
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old {};
    void (*m_handler)(int) = nullptr;
};

TEST_F(Recording, OnAFullDiskTheScreenSaysSoKeepsTheFixesAndUploadsAtTheEnd)
{
    const char* const atRisk = "无法在本机暂存本次滑雪记录，中途退出将丢失记录";
    // Gives -1 for a missing file, so the 0 expected below means that the journal was created but
    // holds nothing.
    auto size = [](const std::string& path) {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    };
    // Optional, so that the disk can be full, have room and be full again within one test.
    std::optional<FullDisk> full;
    // Has to come before start(): the journal's very first write is the one that should fail.
    full.emplace();
    auto& screen = start();
    EXPECT_TRUE(driver.showsToast(atRisk)) << "said at once";
    ASSERT_TRUE(screen.journal());
    EXPECT_FALSE(screen.journal()->usable());
    const std::string path = screen.journal()->path();
    replay(walkPoints(2000, { { 1000, -200, 100, 100 } }));
    app.advance(0);
    waitForReplies();
    app.advance(40);
    waitForReplies();
    EXPECT_EQ(size(path), 0) << "nothing could be written";

    // Room again: the next flush writes everything kept, from the start.
    full.reset();
    app.advance(FNRecordingJournal::kFlushInterval);
    EXPECT_TRUE(screen.journal()->usable());
    auto written = FNRecordingJournal::read(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->startTime, screen.testView().startTime);
    // Some 40 fixes were recorded while the disk was full. Reaching 50 shows that they were kept
    // in memory and written along with the newer ones.
    EXPECT_GE(written->fixes, 50u);

    // Full again: said again, and the end uploads the whole session from memory as usual.
    app.advance(5);
    // The limit is the file's present size: what is there stays readable, but the next flush
    // cannot add a byte.
    full.emplace(size(path));
    app.advance(5.5); // to just past the next flush
    EXPECT_TRUE(driver.showsToast(atRisk));
    EXPECT_FALSE(screen.journal()->usable());
    app.advance(60);
    waitForReplies();
    ASSERT_TRUE(driver.tap("#pauseButton"));
    holdEnd(3.0);
    waitForReplies();
    auto uploads = bodies("/app/userSkiingRecord/insert");
    ASSERT_EQ(uploads.size(), 1u);
    // The full kilometre, including the fixes that could not be written the second time, as the
    // upload is built from the session in memory.
    EXPECT_NEAR(uploads[0]["km"].get<double>(), 1.0, 1e-6);
    EXPECT_FALSE(::access(path.c_str(), F_OK) == 0) << "taken by the server, the journal goes";
}

TEST_F(Recording, AJournalNamesItsOwnerByAKeyedDigestAndOlderJournalsAreStillSent)
{
    auto fnv = [](const std::string& phone) { // how journals named their owner before
        uint64_t hash = 1469598103934665603ULL;
        // The bytes are taken as unsigned, so a value above 127 is not sign-extended before the
        // xor. The result is printed as 16 hex digits with leading zeros, the width older journals
        // have.
        for (unsigned char c : phone) {
            hash ^= c;
            hash *= 1099511628211ULL;
        }
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return std::string(text);
    };
    // The owner is replaced in the finished file, so a test can write journals for either user and
    // in either form, whoever is signed in.
    auto journalBy = [](const std::string& owner) {
        auto journal = FNRecordingJournal::begin("2015-01-11 08:00:00");
        for (int i = 0; i <= 10; ++i) {
            loc::Location fix;
            fix.coordinate = { 46.0 + 100.0 * i / 10 / tracks::kMetresPerDegree, 10.0 };
            fix.timestamp = 1420985411.0 + i;
            journal->addFix(fix);
        }
        const std::string path = journal->path();
        journal.reset();
        std::string text;
        {
            std::ifstream in(path);
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const auto at = text.find("\"owner\":\"") + 9;
        text.replace(at, text.find('"', at) - at, owner);
        std::ofstream(path, std::ios::trunc) << text;
        return path;
    };
    // The other user's digest is taken first, so that 13900001111 is the current user by the time
    // the journals are sent.
    LPUserDefaults::saveValue("13900002222", "userPhone");
    const std::string other = FNRecordingJournal::currentOwner();
    LPUserDefaults::saveValue("13900001111", "userPhone");
    const std::string mine = FNRecordingJournal::currentOwner();
    EXPECT_EQ(mine.size(), 64u);
    EXPECT_EQ(mine.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(mine, other);
    // Asking again must give the same digest. With a fresh key each time, a user's own journals
    // would no longer be recognised.
    EXPECT_EQ(FNRecordingJournal::currentOwner(), mine) << "one key for the data folder";
    auto key = storage::Keychain::shared().password("FNRecordingJournal", "ownerKey");
    ASSERT_TRUE(key) << "the key is kept in the keychain file";
    EXPECT_EQ(key->size(), 64u);

    // Two users, each with a journal in the keyed form and one in the older form; only the first
    // user's two may be sent.
    const std::string keyed = journalBy(mine), older = journalBy(fnv("13900001111")), theirs = journalBy(other),
                      theirsOlder = journalBy(fnv("13900002222"));
    {
        std::ifstream in(keyed);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Neither the phone number nor its older, unkeyed digest may be readable in a new journal.
        EXPECT_EQ(text.find("13900001111"), std::string::npos);
        EXPECT_EQ(text.find(fnv("13900001111")), std::string::npos);
    }
    server.reply("POST", "/app/userSkiingRecord/find", devserver::Reply::json(R"({"status":200,"msg":"成功","data":{"list":[]}})"));
    // Passing no callback is allowed; the journals are sent all the same.
    FNRecordingJournal::sendPending(nullptr);
    waitForReplies();
    auto exists = [](const std::string& path) { return ::access(path.c_str(), F_OK) == 0; };
    EXPECT_EQ(bodies("/app/userSkiingRecord/insert").size(), 2u);
    EXPECT_FALSE(exists(keyed));
    EXPECT_FALSE(exists(older)) << "a journal from before the keyed digest is still its recorder's";
    EXPECT_TRUE(exists(theirs));
    EXPECT_TRUE(exists(theirsOlder));
}

TEST_F(Recording, LockedTheSlideToTheEndUnlocks)
{
    auto& screen = start();
    ASSERT_TRUE(driver.tap("#lockButton"));
    EXPECT_EQ(screen.state(), FNSkiingVC::State::Locked);
    for (const char* hidden : { "#backButton", "#pauseButton", "#lockButton", "#endButton", "#continueButton" })
        EXPECT_FALSE(driver.exists(hidden)) << hidden;
    ASSERT_TRUE(driver.exists("向右滑动解锁 >>"));
    // A drag of 150 stops short of the end, so the screen stays locked; the one of 400 below is
    // long enough to unlock it.
    ASSERT_TRUE(driver.raw().drag("#thumbView", ui::Point { 150, 0 }));
    EXPECT_EQ(screen.state(), FNSkiingVC::State::Locked);
    ASSERT_TRUE(driver.raw().drag("#thumbView", ui::Point { 400, 0 }));
    EXPECT_EQ(screen.state(), FNSkiingVC::State::Running);
    EXPECT_TRUE(driver.exists("#pauseButton"));
    EXPECT_FALSE(driver.exists("#sliderView"));
}

TEST_F(Recording, TheTeamMapOpensOnlyForATeam)
{
    start();
    struct Case {
        const char* status;
        bool opens;
    } cases[] = { { "0", false }, { "1", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.reply("POST", "/app/user/getUserTeam",
            reply(200, "成功", std::string(R"({"status":")") + c.status + R"(","teamName":"T8848","imCode":"g1"})"));
        ASSERT_TRUE(driver.tap("#friendsViewButton"));
        waitForReplies();
        auto* map = dynamic_cast<FNLocationMapVC*>(navigation->topViewController());
        EXPECT_EQ(map != nullptr, c.opens);
        if (map) {
            EXPECT_EQ(map->teamCode, "T8848");
            // Back to the recording screen, whose button the next step taps again.
            navigation->popViewController(false);
            app.settle();
        } else {
            EXPECT_TRUE(driver.showsToast("当前未处于队伍中"));
            app.advance(1); // the toast goes
        }
    }
    signIn(false);
    // The server would still answer with status 1 from the last turn, so it is the missing sign-in
    // that stops the map.
    ASSERT_TRUE(driver.tap("#friendsViewButton"));
    EXPECT_TRUE(driver.exists("去登录"));
}

TEST_F(Recording, PrecisePositionsAreNeverLogged)
{
    std::vector<std::string> lines;
    // The sink writes into the local lines by reference, so the previous one has to be back before
    // the test ends.
    auto previous = core::setLogSink([&](const std::string& line) { lines.push_back(line); });
    start();
    auto points = walkPoints(2000, { { 100, -10, 10, 10 } });
    // On the track's plain 10.0, a rounded and a precise position would look the same. Shifted to
    // 10.123456789, the coarse form reads 10.12 and the four-decimal one 10.1235.
    for (auto& p : points)
        p.coordinate.longitude += 0.123456789;
    replay(points);
    app.advance(11);
    waitForReplies();
    core::setLogSink(previous);
    ASSERT_FALSE(lines.empty());
    bool coarse = false;
    for (const auto& line : lines) {
        coarse = coarse || line.find("Lo:10.12") != std::string::npos;
        for (auto& p : points) {
            char precise[32];
            std::snprintf(precise, sizeof precise, "%.4f", p.coordinate.longitude);
            EXPECT_EQ(line.find(precise), std::string::npos) << line;
        }
    }
    // A coarse position has to appear in the log; otherwise the checks above would also pass if
    // positions were not logged at all.
    EXPECT_TRUE(coarse);
}

}
