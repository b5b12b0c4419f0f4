// The one-to-one chat with its message mirror, and the private-message list.
#include "AppHarness.h"
#include "FakeServer.h"
#include "MessagingFixture.h"
#include "ScreenViews.h"

#include "firna/common/DSBaActivityView.h"
#include "firna/social/chat/FNCustomChatViewController.h"
#include "firna/social/chat/FNGroupChatController.h"
#include "firna/social/chat/FNMyPrivateMsgVC.h"
#include "firna/social/friends/FNMaskListVC.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/chatkit/ConversationList.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using core::Json;

// Starts each test as user 10001 with two other users, one team group and a server that accepts
// message copies.
class PrivateChat : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        // The notifier is shared by the whole process. It is reset before and after each test, so
        // that no result or listener crosses over.
        chatkit::SendResultNotifier::shared().reset();
        auto& service = testing_support::freshMessaging("10001", { { "10000", "踏雪无痕", "" }, { "10002", "北国风光", "" } });
        service.seedGroup({ "T-2048", "Meeting", "204812的队伍", "10000", { "10000", "10001" } });
        app.settle();
        ASSERT_TRUE(server.start());
        server.installAsAppServer();
        server.reply("POST", "/app/userMessage/insert", R"({"status":200,"msg":"已保存","data":null})");
    }
    void TearDown() override
    {
        testing_support::finishServer(server);
        im::IMManager::install(nullptr);
        chatkit::SendResultNotifier::shared().reset();
        // Clears the server addresses, so that a later test doesn't send its requests to a server
        // that has been shut down.
        core::Settings::clear("FIRNA_SERVER_URL");
        core::Settings::clear("FIRNA_OSS_URL");
    }
    // Sets the peer before the chat is shown, because its title and its conversation are taken
    // from these two fields.
    std::shared_ptr<FNCustomChatViewController> chatWith(const std::string& user, const std::string& name)
    {
        auto chat = std::make_shared<FNCustomChatViewController>();
        chat->userUid = user;
        chat->userName = name;
        return chat;
    }
    // Waits for replies first, so a copy still under way is counted. The list covers the whole
    // test and not just the latest step, which is why the counts below go from 1 to 2.
    std::vector<Json> mirrored()
    {
        app.waitForReplies();
        std::vector<Json> out;
        for (const auto& r : server.requests("/app/userMessage/insert"))
            out.push_back(r.json());
        return out;
    }

    testing_support::FakeServer server;
};

TEST(MessageMirror, EachKindHasItsText)
{
    // The position in this array is the message code. Only code 1 passes on the text it is given;
    // the other codes have a fixed phrase.
    const char* texts[] = { "收到一条未知消息", "你好", "收到一条自定义消息", "收到一张图片消息", "收到一条语音消息", "收到一段视频消息",
        "收到一份文件消息", "收到一条地理位置信息", "收到一条表情信息", "收到一条群 Tips 消息", "合并消息" };
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(FNCustomChatViewController::mirrorContent(code, "你好"), texts[code]) << code;
    // Codes on either side of 0 to 10 give an empty text, and so does a text message without any
    // text.
    EXPECT_EQ(FNCustomChatViewController::mirrorContent(11, "你好"), "");
    EXPECT_EQ(FNCustomChatViewController::mirrorContent(-1, "你好"), "");
    EXPECT_EQ(FNCustomChatViewController::mirrorContent(1, ""), "");
}

TEST_F(PrivateChat, SentMessagesAreCopiedOnceWithTheirContent)
{
    auto chat = chatWith("10000", "踏雪无痕");
    app.setRoot(ui::NavigationController::create(chat));
    app.settle();
    EXPECT_EQ(chat->title(), "踏雪无痕");
    EXPECT_EQ(chat->testView().chatVC->conversation().userID, "10000");
    EXPECT_EQ(chat->testView().chatVC->view()->frame().y(), 64);
    ASSERT_TRUE(findViewNamed(*chat->view(), "bannerView"));

    core::LogCapture log;
    // Sending sets off a chain: the result is reported with the message's id, the chat looks the
    // message up in its history, and the copy is posted to the server.
    chat->testView().chatVC->sendText("明天几点集合？");
    app.settle();
    auto copies = mirrored();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], (Json { { "content", "明天几点集合？" }, { "userUid", "10000" } }));
    EXPECT_TRUE(driver.showsToast("已保存"));
    EXPECT_FALSE(log.contains("明天几点集合")) << "contents stay out of the log";

    // The same result again is not copied twice.
    const std::string id = im::IMManager::shared().latestMessages("10001", "10000", {}, 1).at(0).msgID;
    // Reports the id of the message already copied, as if its result had arrived twice; the count
    // must stay at 1.
    chatkit::SendResultNotifier::shared().report(id, true);
    app.settle();
    EXPECT_EQ(mirrored().size(), 1u);

    // A voice message is copied as its kind; a refusal still shows the server's word.
    server.reply("POST", "/app/userMessage/insert", R"({"status":500,"msg":"保存失败","data":null})");
    chat->testView().chatVC->sendVoice(2);
    app.settle();
    copies = mirrored();
    // The copy was posted although the server refused it, so the request is recorded and only the
    // toast differs.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1]["content"], "收到一条语音消息");
    EXPECT_TRUE(driver.showsToast("保存失败"));
}

TEST_F(PrivateChat, MessageTextThatIsNotUtf8IsCopiedWithReplacementsAndTheAppGoesOn)
{
    auto chat = chatWith("10000", "踏雪无痕");
    app.setRoot(ui::NavigationController::create(chat));
    app.settle();
    // Neither byte is valid UTF-8, so each becomes one replacement character (ef bf bd) in the
    // copied content, while the readable part before them is kept.
    chat->testView().chatVC->sendText("集合\xff\xfe");
    app.settle();
    auto copies = mirrored();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]["content"], "集合\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(chat->testView().chatVC->conversation().userID, "10000");
}

TEST_F(PrivateChat, NothingIsCopiedForAFailedSendAFailedHistoryOrNoPeer)
{
    auto chat = chatWith("10000", "踏雪无痕");
    app.setRoot(ui::NavigationController::create(chat));
    app.settle();
    // Makes just the next send fail, so no successful result is reported and there is nothing to
    // copy.
    im::IMManager::shared().failNext(im::Operation::Send, { im::kErrorInjected, "down" });
    chat->testView().chatVC->sendText("发不出去");
    app.settle();
    EXPECT_TRUE(mirrored().empty());

    // This time the send succeeds but the lookup after it fails. Without the message found in the
    // history, the chat has no content to copy.
    im::IMManager::shared().failNext(im::Operation::History, { im::kErrorInjected, "down" });
    chat->testView().chatVC->sendText("历史查不到");
    app.settle();
    EXPECT_TRUE(mirrored().empty());

    auto nobody = chatWith("", "");
    app.setRoot(ui::NavigationController::create(nobody));
    app.settle();
    // With no peer there is no conversation to send in, so the result is reported by hand; the
    // chat must ignore it.
    chatkit::SendResultNotifier::shared().report("anything", true);
    app.settle();
    EXPECT_TRUE(mirrored().empty());
}

TEST_F(PrivateChat, OnlyTheChatAMessageBelongsToCopiesItAndAClosedOneNothing)
{
    // The lower conversation holds messages of its own: a copy found by anything but the
    // message's id would pick one of them.
    im::IMManager::shared().peerSend("10000", "", "在吗");
    im::IMManager::shared().peerSend("10000", "", "明天去吗");
    app.settle();
    auto lower = chatWith("10000", "踏雪无痕");
    auto upper = chatWith("10002", "北国风光");
    auto navigation = ui::NavigationController::create(lower);
    app.setRoot(navigation);
    app.settle();
    // The lower chat stays alive beneath the upper one, so both are there when the next result is
    // reported.
    navigation->pushViewController(upper, false);
    app.settle();
    upper->testView().chatVC->sendText("你好");
    app.settle();
    auto copies = mirrored();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], (Json { { "content", "你好" }, { "userUid", "10002" } }));

    // Closed: the upper chat goes; a later result of its conversation is copied by nobody.
    navigation->popViewController(false);
    app.settle();
    // Watches the closed chat without keeping it alive. Once the test's own pointer is reset it
    // must be gone; if something still held it, it could go on copying.
    std::weak_ptr<FNCustomChatViewController> gone = upper;
    upper.reset();
    app.settle();
    EXPECT_TRUE(gone.expired());
    im::Message farewell;
    farewell.text = "再见";
    // Sends through the manager, with no chat screen involved, and reports the success itself. The
    // chat with 10002 is closed and the lower one belongs to 10000, so the count stays at 1.
    im::IMManager::shared().sendMessage(
        farewell, "10002", {},
        [](const im::Message& sent) { chatkit::SendResultNotifier::shared().report(sent.msgID, true); }, nullptr);
    app.settle();
    EXPECT_EQ(mirrored().size(), 1u);
}

TEST_F(PrivateChat, TheListOpensChatsTeamChatsAndTheBlockList)
{
    auto& service = im::IMManager::shared();
    // One private message and one team message from the same user make two conversations, and so
    // two rows.
    service.peerSend("10000", "", "在吗");
    service.peerSend("10000", "T-2048", "集合");
    app.settle();
    auto list = std::make_shared<FNMyPrivateMsgVC>();
    auto navigation = ui::NavigationController::create(list);
    app.setRoot(navigation);
    app.settle();
    EXPECT_EQ(list->title(), "我的私信");
    ASSERT_EQ(viewNamed<ui::TableView>(driver, "conversationList").numberOfRowsInSection(0), 2);

    ASSERT_TRUE(driver.tap("#rightButton"));
    app.advance(1);
    app.settle();
    EXPECT_TRUE(dynamic_cast<FNMaskListVC*>(navigation->topViewController()));
    EXPECT_EQ(navigation->topViewController()->title(), "拉黑列表");
    app.waitForReplies(); // the block list's page, and its toast gone
    app.advance(2);
    navigation->popViewController(false);
    app.settle();

    int chats = 0, teams = 0;
    // The order of the rows is not assumed: each is opened and told apart by the type of screen it
    // leads to, and the counts at the end require one of each.
    for (long row = 0; row < 2; ++row) {
        ASSERT_TRUE(driver.selectRow("#conversationList", 0, row));
        app.advance(1);
        app.settle();
        if (auto* chat = dynamic_cast<FNCustomChatViewController*>(navigation->topViewController())) {
            ++chats;
            EXPECT_EQ(chat->userUid, "10000");
            EXPECT_EQ(chat->userName, "踏雪无痕");
            EXPECT_TRUE(chat->hidesBottomBarWhenPushed);
        } else {
            auto* team = dynamic_cast<FNGroupChatController*>(navigation->topViewController());
            ASSERT_TRUE(team);
            ++teams;
            EXPECT_EQ(team->userUid, "T-2048");
            // The team screen gets the group's name without its ending as userName, while its
            // title shows the name in full.
            EXPECT_EQ(team->userName, "204812");
            EXPECT_EQ(team->title(), "204812的队伍");
        }
        // Returns to the list, since the next row can only be selected there.
        navigation->popViewController(false);
        app.settle();
    }
    EXPECT_EQ(chats, 1);
    EXPECT_EQ(teams, 1);
}

}
