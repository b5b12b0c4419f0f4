// My appointments: the three lists of orders with their cards, and ending a booked order by
// cancelling or completing it.

#include "AssistViews.h"
#include "ListsFixture.h"
#include "firna/assist/FNCancelledReservationListCell.h"
#include "firna/assist/FNCancelledReservationListVC.h"
#include "firna/assist/FNInReservationListCell.h"
#include "firna/assist/FNInReservationListVC.h"
#include "firna/assist/FNReservationListBase.h"

#include "firna/assist/FNCancelServiceVC.h"
#include "firna/assist/FNMyAppointmentVC.h"
#include "firna/assist/FNServiceCompletionVC.h"
#include "firna/common/LPNoDataView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/NetPager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/sdk/rating/StarRatingView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Replies.h"

using testing_support::jsonReply;

namespace {

using core::Json;

// Builds orders as JSON, serves them through the fake server and checks how the three appointment
// lists page, draw and reload them. order() makes one record and page() wraps a run of them; the
// fixture's openScreen() opens the screen, and tab() switches lists and waits for the replies.
// openScreen() has to come first, since tabs() and list() look inside the screen it stores. The
// cancel test follows an order from the list to the cancel screen and back through a notification,
// while the completion test opens its screen directly.
Json order(int64_t id, int64_t status, int slots = 1)
{
    Json details = Json::array();
    // Slot ids derive from the order's id: order 9 with two slots gets 90 and 91.
    for (int i = 0; i < slots; ++i)
        details.push_back({ { "id", id * 10 + i }, { "serveOrderId", std::to_string(id) }, { "startTime", "09:00:00" }, { "endTime", "10:30:00" } });
    // The cancel fields and the finish fields are both filled whatever the status is, so a card
    // showing the wrong pair would be noticed. The amount is in fen.
    return { { "id", id }, { "name", "刻滑私教" }, { "code", "NO" + std::to_string(id) }, { "amount", 19900 }, { "status", status },
        { "snowResortsName", "万龙滑雪场" }, { "userName", "雪山飞狐" }, { "userUrl", "" }, { "sex", "1" }, { "skill", "3" }, { "number", 2 },
        { "phone", "13900001111" }, { "cancelTime", "2024-01-19 10:00:00" }, { "cancelInfo", "天气原因" }, { "finishTime", "2024-01-20 12:00:00" },
        { "appraise", "讲得很清楚" }, { "star", "4" }, { "serveOrderDetailList", details } };
}

// Makes orders with the ids first to first + count − 1. The pages and total values stay at "2" and
// "13" whatever the count, so a list that trusted them instead of the length of the page would
// fail the paging cases.
Json page(int first, int count, int64_t status)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(order(first + i, status));
    return { { "pages", "2" }, { "total", "13" }, { "list", list } };
}

// Looks at the table's direct children, and the first empty view found decides. False therefore
// means either that there is none or that it is hidden.
bool emptyViewShows(ui::TableView& table)
{
    for (const auto& child : table.subviews())
        if (dynamic_cast<LPNoDataView*>(child.get()))
            return !child->isHidden();
    return false;
}

class Appointments : public ListsScreenTest {
protected:
    void SetUp() override
    {
        ListsScreenTest::SetUp();
        // The stored login state is in place before a screen opens, after the base fixture has
        // done its own setup.
        LPUserDefaults::saveValue("1", "LoginStatus");
    }
    // A second call replaces the stored screen, so references taken earlier from tabs() or list()
    // belong to the old one and must be fetched again.
    FNMyAppointmentVC& openScreen()
    {
        screen = open<FNMyAppointmentVC>();
        waitForReplies();
        return *screen;
    }
    category::TitleBar& tabs() { return viewIn<category::TitleBar>(*screen, "appointmentTabs"); }
    FNReservationListBase& list(long index)
    {
        // The cast gives null both for a null page and for one of another type, and either ends in
        // an exception naming the index instead of a null dereference.
        auto* made = dynamic_cast<FNReservationListBase*>(viewIn<category::ListContainer>(*screen, "appointmentPages").page(index));
        if (!made)
            throw std::runtime_error("no list " + std::to_string(index));
        return *made;
    }
    static ui::TableView& table(FNReservationListBase& list) { return viewIn<ui::TableView>(list, "tableview"); }
    FNReservationListBase& tab(long index)
    {
        // The list is looked up only after the selection and its replies, because a page may not
        // exist until its tab has been chosen.
        tabs().selectItemAtIndex(index);
        waitForReplies();
        return list(index);
    }
    std::shared_ptr<FNMyAppointmentVC> screen;
};

TEST_F(Appointments, EachTabAsksForItsStatusTenAPage)
{
    server.reply("POST", "/app/serveOrder/userList", jsonReply(200, "成功", page(1, 0, 1)));
    auto& appointments = openScreen();
    EXPECT_EQ(appointments.title(), "我的");
    EXPECT_EQ(tabs().titles(), (std::vector<std::string> { "预约中", "已取消", "已完成" }));
    // Opening the screen has already loaded the first tab, so visiting the other two completes the
    // three requests counted below.
    tab(1);
    tab(2);
    std::vector<int64_t> statuses;
    for (const auto& body : bodies("/app/serveOrder/userList")) {
        EXPECT_EQ(body["page"], 1);
        EXPECT_EQ(body["size"], 10);
        statuses.push_back(body["data"]["status"].get<int64_t>());
    }
    // The statuses do not follow the tab order: the second tab, cancelled, asks for 3 and the
    // third, completed, asks for 2.
    EXPECT_EQ(statuses, (std::vector<int64_t> { 1, 3, 2 }));
    EXPECT_TRUE(emptyViewShows(table(list(0)))) << "an empty first page shows the empty view";
}

TEST_F(Appointments, PagesEndOnAShortPage)
{
    // Ten is a full page. Seven orders end the list on page 1 and the footer stays hidden; 10 and
    // then 3 give 13 rows and the "no more" footer; after exactly 10 it takes an empty second page
    // to find the end.
    struct Case {
        std::vector<int> pages; // orders on each page
        size_t rows;
        NetPagerFooterState footer;
    } cases[] = {
        { { 7 }, 7, NetPagerFooterState::Hidden },
        { { 10, 3 }, 13, NetPagerFooterState::NoMoreData },
        { { 10, 0 }, 10, NetPagerFooterState::NoMoreData },
    };
    for (const auto& c : cases) {
        server.clearRequests();
        int first = 1;
        for (int count : c.pages) {
            // One-time replies are queued in the order the requests will come: opening the screen
            // takes the first, scrolling to the bottom the second.
            server.replyOnce("POST", "/app/serveOrder/userList", devserver::Reply::json(jsonReply(200, "成功", page(first, count, 1))));
            // Ids run on across pages, so 10 and 3 orders become 1 to 10 and 11 to 13.
            first += count;
        }
        openScreen();
        auto& booked = list(0);
        if (c.pages.size() > 1) {
            ASSERT_TRUE(driver.scrollToBottom("#tableview"));
            waitForReplies();
        }
        EXPECT_EQ(booked.testView().ArrList.size(), c.rows);
        EXPECT_EQ(booked.testView().footerState, c.footer);
        EXPECT_FALSE(emptyViewShows(table(booked)));
    }
    // A pull-down shows page 1 alone again.
    server.replyOnce("POST", "/app/serveOrder/userList", devserver::Reply::json(jsonReply(200, "成功", page(1, 10, 1))));
    ASSERT_TRUE(driver.pullDown("#tableview"));
    waitForReplies();
    // The list held 10 rows before the pull, so 10 and not 20 shows that the reply replaced them
    // instead of being appended.
    EXPECT_EQ(list(0).testView().ArrList.size(), 10u);
    EXPECT_EQ(bodies("/app/serveOrder/userList").back()["page"], 1);
}

TEST_F(Appointments, TheBookedCardShowsTheCoachAndItsSlots)
{
    // The second order differs where the card has to cope: two slots, another sex value and a null
    // skill.
    Json odd = order(9, 1, 2);
    odd["sex"] = "0";
    odd["skill"] = nullptr;
    server.reply("POST", "/app/serveOrder/userList", jsonReply(200, "成功", Json { { "list", Json::array({ order(8, 1), odd }) } }));
    openScreen();
    auto& booked = dynamic_cast<FNInReservationListVC&>(list(0));
    const auto& orders = booked.testView().ArrList;
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(booked.heightForRowAtIndexPath(table(booked), ui::IndexPath::forRow(1, 0)), 428);
    // A copy of the first order without slots gives the bare height and leaves the list's own
    // record alone. Two slots add 28 points to either card: 400 becomes 428 and 360 becomes 388.
    FNCourseOrderInfoModel none = orders[0];
    none.serveOrderDetailList.clear();
    EXPECT_EQ(FNInReservationListVC::rowHeight(none), 400);
    EXPECT_EQ(FNCancelledReservationListVC::rowHeight(orders[1]), 388);
    EXPECT_EQ(FNCancelledReservationListVC::rowHeight(none), 360);

    // The cell is made by hand, outside the table, so that one cell can be given two orders in
    // turn.
    auto made = std::make_shared<FNInReservationListCell>();
    auto& cell = *made;
    auto text = [&](const char* id) { return viewIn<ui::Label>(cell, id).text(); };
    auto& gender = viewIn<ui::ImageView>(cell, "orderCoachGender");
    cell.setModel(orders[0]);
    EXPECT_EQ(text("orderTitle"), "刻滑私教");
    EXPECT_EQ(text("orderCoachName"), "雪山飞狐");
    EXPECT_EQ(gender.image()->name(), "nan");
    EXPECT_EQ(text("orderCoachSkill"), "技能: 单板/双板");
    EXPECT_EQ(text("orderCoachCertificates"), "证书数量: 2");
    EXPECT_EQ(text("orderPhone"), "13900001111");
    EXPECT_EQ(text("orderCode"), "NO8");
    // 19900 fen divided by 100 is 199.00.
    EXPECT_EQ(text("orderAmount"), "199.00元");
    // The same cell takes the second order, as a reused cell would. The gender image of the first
    // must go, and the null skill leaves the bare caption.
    cell.setModel(orders[1]);
    EXPECT_FALSE(gender.image());
    EXPECT_EQ(text("orderCoachSkill"), "技能:");
    // The slot lines take their height once the card is laid out.
    cell.setFrame(ui::Rect(0, 0, 375, 428));
    cell.layoutIfNeeded();
    auto& timeView = viewIn(cell, "orderSlots");
    EXPECT_EQ(timeView.frame().height(), 44);
    ASSERT_EQ(timeView.subviews().size(), 2u);
    EXPECT_EQ(timeView.subviews()[1]->frame().y(), 20);
    EXPECT_EQ(timeView.subviews()[1]->frame().maxX(), 200);
    // The card shows the times as they were sent, with their seconds.
    EXPECT_EQ(dynamic_cast<ui::Label&>(*timeView.subviews()[0]).text(), "09:00:00-10:30:00");
}

TEST_F(Appointments, CancelledAndCompletedCards)
{
    FNCancelledReservationListCell cell;
    auto text = [&](const char* id) { return viewIn<ui::Label>(cell, id).text(); };
    auto& stars = viewIn<rating::StarRatingView>(cell, "starView");
    const auto completed = FNCourseOrderInfoModel::fromJson(order(5, 2));
    // The type is set before the model in both halves of this test. Type 1 picks the finish time,
    // the appraisal and the stars.
    cell.setType(1);
    cell.setModel(completed);
    EXPECT_EQ(text("orderMomentTitle"), "完成时间");
    EXPECT_EQ(text("orderMoment"), "2024-01-20 12:00:00");
    EXPECT_EQ(text("orderWordsTitle"), "用户评价：");
    EXPECT_EQ(text("orderWords"), "讲得很清楚");
    EXPECT_FALSE(stars.isHidden());
    EXPECT_EQ(stars.score(), 4);

    // Type 0 on the same cell must swap the captions and hide the stars shown a moment ago,
    // although this order also carries a star value.
    cell.setType(0);
    cell.setModel(FNCourseOrderInfoModel::fromJson(order(6, 3)));
    EXPECT_EQ(text("orderMomentTitle"), "取消时间");
    EXPECT_EQ(text("orderMoment"), "2024-01-19 10:00:00");
    EXPECT_EQ(text("orderWordsTitle"), "取消原因：");
    EXPECT_EQ(text("orderWords"), "天气原因");
    EXPECT_TRUE(stars.isHidden());
    // A record with nothing but an id must still parse, and its number lands in itemId.
    EXPECT_EQ(FNCourseOrderInfoModel::fromJson(Json { { "id", 123 } }).itemId, 123);
}

TEST_F(Appointments, CancellingPopsThenOnlyTheBookedListReloads)
{
    server.reply("POST", "/app/serveOrder/userList", jsonReply(200, "成功", page(1, 2, 1)));
    openScreen();
    // Visiting the cancelled tab brings its list to life. Without that, the check that only the
    // booked list reloads would have no other list to catch.
    tab(1);
    tabs().selectItemAtIndex(0);
    app.settle();
    // Forgets the loads made so far, so that the list requests counted at the end are those caused
    // by the cancellation.
    server.clearRequests();
    ASSERT_TRUE(driver.tap("#cancelService1"));
    app.settle();
    auto* cancel = dynamic_cast<FNCancelServiceVC*>(top());
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->itemId, 1);
    EXPECT_EQ(cancel->title(), "取消服务");

    // Refused: the word shows, the screen stays, nobody is told.
    int told = 0;
    bool poppedFirst = false;
    auto token = core::NotificationCenter::defaultCenter().addObserver("FNCancelServiceCancelledSuccess", [&](const core::Notification&) {
        ++told;
        // Compares the top screen at the very moment the notification arrives, which records
        // whether the pop came before it.
        poppedFirst = top() != cancel;
    });
    server.replyOnce("POST", "/app/serveOrder/cancel", devserver::Reply::json(jsonReply(500, "订单不能取消")));
    ASSERT_TRUE(driver.tap("#confirmCancelButton"));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("订单不能取消"));
    EXPECT_EQ(top(), cancel);
    EXPECT_EQ(told, 0);

    // Nothing typed is sent as ""; accepted, the screen is gone before the list hears of it.
    server.replyOnce("POST", "/app/serveOrder/cancel", devserver::Reply::json(jsonReply(200, "取消成功")));
    // The next load returns one order instead of two, so the row count at the end proves that the
    // reload reached the list.
    server.reply("POST", "/app/serveOrder/userList", jsonReply(200, "成功", page(1, 1, 1)));
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("#confirmCancelButton"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveOrder/cancel").back(), (Json { { "id", 1 }, { "cancelInfo", "" } }));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(poppedFirst);
    EXPECT_EQ(top(), screen.get());
    std::vector<int64_t> reloaded;
    for (const auto& body : bodies("/app/serveOrder/userList"))
        reloaded.push_back(body["data"]["status"].get<int64_t>());
    EXPECT_EQ(reloaded, (std::vector<int64_t> { 1 })) << "only the booked list reloads";
    EXPECT_EQ(list(0).testView().ArrList.size(), 1u);
}

TEST_F(Appointments, CompletingSendsTheStarsAsTheyStandAndTheAppraisal)
{
    // The id is set in the callback given to open(), before the screen is used, and comes back in
    // the request body.
    auto completion = open<FNServiceCompletionVC>([](FNServiceCompletionVC& s) { s.itemId = 41; });
    EXPECT_EQ(completion->title(), "服务完成");
    server.reply("POST", "/app/serveOrder/finish", jsonReply(200, "服务已完成"));
    ASSERT_TRUE(driver.tap("#confirmCompleteButton"));
    waitForReplies();
    EXPECT_EQ(bodies("/app/serveOrder/finish").back(), (Json { { "id", 41 }, { "star", 5.0 }, { "appraise", "" } })) << "untouched stars";

    // A finger on the third star rates three; the text goes as typed.
    auto& stars = viewIn<rating::StarRatingView>(*completion, "starView");
    double heard = 0;
    stars.scoreChanged = [&](double score) { heard = score; };
    // The middle of five stars is at 2.5 star widths, inside the third star, and the touched star
    // counts in full: 3.0, not 2.5. The point is converted to window coordinates because that is
    // what a touch carries.
    const ui::Size size = stars.intrinsicSize();
    ui::Touch touch;
    touch.windowLocation = stars.convertPointTo(ui::Point(size.width / 2, size.height / 2), nullptr);
    touch.view = &stars;
    stars.touchesBegan(touch);
    EXPECT_EQ(stars.floatScore(), 3.0);
    EXPECT_EQ(heard, 3.0);
    ASSERT_TRUE(driver.type("#appraiseText", "很好 "));
    app.advance(1.5);
    ASSERT_TRUE(driver.tap("#confirmCompleteButton"));
    waitForReplies();
    // The trailing space typed into the appraisal must arrive untrimmed.
    EXPECT_EQ(bodies("/app/serveOrder/finish").back(), (Json { { "id", 41 }, { "star", 3.0 }, { "appraise", "很好 " } }));
}

}
