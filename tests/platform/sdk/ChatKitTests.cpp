// The chat kit's conversation view: history and new messages as bubbles with avatars, names and
// time lines, the list following new messages, the input bar, the hold-to-talk control on the
// clock (by call and by finger), and the conversation list's rows.
#include "AppHarness.h"
#include "MessagingFixture.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/chatkit/ChatController.h"
#include "platform/sdk/chatkit/ChatKitConfig.h"
#include "platform/sdk/chatkit/ChatTime.h"
#include "platform/sdk/chatkit/ConversationList.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

const char* kBobFace = "https://img.example.com/bob.png";
const char* kAliceFace = "https://img.example.com/alice.png";

// Fixture for the chat tests. The service has to be seeded before a chat is opened, because a chat
// reads its history and profiles from the shared messaging manager; the chat under test is held in
// the fixture so that plain references to it stay usable through the test body.
class ChatKit : public testing_support::ScreenTest {
protected:
    // Signs in as alice. Bob has a nickname and a picture while carol has neither, which gives the
    // name and avatar checks both the filled and the fallback case.
    void SetUp() override
    {
        auto& service = testing_support::freshMessaging("alice", { { "bob", "Bob", kBobFace }, { "carol", "", "" } });
        // G1 starts without messages, so a test that sends nothing sees an empty chat. Its display
        // name is what the conversation list later shows as the row's title.
        service.seedGroup({ "G1", "Meeting", "雪友队", "bob", { "bob", "alice", "carol" } });
        app.settle();
    }
    // Uninstalls the manager that tests reach through shared(), so messages and groups seeded for
    // one test do not carry over into the next.
    void TearDown() override { im::IMManager::install(nullptr); }

    // The conversation is a pair of group and peer with one side left empty: { "G1", {} } is the
    // group, { {}, "bob" } the one-to-one chat. The chat is made the root and settled before it is
    // returned, so its history is already in rows().
    chatkit::ChatController& open(chatkit::Conversation conversation = { "G1", {} })
    {
        auto chat = chatkit::ChatController::create(std::move(conversation));
        // Keeps the chat alive behind the returned reference. A second call replaces it, so a
        // reference from an earlier call should not be used after that.
        m_chat = chat;
        app.setRoot(chat);
        app.settle();
        return *chat;
    }
    // Flattens the rows to "name:content", for example "Bob:你好", so one comparison covers sender,
    // text, order and count.
    static std::vector<std::string> contents(const chatkit::ChatController& chat)
    {
        std::vector<std::string> out;
        for (const auto& row : chat.rows())
            out.push_back(row.senderName + ":" + row.content);
        return out;
    }
    // Reaches the control directly rather than through the driver, so it can be pressed by call
    // even while text mode hides it.
    chatkit::RecordButton& record(chatkit::ChatController& chat) { return *chat.inputController().inputBar().recordButton; }
    // The cell showing a row, brought into view.
    chatkit::MessageCell& cell(chatkit::ChatController& chat, size_t row)
    {
        // Scrolling comes first so that the row is on screen when its cell is asked for. It is not
        // animated, so no time has to pass, but it does move the list: take any offset or
        // at-bottom reading before calling this.
        chat.messageList->scrollToRowAtIndexPath(ui::IndexPath(0, static_cast<long>(row)), ui::TableViewScrollPosition::Middle, false);
        auto* found = dynamic_cast<chatkit::MessageCell*>(chat.messageList->cellForRowAtIndexPath(ui::IndexPath(0, static_cast<long>(row))));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // An empty group makes it a one-to-one message to the user. It settles before returning, so an
    // open chat has its new row by then. A failed assertion here leaves this helper but not the
    // calling test.
    void peerSays(const std::string& peer, const std::string& text, const std::string& group = "G1")
    {
        ASSERT_TRUE(im::IMManager::shared().peerSend(peer, group, text));
        app.settle();
    }
    // Puts rectangles from views nested at different depths into the list's coordinates, where
    // they can be compared with each other and with the list's width.
    static ui::Rect inList(chatkit::ChatController& chat, ui::View& view) { return view.convertRectTo(view.bounds(), chat.messageList.get()); }

private:
    std::shared_ptr<chatkit::ChatController> m_chat;
};

TEST_F(ChatKit, ShowsTheLatestTwentyOldestFirstThenWhatArrives)
{
    auto& service = im::IMManager::shared();
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(service.peerSend("bob", "G1", "m" + std::to_string(i)));
    // Settled before the chat opens, so these messages reach it as stored history and not as
    // arrivals.
    app.settle();
    auto& chat = open();
    ASSERT_EQ(chat.rows().size(), 20u);
    // Of 25 messages the latest 20 are loaded, so the first row is 25 - 20 + 1 = m6.
    EXPECT_EQ(chat.rows().front().content, "m6");
    EXPECT_EQ(chat.rows().back().content, "m25");
    EXPECT_EQ(chat.rows().back().senderName, "Bob");
    EXPECT_TRUE(chat.isAtBottom()) << "the list opens at its newest message";

    // A new message of this group shows; one of another conversation does not.
    service.seedGroup({ "G2", "Meeting", "别的队", "bob", { "bob", "alice" } });
    service.peerSend("bob", "G1", "集合了");
    service.peerSend("bob", "G2", "不在这里");
    service.peerSend("bob", "", "私聊");
    app.settle();
    EXPECT_EQ(contents(chat).back(), "Bob:集合了");
    // The 20 loaded rows plus the one for this group. An arrival is added to the list without
    // dropping the oldest row, and the messages for G2 and the private chat add none.
    EXPECT_EQ(chat.rows().size(), 21u);
    EXPECT_TRUE(app.dump().find("\"集合了\"") != std::string::npos);
}

// Every character of a message can be read, in a bubble on the sender's side no wider than 70 %
// of the list, beside the sender's avatar; a group shows peers' names.
TEST_F(ChatKit, BubblesWrapWholeTextsOnTheSendersSide)
{
    // Set before any cell exists and different from the peers' white, so the colour check on own
    // bubbles shows that the configured value is used.
    chatkit::ChatKitConfig::shared().ownBubbleColor = ui::Color::rgb255(0xA0, 0xC7, 0x28);
    // Gives the user a picture of their own, which the own-message cases expect on the avatar at
    // the right.
    im::IMManager::shared().setSelfInfo("Alice", kAliceFace, {}, {});
    app.settle();
    auto& chat = open();
    const std::string longText = "明天早上八点在缆车站集合，先去高级道热身两趟，中午在山顶餐厅吃饭，下午去公园玩道具，顺便拍点视频，记得带上备用电池和手套，别迟到啊各位";
    // The cases pair long and short texts, with and without spaces, from all three senders. They
    // run in one chat, so each case looks at the newest row.
    struct Case {
        const char* who; // "bob", "carol" (no nickname, no picture) or "alice" (the user)
        std::string text;
        bool wraps;
    };
    const Case cases[] = {
        { "bob", longText, true },
        { "bob", "好", false },
        { "carol", "Let's meet at the gondola station at 8 sharp, then warm up on the red runs", true },
        { "alice", longText, true },
        { "alice", "马上到", false },
    };
    const double width = chat.messageList->bounds().width();
    // The bound is rounded down to a whole point: a list 375 wide would give 262.5 and so a limit
    // of 262.
    const double most = std::floor(width * 0.7);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + ": " + c.text);
        const bool mine = std::string(c.who) == "alice";
        // The user's text goes through the chat's own send path, the peers' through the service as
        // an incoming message.
        if (mine)
            chat.sendText(c.text);
        else
            peerSays(c.who, c.text);
        app.settle();
        ASSERT_FALSE(chat.rows().empty());
        auto& shown = cell(chat, chat.rows().size() - 1);

        const auto lines = shown.contentLabel->displayedLines();
        std::string joined;
        // Rebuilds the text from its wrapped lines. A break between English words swallows the
        // space, so one is put back before a line that starts with an ASCII byte. Chinese
        // characters start with a UTF-8 byte of 0x80 or more and break without a space, so nothing
        // is added there.
        for (const auto& line : lines)
            joined += (joined.empty() || line.empty() || static_cast<unsigned char>(line[0]) >= 0x80 ? "" : " ") + line;
        EXPECT_EQ(joined, c.text) << "the whole text, nothing cut";
        EXPECT_EQ(lines.size() > 1, c.wraps);
        // The label needs room for all its lines: three lines of height 20 need at least 60. The
        // 0.01 absorbs floating-point rounding.
        EXPECT_GE(shown.contentLabel->bounds().height(), ui::TextMetrics::lineHeight(shown.contentLabel->font()) * lines.size() - 0.01);
        EXPECT_FALSE(shown.bubbleView->isHidden());

        const ui::Rect bubble = inList(chat, *shown.bubbleView);
        const ui::Rect avatar = inList(chat, *shown.avatarView);
        EXPECT_LE(bubble.width(), most);
        // The label is checked on all four sides, since a text could fit the bubble's width and
        // still run out below it.
        const ui::Rect text = inList(chat, *shown.contentLabel);
        EXPECT_TRUE(text.minX() >= bubble.minX() && text.maxX() <= bubble.maxX() && text.minY() >= bubble.minY() && text.maxY() <= bubble.maxY())
            << "the text stays inside its bubble";
        EXPECT_GE(shown.frame().height(), bubble.maxY() - shown.frame().minY()) << "the row is as high as its bubble";
        if (mine) {
            // Own messages mirror the peers' layout: a 12 point margin outside the avatar and an 8
            // point gap between avatar and bubble, measured from the right edge.
            EXPECT_EQ(avatar.maxX(), width - 12);
            EXPECT_EQ(bubble.maxX(), avatar.minX() - 8);
            EXPECT_EQ(shown.bubbleView->backgroundColor(), ui::Color::rgb255(0xA0, 0xC7, 0x28));
            EXPECT_EQ(shown.contentLabel->textColor(), ui::Color::whiteColor());
            EXPECT_EQ(shown.avatarView->imageURL(), kAliceFace);
            // The user's own name stays hidden even in a group, where the peers' names are shown.
            EXPECT_TRUE(shown.nameLabel->isHidden());
        } else {
            EXPECT_EQ(avatar.minX(), 12);
            EXPECT_EQ(bubble.minX(), avatar.maxX() + 8);
            EXPECT_EQ(shown.bubbleView->backgroundColor(), ui::Color::whiteColor());
            EXPECT_FALSE(shown.nameLabel->isHidden());
            // Carol has no nickname, so her user id stands in as the name.
            EXPECT_EQ(shown.nameLabel->text(), std::string(c.who) == "bob" ? "Bob" : "carol");
            EXPECT_LE(inList(chat, *shown.nameLabel).maxY(), bubble.minY());
            // The profile's picture through the image cache, the default avatar until it comes.
            EXPECT_EQ(shown.avatarView->imageURL(), std::string(c.who) == "bob" ? kBobFace : "");
            ASSERT_TRUE(shown.avatarView->image());
            // The default avatar is expected even for Bob, whose URL is set: his picture has not
            // arrived at this point, and the view must not be blank meanwhile.
            EXPECT_EQ(shown.avatarView->image()->name(), "DefaultAvatar");
        }
    }
}

// With one peer the sender is clear, so the name label is hidden even though Bob has a nickname.
// The empty group in the send matches the empty group of the opened conversation.
TEST_F(ChatKit, OneToOneBubblesCarryNoNames)
{
    auto& chat = open({ {}, "bob" });
    peerSays("bob", "你好", "");
    ASSERT_EQ(chat.rows().size(), 1u);
    EXPECT_TRUE(cell(chat, 0).nameLabel->isHidden());
}

TEST_F(ChatKit, TipsAreSmallGreyCentredTexts)
{
    im::Message tip;
    // The element type alone makes this a tip. It is sent by the signed-in user, yet must not
    // appear as one of the user's own bubbles.
    tip.elemType = im::ElemType::GroupTips;
    tip.text = "Bob 邀请 carol 加入了队伍";
    im::IMManager::shared().sendMessage(tip, {}, "G1", {}, {});
    // The tip is stored before the chat opens, so this covers tips that come from the history.
    app.settle();
    auto& chat = open();
    ASSERT_EQ(chat.rows().size(), 1u);
    EXPECT_EQ(chat.rows()[0].kind, chatkit::ChatRowKind::Tip);
    auto& shown = cell(chat, 0);
    EXPECT_FALSE(shown.tipLabel->isHidden());
    EXPECT_EQ(shown.tipLabel->text(), tip.text);
    EXPECT_TRUE(shown.bubbleView->isHidden());
    EXPECT_TRUE(shown.avatarView->isHidden());
    // Compared with the configured text size and not a fixed number, so the check still holds if
    // that size changes.
    EXPECT_LT(shown.tipLabel->font().pointSize, chatkit::textFontSize());
    const ui::Rect r = inList(chat, *shown.tipLabel);
    // A tolerance of one point allows for a label whose position or width is rounded to whole
    // points.
    EXPECT_NEAR(r.midX(), chat.messageList->bounds().width() / 2, 1);
}

// Needs no fixture: the moment, the current time and the zone are all passed in, so the results
// depend neither on the machine's clock nor on its zone.
TEST(ChatTime, TextsAsAPhoneShowsThem)
{
    const auto zone = core::TimeZone::fixed(8 * 3600);
    // 2024-03-05 10:30 at UTC+8.
    const double now = 1709605800;
    struct Case {
        double ago;
        const char* message;
        const char* conversation;
    };
    // Days are calendar days in the given zone, not spans of 24 hours. At 10:30, a message 10 h 25
    // min old is from 00:05 today, while one 10 h 31 min old is from 23:59 yesterday. 34 h 29 min
    // still reaches yesterday's 00:01. From two days back the date is shown, and the year joins it
    // once the year differs.
    const Case cases[] = {
        { 0, "10:30", "10:30" },
        { 10 * 3600 + 25 * 60, "00:05", "00:05" },
        { 10 * 3600 + 31 * 60, "昨天 23:59", "昨天" },
        { 34 * 3600 + 29 * 60, "昨天 00:01", "昨天" },
        { 2 * 86400, "3月3日 10:30", "3月3日" },
        { 64 * 86400 + 2.5 * 3600, "1月1日 08:00", "1月1日" },
        { 65 * 86400, "2023年12月31日 10:30", "2023/12/31" },
        { -120, "10:32", "10:32" }, // another device's clock a little ahead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(chatkit::messageTimeText(now - c.ago, now, zone), c.message);
        EXPECT_EQ(chatkit::conversationTimeText(now - c.ago, now, zone), c.conversation);
    }
}

// A time line stands before the first message and before one that comes 5 minutes or more after
// the one before it.
TEST_F(ChatKit, TimeLinesMarkGapsOfFiveMinutes)
{
    auto& chat = open();
    // A fixed zone, so the clock texts checked at the end are the same on any machine.
    chat.setTimeZone(core::TimeZone::gmt());
    // Seconds to wait before sending each message; 299 and 300 stand on either side of the limit.
    const double gaps[] = { 0, 30, 299, 300, 3600, 60, 86400 };
    // The gap counts from the message before, not from the last time line. The third message comes
    // 30 + 299 = 329 s after the first line and still gets none, because only 299 s separate it
    // from the second.
    const bool expected[] = { true, false, false, true, true, false, true };
    for (double gap : gaps) {
        app.advance(gap);
        peerSays("bob", "gap " + std::to_string(static_cast<int>(gap)));
    }
    ASSERT_EQ(chat.rows().size(), std::size(gaps));
    for (size_t i = 0; i < std::size(gaps); ++i) {
        SCOPED_TRACE(chat.rows()[i].content);
        EXPECT_EQ(chat.rows()[i].showsTime, expected[i]);
        auto& shown = cell(chat, i);
        EXPECT_EQ(shown.timeLabel->isHidden(), !expected[i]);
        if (expected[i]) {
            // The time line belongs to the cell of the message it precedes and must end above that
            // message's bubble.
            EXPECT_LE(inList(chat, *shown.timeLabel).maxY(), inList(chat, *shown.bubbleView).minY());
        }
    }
    // Test time starts at 2024-01-01 08:00 UTC.
    EXPECT_EQ(chat.rows()[0].timeText, "08:00");
    // 30 + 299 + 300 = 629 s after the start, which is 08:10:29; seconds are cut off. The first
    // row above still reads "08:00" although the test clock is by now a day further on, so a row's
    // text is not reworded as it ages.
    EXPECT_EQ(chat.rows()[3].timeText, "08:10");
    EXPECT_EQ(chat.rows()[4].timeText, "09:10");
    // 60 s after 09:10:29 and then a full day later. It reads as a plain time because the message
    // is from the current day at the moment it arrives.
    EXPECT_EQ(chat.rows()[6].timeText, "09:11");
    EXPECT_EQ(cell(chat, 4).timeLabel->text(), "09:10");
}

TEST_F(ChatKit, VoiceBubblesGrowWithTheirLengthWithinABound)
{
    auto& chat = open();
    const double width = chat.messageList->bounds().width();
    // Starts at zero, so the first pass checks for a positive width and the later ones for strict
    // growth, including the last step from 59 to 60 seconds.
    double previous = 0;
    for (int64_t seconds : { 1, 2, 10, 30, 59, 60 }) {
        SCOPED_TRACE(seconds);
        const double w = chatkit::voiceBubbleWidth(seconds, width);
        EXPECT_GT(w, previous);
        EXPECT_LE(w, std::floor(width * 0.7));
        previous = w;
    }
    EXPECT_EQ(chatkit::voiceBubbleWidth(1, width), 72);
    // Lengths are held between 1 and 60 seconds before the width is worked out, so 600 gives the
    // width of 60, and 0 that of 1.
    EXPECT_EQ(chatkit::voiceBubbleWidth(600, width), chatkit::voiceBubbleWidth(60, width));
    EXPECT_EQ(chatkit::voiceBubbleWidth(0, width), chatkit::voiceBubbleWidth(1, width));

    // The user's own voice message: on the right, its mark on the sender's side, its length shown.
    chat.sendVoice(3.2);
    app.settle();
    ASSERT_EQ(chat.rows().size(), 1u);
    auto& shown = cell(chat, 0);
    EXPECT_EQ(chat.rows()[0].kind, chatkit::ChatRowKind::Voice);
    // 3.2 seconds are rounded to 3, and the bubble's width is taken from the rounded length too.
    EXPECT_EQ(shown.contentLabel->text(), "3\"");
    EXPECT_EQ(shown.bubbleView->shownTexts(), std::vector<std::string> { "[语音] 3\"" });
    const ui::Rect bubble = inList(chat, *shown.bubbleView);
    EXPECT_EQ(bubble.width(), chatkit::voiceBubbleWidth(3, width));
    // The 60 points are the 12 point margin, a 40 point avatar and the 8 point gap.
    EXPECT_EQ(bubble.maxX(), width - 60);
    EXPECT_FALSE(shown.soundMark->isHidden());
    // On an own message the sender's side is the right, so the mark stands to the right of the
    // length.
    EXPECT_GT(inList(chat, *shown.soundMark).minX(), inList(chat, *shown.contentLabel).minX());
}

TEST_F(ChatKit, TheListFollowsNewMessagesOnlyAtItsBottom)
{
    auto& chat = open();
    for (int i = 0; i < 30; ++i)
        im::IMManager::shared().peerSend("bob", "G1", "消息 " + std::to_string(i));
    app.settle();
    auto& list = *chat.messageList;
    // The list must overflow, or it would count as being at its bottom wherever it was and the
    // steps below would prove nothing.
    ASSERT_GT(list.contentSize().height, list.bounds().height());
    EXPECT_TRUE(chat.isAtBottom());
    EXPECT_TRUE(driver.shows("消息 29"));

    struct Step {
        const char* what;
        double scrollTo; // < 0: leave the list where it is
        const char* sender;
        bool atBottomAfter;
    };
    // The steps build on one another: the second leaves the list scrolled up, and the third
    // scrolls up again before sending, so its return to the bottom is caused by the user's own
    // message.
    const Step steps[] = {
        { "at the bottom, a peer's message is followed", -1, "bob", true },
        { "scrolled up, a peer's message does not move the list", 100, "bob", false },
        { "scrolled up, the user's own message brings it down", 100, "alice", true },
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.scrollTo >= 0)
            list.setContentOffset(ui::Point { 0, step.scrollTo });
        // Read after the step's own scroll and before the message, so a difference later can come
        // from the message alone.
        const double before = list.contentOffset().y;
        const std::string text = "新消息 " + std::to_string(++n);
        if (std::string(step.sender) == "alice")
            chat.sendText(text);
        else
            peerSays(step.sender, text);
        app.settle();
        EXPECT_EQ(chat.rows().back().content, text);
        EXPECT_EQ(chat.isAtBottom(), step.atBottomAfter);
        // Asks the screen as well as the controller: the new text must be visible when the list
        // followed and out of view when it did not.
        EXPECT_EQ(driver.shows(text), step.atBottomAfter);
        if (!step.atBottomAfter) {
            EXPECT_EQ(list.contentOffset().y, before);
        }
    }
}

// The input bar rides on the keyboard: on its top edge while the field is focused, with the list
// shrunk above it so the newest message stays in view; back on the bottom edge when it goes down.
TEST_F(ChatKit, TheInputBarRidesOnTheKeyboard)
{
    auto& chat = open();
    for (int i = 0; i < 30; ++i)
        im::IMManager::shared().peerSend("bob", "G1", "消息 " + std::to_string(i));
    app.settle();
    auto& bar = chat.inputController().inputBar();
    auto& list = *chat.messageList;
    // Window coordinates are used throughout this test, because the keyboard's frame is compared
    // with them directly.
    const double bottom = chat.view()->convertRectTo(chat.view()->bounds(), nullptr).maxY();
    auto inWindow = [](ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    // The newest message's bubble lies wholly inside the list's visible part, above the bar.
    auto newestShows = [&] {
        auto* newest = dynamic_cast<chatkit::MessageCell*>(list.cellForRowAtIndexPath(ui::IndexPath(0, static_cast<long>(chat.rows().size()) - 1)));
        // No cell for the last row means it is not on screen, which counts as not showing.
        if (!newest)
            return false;
        const ui::Rect bubble = inWindow(*newest->bubbleView);
        return bubble.minY() >= inWindow(list).minY() && bubble.maxY() <= inWindow(bar).minY();
    };
    ASSERT_EQ(inWindow(bar).maxY(), bottom);

    ASSERT_TRUE(driver.tap("#inputTextField"));
    app.settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // Taken once while the keyboard is up; the checks after the later messages use it again to
    // prove that the bar has not moved.
    const ui::Rect keyboard = ui::Keyboard::shared().frame();
    EXPECT_EQ(inWindow(bar).maxY(), keyboard.minY()) << "the bar sits on the keyboard";
    EXPECT_EQ(inWindow(list).maxY(), inWindow(bar).minY());
    // The notice has to stay above the raised bar, or a message such as a failed send would be
    // covered while the user types.
    EXPECT_LE(inWindow(*chat.noticeLabel).maxY(), inWindow(bar).minY());
    EXPECT_TRUE(chat.isAtBottom());
    EXPECT_TRUE(newestShows());

    // A message arriving, and one sent with the send button, keep the bar on the keyboard and
    // show above it.
    peerSays("bob", "缆车排队二十分钟");
    ASSERT_TRUE(driver.type("#inputTextField", "马上到"));
    ASSERT_TRUE(driver.tap("#sendButton"));
    app.settle();
    EXPECT_EQ(chat.rows().back().content, "马上到");
    // Sending does not end editing, so several messages can be typed in a row without the keyboard
    // dropping.
    EXPECT_TRUE(bar.inputTextField->isFirstResponder());
    EXPECT_EQ(inWindow(bar).maxY(), keyboard.minY());
    EXPECT_TRUE(newestShows());

    ASSERT_TRUE(driver.raw().dismissKeyboard());
    app.settle();
    EXPECT_EQ(inWindow(bar).maxY(), bottom) << "back on the bottom edge";
    EXPECT_EQ(inWindow(list).maxY(), inWindow(bar).minY());
    EXPECT_TRUE(chat.isAtBottom());
    EXPECT_TRUE(newestShows());

    // Scrolled up to read, the list stays where it is when the keyboard goes down.
    ASSERT_TRUE(driver.tap("#inputTextField"));
    app.settle();
    // Scrolled while the keyboard is up. Growing the list back must then keep this offset instead
    // of jumping to the newest message as it does from the bottom.
    list.setContentOffset(ui::Point { 0, 100 });
    ASSERT_TRUE(driver.raw().dismissKeyboard());
    app.settle();
    EXPECT_EQ(list.contentOffset().y, 100);
    EXPECT_EQ(inWindow(bar).maxY(), bottom);
}

// Below a banner in a screen of its own, the chat's bar meets the keyboard all the same.
TEST_F(ChatKit, AnEmbeddedChatsBarMeetsTheKeyboard)
{
    auto screen = ui::ViewController::create();
    auto chat = chatkit::ChatController::create({ "G1", {} });
    // The screen's view must exist before its bounds are used to size the chat.
    screen->loadViewIfNeeded();
    screen->addChildViewController(chat);
    const ui::Rect bounds = screen->view()->bounds();
    // Leaves 88 points above the chat and 40 below it, so the chat's bottom edge is not the
    // screen's. Under a keyboard 300 high the bar may rise by only 260; lifting it by the full
    // height would leave a gap of 40.
    chat->view()->setFrame(ui::Rect(0, 88, bounds.width(), bounds.height() - 88 - 40));
    screen->view()->addSubview(chat->view());
    // Completes the containment steps: the child controller is added, then its view, and then it
    // is told of its parent.
    chat->didMoveToParentViewController(screen.get());
    app.setRoot(screen);
    app.settle();
    auto& bar = chat->inputController().inputBar();
    ASSERT_TRUE(driver.tap("#inputTextField"));
    app.settle();
    const ui::Rect onScreen = bar.convertRectTo(bar.bounds(), nullptr);
    EXPECT_EQ(onScreen.maxY(), ui::Keyboard::shared().frame().minY());
    ASSERT_TRUE(driver.raw().dismissKeyboard());
    app.settle();
    // Returns to the chat's own bottom edge, 40 above the screen's.
    EXPECT_EQ(bar.convertRectTo(bar.bounds(), nullptr).maxY(), bounds.height() - 40);
}

TEST_F(ChatKit, TextsAreSentAsTheSignedInUserAndBlankOnesAreNot)
{
    auto& chat = open();
    auto& bar = chat.inputController().inputBar();
    EXPECT_FALSE(bar.sendButton->isEnabled()) << "dimmed while the field is empty";
    ASSERT_TRUE(driver.type("#inputTextField", "   "));
    EXPECT_FALSE(bar.sendButton->isEnabled()) << "and while it holds only spaces";
    // Called directly, since the disabled button cannot be used for it: sending itself has to
    // refuse a blank text and not rely on the button's state.
    bar.send();
    app.settle();
    EXPECT_TRUE(chat.rows().empty());
    // Clears the spaces so that the field holds just the next text, which is compared exactly
    // below.
    bar.inputTextField->setText("");
    ASSERT_TRUE(driver.type("#inputTextField", "到山顶了"));
    EXPECT_TRUE(bar.sendButton->isEnabled());
    ASSERT_TRUE(driver.tap("#sendButton"));
    app.settle();
    ASSERT_EQ(chat.rows().size(), 1u);
    EXPECT_TRUE(chat.rows()[0].mine);
    EXPECT_EQ(chat.rows()[0].content, "到山顶了");
    // A sent text leaves the field, which in turn disables the button again.
    EXPECT_EQ(bar.inputTextField->text(), "");
    EXPECT_FALSE(bar.sendButton->isEnabled());
    auto stored = im::IMManager::shared().latestMessages({}, {}, "G1", 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sender, "alice");

    // A failed send says so and stays in the list with a red mark; nothing is stored.
    im::IMManager::shared().failNext(im::Operation::Send, { im::kErrorInjected, "down" });
    chat.sendText("再试");
    app.settle();
    // The row appears although the send failed, so the user's text is not lost from view.
    ASSERT_EQ(chat.rows().size(), 2u);
    EXPECT_TRUE(chat.rows()[1].failed);
    EXPECT_FALSE(cell(chat, 1).failedMark->isHidden());
    // An own bubble sits at the right, so its mark stands in the free space to the left.
    EXPECT_LE(inList(chat, *cell(chat, 1).failedMark).maxX(), inList(chat, *cell(chat, 1).bubbleView).minX());
    EXPECT_TRUE(cell(chat, 0).failedMark->isHidden());
    // Asks for up to five messages and still gets one: the failed text exists in the chat's rows
    // but not in the service.
    EXPECT_EQ(im::IMManager::shared().latestMessages({}, {}, "G1", 5).size(), 1u);
    EXPECT_FALSE(chat.noticeLabel->isHidden());
    EXPECT_EQ(chat.noticeLabel->text(), "发送失败");
    // The notice goes away by itself; 2.1 seconds on the test clock are enough for it.
    app.advance(2.1);
    EXPECT_TRUE(chat.noticeLabel->isHidden());
}

TEST_F(ChatKit, TextAndVoiceModesFillTheBar)
{
    auto& chat = open();
    auto& bar = chat.inputController().inputBar();
    // Both frames are taken in text mode, before the switch, as the measure for the record
    // control.
    const ui::Rect field = bar.inputTextField->frame();
    const ui::Rect send = bar.sendButton->frame();
    EXPECT_EQ(send.maxX(), bar.bounds().width() - 8);
    ASSERT_TRUE(driver.tap("#switchButton"));
    EXPECT_TRUE(bar.isVoiceMode());
    EXPECT_TRUE(bar.inputTextField->isHidden());
    EXPECT_TRUE(bar.sendButton->isHidden());
    // The control spans from the field's left edge to the send button's right edge, so switching
    // modes leaves the bar's layout filled and at the same height.
    EXPECT_EQ(bar.recordButton->frame(), ui::Rect(field.minX(), field.minY(), send.maxX() - field.minX(), field.height()));
    ASSERT_TRUE(driver.tap("#switchButton"));
    EXPECT_FALSE(bar.inputTextField->isHidden());
    EXPECT_TRUE(bar.recordButton->isHidden());
}

TEST_F(ChatKit, AVoiceMessageLastsAsLongAsTheControlWasHeld)
{
    auto& chat = open();
    struct Case {
        double held;
        const char* sent; // nullptr: too short, nothing sent
    };
    // The limit of one second applies to the time held, before rounding: 0.99 would round to 1 but
    // is refused. Otherwise 2.6 becomes 3, and 75 is capped at 60.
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
            // Exactly one new row per accepted recording. In the 75 second case the recording ends
            // by itself at 60, so the release that follows must not send a second one.
            ASSERT_EQ(chat.rows().size(), sent);
            EXPECT_EQ(chat.rows().back().content, c.sent);
        } else {
            EXPECT_EQ(chat.rows().size(), sent);
            EXPECT_EQ(chat.noticeLabel->text(), "说话时间太短");
        }
    }
    // A recording that reaches 60 s is sent by itself, once.
    record(chat).pressed();
    // Goes past the limit without any release, so the message can only come from the control's own
    // timer.
    app.advance(61);
    app.settle();
    EXPECT_FALSE(record(chat).isRecording());
    EXPECT_EQ(chat.rows().size(), sent + 1);
    EXPECT_EQ(chat.rows().back().content, "[语音] 60\"");

    // A cancelled recording sends nothing, and a release after it does nothing.
    record(chat).pressed();
    app.advance(3);
    record(chat).cancel();
    // A finger may still lift after a cancel, so the release has to find no recording and do
    // nothing.
    record(chat).releasedInside();
    app.settle();
    EXPECT_EQ(chat.rows().size(), sent + 1);
}

TEST_F(ChatKit, AFingerHoldsTheControlInVoiceMode)
{
    auto& chat = open();
    // Voice mode is needed here, because a finger can reach the control only while it is shown.
    ASSERT_TRUE(driver.tap("#switchButton"));
    EXPECT_TRUE(chat.inputController().inputBar().isVoiceMode());
    EXPECT_FALSE(record(chat).isHidden());
    // The finger stays down after this call, so the clock can be moved on before the lift ends the
    // recording.
    auto held = driver.raw().hold("#recordButton");
    ASSERT_TRUE(held) << held.message;
    EXPECT_TRUE(record(chat).isRecording());
    app.advance(4.2);
    ASSERT_TRUE(driver.raw().lift());
    app.settle();
    ASSERT_EQ(chat.rows().size(), 1u);
    // Held for 4.2 seconds, which rounds to 4.
    EXPECT_EQ(chat.rows()[0].content, "[语音] 4\"");
}

TEST_F(ChatKit, AOneToOneConversationShowsOnlyItsOwnMessages)
{
    auto& service = im::IMManager::shared();
    auto& chat = open({ {}, "bob" });
    service.peerSend("bob", "", "你好");
    // From the same sender as the private message, so the chat must tell the two apart by
    // conversation and not by who wrote them.
    service.peerSend("bob", "G1", "群里的");
    app.settle();
    EXPECT_EQ(contents(chat), std::vector<std::string> { "Bob:你好" });
    chat.sendText("在呢");
    app.settle();
    ASSERT_EQ(chat.rows().size(), 2u);
    // Looked up by the pair of users with no group, to check that the reply was stored in the
    // one-to-one conversation.
    EXPECT_EQ(service.latestMessages("alice", "bob", {}, 1).at(0).text, "在呢");
}

TEST_F(ChatKit, MessagesAreMarkedReadOnlyWhileTheChatIsShown)
{
    auto& service = im::IMManager::shared();
    auto& chat = open();
    peerSays("bob", "一");
    EXPECT_EQ(service.unreadCount({}, "G1"), 0u) << "read as it arrives";

    auto cover = ui::ViewController::create();
    // Full screen, so the chat is really covered by the other controller and stops counting as
    // shown.
    cover->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    chat.presentViewController(cover, false);
    app.settle();
    peerSays("bob", "二");
    // Receiving and reading are separate: the covered chat goes on adding rows but leaves the
    // unread count alone until it appears again.
    EXPECT_EQ(chat.rows().size(), 2u) << "still added to the list";
    EXPECT_EQ(service.unreadCount({}, "G1"), 1u) << "not read while covered";
    cover->dismissViewController(false);
    app.settle();
    EXPECT_EQ(service.unreadCount({}, "G1"), 0u) << "read once the chat shows again";
}

// Uses the same signed-in user, peers and group as the chat tests, with a conversation list as the
// root instead of a chat.
class ConversationRows : public ChatKit {
protected:
    std::shared_ptr<chatkit::ConversationListController> showList()
    {
        auto list = std::make_shared<chatkit::ConversationListController>();
        // The zone is set before the list is shown, so its first rows already carry texts that do
        // not depend on the machine.
        list->setTimeZone(core::TimeZone::gmt());
        app.setRoot(list);
        app.settle();
        return list;
    }
};

TEST_F(ConversationRows, AvatarTitleLastMessageTimeAndUnreadCount)
{
    auto& service = im::IMManager::shared();
    // Test time starts at 2024-01-01 08:00 UTC.
    ASSERT_TRUE(service.peerSend("carol", "", "第一行\n第二行"));
    // One day and 125 seconds: carol's message from 08:00 becomes yesterday's, and the group's are
    // sent at 08:02:05 today.
    app.advance(86400 + 125);
    ASSERT_TRUE(service.peerSend("bob", "G1", "山顶集合"));
    service.peerSend("bob", "G1", "快点");
    app.advance(3600);
    im::Message voice;
    voice.elemType = im::ElemType::Sound;
    voice.duration = 3;
    // Sent by the user to Bob an hour later. It puts Bob's row on top at 09:02 but adds nothing to
    // its unread count.
    service.sendMessage(voice, "bob", "", {}, {});
    app.settle();

    auto list = showList();
    struct Row {
        const char* title;
        const char* lastMessage;
        const char* time;
        const char* badge;
    };
    // Newest conversation first. A line break in the last message becomes a space so the text fits
    // its single line, and a voice message shows its label without the length.
    const Row expected[] = {
        { "Bob", "[语音]", "09:02", "" },
        { "雪友队", "快点", "08:02", "2" },
        { "carol", "第一行 第二行", "昨天", "1" },
    };
    ASSERT_EQ(list->rows().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].title);
        auto* shown = dynamic_cast<chatkit::ConversationCell*>(list->tableView->cellForRowAtIndexPath(ui::IndexPath(0, static_cast<long>(i))));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->titleLabel->text(), expected[i].title);
        EXPECT_EQ(shown->messageLabel->text(), expected[i].lastMessage);
        EXPECT_EQ(shown->messageLabel->numberOfLines(), 1);
        EXPECT_EQ(shown->timeLabel->text(), expected[i].time);
        EXPECT_EQ(shown->badgeLabel->isHidden(), std::string(expected[i].badge).empty());
        EXPECT_EQ(shown->badgeLabel->text(), expected[i].badge);
        // A long title must end before the time rather than run beneath it.
        EXPECT_LE(shown->titleLabel->frame().maxX(), shown->timeLabel->frame().minX());
        EXPECT_FALSE(shown->separator->isHidden());
        ASSERT_TRUE(shown->avatarView->image());
        // The second row is the group, which has a default picture of its own.
        EXPECT_EQ(shown->avatarView->image()->name(), i == 1 ? "chat_group_avatar" : "DefaultAvatar");
    }
    EXPECT_EQ(dynamic_cast<chatkit::ConversationCell*>(list->tableView->cellForRowAtIndexPath(ui::IndexPath(0, 0)))->avatarView->imageURL(), kBobFace);
    EXPECT_TRUE(list->emptyView->isHidden());

    // Opening a conversation reads it; a message that arrives meanwhile moves its row up.
    open({ "G1", {} });
    app.setRoot(list);
    app.settle();
    list->reload();
    // Reading clears the count but does not reorder the rows, so the group is still second.
    EXPECT_EQ(list->rows()[1].unreadCount, 0u);
    app.advance(60);
    service.peerSend("carol", "", "在吗");
    app.settle();
    EXPECT_EQ(list->rows()[0].title, "carol");
    // Carol's first message was never opened, so the new one raises her count from 1 to 2.
    EXPECT_EQ(list->rows()[0].unreadCount, 2u);
    // Counts too large for the badge are shortened; 120 reads "99+".
    EXPECT_EQ(chatkit::unreadBadgeText(120), "99+");
}

TEST_F(ConversationRows, AMessageReloadsOnlyTheRowsItChanges)
{
    // Counts the cells the list asks for: each reloaded row asks once.
    struct CountingList : chatkit::ConversationListController {
        int cellsAsked = 0;
        std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
        {
            // Counts the request and then leaves the work to the real list, so the rows shown are
            // the ordinary ones.
            ++cellsAsked;
            return ConversationListController::cellForRowAtIndexPath(table, path);
        }
    };
    auto& service = im::IMManager::shared();
    service.peerSend("carol", "", "早");
    app.advance(60);
    service.peerSend("bob", "", "在吗");
    app.advance(60);
    auto list = std::make_shared<CountingList>();
    list->setTimeZone(core::TimeZone::gmt());
    app.setRoot(list);
    app.settle();
    // Bob, carol and the group, which is listed last because it has no messages yet.
    ASSERT_EQ(list->rows().size(), 3u);
    ASSERT_EQ(list->rows()[0].title, "Bob");

    // Reset after the first load, which asks for cells of its own.
    list->cellsAsked = 0;
    service.peerSend("bob", "", "走吧");
    app.settle();
    EXPECT_EQ(list->rows()[0].lastMessage, "走吧");
    // Bob is already on top, so no row changes place and his row alone has new content.
    EXPECT_EQ(list->cellsAsked, 1) << "the top row only";

    // A row that moves to the top changes the rows it passes, and no other.
    app.advance(60);
    list->cellsAsked = 0;
    service.peerSend("carol", "", "来了");
    app.settle();
    EXPECT_EQ(list->rows()[0].title, "carol");
    EXPECT_EQ(list->rows()[0].unreadCount, 2u);
    EXPECT_EQ(list->rows()[1].title, "Bob");
    EXPECT_EQ(list->rows()[2].title, "雪友队");
    // Carol moves from the second row to the first and Bob drops to the second, so these two are
    // reloaded. The group in the third row keeps its place and content.
    EXPECT_EQ(list->cellsAsked, 2);
    auto* top = dynamic_cast<chatkit::ConversationCell*>(list->tableView->cellForRowAtIndexPath(ui::IndexPath(0, 0)));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->messageLabel->text(), "来了");
}

TEST_F(ConversationRows, NoConversationsShowTheEmptyView)
{
    // Replaces the service from SetUp with one that has no peers, groups or messages, so dave has
    // no conversation to list.
    testing_support::freshMessaging("dave");
    app.settle();
    auto list = showList();
    EXPECT_TRUE(list->rows().empty());
    EXPECT_FALSE(list->emptyView->isHidden());
    EXPECT_TRUE(driver.shows("暂无会话"));
}

}
