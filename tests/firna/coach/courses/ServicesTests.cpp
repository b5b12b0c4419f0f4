// The coach's services screen: its filters, the published courses and the three order tabs,
// against a loopback app server.
#include "../CoachViews.h"
#include "ListsFixture.h"

#include <algorithm>

#include "Replies.h"
#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/coach/courses/FNMyServiceListCell.h"
#include "firna/coach/courses/FNMyServiceListVC.h"
#include "firna/coach/courses/FNMyServiceVC.h"
#include "firna/coach/courses/FNPublishingServiceVC.h"
#include "firna/coach/courses/FNServiceCancelCell.h"
#include "firna/coach/courses/FNServiceCancelController.h"
#include "firna/coach/courses/FNServiceCompleteCell.h"
#include "firna/coach/courses/FNServiceCompleteController.h"
#include "firna/coach/courses/FNServiceOrderingCell.h"
#include "firna/coach/courses/FNServiceOrderingController.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/LPNoDataView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "tools/devserver/CourseService.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// Builds n one-hour slots that follow on from 8:00, with ids from 1: slots(3) gives 8:00-9:00,
// 9:00-10:00 and 10:00-11:00. The list starts as an explicit array, so slots(0) is sent as an
// empty list and not as null.
Json slots(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({ { "id", i + 1 }, { "startTime", std::to_string(8 + i) + ":00" }, { "endTime", std::to_string(9 + i) + ":00" } });
    return list;
}

// One order as the server sends it. The cancel time and reason are filled in whatever the status,
// so a card can be given an order of another status. The code follows from the id: order 3 is
// "NO3", which the cards show as "#NO3". The amount is in hundredths, so 12345 is shown as
// "¥123.45".
Json order(int id, int status, int slotCount = 1)
{
    return { { "id", id }, { "name", "单板入门" }, { "code", "NO" + std::to_string(id) }, { "snowResortsName", "万龙滑雪场" }, { "phone", "13900001111" },
        { "dayTime", "2027-01-05" }, { "createTime", "2026-12-01 09:00:00" }, { "cancelTime", "2026-12-02 10:00:00" }, { "cancelInfo", "天气原因" },
        { "status", status }, { "amount", 12345 }, { "star", 3 }, { "serveOrderDetailList", slots(slotCount) } };
}

// Wraps rows in the page envelope that both list endpoints answer with. It reports one page in
// total whatever the rows hold, yet a tab given 20 rows still goes on to ask for page 2, as
// OrderTabsKeepTheirStatus relies on.
Json orderPage(const Json& rows) { return Json { { "pages", 1 }, { "size", 20 }, { "list", rows } }; }

// --- What the cards draw

TEST(CourseCards, ChipsStopAtTheFirstThatPassesTheEdge)
{
    // The edge is reckoned from this width, not from the strip's own 300: chips may run to 375 −
    // 60 = 315.
    const double W = 375;
    auto strip = ui::View::create({ 0, 0, 300, 32 });
    // Chips are the name at 13 points plus 20: 98 and 85 wide here; the third (124) would end at
    // 331, past 375 − 60, so it and every chip after it (even one that would fit) are left out.
    FNFillResortChips(*strip, { "北大湖滑雪场", "万龙滑雪场", "长长长长长长长长", "短" }, W);
    // The second chip starts 12 after the first ends: 98 + 12 = 110.
    ASSERT_EQ(strip->subviews().size(), 2u);
    EXPECT_EQ(strip->subviews()[0]->frame(), ui::Rect(0, 0, 98, 32));
    EXPECT_EQ(strip->subviews()[1]->frame(), ui::Rect(110, 0, 85, 32));
    // The third chip is now 98 wide, starts at 110 + 85 + 12 = 207 and ends at 305. That is within
    // 315, so it stays, although it passes the strip's own right edge at 300.
    FNFillResortChips(*strip, { "北大湖滑雪场", "万龙滑雪场", "北大湖滑雪场" }, W);
    ASSERT_EQ(strip->subviews().size(), 3u);
    EXPECT_EQ(strip->subviews()[2]->frame(), ui::Rect(207, 0, 98, 32));
    FNFillResortChips(*strip, { "短" }, W);
    EXPECT_EQ(strip->subviews().size(), 1u) << "emptied first";
}

TEST(CourseCards, StarsAndSlots)
{
    auto row = ui::View::create();
    // Pairs of rating and filled stars. Ratings outside 0 to 5 are clamped: −1 fills none and 9
    // fills five.
    const std::pair<int64_t, int> stars[] = { { 0, 0 }, { 3, 3 }, { 5, 5 }, { -1, 0 }, { 9, 5 } };
    for (const auto& [rating, filled] : stars) {
        // The same row is filled five times over, so finding five stars after each call also shows
        // that the earlier ones were removed.
        FNFillStarRow(*row, rating);
        ASSERT_EQ(row->subviews().size(), 5u);
        // Filled and empty stars differ only in their picture here, so the filled ones are counted
        // by image name.
        int count = 0;
        for (const auto& star : row->subviews())
            count += dynamic_cast<ui::ImageView*>(star.get())->image()->name() == "xingji_StarView2";
        EXPECT_EQ(count, filled) << rating;
        EXPECT_EQ(row->subviews()[4]->frame(), ui::Rect(112, 2, 20, 20));
    }

    auto area = ui::View::create();
    // The grid has two columns, so three slots make two rows. The third slot goes back to x 0, and
    // its y is 10 + 24 + 5 = 39: the top margin, one row and the gap between rows.
    FNFillTimeSlotGrid(*area, { { "08:00", "09:00" }, { "10:00", "11:00" }, { "13:00", "14:00" } });
    ASSERT_EQ(area->subviews().size(), 3u);
    EXPECT_EQ(area->subviews()[1]->frame(), ui::Rect(150, 10, 140, 24));
    EXPECT_EQ(area->subviews()[2]->frame(), ui::Rect(0, 39, 140, 24));
    EXPECT_EQ(dynamic_cast<ui::Label*>(area->subviews()[2].get())->text(), "13:00-14:00");
    // Two rows need 10 + 24 + 5 + 24 + 10 = 73.
    EXPECT_EQ(FNTimeSlotAreaHeight(3), 73);
    // An area without slots keeps the height of a single row, 10 + 24 + 10 = 44, so this function
    // alone does not collapse an empty grid.
    EXPECT_EQ(FNTimeSlotAreaHeight(0), 44);
}

TEST(CourseCards, RowHeights)
{
    FNUserServiceInfoModel course;
    // A new model has no slots, and the grid then takes 44 of the 286. With three slots it takes
    // 73, which adds the 29 seen in the 315 below.
    EXPECT_EQ(FNMyServiceListCell::rowHeight(course), 286);
    course.dateTimesVOList.resize(3);
    EXPECT_EQ(FNMyServiceListCell::rowHeight(course), 315);

    // From one slot to three each card grows by one grid row, 29: 360 to 389, 388 to 417 and 420
    // to 449. No slots is a case of its own: the card in progress loses 86 against one slot, while
    // the other two gain 14.
    struct Case {
        int slots;
        double ongoing, cancelled, completed;
    } cases[] = { { 0, 274, 402, 434 }, { 1, 360, 388, 420 }, { 3, 389, 417, 449 } };
    for (const auto& c : cases) {
        // One model with status 1 goes to all three cells, so the expected heights vary with the
        // slot count and the cell's class, not with the order's status.
        auto model = FNServiceOrderInfoModel::fromJson(order(1, 1, c.slots));
        EXPECT_EQ(FNServiceOrderingCell::rowHeight(model), c.ongoing) << c.slots;
        EXPECT_EQ(FNServiceCancelCell::rowHeight(model), c.cancelled) << c.slots;
        EXPECT_EQ(FNServiceCompleteCell::rowHeight(model), c.completed) << c.slots;
    }
    EXPECT_EQ(FNMyServiceListCell::dayText("2027-01-05", "2027-01-07"), "2027-01-05-2027-01-07");
    // Without a first day the joining dash goes too, so the text does not start with "-".
    EXPECT_EQ(FNMyServiceListCell::dayText("", "2027-01-07"), "2027-01-07");
    EXPECT_EQ(FNMyServiceListCell::dayText("", ""), "");
}

// Every order card holds what it shows: the design height when that is room enough, taller when
// its last line needs it (an order in progress without slots, paid ¥0.00), its last line 20
// above the card's foot.
TEST(CourseCards, OrderCardsAreTallEnoughForWhatTheyHold)
{
    // The name labels a failure, and the last field names the lowest part of the card, the one
    // that decides how tall it must be.
    struct Case {
        const char* name;
        std::shared_ptr<FNServiceOrderCell> cell;
        int slots;
        const char* last;
    };
    // make_shared only runs the constructor, so awakeFromNib is called by hand before the cell is
    // used. The result is cast to the shared base, which lets one array hold all three cell
    // classes.
    auto make = [](auto cell) {
        cell->awakeFromNib();
        return std::static_pointer_cast<FNServiceOrderCell>(cell);
    };
    const Case cases[] = {
        { "in progress, no slots", make(std::make_shared<FNServiceOrderingCell>()), 0, "contactButton" },
        { "in progress, one slot", make(std::make_shared<FNServiceOrderingCell>()), 1, "contactButton" },
        { "in progress, five slots", make(std::make_shared<FNServiceOrderingCell>()), 5, "contactButton" },
        { "cancelled, no slots", make(std::make_shared<FNServiceCancelCell>()), 0, "reasonLabel" },
        { "completed, three slots", make(std::make_shared<FNServiceCompleteCell>()), 3, "reasonLabel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Status 2 is used for all five cases; what varies is the cell's class and the slots. The
        // amount is then set to 0 to get the ¥0.00 price line.
        Json fields = order(504, 2, c.slots);
        fields["amount"] = 0;
        const auto model = FNServiceOrderInfoModel::fromJson(fields);
        c.cell->setModel(model);
        // The steps depend on one another: the height is asked for once the model is in, the frame
        // takes that height, and the parts' frames are read only after layout.
        const double height = c.cell->fittingHeight(375);
        c.cell->setFrame(ui::Rect(0, 0, 375, height));
        c.cell->layoutIfNeeded();
        const ui::View& card = partNamed<ui::View>(*c.cell, "card");
        ui::View& last = partNamed<ui::View>(*c.cell, c.last);
        // The last part may be nested inside the card, so its bounds are converted to the cell's
        // coordinates before they are compared with the card's frame. The 1e-9 below allows for
        // rounding in that sum.
        const double lastBottom = last.convertRectTo(last.bounds(), c.cell.get()).maxY();
        EXPECT_LE(lastBottom + 20, card.frame().maxY() + 1e-9);
        EXPECT_GE(height, card.frame().maxY());
        // rowHeight is static and differs by class, so the cell's real class is found again from
        // the base pointer. A cell that is neither in progress nor cancelled is taken as
        // completed.
        const double design = dynamic_cast<FNServiceOrderingCell*>(c.cell.get()) ? FNServiceOrderingCell::rowHeight(model)
            : dynamic_cast<FNServiceCancelCell*>(c.cell.get())                   ? FNServiceCancelCell::rowHeight(model)
                                                                                 : FNServiceCompleteCell::rowHeight(model);
        EXPECT_GE(height, design) << "never below the design height";
        // Exact equality is asked for only when the last line plus 26 fits the design. For a
        // cancelled order without slots, designed at 402, the last line must end at 376 or higher;
        // when it ends lower, a taller card is accepted.
        if (lastBottom + 20 + 6 <= design) {
            EXPECT_EQ(height, design) << "the design height when it is room enough";
        }
    }
}

// --- The screen

class Services : public ListsLoopbackTest {
protected:
    // Signs a coach in and offers one resort before a test opens the screen. The resort's id is
    // the text "3", while the filters checked later carry the number 3.
    void SetUp() override
    {
        ListsLoopbackTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        LPUserDefaults::saveValue("token-1", "LoginToken");
        server.reply("POST", "/app/snowResorts/find", pageReply(Json::array({ { { "id", "3" }, { "name", "万龙滑雪场" } } })));
        // Records each filter the screen posts, in order. A notification without a Json object is
        // stored as null, so it still counts towards the size the tests compare.
        filters = core::NotificationCenter::defaultCenter().addObserver("filterServiceListData", [this](const core::Notification& n) {
            posted.push_back(n.objectAs<Json>() ? *n.objectAs<Json>() : Json());
        });
    }
    // The screen with the demo's courses and orders behind it, every course made the signed-in
    // coach's (45 of them: three pages).
    std::shared_ptr<FNMyServiceVC> openWithDemo()
    {
        auto resorts = storage::readWholeFile(devserver::DevServer::demoDir() + "/app/snowResorts/find.json");
        auto courses = Json::parse(storage::readWholeFile(devserver::DevServer::demoDir() + "/courses.json").value_or("{}"));
        // The owner has to be rewritten before the service is created, because the service is
        // handed the courses as dumped text and would not see a later change to this object.
        for (auto& course : courses["courses"])
            course["userUid"] = courses["me"];
        devserver::CourseService::create(*resorts, courses.dump())->install(server);
        return openScreen();
    }
    std::shared_ptr<FNMyServiceVC> openScreen()
    {
        // Opening the screen already sends the course tab's first request, so a test must set its
        // replies before calling this. After the wait, that request can be read from the server's
        // log.
        auto screen = open<FNMyServiceVC>();
        waitForReplies();
        return screen;
    }
    template <class Tab>
    Tab& tab(FNMyServiceVC& screen, long index)
    {
        // The page is fetched after the selection and the wait, since a tab's controller is made
        // when the tab is first shown. For such a tab the wait also covers its first load.
        findViewNamed<category::TitleBar>(*screen.view(), "categoryView")->selectItemAtIndex(index);
        waitForReplies();
        auto* page = dynamic_cast<Tab*>(findViewNamed<category::ListContainer>(*screen.view(), "listContainerView")->page(index));
        // EXPECT is used because gtest's ASSERT macros work only in functions that return void.
        EXPECT_TRUE(page);
        return *page;
    }
    // The resort the picker lists at `index`, chosen there.
    void pickResort(long index)
    {
        // The first wait lets the picker's resorts arrive before one is chosen; the second lets
        // the searches set off by the choice finish, so callers can check requests and rows at
        // once.
        ASSERT_TRUE(driver.tap("#snowButton"));
        waitForReplies();
        ASSERT_TRUE(driver.selectItem("#CollectionView", 0, index));
        app.settle();
        waitForReplies();
    }
    // Looks inside the tab's own view, because the tabs' tables share the name "tableview" and a
    // search of the whole screen could find another tab's.
    static ui::TableView& table(ui::ViewController& tab) { return *findViewNamed<ui::TableView>(*tab.view(), "tableview"); }
    static bool showsEmptyView(ui::TableView& table)
    {
        // Only the table's direct children are looked at, and the first empty view found decides.
        // A hidden one counts as not shown, and so does having none.
        for (const auto& child : table.subviews())
            if (dynamic_cast<LPNoDataView*>(child.get()))
                return !child->isHidden();
        return false;
    }
    // Declared before the token, so it is destroyed after it: the vector outlives the token of the
    // observer that writes to it.
    std::vector<Json> posted;
    core::ObserverToken filters;
};

TEST_F(Services, TheLayoutAndThePublishButtonPerTab)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    server.reply("POST", "/app/serveOrder/find", jsonReply(200, "成功", orderPage(Json::array())));
    auto screen = openScreen();
    const auto& s = ui::Screen::main();
    const double S = DeviceUtils::StatusBarHeight();
    EXPECT_EQ(screen->title(), "我的服务");
    auto& categoryView = viewNamed<category::TitleBar>(driver, "categoryView");
    auto& listContainerView = viewNamed<category::ListContainer>(driver, "listContainerView");
    // The parts are stacked from the status bar down: the category bar starts at 44 and is 50
    // high, and 60 more are left for the filter bar, which puts the lists at 44 + 50 + 60 = 154.
    EXPECT_EQ(categoryView.frame(), ui::Rect(0, S + 44, s.width, 50));
    EXPECT_EQ(categoryView.titles(), (std::vector<std::string> { "发布中", "已取消", "进行中", "已完成" }));
    EXPECT_EQ(listContainerView.frame(),
        ui::Rect(0, S + 154, s.width, s.height - 50 - 60 - (S + 44) - std::ceil(0.208 * s.width) - DeviceUtils::vg_safeDistanceBottom()));
    EXPECT_EQ(viewNamed<ui::TextField>(driver, "phoneField").returnKeyType, ui::ReturnKeyType::Search);
    EXPECT_EQ(viewNamed<ui::Button>(driver, "snowButton").currentTitle(), "雪场");

    // Taken before any tab is switched, while the course list still leaves room for the publish
    // button. At a width of 375 that room is 0.208 × 375 = 78 plus the safe area at the bottom.
    const double listHeight = listContainerView.frame().height();
    // Ending on 0 checks that the shorter height and the button come back after the order tabs,
    // and leaves the publish button on show for the tap further down. Visiting 1 to 3 also makes
    // the pages whose classes are checked next.
    for (long index : { 1L, 2L, 3L, 0L }) {
        categoryView.selectItemAtIndex(index);
        EXPECT_EQ(viewNamed<ui::Button>(driver, "publishButton").isHidden(), index != 0) << index;
        // Without the publish button below them the order lists reach the bottom.
        EXPECT_EQ(listContainerView.frame().maxY(), index == 0 ? S + 154 + listHeight : s.height) << index;
    }
    EXPECT_TRUE(dynamic_cast<FNServiceCancelController*>(listContainerView.page(1)));
    EXPECT_TRUE(dynamic_cast<FNServiceOrderingController*>(listContainerView.page(2)));
    EXPECT_TRUE(dynamic_cast<FNServiceCompleteController*>(listContainerView.page(3)));
    ASSERT_TRUE(driver.tap("#publishButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNPublishingServiceVC*>(top()));
    // The settings button belongs to the services screen, so the publishing form has to be popped
    // before it can be tapped.
    navigation->popViewController(false);
    app.settle();
    waitForReplies();
    ASSERT_TRUE(driver.tap("#settingButton"));
    app.settle();
    EXPECT_EQ(top()->title(), "预约设置");
}

TEST_F(Services, TheSearchDictionary)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    auto screen = openScreen();
    // The course tab starts with an empty object, whereas the order tabs start with empty strings
    // for resort and phone.
    EXPECT_EQ(bodies("/app/serveRole/find").front(), (Json { { "page", 1 }, { "size", 20 }, { "data", Json::object() } }))
        << "the first request sends an empty filter";

    ASSERT_TRUE(driver.type("#phoneField", "13900001111"));
    ASSERT_TRUE(driver.pressReturn("#phoneField"));
    // A size of one also shows that opening the screen posted no filter of its own.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the search takes the keyboard off the results";
    // With no resort chosen the filter carries 0 and does not leave the key out.
    EXPECT_EQ(posted[0], (Json { { "snowResortsId", 0 }, { "phone", "13900001111" } }));
    EXPECT_TRUE(posted[0]["snowResortsId"].is_number());

    // An empty field does nothing; the earlier number stays for the next resort choice.
    viewNamed<ui::TextField>(driver, "phoneField").setText("");
    ASSERT_TRUE(driver.pressReturn("#phoneField"));
    EXPECT_EQ(posted.size(), 1u);
    pickResort(0);
    // The phone comes from the last valid search, not from the field, which is empty by now.
    EXPECT_EQ(posted.back(), (Json { { "snowResortsId", 3 }, { "phone", "13900001111" } }));
    EXPECT_EQ(viewNamed<ui::Button>(driver, "snowButton").currentTitle(), "万龙滑雪场");

    // An invalid number: a toast, and the lists still follow the resort.
    ASSERT_TRUE(driver.type("#phoneField", "12345"));
    ASSERT_TRUE(driver.pressReturn("#phoneField"));
    EXPECT_TRUE(driver.showsToast("请输入正确的手机号"));
    // The earlier valid number is dropped too: the phone key is left out altogether, neither kept
    // nor sent empty.
    EXPECT_EQ(posted.back(), (Json { { "snowResortsId", 3 } }));
    waitForReplies();
    auto& courses = tab<FNMyServiceListVC>(*screen, 0);
    // The tab takes over the posted filter unchanged; unlike the order tabs, it adds no status.
    EXPECT_EQ(courses.testView().params, (Json { { "snowResortsId", 3 } }));
    const auto sent = bodies("/app/serveRole/find");
    // Requests overtaken by a later search may reach the server in either order.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Json& body) { return body["data"] == Json { { "snowResortsId", 3 } }; }));
}

TEST_F(Services, AResortNameAndItsPictureStayInsideTheButton)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    // Replaces the fixture's single resort. The order matters, because the loop below picks by
    // position while it goes through the same names.
    server.reply("POST", "/app/snowResorts/find",
        pageReply(Json::array({ { { "id", "12" }, { "name", "雪场" } }, { { "id", "13" }, { "name", "北大湖滑雪场" } },
            { { "id", "14" }, { "name", "万达长白山国际度假区滑雪场" } } })));
    auto screen = openScreen();
    long index = 0;
    // Short and long names are shown whole (a long one in smaller type); a name too long even
    // for that is cut with "…".
    for (const std::string name : { "雪场", "北大湖滑雪场", "万达长白山国际度假区滑雪场" }) {
        SCOPED_TRACE(name);
        pickResort(index++);
        auto& button = viewNamed<ui::Button>(driver, "snowButton");
        // The title and picture frames are read below, and they are up to date only once the new
        // title has been laid out.
        button.layoutIfNeeded();
        const std::string shown = button.currentTitle();
        if (name != "万达长白山国际度假区滑雪场") {
            EXPECT_EQ(shown, name);
        } else {
            // rfind with position 0 matches only at the very start, so this is a prefix test. The
            // "…" is three bytes in UTF-8, which is why the next line takes its length from the
            // string.
            EXPECT_EQ(shown.rfind("万达长白山", 0), 0u) << shown;
            EXPECT_EQ(shown.substr(shown.size() - std::string("…").size()), "…");
        }
        const auto title = button.titleLabel().frame(), picture = button.imageView().frame();
        // Measures the text in the font the button ended up with, so a name set in smaller type is
        // judged at that size. Half a point is allowed for rounding.
        EXPECT_LE(ui::TextMetrics::measure(shown, button.titleLabel().font(), 0).width, title.width() + 0.5) << "the title is drawn whole";
        EXPECT_GE(title.x(), 4.5);
        // The picture stands to the right of the title with a gap of 4, so a longer title pushes
        // it towards the button's edge, which the next check guards.
        EXPECT_NEAR(picture.x() - title.maxX(), 4, 0.5);
        EXPECT_LE(picture.maxX(), button.bounds().width() - 4.5);
    }
}

TEST_F(Services, TheResortPicker)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    auto screen = openScreen();
    ASSERT_TRUE(driver.tap("#snowButton"));
    waitForReplies();
    auto* picker = findViewNamed<FNSnowResortsView>(*screen->view(), "snowResortsView");
    ASSERT_TRUE(picker);
    auto& snowButton = viewNamed<ui::Button>(driver, "snowButton");
    EXPECT_FALSE(picker->isHidden());
    // The picker opens at the top of the lists, 154 below the status bar, and so leaves the filter
    // bar uncovered.
    EXPECT_EQ(picker->frame().y(), DeviceUtils::StatusBarHeight() + 154);
    EXPECT_TRUE(snowButton.isSelected());
    ASSERT_TRUE(driver.selectItem("#CollectionView", 0, 0));
    app.settle();
    EXPECT_TRUE(picker->isHidden());
    EXPECT_FALSE(snowButton.isSelected());
    EXPECT_EQ(screen->testView().snowItemId, 3);
    // No phone has been searched, so the filter has no phone key at all.
    EXPECT_EQ(posted.back(), (Json { { "snowResortsId", 3 } }));
    waitForReplies();
    ASSERT_TRUE(driver.tap("#snowButton"));
    // Tapping beside the picker closes it without a choice; the button must lose its selected
    // state here just as it does after a choice.
    picker->backGroundTapped();
    EXPECT_TRUE(picker->isHidden());
    EXPECT_FALSE(snowButton.isSelected());
}

// A tab first shown after a search lists what the filter bar shows: its first load sends the
// resort and phone searched; before any search it sends the unfiltered start.
TEST_F(Services, ATabMadeAfterASearchStartsWithTheFilterShown)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    server.reply("POST", "/app/serveOrder/find", jsonReply(200, "成功", orderPage(Json::array())));
    auto screen = openScreen();
    // Made before any search, to get the unfiltered start. A tab's index is not its status: tab 1
    // sends status 3, tab 2 sends 1 and tab 3 sends 2.
    tab<FNServiceCancelController>(*screen, 1);
    EXPECT_EQ(bodies("/app/serveOrder/find").back()["data"], (Json { { "status", 3 }, { "snowResortsId", "" }, { "phone", "" } }))
        << "nothing searched: the unfiltered start";

    ASSERT_TRUE(driver.type("#phoneField", "13900001111"));
    ASSERT_TRUE(driver.pressReturn("#phoneField"));
    pickResort(0);
    // The search and the resort choice made the existing tabs load again. Clearing those requests
    // leaves only what the new tab sends.
    server.clearRequests();
    auto& ongoing = tab<FNServiceOrderingController>(*screen, 2);
    const Json shown { { "status", 1 }, { "snowResortsId", 3 }, { "phone", "13900001111" } };
    // Exactly one request: the new tab goes straight to the filtered load and does not send an
    // unfiltered one first.
    ASSERT_EQ(bodies("/app/serveOrder/find").size(), 1u);
    EXPECT_EQ(bodies("/app/serveOrder/find")[0]["data"], shown);
    EXPECT_EQ(ongoing.testView().params, shown);
    auto& completed = tab<FNServiceCompleteController>(*screen, 3);
    EXPECT_EQ(completed.testView().params, (Json { { "status", 2 }, { "snowResortsId", 3 }, { "phone", "13900001111" } }));
}

TEST_F(Services, APullDownResetsTheResortAndEveryTabFollows)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    server.reply("POST", "/app/serveOrder/find", jsonReply(200, "成功", orderPage(Json::array())));
    auto screen = openScreen();
    // Opened before the search, so this tab has to learn of the filter while it exists, not at its
    // first load.
    auto& ongoing = tab<FNServiceOrderingController>(*screen, 2);
    ASSERT_TRUE(driver.type("#phoneField", "13900001111"));
    ASSERT_TRUE(driver.pressReturn("#phoneField"));
    pickResort(0);
    waitForReplies();
    EXPECT_EQ(ongoing.testView().params, (Json { { "snowResortsId", 3 }, { "phone", "13900001111" }, { "status", 1 } }));

    int pulled = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver("ServiceListHeaderRefresh", [&](const core::Notification&) { ++pulled; });
    // Cleared before the switch back to the courses, so a reload caused by the switch itself would
    // show up in the count of two below.
    server.clearRequests();
    auto& courses = tab<FNMyServiceListVC>(*screen, 0);
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_EQ(pulled, 1);
    EXPECT_EQ(screen->testView().snowItemId, 0);
    EXPECT_EQ(viewNamed<ui::Button>(driver, "snowButton").currentTitle(), "雪场");
    // The pull puts the resort back to 0 but keeps the phone, which is posted again with it.
    EXPECT_EQ(posted.back(), (Json { { "snowResortsId", 0 }, { "phone", "13900001111" } }));
    EXPECT_EQ(ongoing.testView().params, (Json { { "snowResortsId", 0 }, { "phone", "13900001111" }, { "status", 1 } })) << "no tab keeps the old resort";
    // The tab in progress is off screen during the pull, and still sends its own request with the
    // reset filter.
    EXPECT_EQ(bodies("/app/serveOrder/find").back()["data"], ongoing.testView().params);
    const auto sent = bodies("/app/serveRole/find"); // the pulled page, then the search; they may arrive in either order
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
        [](const Json& body) { return body["data"] == Json { { "snowResortsId", 0 }, { "phone", "13900001111" } }; }));
    EXPECT_EQ(courses.testView().params, (Json { { "snowResortsId", 0 }, { "phone", "13900001111" } }));
}

TEST_F(Services, PublishedCoursesPageAndReload)
{
    auto screen = openWithDemo();
    auto& courses = *dynamic_cast<FNMyServiceListVC*>(viewNamed<category::ListContainer>(driver, "listContainerView").page(0));
    // The first page only. The two calls below add pages 2 and 3, 20 + 20 + 5 = 45, and leave the
    // page counter at 4, the next one to ask for.
    EXPECT_EQ(courses.testView().dataArray.size(), 20u);
    courses.getServiceListData();
    waitForReplies();
    courses.getServiceListData();
    waitForReplies();
    EXPECT_EQ(courses.testView().dataArray.size(), 45u);
    EXPECT_EQ(courses.testView().page, 4);
    EXPECT_EQ(courses.testView().footerState, NetPagerFooterState::NoMoreData);

    // A row: its chips, days, price, slot grid; its edit button opens the course.
    ASSERT_GT(table(courses).visibleCells().size(), 0u);
    auto* cell = dynamic_cast<FNMyServiceListCell*>(table(courses).visibleCells()[0]);
    ASSERT_TRUE(cell);
    // A copy, so that the price and id can still be compared once the form has opened.
    const auto first = courses.testView().dataArray.at(0);
    EXPECT_EQ(partNamed<ui::Label>(*cell, "priceLabel").text(), FNPriceText(first.price));
    EXPECT_EQ(partNamed<ui::View>(*cell, "timeView").subviews().size(), first.dateTimesVOList.size());
    EXPECT_FALSE(partNamed<ui::View>(*cell, "snowView").subviews().empty());
    // Set before the edit button is pressed, so the form's request for the course finds an answer.
    server.reply("POST", "/app/serveRole/findOne", jsonReply(200, "成功", Json::object()));
    partNamed<ui::Button>(*cell, "editButton").sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    app.settle();
    auto* form = dynamic_cast<FNPublishingServiceVC*>(top());
    ASSERT_TRUE(form);
    // Opened from a row, the form is given type 1 and the id of that row's course.
    EXPECT_EQ(form->type, 1);
    EXPECT_EQ(form->serviceId, first.itemId);
    navigation->popViewController(false);
    app.settle();
    waitForReplies();

    // "updateSerViceListData" reloads page 1 with the current filter.
    pickResort(0); // 万龙滑雪场, resort 3
    waitForReplies();
    // Removes the requests of the resort choice, so the one left is the reload asked for by the
    // notification.
    server.clearRequests();
    core::NotificationCenter::defaultCenter().post("updateSerViceListData");
    waitForReplies();
    auto sent = bodies("/app/serveRole/find");
    ASSERT_EQ(sent.size(), 1u);
    // Three pages were loaded earlier, yet the reload starts again from page 1.
    EXPECT_EQ(sent[0]["page"], 1);
    EXPECT_EQ(sent[0]["data"], (Json { { "snowResortsId", 3 } }));
    for (const auto& course : courses.testView().dataArray)
        EXPECT_NE(course.snowResortsId.find('3'), std::string::npos);
}

TEST_F(Services, OrderTabsKeepTheirStatus)
{
    server.reply("POST", "/app/serveRole/find", jsonReply(200, "成功", orderPage(Json::array())));
    server.reply("POST", "/app/snowResorts/find", pageReply(Json::array({ { { "id", "3" }, { "name", "万龙滑雪场" } }, { { "id", "4" }, { "name", "云顶滑雪公园" } } })));
    // A full page of other statuses, then a short page with two of the tab's own.
    Json others = Json::array();
    // Twenty orders make a full page, but with status 2, which the cancelled tab has to filter out
    // itself.
    for (int i = 0; i < 20; ++i)
        others.push_back(order(100 + i, 2));
    server.replyOnce("POST", "/app/serveOrder/find", devserver::Reply::json(jsonReply(200, "成功", orderPage(others))));
    // One-time replies are used up in the order they were added, so this is the answer for page 2.
    // Of its three orders the tab keeps 1 and 3, which have status 3, and drops 2, which has
    // status 1.
    server.replyOnce("POST", "/app/serveOrder/find", devserver::Reply::json(jsonReply(200, "成功", orderPage(Json::array({ order(1, 3), order(2, 1, 0), order(3, 3, 3) })))));
    auto screen = openScreen();
    auto& cancelled = tab<FNServiceCancelController>(*screen, 1);
    EXPECT_EQ(bodies("/app/serveOrder/find").front(),
        (Json { { "page", 1 }, { "size", 20 }, { "data", { { "status", 3 }, { "snowResortsId", "" }, { "phone", "" } } } }));
    // No row is left of the twenty received, so the empty view shows although more pages may
    // follow.
    EXPECT_EQ(table(cancelled).numberOfRowsInSection(0), 0);
    EXPECT_EQ(cancelled.testView().page, 2) << "a page of other statuses still advances";
    EXPECT_EQ(cancelled.testView().footerState, NetPagerFooterState::Hidden);
    EXPECT_TRUE(showsEmptyView(table(cancelled)));
    // Asks for page 2 directly; the empty table gives nothing to scroll.
    cancelled.getServiceListData();
    waitForReplies();
    ASSERT_EQ(table(cancelled).numberOfRowsInSection(0), 2);
    EXPECT_EQ(cancelled.testView().footerState, NetPagerFooterState::Hidden) << "fewer than 20 shown";
    // The cell is asked for directly, as the second row may be off screen. "#NO3" in row 1 shows
    // that rows are numbered after the filtering.
    EXPECT_EQ(partNamed<ui::Label>(*cancelled.cellForRowAtIndexPath(table(cancelled), ui::IndexPath::forRow(1, 0)), "codeLabel").text(), "#NO3");
    EXPECT_FALSE(showsEmptyView(table(cancelled)));
    // The design height of a cancelled card with three slots, so the table sizes a row by its own
    // order.
    EXPECT_EQ(table(cancelled).rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(), 417);

    auto* cell = dynamic_cast<FNServiceCancelCell*>(table(cancelled).visibleCells()[0]);
    ASSERT_TRUE(cell);
    EXPECT_EQ(partNamed<ui::Label>(*cell, "codeLabel").text(), "#NO1");
    EXPECT_EQ(partNamed<ui::Label>(*cell, "cancelLabel").text(), "2026-12-02 10:00:00");
    auto& reasonLabel = partNamed<ui::Label>(*cell, "reasonLabel");
    EXPECT_EQ(reasonLabel.text(), "天气原因");
    // The reason's text stands inside its grey area, off its edges.
    cell->layoutIfNeeded();
    auto* area = reasonLabel.superview();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->frame().height(), 80);
    // The text is inset by 12 at the left and right and by 8 at the top and bottom: 80 − 16 = 64.
    EXPECT_EQ(reasonLabel.frame(), ui::Rect(12, 8, area->frame().width() - 24, 64));

    // A filter carries each tab's own status; a tab made after it starts with it.
    pickResort(0);
    waitForReplies();
    EXPECT_EQ(cancelled.testView().params, (Json { { "snowResortsId", 3 }, { "status", 3 } }));
    Json reviewed = order(7, 2, 2);
    reviewed["appraise"] = "讲解很细致";
    // A lasting reply for both order tabs. Its orders have status 2, so the completed tab made
    // next keeps both.
    server.reply("POST", "/app/serveOrder/find", jsonReply(200, "成功", orderPage(Json::array({ reviewed, order(8, 2) }))));
    auto& completed = tab<FNServiceCompleteController>(*screen, 3);
    const Json filtered { { "snowResortsId", 3 }, { "status", 2 } };
    EXPECT_EQ(completed.testView().params, filtered);
    EXPECT_EQ(bodies("/app/serveOrder/find").back()["data"], filtered) << "its first request is the filter shown";
    ASSERT_EQ(table(completed).numberOfRowsInSection(0), 2);
    auto* done = dynamic_cast<FNServiceCompleteCell*>(table(completed).visibleCells()[0]);
    ASSERT_TRUE(done);
    // The card's text area holds the customer's evaluation, or says there is none.
    EXPECT_EQ(partNamed<ui::Label>(*done, "reasonLabel").text(), "讲解很细致");
    // The returned pointer is held in a local so that the cell stays alive while its label is read
    // through the raw pointer.
    auto second = completed.cellForRowAtIndexPath(table(completed), ui::IndexPath::forRow(1, 0));
    auto* unreviewed = dynamic_cast<FNServiceCompleteCell*>(second.get());
    ASSERT_TRUE(unreviewed);
    EXPECT_EQ(partNamed<ui::Label>(*unreviewed, "reasonLabel").text(), "暂无评价");
    EXPECT_EQ(partNamed<ui::Label>(*done, "priceLabel").text(), "¥123.45");
    EXPECT_EQ(partNamed<ui::View>(*done, "starView").subviews().size(), 5u);
    done->layoutIfNeeded();
    // Two slots fit in one grid row: 10 + 24 + 10 = 44.
    EXPECT_EQ(partNamed<ui::View>(*done, "timeView").frame().height(), 44);
    pickResort(1);
    waitForReplies();
    EXPECT_EQ(completed.testView().params, (Json { { "snowResortsId", 4 }, { "status", 2 } }));
    // Both tabs ask at once, so either request may arrive last.
    auto asked = bodies("/app/serveOrder/find");
    ASSERT_GE(asked.size(), 2u);
    // Takes the last two requests together and looks for each tab's filter among them, which holds
    // whichever tab was served first.
    std::vector<Json> lastTwo { asked[asked.size() - 2]["data"], asked.back()["data"] };
    EXPECT_NE(std::find(lastTwo.begin(), lastTwo.end(), completed.testView().params), lastTwo.end());
    EXPECT_NE(std::find(lastTwo.begin(), lastTwo.end(), cancelled.testView().params), lastTwo.end());

    // A refusal keeps the rows; an empty first page empties the tab.
    server.reply("POST", "/app/serveOrder/find", jsonReply(500, "服务繁忙"));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("服务繁忙"));
    // The failed load does not clear the list, so the two reviewed and unreviewed orders are still
    // there.
    EXPECT_EQ(table(completed).numberOfRowsInSection(0), 2);
    server.reply("POST", "/app/serveOrder/find", jsonReply(200, "成功", orderPage(Json::array())));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    // A successful answer without orders does replace the rows, and the empty view comes back.
    EXPECT_EQ(table(completed).numberOfRowsInSection(0), 0);
    EXPECT_TRUE(showsEmptyView(table(completed)));
}

}
