/*
 * Drives the message list screen against a scripted test server and checks what it sends, keeps
 * and shows. Each test sets its replies first, because opening the screen already asks for page
 * one, then opens it and pumps the app until the replies are in. After that it compares the
 * recorded request bodies, the rows held in ArrList and the cells on screen. Views are looked up
 * by identifier through part(), which throws when one is missing, so a renamed identifier fails
 * the test at once.
 */
#include "ListViews.h"
#include "ListsFixture.h"

#include "firna/account/lists/FNMyNotificationController.h"
#include "firna/account/lists/FNNotificationCell.h"
#include "firna/common/LPNoDataView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "platform/sdk/refresh/RefreshFooter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using lists_test::part;

// One row as the server sends it. The time carries a +0000 offset, so the screen has to convert it
// before showing it. Tests that need a field missing or different change the returned object.
core::Json message(const std::string& id, int type, int status = 0)
{
    return { { "id", id }, { "type", type }, { "status", status }, { "name", "雪友" + id }, { "content", "内容" + id },
        { "url", "http://127.0.0.1:1/a.png" }, { "createTime", "2023-12-01T08:05:00.000+0000" } };
}

// Consecutive ids from first: messages(21, 5) gives m21 to m25. A second page built this way never
// repeats an id of the first.
core::Json messages(int first, int count)
{
    core::Json rows = core::Json::array();
    for (int i = first; i < first + count; ++i)
        rows.push_back(message("m" + std::to_string(i), 2));
    return rows;
}

class MessageList : public ListsScreenTest {
protected:
    // Replies must be set before this call, since the first load starts with the opening. Tests
    // that look at the state before any reply call open() themselves.
    std::shared_ptr<FNMyNotificationController> openList()
    {
        auto screen = open<FNMyNotificationController>();
        waitForReplies();
        return screen;
    }
    // Lays the table out first so that its cells match the rows just loaded. The result is null
    // when there is no cell or it has another class.
    FNNotificationCell* row(FNMyNotificationController& screen, long index)
    {
        part<ui::TableView>(screen, "tableview").layoutIfNeeded();
        return dynamic_cast<FNNotificationCell*>(part<ui::TableView>(screen, "tableview").cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
};

TEST_F(MessageList, OpeningClearsTheBadgeAndLoadsTheFirstPage)
{
    // Badge and flag start at non-zero values, so the zeros checked below can only come from the
    // screen.
    ui::Application::shared().setApplicationIconBadgeNumber(5);
    LPUserDefaults::saveValue("1", "showNotificationTips");
    server.reply("POST", "/app/userMessage/find", pageReply(messages(1, 3)));
    auto screen = open<FNMyNotificationController>();
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0); // before any reply
    waitForReplies();

    EXPECT_EQ(screen->title(), "我的消息");
    auto sent = bodies("/app/userMessage/find");
    ASSERT_EQ(sent.size(), 1u);
    // The whole body is compared, so an extra field fails too, and data has to be an empty object
    // rather than null or absent.
    EXPECT_EQ(sent[0], (core::Json { { "page", 1 }, { "size", 20 }, { "data", core::Json::object() } }));
    EXPECT_EQ(screen->testView().ArrList.size(), 3u);
    EXPECT_EQ(LPUserDefaults::valueWithKey("showNotificationTips"), "0");
    EXPECT_TRUE(driver.shows("内容m1"));
}

TEST_F(MessageList, AFailedLoadKeepsTheMessageDot)
{
    LPUserDefaults::saveValue("1", "showNotificationTips");
    server.reply("POST", "/app/userMessage/find", statusReply(500, "系统维护中"));
    auto screen = openList();
    EXPECT_TRUE(driver.showsToast("系统维护中"));
    // The flag goes to "0" only with a successful load; after a failure the user must still be
    // told of waiting messages.
    EXPECT_EQ(LPUserDefaults::valueWithKey("showNotificationTips"), "1");
    EXPECT_TRUE(screen->testView().ArrList.empty());
}

TEST_F(MessageList, LoadMoreAppendsAndAShortPageEndsTheList)
{
    // Twenty rows fill the requested size of 20, so the footer stays visible and a further page
    // can be asked for.
    server.replyOnce("POST", "/app/userMessage/find", devserver::Reply::json(pageReply(messages(1, 20), 25)));
    auto screen = openList();
    ASSERT_EQ(screen->testView().ArrList.size(), 20u);
    auto& footer = *refresh::RefreshFooter::of(part<ui::TableView>(*screen, "tableview"));
    EXPECT_FALSE(footer.isHidden());

    // Five rows are fewer than the page size, which brings the list to 25 and ends it.
    server.replyOnce("POST", "/app/userMessage/find", devserver::Reply::json(pageReply(messages(21, 5), 25)));
    ASSERT_TRUE(driver.scrollToBottom("#tableview"));
    waitForReplies();
    auto sent = bodies("/app/userMessage/find");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["page"], 2);
    ASSERT_EQ(screen->testView().ArrList.size(), 25u);
    // Index 20 is the first place after page one, so m21 there shows that the rows were appended
    // and did not replace the old ones.
    EXPECT_EQ(screen->testView().ArrList[20].itemId, "m21");
    EXPECT_EQ(footer.state(), refresh::State::NoMoreData);
    // page holds the next page to ask for: it moves on after each of the two loads, from 1 to 3,
    // even though the list has ended.
    EXPECT_EQ(screen->testView().page, 3);
}

// A successful reply without rows is not an error: the empty text appears and the footer goes, as
// there is nothing to pull further.
TEST_F(MessageList, AnEmptyListShowsTheEmptyView)
{
    server.reply("POST", "/app/userMessage/find", pageReply(core::Json::array()));
    auto screen = openList();
    EXPECT_TRUE(driver.shows("空空如也"));
    EXPECT_TRUE(refresh::RefreshFooter::of(part<ui::TableView>(*screen, "tableview"))->isHidden());
}

TEST_F(MessageList, RowsShowTheirTypeStateAndTime)
{
    core::Json rows = core::Json::array();
    rows.push_back(message("a", 4, 0));
    rows.push_back(message("b", 4, 1));
    rows.push_back(message("c", 4, 2));
    rows.push_back(message("d", 1));
    rows.push_back(message("e", 3));
    // The keys are removed altogether, not set to null, and the labels must then be empty.
    core::Json noTime = message("f", 5);
    noTime.erase("createTime");
    noTime.erase("name");
    rows.push_back(noTime);
    server.reply("POST", "/app/userMessage/find", pageReply(rows));
    auto screen = openList();

    struct Expect {
        std::string title;
        bool buttons;
        std::string state; // "" hidden
    };
    // In the order of the rows above. Type 4 alone depends on status: 0 offers the buttons, 1
    // reads as refused, 2 as agreed. Type 5 shares its title but has neither buttons nor state.
    const Expect expected[] = {
        { "好友", true, "" },
        { "好友", false, "已拒绝" },
        { "好友", false, "已同意" },
        { "", false, "" },
        { "点赞", false, "" },
        { "好友", false, "" },
    };
    for (long i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* cell = row(*screen, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(part<ui::Label>(*cell, "titleLabel").text(), expected[i].title);
        EXPECT_EQ(!part<ui::View>(*cell, "statusBtnView").isHidden(), expected[i].buttons);
        // A hidden label counts as "", whatever text it may still hold.
        EXPECT_EQ(part<ui::Label>(*cell, "statusLabel").isHidden() ? "" : part<ui::Label>(*cell, "statusLabel").text(), expected[i].state);
        // The text stops before the buttons or the status beside it, else runs to the row's end.
        cell->layoutIfNeeded();
        const ui::Rect text = part<ui::Label>(*cell, "descLabel").frame();
        if (expected[i].buttons) {
            EXPECT_LE(text.maxX(), part<ui::View>(*cell, "statusBtnView").frame().minX());
        } else if (!expected[i].state.empty()) {
            EXPECT_LE(text.maxX(), part<ui::Label>(*cell, "statusLabel").frame().minX());
        } else {
            // With nothing beside it the text keeps a margin of 15: in a row 375 wide it ends at
            // 360.
            EXPECT_EQ(text.maxX(), cell->bounds().width() - 15);
        }
    }
    // UTC 08:05 read in the phone's zone (Beijing, +8).
    EXPECT_EQ(part<ui::Label>(*row(*screen, 0), "timeLabel").text(), "2023/12/01 16:05");
    // The type 1 row shows this named picture although it carries a url like the others.
    EXPECT_EQ(part<ui::ImageView>(*row(*screen, 3), "iconImage").image()->name(), "class_notification");
    EXPECT_EQ(part<ui::Label>(*row(*screen, 5), "timeLabel").text(), "");
    EXPECT_EQ(part<ui::Label>(*row(*screen, 5), "nameLabel").text(), "");
}

TEST_F(MessageList, AnsweringAFriendRequestSendsTheAnswerAndReloads)
{
    struct Answer {
        std::string button;
        int status;
    };
    // The values sent are numbered differently from those received: aggreButton sends 1 and
    // rejectButton 2, while a received status of 1 reads as refused and 2 as agreed.
    for (const Answer& answer : { Answer { "aggreButton", 1 }, Answer { "rejectButton", 2 } }) {
        SCOPED_TRACE(answer.button);
        // Both turns share one server, so the recorded requests are dropped to let the counts
        // below start from zero.
        server.clearRequests();
        server.clearReplies();
        server.reply("POST", "/app/userMessage/find", pageReply(core::Json::array({ message("req9", 4, 0) })));
        server.reply("POST", "/app/userMessage/examine", statusReply(200, "成功"));
        auto screen = openList();
        auto* cell = row(*screen, 0);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(driver.raw().tapView(part<ui::Button>(*cell, answer.button)));
        waitForReplies();

        auto sent = bodies("/app/userMessage/examine");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], (core::Json { { "id", "req9" }, { "status", answer.status } }));
        auto pages = bodies("/app/userMessage/find");
        // One request from the opening and one reload after the answer, which starts again at page
        // 1.
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[1]["page"], 1);
    }
}

TEST_F(MessageList, ARefusedAnswerKeepsTheButtons)
{
    server.reply("POST", "/app/userMessage/find", pageReply(core::Json::array({ message("req9", 4, 0) })));
    server.reply("POST", "/app/userMessage/examine", statusReply(500, "请求已处理"));
    auto screen = openList();
    ASSERT_TRUE(driver.raw().tapView(part<ui::Button>(*row(*screen, 0), "aggreButton")));
    waitForReplies();
    EXPECT_TRUE(driver.showsToast("请求已处理"));
    // Still only the opening's request: a refused answer does not reload, and the row keeps its
    // status 0 and with it the buttons.
    EXPECT_EQ(server.requests("/app/userMessage/find").size(), 1u);
    EXPECT_FALSE(part<ui::View>(*row(*screen, 0), "statusBtnView").isHidden());
}

TEST_F(MessageList, OnlyAgreedRequestsAndFriendNoticesOpenTheChat)
{
    core::Json rows = core::Json::array();
    rows.push_back(message("open", 4, 0));
    rows.push_back(message("refused", 4, 1));
    core::Json agreed = message("agreed", 4, 2);
    agreed["friendUid"] = "u-friend";
    rows.push_back(agreed);
    core::Json nobody = message("nobody", 5);
    // An empty string and a null both count as no user, so this row must not open a chat although
    // its type allows it.
    nobody["sendUid"] = "";
    nobody["friendUid"] = nullptr;
    rows.push_back(nobody);
    // With both ids present sendUid wins, as the last check shows; the agreed row has friendUid
    // alone and uses that.
    core::Json both = message("both", 5);
    both["sendUid"] = "u-sender";
    both["friendUid"] = "u-friend";
    rows.push_back(both);
    server.reply("POST", "/app/userMessage/find", pageReply(rows));
    auto screen = openList();

    // Pending, refused and without a user: selecting these leaves the list on top.
    for (long index : { 0L, 1L, 3L }) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(driver.selectRow("#tableview", 0, index));
        app.settle();
        EXPECT_EQ(top(), screen.get());
    }

    ASSERT_TRUE(driver.selectRow("#tableview", 0, 2));
    app.settle();
    auto* chat = dynamic_cast<FNCustomChatViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->userUid, "u-friend");
    EXPECT_EQ(chat->userName, "雪友agreed");
    EXPECT_EQ(chat->title(), "雪友agreed");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed);

    // Back to the list, without animation, so that the next selection finds the table on top.
    navigation->popViewController(false);
    app.settle();
    ASSERT_TRUE(driver.selectRow("#tableview", 0, 4));
    app.settle();
    chat = dynamic_cast<FNCustomChatViewController*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->userUid, "u-sender");
}

}
