// Booking a course: the days, resorts and slots of the course screen with their totals, the order
// confirmation and its one request, and the money texts they share.

#include "AssistViews.h"
#include "ListsFixture.h"

#include "firna/assist/FNCourseDetailsVC.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/assist/FNPaymentVC.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/CXCategory.h"
#include "firna/common/widgets/CXDatePickerView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/sdk/banner/CycleScrollView.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "Replies.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// Serves one made-up course and follows a booking from choosing day, resort and slots, through the
// payment screen, to the list of appointments. slot() and courseDetail() build the reply,
// openCourse() sets it on the fake server and opens the screen, and the fixture's other helpers
// look up views inside the stored course, so openCourse() has to run first. The selection made on
// the course screen sets its count and total and is handed to the payment screen, which sends it
// as one order. The money functions that both screens' texts depend on are tested on their own,
// without a screen.
Json slot(int64_t id, const std::string& day, const char* start, const char* end, int64_t number, const char* resort)
{
    return { { "id", id }, { "dayTime", day }, { "startTime", start }, { "endTime", end }, { "number", number }, { "serveRoleId", "77" },
        { "snowResortsId", resort } };
}

// Course 77 at 12345 fen, three a slot: 2024-01-20 (a Saturday) at resorts 1 (six slots, the
// second full) and 2; a day without a date; 2024-01-22 (a Monday) at resort 3.
Json courseDetail()
{
    // The slots get the ids 100 to 105. The limit is 3: the second slot has 3 bookings and is
    // full, while the others have 2 and so one place left. All six share one end time, which is
    // why texts such as 13:00-09:50 turn up later.
    Json six = Json::array();
    const char* starts[] = { "09:00:00", "10:00:00", "11:00:00", "13:00:00", "14:00:00", "15:00:00" };
    for (int i = 0; i < 6; ++i)
        six.push_back(slot(100 + i, "2024-01-20", starts[i], "09:50:00", i == 1 ? 3 : 2, "1"));
    return { { "id", 77 }, { "title", "刻滑私教" }, { "content", "两小时一节" }, { "price", 12345 }, { "maxNumber", 3 },
        { "startTime", "2024/01/20" }, { "endTime", "2024/01/22" }, { "url", "https://img.example/a.png,https://img.example/b.png" },
        { "listVOList",
            Json::array({ { { "dayTime", "2024-01-20" },
                              { "severVOList",
                                  Json::array({ { { "id", 1 }, { "name", "万龙滑雪场" }, { "serveRoleTimeList", six } },
                                      { { "id", 2 }, { "name", "云顶滑雪场" },
                                          { "serveRoleTimeList", Json::array({ slot(200, "2024-01-20", "08:00", "09:00", 0, "2") }) } } }) } },
                { { "severVOList", Json::array() } },
                { { "dayTime", "2024-01-22" },
                    { "severVOList",
                        Json::array({ { { "id", 3 }, { "name", "太舞滑雪场" },
                            { "serveRoleTimeList", Json::array({ slot(300, "2024-01-22", "09:00", "10:30", 0, "3") }) } } }) } } }) } };
}

class Booking : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        LPUserDefaults::saveValue("1", "LoginStatus");
        // The finished booking leads to the appointments screen, which asks for this list as soon
        // as it opens.
        server.reply("POST", "/app/serveOrder/userList", jsonReply(200, "成功", Json { { "list", Json::array() } }));
    }
    // The reply is registered before the screen opens, because the screen asks for the course on
    // its own. The record passed in carries only id 77, and the rest has to come from the reply.
    // Another call replaces the stored course, and the helpers below then look at the new one.
    FNCourseDetailsVC& openCourse(const Json& detail = courseDetail())
    {
        server.reply("POST", "/app/serveRole/findOneDetail", jsonReply(200, "成功", detail));
        course = open<FNCourseDetailsVC>([](FNCourseDetailsVC& screen) {
            FNUserServiceInfoModel record;
            record.itemId = 77;
            screen.setSModel(record);
        });
        waitForReplies();
        return *course;
    }
    ui::View& slots() { return viewIn(*course, "courseSlots"); }
    // Slot buttons are found by their position among the subviews. An index out of range, a
    // negative one included, throws from at() instead of reading past the end.
    ui::Button& slotButton(long index) { return *dynamic_cast<ui::Button*>(slots().subviews().at(static_cast<size_t>(index)).get()); }
    // A button's action, as a tap runs it (also on a disabled button, whose action must refuse).
    static void press(ui::Button& button) { button.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }
    void tapSlot(long index) { press(slotButton(index)); }
    ui::Label& label(const char* id) { return viewIn<ui::Label>(*course, id); }
    ui::Button& orderButton() { return viewIn<ui::Button>(*course, "orderButton"); }
    category::TitleBar& dayTabs() { return viewIn<category::TitleBar>(*course, "dayTabs"); }
    ui::Button& resortButton(long index) { return viewIn<ui::Button>(*course, "resort" + std::to_string(index)); }
    // The resort buttons of the day shown.
    std::vector<ui::Button*> resortButtons()
    {
        std::vector<ui::Button*> out;
        // Resort buttons are numbered from 0 without gaps, so the first number not found ends the
        // list.
        for (long i = 0; auto* button = findViewNamed<ui::Button>(*course->view(), "resort" + std::to_string(i)); ++i)
            out.push_back(button);
        return out;
    }
    // The day the date picker hands back on "确定".
    void chooseInPicker(const std::string& day)
    {
        press(viewIn<ui::Button>(*course, "dateButton"));
        app.settle();
        // The picker is reached as the parent of a view known by its identifier.
        auto* picker = dynamic_cast<CXDatePickerView*>(viewNamed(driver, "buttomView").superview());
        // This assertion only leaves the helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(picker);
        // The block is called directly with the wanted day, so no wheel has to be turned. The
        // picker is then dismissed by hand, and the second that passes lets it go before the next
        // step.
        picker->doneBlock(CXCategory::cx_date(day, "yyyy-MM-dd"));
        picker->dismiss();
        app.advance(1);
        app.settle();
    }
    std::string titleOf(ui::Button& button, unsigned state)
    {
        // A button may have no attributed title for a state, and an empty text then stands for it.
        auto title = button.attributedTitleForState(state);
        return title ? title->string() : std::string();
    }

    std::shared_ptr<FNCourseDetailsVC> course;
};

TEST(Money, TextsAreMadeOfWholeFen)
{
    // Each row gives one amount in fen and its text in the different forms. Five fen need their
    // zeros, 0.05, and the signed form puts a plus before positive amounts but not before zero.
    // The smallest int64_t is there because its positive counterpart does not fit the type, so
    // simply negating it to print the digits would overflow.
    struct Case {
        int64_t fen;
        const char* field;
        const char* yuan;
        const char* spaced;
        const char* signedText;
    } cases[] = {
        { 0, "0.00", "0.00元", "¥ 0.00", "0.00" },
        { 5, "0.05", "0.05元", "¥ 0.05", "+0.05" },
        { 19900, "199.00", "199.00元", "¥ 199.00", "+199.00" },
        { 37035, "370.35", "370.35元", "¥ 370.35", "+370.35" },
        { -1230, "-12.30", "-12.30元", "¥ -12.30", "-12.30" },
        { std::numeric_limits<int64_t>::min(), "-92233720368547758.08", "-92233720368547758.08元", "¥ -92233720368547758.08",
            "-92233720368547758.08" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FNPriceFieldText(c.fen), c.field);
        EXPECT_EQ(FNPriceText(c.fen), std::string("¥") + c.field);
        EXPECT_EQ(FNYuanText(c.fen), c.yuan);
        EXPECT_EQ(FNSpacedPriceText(c.fen), c.spaced);
        EXPECT_EQ(FNSignedPriceText(c.fen), c.signedText);
    }
    // A price sent as a number becomes whole fen once; 0.1 + 0.2 style noise does not survive.
    EXPECT_EQ(FNFenFromNumber(12345.0), 12345);
    // Cutting off the fraction would give 1999; rounding gives the 2000 that was meant.
    EXPECT_EQ(FNFenFromNumber(1999.9999999), 2000);
    // Converting NaN or a number beyond the range to an integer is undefined in C++, so both need
    // a fixed answer: 0 for NaN, and 9.2e18, just under the int64_t maximum, for anything as large
    // as 1e300.
    EXPECT_EQ(FNFenFromNumber(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(FNFenFromNumber(1e300), static_cast<int64_t>(9.2e18));

    // Multiplied amounts: a price beyond reason, a negative count or an overflow give nothing.
    struct Times {
        int64_t fen;
        int64_t count;
        std::optional<int64_t> product;
    };
    // The highest price is itself still allowed, even nine times over, while one fen more is
    // refused with a count of 1. A negative price or count is refused too, and so is a product
    // that would leave int64_t.
    const Times products[] = {
        { 12345, 3, 37035 },
        { kFNMostPriceFen, 9, 9 * kFNMostPriceFen },
        { kFNMostPriceFen + 1, 1, std::nullopt },
        { -1, 1, std::nullopt },
        { 100, -1, std::nullopt },
        { kFNMostPriceFen, std::numeric_limits<int64_t>::max() / 2, std::nullopt },
        { static_cast<int64_t>(9.2e18), 2, std::nullopt },
    };
    // No product is reported as an empty optional, so a caller cannot mistake a refusal for an
    // amount of zero.
    for (const auto& t : products)
        EXPECT_EQ(FNFenTimes(t.fen, t.count), t.product) << t.fen << " x " << t.count;
}

TEST_F(Booking, APriceBeyondReasonCannotBeOrdered)
{
    Json detail = courseDetail();
    // Only the price is changed. The days and slots stay as usual, so the slots below can still be
    // chosen.
    detail["price"] = 1e300;
    auto& screen = openCourse(detail);
    EXPECT_EQ(label("coursePrice").text(), kFNBadPriceText);
    // Slots 0 and 2 are free. With two chosen the total needs a multiplication, which is where a
    // huge price could wrap around.
    tapSlot(0);
    tapSlot(2);
    EXPECT_EQ(label("courseTotal").text(), kFNBadPriceText) << "never a wrapped-around total";
    EXPECT_FALSE(orderButton().isEnabled());
    // This runs the action although the button is disabled, so the action itself has to refuse.
    press(orderButton());
    EXPECT_EQ(top(), &screen) << "no order screen";
    EXPECT_TRUE(server.requests("/app/serveOrder/insert").empty());
}

TEST_F(Booking, TheCourseFillsTheScreenAndTheDaysBecomeTabs)
{
    auto& screen = openCourse();
    EXPECT_EQ(bodies("/app/serveRole/findOneDetail").back(), (Json { { "id", 77 } }));
    EXPECT_EQ(screen.title(), "课程详情");
    EXPECT_EQ(label("courseName").text(), "刻滑私教");
    EXPECT_EQ(label("courseTitle").text(), "刻滑私教");
    // 12345 fen become ¥123.45. The price has no space after the sign, whereas the total below has
    // one.
    EXPECT_EQ(label("coursePrice").text(), "¥123.45");
    EXPECT_EQ(label("courseMaxNumber").text(), "最大人数: 3");
    EXPECT_EQ(label("courseLessons").text(), "已选0节课");
    EXPECT_EQ(label("courseTotal").text(), "¥ 0.00");
    EXPECT_FALSE(orderButton().isEnabled());
    // On a 667-point screen the first day's resort buttons show whole above the order bar.
    ASSERT_FALSE(resortButtons().empty());
    // The resort button and the order bar have different parents, so both rectangles are converted
    // to window coordinates before they are compared.
    const ui::Rect resort = resortButton(0).convertRectTo(resortButton(0).bounds(), nullptr);
    const ui::Rect bar = orderButton().superview()->convertRectTo(orderButton().superview()->bounds(), nullptr);
    EXPECT_LE(resort.maxY(), bar.minY());
    // The course's single url text holds both addresses, parted by a comma.
    EXPECT_EQ(viewIn<banner::CycleScrollView>(screen, "coursePictures").imageURLStringsGroup(), (std::vector<std::string> { "https://img.example/a.png", "https://img.example/b.png" }));

    // Two tabs: the day without a date has none, and the second tab opens the third day.
    EXPECT_EQ(dayTabs().titles(), (std::vector<std::string> { "周六\n01-20", "周一\n01-22" }));
    EXPECT_EQ(screen.testView().dayIndexOfTab, (std::vector<size_t> { 0, 2 }));
    EXPECT_EQ(dayTabs().itemFrame(1).width(), 65);
    ASSERT_EQ(resortButtons().size(), 2u);
    EXPECT_TRUE(resortButton(0).isSelected());
    EXPECT_EQ(resortButton(1).frame().x(), resortButton(0).frame().maxX() + 10);
    // The second tab must open the list entry at index 2. Taking the tab's number as the day's
    // index would open the entry without a date and show no resort.
    dayTabs().selectItemAtIndex(1);
    ASSERT_EQ(screen.testView().severVOListArray.size(), 1u);
    EXPECT_EQ(screen.testView().severVOListArray[0].name, "太舞滑雪场");
    EXPECT_EQ(slots().subviews().size(), 1u);

    // The real leap day 2024-02-29 has a weekday, while 2023-02-29 does not exist and gives no
    // text instead of rolling over to 1 March.
    for (auto [day, weekday] : std::vector<std::pair<const char*, const char*>> {
             { "2024-01-21", "周日" }, { "2024-01-20", "周六" }, { "2024-02-29", "周四" }, { "2023-02-29", "" }, { "", "" } })
        EXPECT_EQ(FNCourseDetailsVC::weekdayText(day), weekday) << day;

    // A course without pictures shows one page: the placeholder.
    Json bare = courseDetail();
    bare["url"] = "";
    // This opens a second course screen, so `screen` from the start of the test is no longer the
    // one the helpers look at.
    auto& banner = viewIn<banner::CycleScrollView>(openCourse(bare), "coursePictures");
    EXPECT_EQ(banner.imageURLStringsGroup(), std::vector<std::string> { "" });
    ASSERT_EQ(banner.imageViews().size(), 1u);
    ASSERT_TRUE(banner.imageViews()[0]->image());
    EXPECT_EQ(banner.imageViews()[0]->image()->name(), "course_placeholder");
}

TEST_F(Booking, SlotsAreFreeBelowTheLimitAndLaidOutInTwoColumns)
{
    auto& screen = openCourse();
    ASSERT_EQ(slots().subviews().size(), 6u);
    EXPECT_TRUE(slotButton(0).isEnabled()) << "number = maxNumber − 1 is free";
    // The button's texts drop the seconds: 09:00:00 is shown as 09:00.
    EXPECT_EQ(titleOf(slotButton(0), ui::ControlState::Normal), "09:00-09:50\n可选择");
    EXPECT_EQ(titleOf(slotButton(0), ui::ControlState::Selected), "09:00-09:50\n已选择");
    EXPECT_FALSE(slotButton(1).isEnabled()) << "number = maxNumber is full";
    EXPECT_EQ(titleOf(slotButton(1), ui::ControlState::Disabled), "10:00-09:50\n已被预约");
    // The press reaches the action in spite of the disabled state, so the action must check for
    // itself that the slot is full.
    tapSlot(1);
    EXPECT_TRUE(screen.testView().selectedArray.empty()) << "a full slot cannot be chosen";

    const double dp = FNScreenWidth() / 375;
    // Slot 5 is in row 5 / 2 = 2 and column 5 % 2 = 1. At 375 points dp is 1, which gives x = 173,
    // y = 2 × 83 = 166 and a size of 160 × 70, leaving 13 points between columns and between rows.
    EXPECT_EQ(slotButton(5).frame(), ui::Rect(std::ceil(173 * dp), 2 * std::ceil(83 * dp), std::ceil(160 * dp), std::ceil(70 * dp)));
    // The last row adds its own height but no gap: 166 + 70 = 236.
    EXPECT_EQ(slots().frame().height(), 2 * std::ceil(83 * dp) + std::ceil(70 * dp)) << "236 on a 375-point screen";
    // The grid's left column lines up with the resort buttons above it.
    screen.view()->layoutIfNeeded();
    const ui::View* firstResort = findViewNamed<ui::Button>(*screen.view(), "resort0");
    ASSERT_NE(firstResort, nullptr);
    EXPECT_EQ(slotButton(0).convertRectTo(slotButton(0).bounds(), nullptr).x(), firstResort->convertRectTo(firstResort->bounds(), nullptr).x());
    // A text too short to have seconds comes back unchanged.
    EXPECT_EQ(FNCourseDetailsVC::clockText("9:5"), "9:5");
}

TEST_F(Booking, ChoosingSlotsCountsAndTotalsAndAnyResortOrDayEmptiesTheChoice)
{
    auto& screen = openCourse();
    // Slot 1 is left out because it is full. Three slots at 12345 fen make 37035, shown as 370.35.
    for (long i : { 0, 2, 3 })
        tapSlot(i);
    EXPECT_EQ(label("courseLessons").text(), "已选3节课");
    EXPECT_EQ(label("courseTotal").text(), "¥ 370.35");
    EXPECT_TRUE(orderButton().isEnabled());
    // A second tap takes a slot out again. The order differs from that of choosing, so removing
    // must go by the slot and not by its place in the list.
    for (long i : { 2, 0, 3 })
        tapSlot(i);
    EXPECT_EQ(label("courseLessons").text(), "已选0节课");
    EXPECT_EQ(label("courseTotal").text(), "¥ 0.00");
    EXPECT_FALSE(orderButton().isEnabled());

    // Each action has to empty the choice, even pressing the resort that is already selected.
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        { "the selected resort again", [&] { press(resortButton(0)); } },
        { "another resort", [&] { press(resortButton(1)); } },
        { "another day's tab", [&] { dayTabs().selectItemAtIndex(1); } },
        { "a day chosen in the picker", [&] { chooseInPicker("2024-01-22"); } },
    };
    for (const auto& c : cases) {
        // Each round goes back to the first day and chooses slot 0, which is free at both of that
        // day's resorts, so it does not matter which resort the round before left selected.
        dayTabs().selectItemAtIndex(0);
        tapSlot(0);
        // Makes sure there is a choice to lose; otherwise the check after the action would prove
        // nothing.
        ASSERT_EQ(screen.testView().selectedArray.size(), 1u) << c.what;
        c.act();
        EXPECT_TRUE(screen.testView().selectedArray.empty()) << c.what;
        EXPECT_EQ(label("courseLessons").text(), "已选0节课") << c.what;
        EXPECT_FALSE(orderButton().isEnabled()) << c.what;
    }
    EXPECT_EQ(dayTabs().selectedIndex(), 1) << "the picker's day selects its tab";

    // A date that is no bookable day changes nothing.
    dayTabs().selectItemAtIndex(0);
    tapSlot(0);
    // This day lies between the course's start and end dates but has no entry of its own, so the
    // tab and the chosen slot must both stay.
    chooseInPicker("2024-01-21");
    EXPECT_EQ(dayTabs().selectedIndex(), 0);
    EXPECT_EQ(screen.testView().selectedArray.size(), 1u);
}

TEST_F(Booking, TheOrderCarriesTheChoiceAndPaysOnce)
{
    auto& screen = openCourse();
    // The later slot is chosen first on purpose, to tell the order of choosing from the order of
    // time.
    tapSlot(3);
    tapSlot(0);
    ASSERT_TRUE(driver.tap("#orderButton"));
    app.settle();
    auto* payment = dynamic_cast<FNPaymentVC*>(top());
    ASSERT_TRUE(payment);
    ASSERT_EQ(payment->dataArray.size(), 2u);
    EXPECT_EQ(payment->dataArray[0].itemId, 103) << "in the order of choosing";
    EXPECT_EQ(payment->snowName, "万龙滑雪场");
    EXPECT_EQ(payment->courseTitle, "刻滑私教");
    EXPECT_EQ(payment->priceFen, 12345);
    EXPECT_EQ(payment->title(), "支付");
    ASSERT_TRUE(payment->NBackBT && payment->NBackBT->currentImage());
    EXPECT_EQ(payment->NBackBT->currentImage()->name(), "BackBttonImage") << "the back arrow every screen shows";
    EXPECT_EQ(viewIn<ui::Label>(*payment, "paymentLessons").text(), "2节课");
    // Two slots at 12345 fen make 24690, shown as ¥246.90 in the card and again in the pay bar.
    EXPECT_EQ(viewIn<ui::Label>(*payment, "paymentTotal").text(), "¥246.90");
    EXPECT_EQ(viewIn<ui::Label>(*payment, "payAmount").text(), "¥246.90");
    // The second line starts at 25 and is 15 high, which makes 40. The card's base height already
    // includes one line, so it grows by 25.
    EXPECT_EQ(viewIn(*payment, "paymentSlots").frame().height(), 40);
    EXPECT_EQ(viewIn(*payment, "paymentCard").frame().height(), FNPaymentVC::kPageViewBaseHeight + 25);
    EXPECT_TRUE(driver.shows("2024-01-20 13:00-09:50"));

    // A refusal: the server's word, the pay bar stays, and paying again sends the same body.
    server.replyOnce("POST", "/app/wxPay/wxCreateOrder", devserver::Reply::json(jsonReply(500, "该时段已约满")));
    ASSERT_TRUE(driver.tap("#payButton"));
    EXPECT_FALSE(viewIn<ui::Button>(*payment, "payButton").isEnabled()) << "no second order while one is out";
    // The press gets past the disabled button while the first request is still out. The single
    // body expected below shows that it sent nothing.
    press(viewIn<ui::Button>(*payment, "payButton"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("该时段已约满"));
    EXPECT_FALSE(viewIn(*payment, "payBar").isHidden());
    EXPECT_FALSE(payment->testView().completed);
    // The chosen slots travel as objects holding only their ids, 103 before 100 as they were
    // chosen, and the resort and role ids travel as text.
    const Json body { { "snowResortsId", "1" }, { "serverRoleId", "77" }, { "serveRoleTimeList", Json::array({ { { "id", 103 } }, { { "id", 100 } } }) } };
    EXPECT_EQ(bodies("/app/wxPay/wxCreateOrder"), (std::vector<Json> { body }));

    // A 200 whose data is empty completes the booking.
    server.replyOnce("POST", "/app/wxPay/wxCreateOrder", devserver::Reply::json(R"({"status":200,"msg":"成功"})"));
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("#payButton"));
    waitForReplies();
    // The same body twice shows that the refusal neither lost nor changed the choice.
    EXPECT_EQ(bodies("/app/wxPay/wxCreateOrder"), (std::vector<Json> { body, body }));
    EXPECT_TRUE(payment->testView().completed);
    EXPECT_TRUE(viewIn(*payment, "payBar").isHidden());
    EXPECT_TRUE(viewIn(*payment, "wechatPay").isHidden());
    EXPECT_FALSE(viewIn(*payment, "completeButton").isHidden());
    ASSERT_TRUE(driver.tap("#completeButton"));
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNMyAppointmentVC*>(top()));
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed);

    // Back on the course: loaded afresh, with nothing chosen.
    navigation->popToViewController(*course, false);
    app.settle();
    waitForReplies();
    // One request came from opening the course and one from returning to it. The fresh load also
    // drops the slots that have just been booked.
    EXPECT_EQ(bodies("/app/serveRole/findOneDetail").size(), 2u);
    EXPECT_TRUE(screen.testView().selectedArray.empty());
    EXPECT_FALSE(orderButton().isEnabled());
}

TEST_F(Booking, SlotLinesAndTheCardGrowWithTheSlots)
{
    // Inside this test the name means the local model and hides the slot() function that builds
    // JSON.
    FNCourseDetailServeRoleTimeModel slot;
    slot.dayTime = "2024-01-20";
    slot.startTime = "09:00:00";
    slot.endTime = "10:30:00";
    EXPECT_EQ(FNPaymentVC::slotLine(slot), "2024-01-20 09:00-10:30");
    for (size_t n : { 1u, 3u }) {
        // The slots and the price are set before the view is looked at, since the lines and the
        // card's height are made from them.
        auto payment = open<FNPaymentVC>([&](FNPaymentVC& p) {
            p.dataArray.assign(n, slot);
            p.priceFen = 100;
        });
        // Lines are 15 high and start 25 apart, so n of them need 25 × (n − 1) + 15 points: 15 for
        // one and 65 for three.
        EXPECT_EQ(viewIn(*payment, "paymentSlots").frame().height(), n == 1 ? 15 : 65);
        EXPECT_EQ(viewIn(*payment, "paymentCard").frame().height(), FNPaymentVC::kPageViewBaseHeight + (n == 1 ? 0 : 50));
        ASSERT_EQ(viewIn(*payment, "paymentSlots").subviews().size(), n);
        // The last line starts at 25 × (n − 1), which is 0 for one slot and 50 for three.
        EXPECT_EQ(viewIn(*payment, "paymentSlots").subviews().back()->frame(), ui::Rect(0, 25 * static_cast<double>(n - 1), 200, 15));
        // Nothing has been paid yet, so the parts belonging to a finished booking must still be
        // hidden.
        EXPECT_TRUE(viewIn(*payment, "paymentDone").isHidden());
        EXPECT_TRUE(viewIn(*payment, "completeButton").isHidden());
    }
}

}
