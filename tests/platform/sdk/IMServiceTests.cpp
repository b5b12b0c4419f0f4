// The messaging service: groups and their rules, messages between the user and simulated peers,
// history, injected failures.
#include "TestClock.h"

#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMManager.h"

#include <gtest/gtest.h>

namespace {

struct Inbox : im::AdvancedMsgListener {
    std::vector<im::Message> received;
    void onRecvNewMessage(const im::Message& m) override { received.push_back(m); }
};

class IMService : public ::testing::Test {
protected:
    void SetUp() override
    {
        im.initSDK(1400000001, im::SDKConfig {});
        im.setSecretKeyForVerification(""); // signatures only need to be there here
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
        int code = -1;
        call([&] { code = 0; }, [&](const im::Error& e) { code = e.code; });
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
    im::IMManager& im = freshService();
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
};

TEST_F(IMService, GroupsFollowTheirRules)
{
    std::string id;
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
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup(id, ok, fail); }), im::kErrorOwnerCannotQuit);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup(id, ok, fail); }), im::kErrorAlreadyMember);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.transferGroupOwner(id, "carol", ok, fail); }), im::kErrorNotGroupMember);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.transferGroupOwner(id, "bob", ok, fail); }), 0);
    EXPECT_EQ(im.groupInfo(id)->owner, "bob");
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.dismissGroup(id, ok, fail); }), im::kErrorNotGroupOwner);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.kickGroupMember(id, { "bob" }, ok, fail); }), im::kErrorNotGroupOwner);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.quitGroup(id, ok, fail); }), 0);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.joinGroup("nope", ok, fail); }), im::kErrorGroupNotFound);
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
    EXPECT_EQ(inbox->received[0].userID, "alice");
    EXPECT_EQ(inbox->received[1].groupID, "G1");

    std::vector<im::Message> history;
    im.getHistory(
        "bob", "", 2, [&](const std::vector<im::Message>& h) { history = h; }, nullptr);
    run();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].text, "走") << "newest first";
    EXPECT_EQ(history[1].text, "上山吗");

    im::Message voice;
    voice.elemType = im::ElemType::Sound;
    voice.duration = 3;
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.sendMessage(
                                                    voice, "", "G1", [ok](const im::Message&) { ok(); }, fail); }), 0);
    EXPECT_EQ(im.latestMessages({}, {}, "G1", 1)[0].elemType, im::ElemType::Sound);
    EXPECT_EQ(outcome([&](auto ok, auto fail) { im.sendMessage(
                                                    voice, "", "G9", [ok](const im::Message&) { ok(); }, fail); }), im::kErrorGroupNotFound);
}

TEST_F(IMService, ListenersOfClosedViewsAreDroppedAndOneAddedWhileHearingHearsTheNextMessage)
{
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
            if (!std::exchange(added, true))
                service->addAdvancedMsgListener(opened);
        }
    };
    auto opener = std::make_shared<Opener>();
    opener->service = &im;
    im.addAdvancedMsgListener(opener);
    ASSERT_TRUE(im.peerSend("bob", "", "到了"));
    run();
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
    for (Op op : { Op::Create, Op::Join, Op::Quit, Op::Dismiss, Op::Send, Op::History }) {
        SCOPED_TRACE(im::operationName(op));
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
    EXPECT_FALSE(im.loadDirectory(R"({"users":[{"nickName":"no id"}]})"));
    EXPECT_FALSE(im.loadDirectory("[]"));
    EXPECT_TRUE(im.groups().empty());
    ASSERT_TRUE(im.loadDirectory(R"({"users":[{"userID":"10000","nickName":"踏雪无痕"}],
        "groups":[{"groupID":"T-1","groupName":"队","owner":"10000","members":["10000"]}]})"));
    EXPECT_EQ(im.userProfile("10000")->nickName, "踏雪无痕");
    EXPECT_EQ(im.groupInfo("T-1")->owner, "10000");
}

}
