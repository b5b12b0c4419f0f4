/*
 * Drives the snow map screens against a fake server and replayed phone positions, then checks the
 * requests that went out and what the map views hold. The tests that use the network set their
 * replies before the screen opens, then take turns advancing the clock and waiting for replies, so
 * that one answer can set off the next step. Views are found by name through the driver, while
 * testView() gives access to a controller's own data. The marker views are also measured alone,
 * with no server at all.
 */
#include "SnowMapFixture.h"

#include "firna/snowmap/CustomAnnotationView.h"
#include "firna/snowmap/CustomAnnotationView2.h"
#include "firna/snowmap/FNMarketPointController.h"
#include "firna/snowmap/FNMarketPointMapController.h"
#include "firna/snowmap/FNSnowMapVC.h"
#include "firna/snowmap/FNSnowParkListController.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include "ScreenViews.h"

#include <cstdio>

namespace {

// Three routes: one going north-east, one whose gps is not JSON, one written [116.5, 39.9].
std::string routes()
{
    // JSON is nested as text here: data is the dumped list and each gps is a string again, so a
    // reader has to parse three times, first the body, then data, then each gps.
    core::Json list = core::Json::array();
    list.push_back({ { "gps", "[[126.60,43.40],[126.62,43.42],[126.64,43.45]]" } });
    list.push_back({ { "gps", "[[126.6," } });
    // The last two entries are not usable pairs, one for its text and one for its missing number.
    // They are dropped one by one and the two good points before them stay.
    list.push_back({ { "gps", "[[116.5,39.9],[116.52,39.91],[\"x\",1],[116.6]]" } });
    return core::Json { { "status", 200 }, { "msg", "成功" }, { "data", list.dump() } }.dump();
}

TEST_F(SnowMapTest, TheFirstPositionWithAnAddressFindsTheResortAndItsRoutesAreDrawnAndFramed)
{
    server.reply("POST", "/app/snowResorts/getName", snowReply(200, "成功", R"({"id":"7","name":"北大湖滑雪场"})"));
    server.reply("POST", "/app/snowResorts/getRoute", routes());
    std::vector<std::string> lines;
    // The lambda holds a reference to the local vector, so the old sink is kept and put back
    // before the vector goes.
    auto previous = core::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Far from any known place first: no address, no request.
    loc::PositionSource::shared().replay({ at(30.123456, 120.123456, 0), at(43.431234, 126.621234, 5), at(43.45, 126.65, 10) }, 1);
    auto map = open<FNSnowMapVC>();
    app.advance(1);
    waitForReplies();
    EXPECT_TRUE(server.requests("/app/snowResorts/getName").empty());
    // The advances end at 1, 6 and 12 seconds, so the positions marked 0, 5 and 10 each fall into
    // a window of their own.
    app.advance(5);
    // Two waits for a chain of two requests: the reply to getName supplies the id with which
    // getRoute is then asked.
    waitForReplies();
    waitForReplies();
    app.advance(6);
    waitForReplies();
    // Restored ahead of the first ASSERT, which returns from the test when it fails and would
    // otherwise leave the sink writing to a dead vector.
    core::setLogSink(previous);

    auto lookups = server.requests("/app/snowResorts/getName");
    ASSERT_EQ(lookups.size(), 1u); // once per opening
    // The coordinates travel as strings with six decimals, and they are those of the second
    // position, the first one with an address.
    EXPECT_EQ(lookups[0].json(), (core::Json { { "latitude", "43.431234" }, { "longitude", "126.621234" } }));
    ASSERT_EQ(server.requests("/app/snowResorts/getRoute").size(), 1u);
    EXPECT_EQ(server.requests("/app/snowResorts/getRoute")[0].json(), (core::Json { { "id", "7" } }));

    const auto& polyLineArray = map->testView().polyLineArray;
    auto& mapView = viewNamed<maps::MapView>(driver, "mapView");
    ASSERT_EQ(polyLineArray.size(), 3u);
    EXPECT_EQ(polyLineArray[0]->pointCount(), 3u);
    // The unreadable route still takes its place as an empty line, so the indexes of the lines
    // match those of the routes.
    EXPECT_EQ(polyLineArray[1]->pointCount(), 0u);
    ASSERT_EQ(polyLineArray[2]->pointCount(), 2u);
    // A gps pair puts longitude first: [116.5,39.9] has to come out as latitude 39.9 and longitude
    // 116.5.
    EXPECT_DOUBLE_EQ(polyLineArray[2]->coordinates()[0].latitude, 39.9);
    EXPECT_DOUBLE_EQ(polyLineArray[2]->coordinates()[0].longitude, 116.5);
    auto renderer = std::dynamic_pointer_cast<maps::PolylineRenderer>(mapView.rendererForOverlay(*polyLineArray[0]));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->strokeColor, ui::Color::rgba(0, 1, 0, 1));
    EXPECT_EQ(renderer->lineWidth, 3);
    EXPECT_EQ(renderer->lineJoinType, maps::LineJoinType::Round);
    EXPECT_EQ(renderer->lineCapType, maps::LineCapType::Round);
    // Framed on the last route.
    EXPECT_NEAR(mapView.centerCoordinate().latitude, 39.905, 1e-5);
    // The centre is the middle of the last route's two points: (39.9 + 39.91) / 2 = 39.905 and
    // (116.5 + 116.52) / 2 = 116.51.
    EXPECT_NEAR(mapView.centerCoordinate().longitude, 116.51, 1e-9);
    // The own marker stands where the phone is.
    auto marker = std::dynamic_pointer_cast<CustomAnnotationView2>(mapView.viewForAnnotation(*mapView.userLocation()));
    ASSERT_TRUE(marker);
    EXPECT_EQ(findViewNamed<ui::Label>(*marker, "nameLabel")->text(), "我的位置");
    EXPECT_EQ(findViewNamed<ui::ImageView>(*marker, "portraitImageView")->image()->name(), "Helmet_picture");
    const ui::Point phone = mapView.convertCoordinateToPoint(mapView.userLocation()->coordinate);
    EXPECT_NEAR(marker->center().x, phone.x, 0.5);
    EXPECT_NEAR(marker->center().y, phone.y, 0.5);
    // By now the third position has arrived, so the marker was compared with the newest place and
    // not with the one used for the lookup.
    EXPECT_NEAR(mapView.userLocation()->coordinate.latitude, 43.45, 1e-9);

    // Each fragment is the start of a replayed coordinate cut to four decimals, so it also matches
    // the same value logged with more digits.
    for (const auto& line : lines)
        for (const char* precise : { "43.4312", "126.6212", "30.1234" })
            EXPECT_EQ(line.find(precise), std::string::npos) << line;
}

TEST_F(SnowMapTest, AResortWithoutAnIdDrawsNothingAndTheScreenStopsLocatingWhenItGoes)
{
    server.reply("POST", "/app/snowResorts/getName", snowReply(200, "成功", R"({"id":"","name":"x"})"));
    loc::PositionSource::shared().setFixed({ 43.43, 126.62 });
    // A plain screen goes underneath so that the map can be popped off the stack.
    auto root = open<ui::ViewController>();
    auto map = std::make_shared<FNSnowMapVC>();
    navigation->pushViewController(map, false);
    app.settle();
    app.advance(1);
    waitForReplies();
    EXPECT_EQ(server.requests("/app/snowResorts/getName").size(), 1u);
    EXPECT_TRUE(server.requests("/app/snowResorts/getRoute").empty());
    EXPECT_GT(loc::PositionSource::shared().listenerCount(), 0u);
    navigation->popViewController(false);
    app.settle();
    // The test's own pointer would keep the controller alive after the pop, so it is dropped
    // before the listeners are counted.
    map.reset();
    EXPECT_EQ(loc::PositionSource::shared().listenerCount(), 0u);
}

TEST_F(SnowMapTest, CameraButtonsAndTheSearchBar)
{
    open<FNSnowMapVC>();
    auto* map = &viewNamed<maps::MapView>(driver, "mapView");
    core::LogCapture log;
    // Three taps reach 30, so a tap is worth 10 degrees; one tap down then gives 20, and the
    // orientation button returns to 0 in one go.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver.tap("#viewPlusButton"));
    EXPECT_EQ(map->cameraDegree(), 30);
    EXPECT_TRUE(log.contains("mapView CameraDegree = 30.000000")) << "each step sets the pitch at once and logs it";
    ASSERT_TRUE(driver.tap("#visualSubButton"));
    EXPECT_EQ(map->cameraDegree(), 20);
    ASSERT_TRUE(driver.tap("#orientationButton"));
    EXPECT_EQ(map->cameraDegree(), 0);

    EXPECT_EQ(map->mapType(), maps::MapType::Satellite);
    // The button's title names the mode a tap will bring, not the present one: "3D" shows over the
    // satellite map and leads to the standard map.
    ASSERT_TRUE(driver.tap("3D"));
    EXPECT_EQ(map->mapType(), maps::MapType::Standard);
    ASSERT_TRUE(driver.tap("2D"));
    EXPECT_EQ(map->mapType(), maps::MapType::Satellite);
    EXPECT_EQ(viewNamed<ui::Button>(driver, "mapBtn_2D").currentTitle(), "3D");

    // The stored LoginStatus decides what the search bar does: with "0" it offers the login
    // prompt, with "1" it pushes the resort list.
    LPUserDefaults::saveValue("0", "LoginStatus");
    ASSERT_TRUE(driver.tap("请输入要搜索的内容"));
    EXPECT_TRUE(driver.exists("去登录"));
    ASSERT_TRUE(driver.tap("再想想"));
    // Gives the dismissed prompt time to leave the screen before the same search bar is tapped
    // again.
    app.advance(1);
    LPUserDefaults::saveValue("1", "LoginStatus");
    ASSERT_TRUE(driver.tap("请输入要搜索的内容"));
    app.settle();
    auto* list = dynamic_cast<FNSnowParkListController*>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hidesBottomBarWhenPushed);
    EXPECT_EQ(list->location.latitude, 0); // the map shows no user position of its own
}

TEST(AnnotationViews, LayoutAndTouches)
{
    testing_support::AppHarness app;
    auto marker = CustomAnnotationView::initWithAnnotation(maps::PointAnnotation::create({ 1, 2 }), "customReuseIndetifier");
    EXPECT_EQ(marker->bounds().size, (ui::Size { 48, 48 }));
    auto* nameLabel = findViewNamed<ui::Label>(*marker, "nameLabel");
    ASSERT_TRUE(nameLabel);
    EXPECT_EQ(findViewNamed(*marker, "portraitImageView")->frame(), ui::Rect(0, 0, 50, 50));
    // The 80-point label is centred over the 48-point marker: (48 - 80) / 2 = -16. It ends at -30
    // + 24 = -6, above the marker's top edge.
    EXPECT_EQ(nameLabel->frame(), ui::Rect(-16, -30, 80, 24));
    marker->setName("一个很长很长很长的联络点名字");
    EXPECT_EQ(nameLabel->frame().size.width, 80);
    // The name label lies outside the marker: a touch there misses it.
    EXPECT_FALSE(marker->pointInside({ 24, -10 }));
    // The callout covers y from -60 to -30, outside the marker's bounds, so the point (10, -50)
    // can only be hit through it. It counts while the marker is selected and not before.
    auto callout = ui::View::create(ui::Rect(0, -60, 48, 30));
    marker->setCalloutView(callout);
    marker->addSubview(callout);
    EXPECT_FALSE(marker->pointInside({ 10, -50 }));
    marker->setSelected(true);
    EXPECT_TRUE(marker->pointInside({ 10, -50 }));

    auto mine = CustomAnnotationView2::initWithAnnotation(std::make_shared<maps::UserLocation>(), "userLocationStyleReuseIndetifier");
    EXPECT_EQ(mine->bounds().size, (ui::Size { 74, 74 }));
    auto* portrait = findViewNamed(*mine, "portraitImageView");
    ASSERT_TRUE(portrait);
    // The 50-point portrait is centred in the 74-point marker: (74 - 50) / 2 = 12.
    EXPECT_EQ(portrait->frame(), ui::Rect(12, 12, 50, 50));
    EXPECT_EQ(portrait->layer().borderWidth, 2);
    EXPECT_EQ(findViewNamed(*mine, "nameLabel")->frame().maxY(), findViewNamed(*mine, "pinImageView")->frame().minY() - 4);
}

TEST_F(SnowMapTest, MarketPointsListAndMap)
{
    server.reply("GET", "/app//markerPoints/getMarkerPointsList",
        snowReply(200, "成功",
            R"([{"id":1,"snowResortsId":"7","name":"山顶缆车站","description":"缆车上站出口","lat":43.44,"lon":126.63},)"
            R"({"id":2,"name":"山脚集合点","description":"一段很长的描述，一段很长的描述，一段很长的描述，一段很长的描述，一段很长的描述，一段很长的描述，一段很长的描述","lat":43.42}])"));
    // Name and id are given to the controller in this callback; the header text and the id query
    // of the request depend on them.
    auto list = open<FNMarketPointController>([](FNMarketPointController& c) {
        c.setName("北大湖滑雪场");
        c.setItemId("7");
    });
    waitForReplies();
    // The path keeps its leading slash after the API root.
    auto requests = server.requests("/app//markerPoints/getMarkerPointsList");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("id"), "7");
    EXPECT_EQ(list->title(), "定位列表");
    EXPECT_TRUE(driver.shows("雪场: 北大湖滑雪场"));
    ASSERT_EQ(list->testView().ArrList.size(), 2u);
    EXPECT_EQ(list->testView().ArrList[1].lon, 0); // a missing lon reads as 0
    auto& table = viewNamed<ui::TableView>(driver, "tableview");
    const double one = table.rectForRowAtIndexPath({ 0, 0 }).height();
    const double three = table.rectForRowAtIndexPath({ 0, 1 }).height();
    // The second record's long description makes its row taller, so row heights follow the text.
    EXPECT_GT(three, one);

    ASSERT_TRUE(driver.tap("#locationButton"));
    app.settle();
    auto* pointMap = dynamic_cast<FNMarketPointMapController*>(navigation->topViewController());
    ASSERT_TRUE(pointMap);
    app.advance(0.1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto& pointMapView = viewNamed<maps::MapView>(driver, "mapView");
    EXPECT_EQ(pointMapView.zoomLevel(), 17);
    // The button opened the map for the first record, whose latitude is 43.44.
    EXPECT_NEAR(pointMapView.centerCoordinate().latitude, 43.44, 1e-9);
    // The annotations are filtered by type, as the list may hold other kinds; if several points
    // were present, the last would be kept.
    std::shared_ptr<maps::PointAnnotation> pointAnnotation;
    for (const auto& annotation : pointMapView.annotations())
        if (auto point = std::dynamic_pointer_cast<maps::PointAnnotation>(annotation))
            pointAnnotation = point;
    ASSERT_TRUE(pointAnnotation);
    auto marker = std::dynamic_pointer_cast<CustomAnnotationView>(pointMapView.viewForAnnotation(*pointAnnotation));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->name(), "山顶缆车站");
    EXPECT_EQ(marker->portrait()->name(), "lianluodian");
    EXPECT_TRUE(marker->draggable);
    EXPECT_FALSE(marker->canShowCallout);
    navigation->popViewController(false);
    app.settle();
    // The map hides the navigation bar for itself and must give it back when it is popped.
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // A refusal keeps the rows.
    server.reply("GET", "/app//markerPoints/getMarkerPointsList", snowReply(500, "服务繁忙"));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    // The count includes the request made on opening, so 2 proves that the pull really asked again
    // and that the rows outlived a status of 500.
    EXPECT_EQ(server.requests("/app//markerPoints/getMarkerPointsList").size(), 2u);
    EXPECT_EQ(list->testView().ArrList.size(), 2u);
}

}
