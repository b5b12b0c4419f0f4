// The team members' positions map and the nearby skiers list, against a loopback app server and
// the phone's scripted positions.
#include "AppHarness.h"
#include "FakeServer.h"
#include "ScreenViews.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DSBaActivityView.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/snowmap/CustomAnnotationView.h"
#include "firna/snowmap/CustomAnnotationView2.h"
#include "firna/social/teams/FNLocationMapVC.h"
#include "firna/social/teams/FNNearbyFriendCell.h"
#include "firna/social/teams/FNNearbyFriendVC.h"
#include "platform/core/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/PositionSource.h"
#include "platform/ui/NavigationController.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Replies.h"
#include <cstdio>
#include <stdexcept>

using testing_support::reply;

namespace {

using core::Json;

// The signed-in user 10001 and a navigation stack whose root is a plain screen.
class TeamPositions : public testing_support::ScreenTest {
protected:
    // A failed start ends SetUp through the ASSERT, and GoogleTest then skips the test body but
    // still runs TearDown. The login values and user 10001 are stored before the stack becomes the
    // root, so a screen pushed by a test finds the user already signed in.
    void SetUp() override
    {
        app.window();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        FNUserInfoModel me;
        me.userUid = "10001";
        me.name = "雪山飞狐";
        ZKTools::shareInstance().setUserInfo(me);
        stack = ui::NavigationController::create(std::make_shared<ui::ViewController>());
        app.setRoot(stack);
        app.settle();
    }
    void TearDown() override { testing_support::finishServer(server); }

    // The reference handed back stays good only while the stack holds the screen, because openMap
    // and openNearby drop their own shared_ptr on return. A test must not use it after the screen
    // has been popped.
    template <typename T>
    T& push(std::shared_ptr<T> screen)
    {
        stack->pushViewController(screen, false);
        app.settle();
        return *screen;
    }
    // Replies in, toasts over.
    void settle()
    {
        // The replies have to be in before the clock moves, since it is a reply that raises the
        // toast to be outlasted. A test that wants to read a toast calls waitForReplies alone and
        // moves the clock afterwards.
        app.waitForReplies();
        app.advance(1.2);
        app.settle();
    }

    testing_support::FakeServer server;
    std::shared_ptr<ui::NavigationController> stack;
};

// --- The members' map

class MemberMap : public TeamPositions {
protected:
    FNLocationMapVC& openMap()
    {
        auto map = std::make_shared<FNLocationMapVC>();
        // Set before the push, because the list is requested as the screen opens and the request
        // carries this code in its query.
        map->teamCode = "204812";
        push(map);
        return *map;
    }
    // Position values are written as JSON strings, so a case can pass empty or non-numeric text as
    // easily as a number. Nothing is escaped, so the arguments must not contain quotes. The avatar
    // address ends in the uid, as in 10000.png, which lets a marker be traced back to its member.
    static std::string member(const char* uid, const char* name, const char* lat, const char* lon)
    {
        return std::string("{\"userUid\":\"") + uid + "\",\"name\":\"" + name + "\",\"avatar\":\"https://img.example.test/" + uid
            + ".png\",\"lat\":\"" + lat + "\",\"lon\":\"" + lon + "\"}";
    }
    maps::MapView& mapView() { return viewNamed<maps::MapView>(driver, "mapView"); }
    // Titles come in the order in which the map holds its annotations, so comparing them with a
    // list checks the order as well as the membership.
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (auto& marker : mapView().annotations())
            out.push_back(marker->title);
        return out;
    }
};

// One screen goes through all the phases, so each starts from the markers the last one left: two
// after the first list, two after the refreshes and both failures, none after the empty list.
TEST_F(MemberMap, MarkersAreTheOtherMembersWithAUsablePositionReplacedAsAWhole)
{
    // Seven members, of whom two qualify. 10001 is the signed-in user, 10002 has empty values,
    // 10003 stands at 0, 0, the latitude of 10004 is not a number, and 91 for 10005 lies beyond
    // the highest latitude of 90. That leaves 10000 and 10006, the second and the last, so the
    // unusable entries between them must not stop the loop.
    const std::string members = "[" + member("10001", "雪山飞狐", "47.0120", "10.2947") + "," + member("10000", "踏雪无痕", "47.0131", "10.2962") + ","
        + member("10002", "北国风光", "", "") + "," + member("10003", "冰雪奇缘", "0", "0") + "," + member("10004", "雪地精灵", "abc", "10.3") + ","
        + member("10005", "远方来客", "91", "10.3") + "," + member("10006", "山间清风", "47.0102", "10.2990") + "]";
    // Scripted before openMap, because opening the screen already sends the first request.
    server.reply("GET", "/app/helmetTeam/getListGps", reply(200, "成功", members));
    auto& map = openMap();
    settle();
    auto asked = server.requests("/app/helmetTeam/getListGps");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("teamCode"), "204812");
    // The screen's list keeps all seven entries; the selection happens when the markers are made,
    // not when the reply is stored.
    EXPECT_EQ(map.testView().GPSList.size(), 7u);
    EXPECT_EQ(titles(), (std::vector<std::string> { "踏雪无痕", "山间清风" })) << "no own marker, none without a real position";
    auto& first = *mapView().annotations().front();
    EXPECT_DOUBLE_EQ(first.coordinate.latitude, 47.0131);
    // The marker has no avatar field of its own in this check: the picture address travels in the
    // subtitle.
    EXPECT_EQ(first.subtitle, "https://img.example.test/10000.png");

    // The cast yields null for any other view class, so the ASSERT below guards every later use of
    // the pointer.
    auto view = std::dynamic_pointer_cast<CustomAnnotationView>(mapView().viewForAnnotation(first));
    ASSERT_TRUE(view);
    // The identifier is compared letter for letter, so the spelling here has to stay the same as
    // the one the map screen uses.
    EXPECT_EQ(view->reuseIdentifier(), "customReuseIndetifier");
    EXPECT_EQ(view->name(), "踏雪无痕");
    EXPECT_FALSE(view->canShowCallout);
    EXPECT_TRUE(view->draggable);

    // Refreshing twice does not duplicate; the tilt goes back to 0.
    mapView().setCameraDegree(30);
    ASSERT_TRUE(driver.tap("#refreshButton"));
    settle();
    // This second control is found by its visible title, whose two leading spaces belong to the
    // text. It has to send the same request as the button tapped by name above.
    ASSERT_TRUE(driver.tap("  刷新位置信息"));
    settle();
    // Requests add up until they are cleared: one from opening the screen and one from each of the
    // two taps.
    EXPECT_EQ(server.requests("/app/helmetTeam/getListGps").size(), 3u);
    EXPECT_EQ(titles().size(), 2u);
    EXPECT_EQ(mapView().cameraDegree(), 0);

    // A refusal and a failure are told and keep the markers.
    server.reply("GET", "/app/helmetTeam/getListGps", reply(500, "队伍不存在"));
    ASSERT_TRUE(driver.tap("#refreshButton"));
    // Only the replies are awaited here. The fixture's settle would also move the clock on by 1.2
    // seconds, and the toast would be over before it could be read.
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("队伍不存在"));
    // Takes the first toast off the screen, so that the next check can only be met by a new one.
    app.advance(1.5);
    // This body has another shape, with status, error and path fields, and 500 is also passed to
    // the server apart from the body. The toast must still show the text of the message field.
    server.reply("GET", "/app/helmetTeam/getListGps",
        R"({"timestamp":"2024-01-01","status":500,"error":"Internal Server Error","message":"服务器繁忙","path":"/app/x"})", 500);
    ASSERT_TRUE(driver.tap("#refreshButton"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务器繁忙"));
    app.advance(1.5);
    // Neither failed reply may touch the markers of the last good list. Only a successful reply
    // replaces them, and an empty successful list counts as one.
    EXPECT_EQ(titles().size(), 2u);

    // An empty list clears them.
    server.reply("GET", "/app/helmetTeam/getListGps", reply(200, "成功", "[]"));
    ASSERT_TRUE(driver.tap("#refreshButton"));
    settle();
    EXPECT_TRUE(mapView().annotations().empty());
}

TEST_F(MemberMap, ASatelliteMapThatSwitchesTiltsAndRecentresOnTheUser)
{
    server.reply("GET", "/app/helmetTeam/getListGps", reply(200, "成功", "[]"));
    auto& map = openMap();
    settle();
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_TRUE(mapView().hasTerrain());
    EXPECT_TRUE(maps::MapView::metalEnabled());
    EXPECT_EQ(mapView().zoomLevel(), 18);
    EXPECT_EQ(mapView().frame(), map.view()->bounds());

    // 2D/3D: "3D" over the satellite map, "2D" over the standard one.
    EXPECT_EQ(mapView().mapType(), maps::MapType::Satellite);
    auto& mapBtn_2D = viewNamed<ui::Button>(driver, "mapBtn_2D");
    EXPECT_EQ(mapBtn_2D.currentTitle(), "3D");
    // The button reference is taken once and read after each tap, so it must be the same button
    // that changes its title, not a new one put in its place.
    ASSERT_TRUE(driver.tap("#mapBtn_2D"));
    EXPECT_EQ(mapView().mapType(), maps::MapType::Standard);
    EXPECT_EQ(mapBtn_2D.currentTitle(), "2D");
    ASSERT_TRUE(driver.tap("#mapBtn_2D"));
    EXPECT_EQ(mapBtn_2D.currentTitle(), "3D");

    // Up, up, down has to end at 10. With equal steps from a level camera that is 0, 10, 20, 10,
    // so the check covers both directions.
    ASSERT_TRUE(driver.tap("#viewPlusButton"));
    ASSERT_TRUE(driver.tap("#viewPlusButton"));
    ASSERT_TRUE(driver.tap("#visualSubButton"));
    EXPECT_EQ(mapView().cameraDegree(), 10);

    // No position yet: recentring only levels the camera.
    const loc::Coordinate before = mapView().centerCoordinate();
    // Tracking is switched off first; otherwise the later check for None could not tell whether
    // the tap had left the mode alone. The camera still stands at 10 from the taps above, so
    // reading 0 afterwards shows the levelling.
    mapView().setUserTrackingMode(maps::UserTrackingMode::None, false);
    ASSERT_TRUE(driver.tap("#orientationButton"));
    EXPECT_EQ(mapView().cameraDegree(), 0);
    EXPECT_EQ(mapView().centerCoordinate(), before);
    EXPECT_EQ(mapView().userTrackingMode, maps::UserTrackingMode::None);

    // The map asked for the position while in use only; with a position, recentring follows it.
    EXPECT_EQ(loc::LocationManager::authorizationStatus(), loc::AuthorizationStatus::AuthorizedWhenInUse);
    loc::PositionSource::shared().setFixed({ 47.0120, 10.2947 });
    app.settle();
    ASSERT_TRUE(mapView().userLocation()->hasLocation);
    // The user's own position gets a view of a different class from the members' markers, and the
    // screen keeps a pointer to that same view, which the identity check below relies on.
    auto own = std::dynamic_pointer_cast<CustomAnnotationView2>(mapView().viewForAnnotation(*mapView().userLocation()));
    ASSERT_TRUE(own);
    EXPECT_EQ(own.get(), map.testView().userLocationAnnotationView);
    EXPECT_EQ(own->name(), "我的位置");
    EXPECT_FALSE(mapView().userLocationRepresentation().showsAccuracyRing);
    // Moves the map far from the user and stops tracking, so that the tap has something to undo.
    // Without this the centre might already be at the position and the checks would prove nothing.
    mapView().setCenterCoordinate({ 40, 116 }, false);
    mapView().setUserTrackingMode(maps::UserTrackingMode::None, false);
    ASSERT_TRUE(driver.tap("#orientationButton"));
    EXPECT_NEAR(mapView().centerCoordinate().latitude, 47.0120, 1e-9);
    EXPECT_EQ(mapView().userTrackingMode, maps::UserTrackingMode::Follow);

    // Going back leaves only the plain root screen on the stack, so the map reference and the
    // views found in it must not be used after this tap.
    ASSERT_TRUE(driver.tap("#backButton"));
    app.settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// --- Nearby skiers

class NearbySkiers : public TeamPositions {
protected:
    // With a coordinate the screen gets its position before the push and can ask for the list as
    // it opens. With nullopt myLocation stays unset, and the screen has to obtain a position
    // itself.
    FNNearbyFriendVC& openNearby(std::optional<loc::Coordinate> at)
    {
        auto nearby = std::make_shared<FNNearbyFriendVC>();
        if (at) {
            loc::Location here;
            here.coordinate = *at;
            nearby->myLocation = here;
        }
        push(nearby);
        return *nearby;
    }
    // The distance is inserted without quotes. The default 1.5 therefore becomes a JSON number,
    // while an argument that brings its own quotes, such as "\"2.25\"", becomes a JSON string; the
    // label must read the same way for both.
    static std::string skier(const char* uid, const char* invite, const char* gender, const char* distance = "1.5")
    {
        return std::string("{\"userUid\":\"") + uid + "\",\"status\":\"1\",\"distance\":" + distance + ",\"avator\":\"\",\"name\":\"滑友" + uid
            + "\",\"gender\":\"" + gender + "\",\"invite\":\"" + invite + "\"}";
    }
    ui::TableView& table() { return viewNamed<ui::TableView>(driver, "tableview"); }
    // Gives null when the row has no cell or the cell is of another class. The helper part accepts
    // that null and turns it into a named error.
    FNNearbyFriendCell* row(long index) { return dynamic_cast<FNNearbyFriendCell*>(table().cellForRowAtIndexPath(ui::IndexPath(0, index))); }
    template <typename T = ui::View>
    static T& part(FNNearbyFriendCell* cell, const std::string& identifier)
    {
        // A missing cell and a missing view both end in the exception. An ASSERT cannot be used in
        // a function that returns a value, but GoogleTest reports an uncaught exception as a
        // failure of the running test.
        T* found = cell ? findViewNamed<T>(*cell, identifier) : nullptr;
        if (!found)
            throw std::runtime_error("no view #" + identifier);
        return *found;
    }
    static ui::Button& inviteBtn(FNNearbyFriendCell* cell) { return part<ui::Button>(cell, "inviteBtn"); }
};

TEST_F(NearbySkiers, EachInvitationStateHasItsLookAndOnlyTheFirstSendsAnInvitation)
{
    // The invite values 0 to 3 are given in row order, so the row number is also the invitation
    // state and the index into the table of looks below.
    server.reply("POST", "/app/user/annex",
        reply(200, "成功", "[" + skier("20000", "0", "1") + "," + skier("20001", "1", "2") + "," + skier("20002", "2", "0") + "," + skier("20003", "3", "1") + "]"));
    auto& screen = openNearby(loc::Coordinate { 47.012034, 10.294744 });
    settle();
    EXPECT_EQ(screen.title(), "附近滑友");
    auto annex = server.requests("/app/user/annex");
    ASSERT_EQ(annex.size(), 1u);
    // Coordinates are sent as strings with six decimals. The extra parentheses keep the commas
    // inside the braces from being taken as separators of the macro's arguments.
    EXPECT_EQ(annex[0].json(), (Json { { "latitude", "47.012034" }, { "longitude", "10.294744" } }));
    ASSERT_EQ(table().numberOfRowsInSection(0), 4);
    ASSERT_TRUE(row(0));
    EXPECT_EQ(row(0)->frame().height(), 92);

    struct Look {
        const char* title;
        const char* titleColour;
        const char* background;
        double border;
        bool picture;
    } looks[] = {
        { "邀请入队", "#FFFFFF", "#A0C728", 0, false },
        { "已邀请", "#787C8B", "#F2F5F8", 0, false },
        { "已入队", "#A0C728", "#FFFFFF", 1, true },
        { "已拒绝", "#FFFFFF", "#D1D1D1", 0, false },
    };
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The cell is looked up anew on each turn, as the tap of the turn before may have led to a
        // reload.
        auto* cell = row(i);
        ASSERT_TRUE(cell);
        const Look& look = looks[i];
        EXPECT_EQ(inviteBtn(cell).currentTitle(), look.title);
        EXPECT_EQ(inviteBtn(cell).currentTitleColor(), colorWithHexString(look.titleColour));
        EXPECT_EQ(inviteBtn(cell).backgroundColor(), colorWithHexString(look.background));
        EXPECT_EQ(inviteBtn(cell).layer().borderWidth, look.border);
        EXPECT_EQ(inviteBtn(cell).currentImage() != nullptr, look.picture);
        EXPECT_EQ(part<ui::Label>(cell, "distance").text(), "距您1.5km");
        // Clears what opening the screen and the earlier rows sent, so the count below belongs to
        // this row's tap alone.
        server.clearRequests();
        // The event goes straight to this row's button, so nothing depends on finding it by its
        // title. The test then checks only whether an invitation is sent: once for row 0, not at
        // all for rows 1 to 3.
        inviteBtn(cell).sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        app.waitForReplies();
        EXPECT_EQ(server.requests("/app/userInviteTeam/insert").size(), i == 0 ? 1u : 0u);
        app.advance(1.5);
    }
}

TEST_F(NearbySkiers, AnInvitationCarriesThePositionAndTheListComesAgainFromTheServer)
{
    server.reply("POST", "/app/user/annex", reply(200, "成功", "[" + skier("20000", "0", "1", "\"2.25\"") + "]"));
    openNearby(loc::Coordinate { 43.4, 126.6 });
    settle();
    EXPECT_EQ(part<ui::Label>(row(0), "distance").text(), "距您2.25km");

    // The server refuses: told, nothing else changes.
    server.reply("POST", "/app/userInviteTeam/insert", reply(500, "您当前未处于队伍中"));
    ASSERT_TRUE(driver.tap("邀请入队"));
    app.waitForReplies();
    EXPECT_TRUE(driver.showsToast("您当前未处于队伍中"));
    // Still the one request from opening: a refused invitation does not fetch the list again.
    EXPECT_EQ(server.requests("/app/user/annex").size(), 1u);
    EXPECT_EQ(inviteBtn(row(0)).currentTitle(), "邀请入队") << "the screen never sets a state itself";
    app.advance(1.5);

    server.reply("POST", "/app/userInviteTeam/insert", reply(200, "成功"));
    // The new list is scripted before the tap, because a successful invitation makes the screen
    // fetch again. The changed title can then come only from invite 1 in this reply.
    server.reply("POST", "/app/user/annex", reply(200, "成功", "[" + skier("20000", "1", "1") + "]"));
    ASSERT_TRUE(driver.tap("邀请入队"));
    settle();
    auto sent = server.requests("/app/userInviteTeam/insert");
    // The refused attempt counts too, so the accepted one is at index 1. It names the position lat
    // and lon, unlike the list request with latitude and longitude, and 43.4 is again padded to
    // six decimals.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].json(), (Json { { "userId", "20000" }, { "lat", "43.400000" }, { "lon", "126.600000" } }));
    EXPECT_EQ(server.requests("/app/user/annex").size(), 2u);
    EXPECT_EQ(inviteBtn(row(0)).currentTitle(), "已邀请");
}

TEST_F(NearbySkiers, AReusedRowKeepsNothingOfTheRowBefore)
{
    // This skier fills everything a cell can carry over: gender 2 gives an icon, and invite 2
    // gives the button a picture and a border.
    server.reply("POST", "/app/user/annex", reply(200, "成功", "[" + skier("20002", "2", "2") + "]"));
    openNearby(loc::Coordinate { 43.4, 126.6 });
    settle();
    auto* cell = row(0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(part<ui::ImageView>(cell, "gender").image());
    ASSERT_TRUE(inviteBtn(cell).currentImage());

    // The first case is a known state without icon or picture. The second uses values outside the
    // known ones: gender 7 shows no icon and invite 9 hides the button altogether.
    struct Case {
        const char* gender;
        const char* invite;
        bool icon;
        bool button;
    } cases[] = { { "0", "0", false, true }, { "7", "9", false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invite);
        // The same cell object takes the new model directly, which is what reuse does to it.
        // Everything that setModel leaves unset would still show the first skier.
        cell->setModel(FNNearbyFriendModel::fromJson(Json::parse(skier("20009", c.invite, c.gender))));
        EXPECT_EQ(part<ui::ImageView>(cell, "gender").image() != nullptr, c.icon);
        EXPECT_EQ(inviteBtn(cell).currentImage(), nullptr);
        EXPECT_EQ(inviteBtn(cell).layer().borderWidth, 0);
        EXPECT_EQ(!inviteBtn(cell).isHidden(), c.button);
    }
}

TEST_F(NearbySkiers, OpenedWithoutAPositionItAsksForOneAndListsWhenItComes)
{
    // The setting has to be in place before the reset and before the screen opens, since the
    // screen asks for a position on opening.
    core::Settings::set("FIRNA_LOCATION_AUTHORIZATION", "whenInUse");
    loc::LocationManager::resetAuthorization();
    server.reply("POST", "/app/user/annex", reply(200, "成功", "[" + skier("20000", "0", "1") + "]"));
    openNearby(std::nullopt);
    settle();
    EXPECT_TRUE(server.requests("/app/user/annex").empty()) << "nothing is sent without a position";

    loc::PositionSource::shared().setFixed({ 43.43, 126.62 });
    settle();
    auto annex = server.requests("/app/user/annex");
    ASSERT_EQ(annex.size(), 1u);
    EXPECT_EQ(annex[0].json(), (Json { { "latitude", "43.430000" }, { "longitude", "126.620000" } }));
    EXPECT_EQ(table().numberOfRowsInSection(0), 1);
    // A second position while the screen is still open must not send a second request, so the list
    // stays the one for the first position.
    loc::PositionSource::shared().setFixed({ 43.50, 126.70 });
    settle();
    EXPECT_EQ(server.requests("/app/user/annex").size(), 1u) << "asked once";

    // No position within the time-out: said, and still nothing sent.
    core::Settings::clear("FIRNA_LOCATION_AUTHORIZATION");
    // The source is stopped and the first screen popped before the second one opens. Otherwise the
    // last fixed position could reach the new screen and the time-out would never be seen.
    loc::PositionSource::shared().stop();
    stack->popViewController(false);
    app.settle();
    server.clearRequests();
    openNearby(std::nullopt);
    // The clock goes just past ten seconds and no settle follows, so a toast raised by the
    // time-out is still up when it is looked for.
    app.advance(10.5);
    EXPECT_TRUE(driver.showsToast("未能获取您的位置"));
    EXPECT_TRUE(server.requests("/app/user/annex").empty());
}

}
