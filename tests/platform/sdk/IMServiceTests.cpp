// The messaging service: groups and their rules, messages between the user and simulated peers,
// history, injected failures.
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMManager.h"
#include "platform/sdk/im/IMStore.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests the messaging service twice over: first in memory, with its group rules, peers and
// injected failures, then with its chats kept in a folder across restarts, damage and kills. Calls
// to the service report through callbacks that arrive on the main run loop, so a test makes a
// call, runs the loop, and only then looks at the result. The kept chats also wait for the store
// before running the loop. Both fixtures replace the one shared service and take it away at the
// end, so nothing carries over in memory. An inbox records the messages the signed-in user hears.
struct Inbox : im::AdvancedMsgListener {
    std::vector<im::Message> received;
    void onRecvNewMessage(const im::Message& m) override { received.push_back(m); }
};

// Signs alice in before each test, with bob known as a peer. The failure cases count on this
// starting state.
class IMService : public ::testing::Test {
protected:
    void SetUp() override
    {
        im.initSDK(1400000001, im::SDKConfig {});
        im.setSecretKeyForVerification(""); // signatures only need to be there here
        // The service does not keep a listener alive, as the test of closed views shows; the
        // fixture's own pointer is what keeps this inbox hearing.
        im.addAdvancedMsgListener(inbox);
        im.setUserProfile({ "bob", "Bob", "" });
        login("alice");
    }
    void TearDown() override { im::IMManager::install(nullptr); }
    void login(const std::string& user)
    {
        im.login(user, "sig", nullptr, nullptr);
        run();
    }
    static void run() { core::RunLoop::main().runPending(); }
    // The outcome of a call: 0 on success, else the error code.
    template <typename Call>
    int outcome(Call call)
    {
        // Stays -1 when neither callback arrives, so a lost answer is told apart from success and
        // from the service's errors.
        int code = -1;
        call([&] { code = 0; }, [&](const im::Error& e) { code = e.code; });
        // The callbacks write to a local variable, so the loop has to deliver them before this
        // method returns.
        run();
        return code;
    }

    // A fresh service for each test, put in place before the fixture takes hold of it.
    static im::IMManager& freshService()
    {
        im::IMManager::install(nullptr);
        return im::IMManager::shared();
    }

    testing_support::VirtualTime time;
    // Members are initialised in the order they are declared: the virtual time is in place first,
    // then the old service is dropped and this reference bound to the new one. Installing another
    // service later in a test would leave the reference pointing at the old one.
    im::IMManager& im = freshService();
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
};

TEST_F(IMService, GroupsFollowTheirRules)
{
    std::string id;
    // With an empty group id the service picks one itself and hands it to the callback.
    im.createGroup(
        "Public", "", "雪友队", { "bob" }, [&](const std::string& g) { id = g; }, nullptr);
    run();
    ASSERT_FALSE(id.empty());
    auto group = *im.groupInfo(id);
    EXPECT_EQ(group.owner, "alice");
    EXPECT_EQ(group.members, (std::vector<std::string> { "alice", "bob" }));

    int taken = -1;
    im.createGroup("Public", id, "again", {}, nullptr, [&](const im::Error& e) { taken = e.code; });
    run();
    EXPECT_EQ(taken, im::kErrorGroupIDTaken);
    // From here the order of calls matters, as each answer depends on the state the earlier ones
    // left. Alice owns the group, so she can neither quit nor join again, and carol cannot be made
    // owner because she is not a member.
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup(id, ok, fail); }), im::kErrorOwnerCannotQuit);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup(id, ok, fail); }), im::kErrorAlreadyMember);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.transferGroupOwner(id, "carol", ok, fail); }), im::kErrorNotGroupMember);
    // Ownership passes to bob, which turns the answers round: dismissing and kicking are now
    // refused to alice, while the quit that failed above succeeds.
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.transferGroupOwner(id, "bob", ok, fail); }), 0);
    EXPECT_EQ(im.groupInfo(id)->owner, "bob");
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.dismissGroup(id, ok, fail); }), im::kErrorNotGroupOwner);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.kickGroupMember(id, { "bob" }, ok, fail); }), im::kErrorNotGroupOwner);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup(id, ok, fail); }), 0);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup("nope", ok, fail); }), im::kErrorGroupNotFound);
    // Joining works again because the quit took her off the member list.
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup(id, ok, fail); }), 0);

    im.logout(nullptr, nullptr);
    run();
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup(id, ok, fail); }), im::kErrorNotLoggedIn);
}

TEST_F(IMService, MembersJoiningQuittingAndRemovedLeaveTipsInTheGroup)
{
    im.setUserProfile({ "carol", "Carol", "" });
    im.seedGroup({ "G1", "Meeting", "队", "bob", { "bob", "carol" } });
    im.seedGroup({ "G2", "Meeting", "队二", "alice", { "alice", "bob", "carol" } });
    // Tips name a person by nickname. Without this the tips would speak of "alice", as they do in
    // the kept chats further down.
    im.setSelfInfo("Alice", "", nullptr, nullptr);
    run();
    auto tips = [&](const std::string& group) {
        std::vector<std::string> out;
        for (const auto& m : im.latestMessages({}, {}, group, 10))
            if (m.elemType == im::ElemType::GroupTips)
                out.insert(out.begin(), m.text);
        return out;
    };
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup("G1", ok, fail); }), 0);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup("G1", ok, fail); }), 0);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup("G1", ok, fail); }), im::kErrorNotGroupMember);
    EXPECT_EQ(tips("G1"), (std::vector<std::string> { "Alice 加入了群聊", "Alice 退出了群聊" }));
    // Only members who were there are removed; the owner stays.
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.kickGroupMember("G2", { "bob", "dave", "alice" }, ok, fail); }), 0);
    EXPECT_EQ(tips("G2"), std::vector<std::string> { "Bob 被移出了群聊" });
    EXPECT_TRUE(inbox->received.empty()) << "the user does not hear tips of what they did";
}

TEST_F(IMService, TheUserAndAPeerExchangeMessagesOneToOneAndInAGroup)
{
    im.seedGroup({ "G1", "Public", "队", "bob", { "bob", "alice" } });
    std::vector<std::string> sentIDs;
    // Both messages are sent before the loop runs, so two are under way at once and must still get
    // different ids and keep their order.
    for (const char* text : { "早", "上山吗" }) {
        im::Message m;
        m.text = text;
        im.sendMessage(
            m, "bob", "", [&](const im::Message& sent) { sentIDs.push_back(sent.msgID); }, nullptr);
    }
    run();
    ASSERT_EQ(sentIDs.size(), 2u);
    EXPECT_NE(sentIDs[0], sentIDs[1]);
    EXPECT_TRUE(inbox->received.empty()) << "the sender does not hear its own messages";

    ASSERT_TRUE(im.peerSend("bob", "", "走"));
    ASSERT_TRUE(im.peerSend("bob", "G1", "集合"));
    std::string error;
    EXPECT_FALSE(im.peerSend("carol", "G1", "我也来", &error)) << "only members write in a group";
    run();
    ASSERT_EQ(inbox->received.size(), 2u);
    EXPECT_EQ(inbox->received[0].sender, "bob");
    // A one-to-one message from a peer carries the signed-in user as its receiver, while one
    // written in a group carries the group's id.
    EXPECT_EQ(inbox->received[0].userID, "alice");
    EXPECT_EQ(inbox->received[1].groupID, "G1");

    std::vector<im::Message> history;
    // Three messages have passed between the two, and two are asked for, so the oldest, "早", is
    // left out.
    im.getHistory(
        "bob", "", 2, [&](const std::vector<im::Message>& h) { history = h; }, nullptr);
    run();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "走") << "newest first";
    EXPECT_EQ(history[1].text, "上山吗");

    im::Message voice;
    voice.elemType = im::ElemType::Sound;
    voice.duration = 3;
    // Success here hands over the sent message, whereas outcome offers a callback without
    // arguments; the small lambda bridges the two.
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.sendMessage(
                                                    voice, "", "G1", [ok](const im::Message&) { ok(); }, fail); }), 0);
    EXPECT_EQ(im.latestMessages({}, {}, "G1", 1)[0].elemType, im::ElemType::Sound);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.sendMessage(
                                                    voice, "", "G9", [ok](const im::Message&) { ok(); }, fail); }), im::kErrorGroupNotFound);
}

TEST_F(IMService, ListenersOfClosedViewsAreDroppedAndOneAddedWhileHearingHearsTheNextMessage)
{
    // Each listener has no owner once the call returns, so it is already dead when the next
    // message comes. Delivering that message is expected to clear out the entries.
    for (int i = 0; i < 50; ++i)
        im.addAdvancedMsgListener(std::make_shared<Inbox>()); // a chat opened and closed again
    ASSERT_TRUE(im.peerSend("bob", "", "在吗"));
    run();
    EXPECT_EQ(im.messageListenerEntries(), 1u) << "only the live inbox is kept";
    ASSERT_EQ(inbox->received.size(), 1u);

    // A listener that opens another view while it is told.
    struct Opener : im::AdvancedMsgListener {
        im::IMManager* service = nullptr;
        std::shared_ptr<Inbox> opened = std::make_shared<Inbox>();
        bool added = false;
        void onRecvNewMessage(const im::Message&) override
        {
            // std::exchange returns the old value while setting the flag, so the second listener
            // is added on the first message only, although the opener hears later ones too.
            if (!std::exchange(added, true))
                service->addAdvancedMsgListener(opened);
        }
    };
    auto opener = std::make_shared<Opener>();
    opener->service = &im;
    im.addAdvancedMsgListener(opener);
    ASSERT_TRUE(im.peerSend("bob", "", "到了"));
    run();
    // A listener added during delivery does not get the message being delivered. The entries are
    // now three: the inbox, the opener and the one it opened.
    EXPECT_TRUE(opener->opened->received.empty());
    EXPECT_EQ(inbox->received.size(), 2u);
    EXPECT_EQ(im.messageListenerEntries(), 3u);
    ASSERT_TRUE(im.peerSend("bob", "", "走吧"));
    run();
    EXPECT_EQ(opener->opened->received.size(), 1u);
}

TEST_F(IMService, EachInjectedFailureReachesItsCallerOnce)
{
    im.seedGroup({ "G1", "Public", "队", "bob", { "bob" } });
    using Op = im::Operation;
    // The operations build on one another. The second join really succeeds, which lets the second
    // quit succeed as well; the second dismiss is refused because bob owns the group. That is why
    // the check below asks only for some answer other than the injected one.
    for (Op op : { Op::Create, Op::Join, Op::Quit, Op::Dismiss, Op::Send, Op::History }) {
        SCOPED_TRACE(im::operationName(op));
        // Armed before the call and used up by it. Had the failure stayed armed, the second
        // outcome would show the injected code again.
        im.failNext(op, im::Error { im::kErrorInjected, "injected" });
        auto call = [&](auto ok, auto fail) {
            switch (op) {
            case Op::Create:
                im.createGroup(
                    "Public", "", "x", {}, [ok](const std::string&) { ok(); }, fail);
                break;
            case Op::Join:
                im.joinGroup("G1", ok, fail);
                break;
            case Op::Quit:
                im.quitGroup("G1", ok, fail);
                break;
            case Op::Dismiss:
                im.dismissGroup("G1", ok, fail);
                break;
            case Op::Send:
                im.sendMessage(
                    {}, "bob", "", [ok](const im::Message&) { ok(); }, fail);
                break;
            default:
                im.getHistory(
                    "bob", "", 5, [ok](const std::vector<im::Message>&) { ok(); }, fail);
                break;
            }
        };
        EXPECT_EQ(outcome(call), im::kErrorInjected);
        EXPECT_NE(outcome(call), im::kErrorInjected) << "only the next call fails";
    }
    im.failNext(Op::Login, im::Error { im::kErrorInjected, "injected" });
    int code = -1;
    im.login("alice", "sig", nullptr, [&](const im::Error& e) { code = e.code; });
    run();
    EXPECT_EQ(code, im::kErrorInjected);
    EXPECT_EQ(im::operationNamed("dismiss"), Op::Dismiss);
    EXPECT_FALSE(im::operationNamed("explode"));
}

TEST_F(IMService, TheDirectoryLoadsPeersAndGroupsOrNothing)
{
    // A user without an id and a document that is not an object are both refused, and neither may
    // leave groups behind.
    EXPECT_FALSE(im.loadDirectory(R"({"users":[{"nickName":"no id"}]})"));
    EXPECT_FALSE(im.loadDirectory("[]"));
    EXPECT_TRUE(im.groups().empty());
    ASSERT_TRUE(im.loadDirectory(R"({"users":[{"userID":"10000","nickName":"踏雪无痕"}],
        "groups":[{"groupID":"T-1","groupName":"队","owner":"10000","members":["10000"]}]})"));
    EXPECT_EQ(im.userProfile("10000")->nickName, "踏雪无痕");
    EXPECT_EQ(im.groupInfo("T-1")->owner, "10000");
}

}

// --- The chats kept in a folder from one run to the next.
namespace {

// In T-1 alice is not yet a member, so the tests have her join it; T-2 is hers, so she may dismiss
// it. Bob's picture address is replaced in one test to tell this run's profile from a kept one.
const char* const kDirectory = R"({"users": [{"userID": "bob", "nickName": "Bob", "faceURL": "http://127.0.0.1:1/bob.png"},
                                             {"userID": "carol", "nickName": "Carol", "faceURL": ""}],
                                   "groups": [{"groupID": "T-1", "groupType": "Meeting", "groupName": "204812的队伍", "owner": "bob", "members": ["bob"]},
                                              {"groupID": "T-2", "groupType": "Meeting", "groupName": "306090的队伍", "owner": "alice", "members": ["alice"]}]})";

class KeptChats : public ::testing::Test {
protected:
    // The write hook is static and would outlast the test. It is removed before the service ends,
    // and the service ends before the fixture's data folder goes with its members.
    void TearDown() override
    {
        im::IMStore::setWriteFaultHook(nullptr);
        im::IMManager::install(nullptr);
    }

    // A new start of the service on the folder, `alice` signed in when asked; what it said at
    // start goes to `problem`. `bound`: the messages' bound, when not the service's own.
    im::IMManager& start(bool signIn = true, const std::string& directory = kDirectory, size_t bound = 0)
    {
        im::IMManager::install(nullptr); // the last run's service ends: its writes are on disk
        auto& service = im::IMManager::shared();
        if (bound)
            service.setKeptMessageBound(bound);
        service.initSDK(1400000001, im::SDKConfig {});
        service.setSecretKeyForVerification("");
        // The same inbox serves every start in a test, so what it received adds up across
        // restarts.
        service.addAdvancedMsgListener(inbox);
        EXPECT_TRUE(service.loadDirectory(directory));
        problem = service.keepIn(folder());
        if (signIn) {
            service.login("alice", "sig", nullptr, nullptr);
            settle();
        }
        return service;
    }
    static void settle()
    {
        // First the store finishes its writes, then the loop delivers what they reported. The
        // other way round, the loop could run out before the report was posted.
        im::IMManager::shared().waitForKeeping();
        core::RunLoop::main().runPending();
    }
    static int send(const std::string& receiver, const std::string& group, const std::string& text, std::string* id = nullptr)
    {
        im::Message message;
        message.text = text;
        int code = -1;
        im::IMManager::shared().sendMessage(
            message, receiver, group, [&](const im::Message& sent) { code = 0; if (id) *id = sent.msgID; }, [&](const im::Error& e) { code = e.code; });
        settle();
        return code;
    }
    static std::vector<std::string> texts(const std::string& peer, const std::string& group)
    {
        std::vector<std::string> out;
        // A group is looked up by its id with no peer, a private chat by its peer with no group.
        // The results come newest first and are turned round here.
        for (auto& m : im::IMManager::shared().latestMessages("alice", peer, group, 5000))
            out.insert(out.begin(), m.text);
        return out;
    }
    std::string folder() const { return data.path() + "/messaging"; }
    std::string journal() const { return folder() + "/" + im::IMStore::kJournalName; }

    testing_support::VirtualTime time;
    storage::ScopedDataDirectory data;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::string problem;
};

TEST_F(KeptChats, ANewStartShowsEveryChatAsItWasInOrderWithItsUnreadCounts)
{
    auto& first = start();
    EXPECT_EQ(problem, "");
    int joined = -1;
    first.joinGroup("T-1", [&] { joined = 0; }, nullptr);
    settle();
    ASSERT_EQ(joined, 0);
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(first.peerSend("bob", "T-1", "队伍消息" + std::to_string(i)));
    settle();
    EXPECT_EQ(inbox->received.size(), 30u) << "each message is heard once it is kept";
    ASSERT_EQ(send({}, "T-1", "我马上到"), 0);
    // Marks only the team chat as read. Carol's 25 messages remain unread, so the next start has
    // to bring back both kinds of count.
    first.markConversationRead({}, "T-1");
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(first.peerSend("carol", {}, "私信" + std::to_string(i)));
    ASSERT_EQ(send("bob", {}, "你好"), 0);
    first.dismissGroup("T-2", nullptr, nullptr);
    std::string created;
    first.createGroup("Meeting", "", "新队伍", {}, [&](const std::string& id) { created = id; }, nullptr);
    settle();
    ASSERT_EQ(created, "@TGS#1");
    const auto teamChat = texts({}, "T-1"), carolChat = texts("carol", {});
    ASSERT_EQ(teamChat.size(), 32u); // the tip of the join, 30 messages, the reply
    EXPECT_EQ(carolChat.size(), 25u);

    // Killed or ended, the next start is the same; the directory's profiles are this run's.
    std::string directory = kDirectory;
    // Swaps the 11 characters of bob's picture address for others of the same length, leaving the
    // rest of the document as it was.
    directory.replace(directory.find("127.0.0.1:1"), 11, "127.0.0.1:2");
    // Started without signing in: the chats and groups must come from the folder alone. The unread
    // counts are asked for only after the login below.
    auto& next = start(false, directory);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(texts({}, "T-1"), teamChat);
    EXPECT_EQ(texts("carol", {}), carolChat);
    EXPECT_EQ(texts("bob", {}), std::vector<std::string> { "你好" });
    // Alice comes after bob because she joined later; the kept order of the members is the order
    // of joining.
    EXPECT_EQ(next.groupInfo("T-1")->members, (std::vector<std::string> { "bob", "alice" }));
    EXPECT_FALSE(next.groupInfo("T-2")) << "a dismissed group of the directory stays dismissed";
    EXPECT_TRUE(next.groupInfo("@TGS#1"));
    EXPECT_EQ(next.userProfile("bob")->faceURL, "http://127.0.0.1:2/bob.png");
    next.login("alice", "sig", nullptr, nullptr);
    settle();
    EXPECT_EQ(next.unreadCount("carol", {}), 25u);
    EXPECT_EQ(next.unreadCount({}, "T-1"), 0u);
    auto partners = next.conversationPartners("alice");
    std::sort(partners.begin(), partners.end());
    EXPECT_EQ(partners, (std::vector<std::string> { "bob", "carol" }));
    // New ids follow the kept ones.
    std::string id;
    ASSERT_EQ(send({}, "T-1", "又一条", &id), 0);
    // The kept messages number 32 in the team chat, 25 from carol and 1 to bob, 58 in all, so the
    // next id is msg-59. Starting again from 1 would give two messages the same id.
    EXPECT_EQ(id, "msg-" + std::to_string(teamChat.size() + carolChat.size() + 1 + 1));
    next.createGroup("Meeting", "", "再一个", {}, [&](const std::string& g) { created = g; }, nullptr);
    settle();
    EXPECT_EQ(created, "@TGS#2");
}

// The journal is folded into the document as it grows; past the bound the oldest messages go;
// a message too long to keep is refused.
TEST_F(KeptChats, TheJournalIsFoldedAndTheChatsStayBounded)
{
    constexpr size_t kBound = 400 * 1024; // in place of the 16 MB, so that a few messages reach it
    auto& first = start(true, kDirectory, kBound);
    first.joinGroup("T-1", nullptr, nullptr);
    const std::string filler(12000, 'x');
    // The division alone gives filler just short of the fold's threshold at worst; the 20 extra
    // messages add 240,000 bytes, so the journal is sure to pass it and have some messages left to
    // follow the fold.
    const size_t total = im::IMStore::kJournalFoldBytes / filler.size() + 20;
    // The number in front lets a message be recognised after the restart; std::stoul below reads
    // it and stops at the bar.
    for (size_t i = 1; i <= total; ++i)
        ASSERT_TRUE(first.peerSend("bob", "T-1", std::to_string(i) + "|" + filler));
    settle();
    const auto document = storage::readWholeFile(folder() + "/" + im::IMStore::kDocumentName);
    ASSERT_TRUE(document) << "the journal was folded";
    EXPECT_LE(document->size() + storage::readWholeFile(journal())->size(), im::IMStore::kMostStoreBytes);
    // One byte over the limit must be refused on both paths, the user's own send and a peer's.
    EXPECT_EQ(send({}, "T-1", std::string(im::IMManager::kMostMessageBytes + 1, 'y')), im::kErrorMessageTooLong);
    std::string why;
    EXPECT_FALSE(first.peerSend("bob", "T-1", std::string(im::IMManager::kMostMessageBytes + 1, 'y'), &why));
    EXPECT_NE(why.find("at most"), std::string::npos) << why;

    // What the fold left and the journal's messages after it come back within the bound: the
    // newest, in order, without a gap; the oldest are gone.
    start(true, kDirectory, kBound);
    auto chat = texts({}, "T-1");
    // The bound is 409,600 bytes. Allowing up to 200 bytes around each 12,000 byte text, at least
    // 33 messages fit; counting the text alone, at most 34 do.
    ASSERT_GE(chat.size(), kBound / (filler.size() + 200));
    ASSERT_LE(chat.size(), kBound / filler.size());
    const size_t oldest = std::stoul(chat.front());
    EXPECT_GT(oldest, 1u);
    // Each number must be one more than the last, so a message missing where the document ends and
    // the journal takes over would show.
    for (size_t i = 0; i < chat.size(); ++i)
        ASSERT_EQ(chat[i], std::to_string(oldest + i) + "|" + filler);
    EXPECT_EQ(oldest + chat.size() - 1, total);
}

// What a kill or a damaged disk leaves: a line cut short, a damaged line, a damaged document.
TEST_F(KeptChats, ACutOrDamagedStoreGivesBackWhatWasWholeAndNothingElse)
{
    start().joinGroup("T-1", nullptr, nullptr);
    settle();
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(send({}, "T-1", "第" + std::to_string(i) + "条"), 0);
    // Ends the service so that the journal is complete on disk before it is read and cut up.
    im::IMManager::install(nullptr);
    const std::string whole = *storage::readWholeFile(journal());
    // The search starts before the final line end and so finds the one that closes the line
    // before; one further on is where the last line begins.
    const size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
    const std::vector<std::string> all { "alice 加入了群聊", "第1条", "第2条", "第3条" };
    // Holds the tip and the first two messages: everything except the last line.
    const std::vector<std::string> firstTwo(all.begin(), all.end() - 1);
    // A line counts only with its line end, so a cut tail is dropped in silence even when just
    // that one byte is missing. A damaged line in the middle is reported, and nothing after it is
    // taken, although the last line itself is whole. With a damaged document the journal is not
    // applied either, so the chat comes back empty.
    struct Case {
        const char* what;
        std::string journal;
        std::string document; // "" for none
        std::vector<std::string> chat; // what comes back
        const char* said; // part of what the start says; "" for nothing
    } cases[] = {
        { "cut after its first byte", whole.substr(0, lastLine + 1), "", firstTwo, "" },
        { "cut in its middle", whole.substr(0, lastLine + (whole.size() - lastLine) / 2), "", firstTwo, "" },
        { "without its line end", whole.substr(0, whole.size() - 1), "", firstTwo, "" },
        { "whole", whole, "", all, "" },
        { "a damaged line", whole.substr(0, lastLine) + "{\"seq\": oops}\n" + whole.substr(lastLine), "", firstTwo, "damaged at byte" },
        { "a damaged document", whole, "{\"groups\": [", {}, "could not be read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        ASSERT_TRUE(storage::writeFileAtomically(journal(), c.journal));
        if (!c.document.empty()) {
            ASSERT_TRUE(storage::writeFileAtomically(folder() + "/" + im::IMStore::kDocumentName, c.document));
        }
        auto& service = start();
        if (*c.said)
            EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "");
        EXPECT_EQ(texts({}, "T-1"), c.chat);
        // What is written next is read whole at the next start, after what came back.
        const auto members = service.groupInfo("T-1")->members;
        // After a damaged document her joining is lost too, and the group is back to the
        // directory's members. She has to join again before she can send.
        if (std::find(members.begin(), members.end(), "alice") == members.end()) {
            service.joinGroup("T-1", nullptr, nullptr);
            settle();
        }
        ASSERT_EQ(send({}, "T-1", "再来"), 0);
        auto expected = texts({}, "T-1");
        // The second start must find nothing to complain of: the damage is dealt with once, and
        // the new message does not run on from a cut line.
        start(false);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(texts({}, "T-1"), expected);
        if (*c.said) {
            EXPECT_FALSE(std::filesystem::directory_iterator(folder()) == std::filesystem::directory_iterator()) << "the damaged file is kept aside";
        }
    }
}

// A message that could not be written is not reported sent, and is not there afterwards.
TEST_F(KeptChats, AMessageThatCouldNotBeKeptFailsAndLeavesNoTrace)
{
    auto& service = start();
    service.joinGroup("T-1", nullptr, nullptr);
    settle();
    // The hook is given the size of a write and returns how many bytes get through. Half a line
    // therefore reaches the journal before the write fails.
    im::IMStore::setWriteFaultHook([](size_t bytes) { return bytes / 2; }); // the disk fills mid-write
    EXPECT_EQ(send({}, "T-1", "丢失的"), im::kErrorNotKept);
    EXPECT_EQ(texts({}, "T-1"), std::vector<std::string> { "alice 加入了群聊" });
    im::IMStore::setWriteFaultHook(nullptr);
    // Sent with the disk working again. The half line from the failed write must not spoil this
    // one, which the restart below confirms by reporting no problem.
    ASSERT_EQ(send({}, "T-1", "保存的"), 0);
    start(false);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(texts({}, "T-1"), (std::vector<std::string> { "alice 加入了群聊", "保存的" }));
}

// A run killed (SIGKILL) while it sends: every message it was told was sent is there at the next
// start, in order, and the start after that reads what the next run added. In every other run
// the disk stalls before a write, so the kill comes while a message waits to be written.
TEST_F(KeptChats, EveryMessageReportedSentSurvivesAKill)
{
#if defined(__SANITIZE_THREAD__)
    // The sending child starts the store's thread after the fork, which the sanitizer cannot follow.
    GTEST_SKIP() << "ThreadSanitizer does not follow threads started after a fork";
#endif
    // Alice joins in a run of her own, so each later child finds her already a member and can send
    // at once.
    start().joinGroup("T-1", nullptr, nullptr);
    settle();
    // fork copies only the calling thread. The service is ended first so that the child does not
    // inherit a store whose writing thread is missing.
    im::IMManager::install(nullptr);
    // Collects the ids of all rounds, so a message reported in the first must still be there after
    // the last.
    std::vector<std::string> told;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const long enough = 12 + round * 7;
        // One pipe carries reported ids to the parent. Nothing is ever written to the other:
        // reading from it is what makes the disk stall.
        int pipeFds[2], stall[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ASSERT_EQ(::pipe(stall), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            ::close(stall[1]);
            if (round % 2 == 0)
                im::IMStore::setWriteFaultHook([&, writes = 0L](size_t bytes) mutable {
                    char never;
                    if (++writes > enough && ::read(stall[0], &never, 1) < 0) // blocks until the kill
                        ::_exit(4);
                    return bytes;
                });
            start();
            for (int i = 0;; ++i) {
                // Told as the app is told: on the main loop, whenever the service reports.
                std::string id;
                im::Message message;
                // The length goes round from 0 to 1200 extra characters in steps of 300, so that
                // the kill can fall on short lines as well as long ones.
                message.text = "r" + std::to_string(round) + "-" + std::to_string(i) + std::string(i % 5 * 300, 'z');
                im::IMManager::shared().sendMessage(message, {}, "T-1", [&](const im::Message& sent) { id = sent.msgID; }, nullptr);
                // An id is set only by the success callback. If none comes within the limit the
                // child leaves through _exit, which skips the exit handlers it copied from the
                // parent's test run.
                if (!core::RunLoop::main().pumpUntil([&] { return !id.empty(); }, 60))
                    ::_exit(3);
                const std::string line = id + "\n";
                // Written only after the service reported the message, so the parent never counts
                // one that was merely handed over.
                if (::write(pipeFds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    ::_exit(2);
            }
        }
        ::close(pipeFds[1]);
        ::close(stall[0]);
        // Killed after a few sends were reported, at whatever moment of the next ones.
        std::string reported;
        char buffer[256];
        // Waits for 12, 19, 26 and 33 ids in the four rounds. The parent has closed its own
        // writing end, so a child that dies early ends the read with 0 and does not leave the
        // parent waiting.
        while (std::count(reported.begin(), reported.end(), '\n') < enough) {
            ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the sending run ended by itself";
            reported.append(buffer, static_cast<size_t>(n));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Death by signal shows that the child was still sending; one of its own exits with 2, 3
        // or 4 would fail here.
        ASSERT_TRUE(WIFSIGNALED(status));
        // Ids may have entered the pipe between the last count and the kill. They were reported
        // too and have to be checked; the read ends because the dead child's end is closed.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            reported.append(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        ::close(stall[1]);
        // Only ids closed by a line end are taken, so a partial one at the end is left out.
        for (size_t start = 0, end; (end = reported.find('\n', start)) != std::string::npos; start = end + 1)
            told.push_back(reported.substr(start, end - start));

        start(false);
        EXPECT_EQ(problem, "");
        std::vector<std::string> kept;
        // The tip of the join sits in the same chat but was never reported by a child, so only
        // text messages are compared.
        for (auto& m : im::IMManager::shared().latestMessages({}, {}, "T-1", 5000))
            if (m.elemType == im::ElemType::Text)
                kept.insert(kept.begin(), m.msgID);
        ASSERT_GE(kept.size(), told.size());
        // Every message reported is there, in order; at most the one being written at the kill
        // comes after them.
        for (size_t i = 0, j = 0; i < told.size(); ++i, ++j) {
            // Kept ids that were not reported are stepped over: a message may have reached the
            // disk just before its round's kill. Since j never goes back, a reported id out of
            // order is not found either.
            while (j < kept.size() && kept[j] != told[i])
                ++j;
            ASSERT_LT(j, kept.size()) << told[i] << " was reported sent and is not kept";
        }
        // Ends the parent's service, and with it the store's thread, before the next round forks.
        im::IMManager::install(nullptr);
    }
}

}
