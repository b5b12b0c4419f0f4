// The chat kit's conversation view: history and new messages, the input bar, and the hold-to-talk
// control on the clock (by call and by finger).
#include "AppHarness.h"
#include "MessagingFixture.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/im/IMManager.h"

#include <gtest/gtest.h>

namespace {

class ChatKit : public testing_support::ScreenTest {
protected:
    void SetUp() override
    {
        auto& service = testing_support::freshMessaging("alice", { { "bob", "Bob", "" } });
        service.seedGroup({ "G1", "Meeting", "雪友队", "bob", { "bob", "alice" } });
        app.settle();
    }
    void TearDown() override { im::IMManager::install(nullptr); }

    chatkit::ChatController& open(chatkit::Conversation conversation = { "G1", {} })
    {
        auto chat = chatkit::ChatController::create(std::move(conversation));
        app.setRoot(chat);
        app.settle();
        return *chat;
    }
    static std::vector<std::string> contents(const chatkit::ChatController& chat)
    {
        std::vector<std::string> out;
        for (const auto& row : chat.rows())
            out.push_back(row.senderName + ":" + row.content);
        return out;
    }
    chatkit::RecordButton& record(chatkit::ChatController& chat) { return *chat.inputController().inputBar().recordButton; }
};

TEST_F(ChatKit, ShowsTheLatestTwentyOldestFirstThenWhatArrives)
{
    auto& service = im::IMManager::shared();
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(service.peerSend("bob", "G1", "m" + std::to_string(i)));
    app.settle();
    auto& chat = open();
    ASSERT_EQ(chat.rows().size(), 20u);
    EXPECT_EQ(chat.rows().front().content, "m6");
    EXPECT_EQ(chat.rows().back().content, "m25");
    EXPECT_EQ(chat.rows().back().senderName, "Bob");

    // A new message of this group shows; one of another conversation does not.
    service.seedGroup({ "G2", "Meeting", "别的队", "bob", { "bob", "alice" } });
    service.peerSend("bob", "G1", "集合了");
    service.peerSend("bob", "G2", "不在这里");
    service.peerSend("bob", "", "私聊");
    app.settle();
    EXPECT_EQ(contents(chat).back(), "Bob:集合了");
    EXPECT_EQ(chat.rows().size(), 21u);
}

TEST_F(ChatKit, TextsAreSentAsTheSignedInUserAndBlankOnesAreNot)
{
    auto& chat = open();
    auto& bar = chat.inputController().inputBar();
    ASSERT_TRUE(driver.type("#inputTextField", "   "));
    ASSERT_TRUE(driver.tap("#sendButton"));
    app.settle();
    EXPECT_TRUE(chat.rows().empty());
    bar.inputTextField->setText("");
    ASSERT_TRUE(driver.type("#inputTextField", "到山顶了"));
    ASSERT_TRUE(driver.tap("#sendButton"));
    app.settle();
    ASSERT_EQ(chat.rows().size(), 1u);
    EXPECT_TRUE(chat.rows()[0].mine);
    EXPECT_EQ(chat.rows()[0].content, "到山顶了");
    EXPECT_EQ(bar.inputTextField->text(), "");
    auto stored = im::IMManager::shared().latestMessages({}, {}, "G1", 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sender, "alice");

    // A failed send says so and shows nothing new.
    im::IMManager::shared().failNext(im::Operation::Send, { im::kErrorInjected, "down" });
    chat.sendText("再试");
    app.settle();
    EXPECT_EQ(chat.rows().size(), 1u);
    EXPECT_FALSE(chat.noticeLabel->isHidden());
    EXPECT_EQ(chat.noticeLabel->text(), "发送失败");
    app.advance(2.1);
    EXPECT_TRUE(chat.noticeLabel->isHidden());
}

TEST_F(ChatKit, AVoiceMessageLastsAsLongAsTheControlWasHeld)
{
    auto& chat = open();
    struct Case {
        double held;
        const char* sent; // nullptr: too short, nothing sent
    };
    const Case cases[] = { { 0.2, nullptr }, { 0.99, nullptr }, { 1.0, "[语音] 1\"" }, { 2.6, "[语音] 3\"" }, { 75, "[语音] 60\"" } };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        // The control works by call while hidden (text mode).
        ASSERT_TRUE(record(chat).isHidden());
        record(chat).pressed();
        EXPECT_TRUE(record(chat).isRecording());
        app.advance(c.held);
        record(chat).releasedInside();
        app.settle();
        EXPECT_FALSE(record(chat).isRecording());
        if (c.sent) {
            ++sent;
            ASSERT_EQ(chat.rows().size(), sent);
            EXPECT_EQ(chat.rows().back().content, c.sent);
        } else {
            EXPECT_EQ(chat.rows().size(), sent);
            EXPECT_EQ(chat.noticeLabel->text(), "说话时间太短");
        }
    }
    // A recording that reaches 60 s is sent by itself, once.
    record(chat).pressed();
    app.advance(61);
    app.settle();
    EXPECT_FALSE(record(chat).isRecording());
    EXPECT_EQ(chat.rows().size(), sent + 1);
    EXPECT_EQ(chat.rows().back().content, "[语音] 60\"");

    // A cancelled recording sends nothing, and a release after it does nothing.
    record(chat).pressed();
    app.advance(3);
    record(chat).cancel();
    record(chat).releasedInside();
    app.settle();
    EXPECT_EQ(chat.rows().size(), sent + 1);
}

TEST_F(ChatKit, AFingerHoldsTheControlInVoiceMode)
{
    auto& chat = open();
    ASSERT_TRUE(driver.tap("#switchButton"));
    EXPECT_TRUE(chat.inputController().inputBar().isVoiceMode());
    EXPECT_FALSE(record(chat).isHidden());
    auto held = driver.raw().hold("#recordButton");
    ASSERT_TRUE(held) << held.message;
    EXPECT_TRUE(record(chat).isRecording());
    app.advance(4.2);
    ASSERT_TRUE(driver.raw().lift());
    app.settle();
    ASSERT_EQ(chat.rows().size(), 1u);
    EXPECT_EQ(chat.rows()[0].content, "[语音] 4\"");
}

TEST_F(ChatKit, AOneToOneConversationShowsOnlyItsOwnMessages)
{
    auto& service = im::IMManager::shared();
    auto& chat = open({ {}, "bob" });
    service.peerSend("bob", "", "你好");
    service.peerSend("bob", "G1", "群里的");
    app.settle();
    EXPECT_EQ(contents(chat), std::vector<std::string> { "Bob:你好" });
    chat.sendText("在呢");
    app.settle();
    ASSERT_EQ(chat.rows().size(), 2u);
    EXPECT_EQ(service.latestMessages("alice", "bob", {}, 1).at(0).text, "在呢");
}

}
