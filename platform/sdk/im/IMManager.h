#pragma once

#include "platform/core/Json.h"
#include "platform/core/Settings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace im {

class IMStore;

// Start-up options of the messaging service.
struct SDKConfig {
    // 0 none, 1 debug, 2 info, 3 warning, 4 error.
    int logLevel = 3;
};

// Events of the messaging service's connection. Every handler is optional.
class SDKListener {
public:
    virtual ~SDKListener() = default;
    virtual void onConnectSuccess() { }
    virtual void onKickedOffline() { }
    virtual void onUserSigExpired() { }
};

enum class LoginStatus { LoggedOut,
    LoggingIn,
    LoggedIn };

struct Error {
    int code = 0;
    std::string desc;
};

// Error codes of this stand-in.
inline constexpr int kErrorNotInitialised = 6013;
inline constexpr int kErrorNotLoggedIn = 6014;
inline constexpr int kErrorInvalidParameters = 6017;
inline constexpr int kErrorUserSigRejected = 70001; // missing, undecodable, oversized or malformed
inline constexpr int kErrorUserSigExpired = 70003;
inline constexpr int kErrorUserSigBadHMAC = 70009;
inline constexpr int kErrorUserSigWrongUser = 70013;
inline constexpr int kErrorUserSigWrongApp = 70014;
inline constexpr int kErrorGroupNotFound = 10010;
inline constexpr int kErrorNotGroupMember = 10007;
inline constexpr int kErrorNotGroupOwner = 10004;
inline constexpr int kErrorOwnerCannotQuit = 10009;
inline constexpr int kErrorAlreadyMember = 10013;
inline constexpr int kErrorGroupIDTaken = 10025;
inline constexpr int kErrorMessageTooLong = 80002;
inline constexpr int kErrorNotKept = 6022; // the service could not keep what was sent
inline constexpr int kErrorInjected = 9999;

// What the service keeps of a user: the profile others see.
struct UserProfile {
    std::string userID;
    std::string nickName;
    std::string faceURL;
};

// A group: "Work", "Public", "Meeting" or "AVChatRoom"; the owner is a member, first.
struct GroupInfo {
    std::string groupID;
    std::string groupType = "Public";
    std::string groupName;
    std::string owner;
    std::vector<std::string> members;
};

// Kinds of message content.
enum class ElemType { Text = 1,
    Custom = 2,
    Image = 3,
    Sound = 4,
    Video = 5,
    File = 6,
    Location = 7,
    Face = 8,
    GroupTips = 9 };
const char* elemTypeName(ElemType type);

// A message: one-to-one (`userID` is the other party as the receiver sees it: for a message the
// service stores, the receiver) or in a group (`groupID`). Ids are assigned by the service. The
// service adds tips to a group's messages when members join, quit or are removed (GroupTips, the
// tip's text in `text`).
struct Message {
    std::string msgID;
    std::string sender;
    std::string userID; // the receiver of a one-to-one message
    std::string groupID; // a group message's group
    ElemType elemType = ElemType::Text;
    std::string text; // text, or the description of other kinds
    std::string data; // custom data, a file's path
    int64_t duration = 0; // seconds of a sound or video
    double timestamp = 0;
};

// New messages for the signed-in user.
class AdvancedMsgListener {
public:
    virtual ~AdvancedMsgListener() = default;
    virtual void onRecvNewMessage(const Message& message) = 0;
};

// The calls a test or the runner can make fail once.
enum class Operation { Login,
    Create,
    Join,
    Quit,
    Dismiss,
    Send,
    History };
// "login", "create", "join", "quit", "dismiss", "send", "history".
const char* operationName(Operation operation);
std::optional<Operation> operationNamed(const std::string& name);

// Stand-in for the cloud instant-messaging service: start-up, listeners, login and logout.
// Results arrive on the main run loop, as the service delivers them.
//
// When it knows the application's secret key (setSecretKeySource) the service checks a
// login's user signature as the real service does: the signed document must name the user id and
// the application id, carry a valid HMAC-SHA256 and not have expired by the clock.
class IMManager : public std::enable_shared_from_this<IMManager> {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const Error&)>;

    // What a kept service's messages take at most, in bytes: past it, the oldest of all go
    // (kept in a folder only; see keepIn).
    static constexpr size_t kMostKeptMessageBytes = 16u * 1024 * 1024;
    // The most a message's text and data hold together, in bytes.
    static constexpr size_t kMostMessageBytes = 12 * 1024;

    IMManager();
    ~IMManager();
    static IMManager& shared();
    // Replaces the process-wide instance (tests); nullptr puts a fresh one in place.
    static void install(std::shared_ptr<IMManager> instance);

    bool initSDK(uint32_t sdkAppID, const SDKConfig& config);
    void unInitSDK();
    void addListener(std::weak_ptr<SDKListener> listener);
    void removeListener(const std::shared_ptr<SDKListener>& listener);

    void login(const std::string& userID, const std::string& userSig, Success succ, Failure fail);
    void logout(Success succ, Failure fail);

    // The signed-in user's own profile at the service (nickname and picture address).
    void setSelfInfo(const std::string& nickName, const std::string& faceURL, Success succ, Failure fail);
    const std::string& selfNickName() const { return m_selfNickName; }
    const std::string& selfFaceURL() const { return m_selfFaceURL; }

    // --- Groups. Every call needs a login and acts for the signed-in user; results on the main
    // loop. What was asked is kept ("create GROUP", "join GROUP", "quit GROUP", "dismiss GROUP").
    using GroupCreated = std::function<void(const std::string& groupID)>;
    // An empty id gets one assigned ("@TGS#1", ...). The user becomes owner and first member.
    void createGroup(const std::string& groupType, const std::string& groupID, const std::string& groupName,
        const std::vector<std::string>& members, GroupCreated succ, Failure fail);
    void joinGroup(const std::string& groupID, Success succ, Failure fail);
    // The owner cannot quit: they dismiss the group or hand it over first.
    void quitGroup(const std::string& groupID, Success succ, Failure fail);
    void dismissGroup(const std::string& groupID, Success succ, Failure fail);
    void kickGroupMember(const std::string& groupID, const std::vector<std::string>& members, Success succ, Failure fail);
    void transferGroupOwner(const std::string& groupID, const std::string& newOwner, Success succ, Failure fail);
    const std::vector<std::string>& groupRequests() const { return m_groupRequests; }
    std::optional<GroupInfo> groupInfo(const std::string& groupID) const;
    std::vector<GroupInfo> groups() const;

    // --- Messages: kept per conversation, delivered to the listeners of the signed-in user.
    using Sent = std::function<void(const Message& message)>;
    // Sends as the signed-in user to `receiver` (one-to-one) or in `groupID` (a member only).
    void sendMessage(Message message, const std::string& receiver, const std::string& groupID, Sent succ, Failure fail);
    using History = std::function<void(const std::vector<Message>& messages)>;
    // The latest `count` messages of the one-to-one conversation with `userID`, or of `groupID`,
    // newest first.
    void getHistory(const std::string& userID, const std::string& groupID, size_t count, History succ, Failure fail);
    // The same at once, without a login (the runner, benchmarks): a conversation between two users
    // or of a group.
    std::vector<Message> latestMessages(const std::string& userA, const std::string& userB, const std::string& groupID, size_t count) const;
    void addAdvancedMsgListener(std::weak_ptr<AdvancedMsgListener> listener);
    // Message listener entries kept, live or not yet pruned (tests).
    size_t messageListenerEntries() const { return m_messageListeners->entries.size(); }
    // The users `user` has one-to-one conversations with.
    std::vector<std::string> conversationPartners(const std::string& user) const;
    // Messages of others that reached the signed-in user in the one-to-one conversation with
    // `userID` or in `groupID` since it was last marked read.
    size_t unreadCount(const std::string& userID, const std::string& groupID) const;
    void markConversationRead(const std::string& userID, const std::string& groupID);

    // --- Simulated peers: other users of the service.
    void setUserProfile(UserProfile profile);
    std::optional<UserProfile> userProfile(const std::string& userID) const;
    // A peer's group that the signed-in user may join (the demo's and tests' set-up).
    void seedGroup(GroupInfo group);
    // The peer sends a text to the signed-in user, or in a group it belongs to; the message
    // reaches the user's listeners when they are signed in (and in the group). False with
    // `error` when the peer may not send there.
    bool peerSend(const std::string& peerID, const std::string& groupID, const std::string& text, std::string* error = nullptr);
    // Loads peers and groups: {"users": [{"userID", "nickName", "faceURL"}], "groups": [{"groupID",
    // "groupType", "groupName", "owner", "members"}]}. False (changing nothing) for another shape.
    bool loadDirectory(const std::string& jsonText);
    // The next call of this kind fails with the error.
    void failNext(Operation operation, Error error);

    // --- Keeping. From this call on, what the service holds (users, groups, conversations with
    // their messages, unread counts) is kept in `folder` (IMStore), and what it kept there before
    // comes back now: call it once, after loadDirectory (the directory's profiles stay as it gives
    // them; the groups are as they were kept). The messages kept are bounded: past
    // kMostKeptMessageBytes in all, the oldest go, from the folder and from the service. Each
    // result of a call (a message sent, a group joined) and each message heard is reported once
    // what it changed is on disk; a message sent that could not be kept fails (kErrorNotKept) and
    // is not in the conversation. Returns what the user is told: "" when everything kept came back.
    std::string keepIn(const std::string& folder);
    // Removes what `folder` keeps (a fresh start). False (with `error`) when it could not.
    static bool clearKept(const std::string& folder, std::string* error = nullptr);
    // Blocks until what was handed to the folder is written (tests).
    void waitForKeeping();
    bool isKeeping() const { return m_store != nullptr; }
    // Another bound for the messages kept than kMostKeptMessageBytes (tests).
    void setKeptMessageBound(size_t bytes) { m_keptMessageBound = bytes; }
    // Writes of every instance handed to their folders and not yet reported back (the runner
    // waits for them as for replies).
    static size_t keepingBusyCount();

    LoginStatus getLoginStatus() const { return m_loginStatus; }
    std::string getLoginUser() const { return m_loginStatus == LoginStatus::LoggedIn ? m_loginUser : std::string(); }

    // What it was told.
    bool isInitialised() const { return m_initialised; }
    uint32_t sdkAppID() const { return m_sdkAppID; }
    const SDKConfig& config() const { return m_config; }
    size_t listenerCount() const;
    bool hasListener(const SDKListener* listener) const;
    int initCount() const { return m_initCount; }
    int logoutCount() const { return m_logoutCount; }

    // Injection (tests, the runner): the next login fails with this error; events to listeners.
    void failNextLogin(Error error);
    void simulateKickedOffline();
    void simulateUserSigExpired();

    // Where every instance reads the application's secret key, at each login, unless it was
    // given one below (the program installs it at start).
    static void setSecretKeySource(core::TextSource key);
    // The secret key used to check signatures; defaults to the source's. Empty: signatures are
    // only required to be non-empty.
    void setSecretKeyForVerification(std::string key)
    {
        m_secretKey = std::move(key);
        m_secretKeySet = true;
    }

private:
    std::string secretKey() const;
    bool verifyUserSig(const std::string& userID, const std::string& userSig, Error& error) const;
    void forEachListener(const std::function<void(SDKListener&)>& call);

    bool m_initialised = false;
    uint32_t m_sdkAppID = 0;
    SDKConfig m_config;
    int m_initCount = 0;
    int m_logoutCount = 0;
    std::vector<std::weak_ptr<SDKListener>> m_listeners;
    std::vector<std::string> m_groupRequests;
    // A failure to report (not logged in, an injected one) for a call of this kind, or nothing.
    std::optional<Error> refusal(Operation operation);
    // Adds the message to its conversation; true when the signed-in user is to hear it.
    bool store(Message message);
    // A group's tip ("雪友 加入了群聊"): a message of the group's history, as the service adds them.
    void storeGroupTip(const std::string& groupID, const std::string& text);
    std::string displayName(const std::string& userID) const;
    // Keeping: a change of the operation under way, handed over by settle(); `done` runs on the
    // main loop once the changes are on disk (at the next turn when nothing is kept), in the order
    // of the calls.
    void keep(core::Json change);
    void settle(std::function<void(bool kept)> done);
    void deliver(const Message& message);
    void appendToConversation(const std::string& key, Message message);
    bool applyKept(const core::Json& change);
    core::Json keptDocument();
    // Drops the oldest messages past kMostKeptMessageBytes; how many went.
    size_t trimKept();
    std::unique_ptr<IMStore> m_store;
    std::vector<core::Json> m_changes;
    size_t m_keptMessageBound = kMostKeptMessageBytes;
    static std::string conversationKey(const std::string& a, const std::string& b, const std::string& groupID);
    std::map<std::string, UserProfile> m_users;
    std::map<std::string, GroupInfo> m_groups;
    std::map<std::string, std::vector<Message>> m_conversations;
    std::map<std::string, size_t> m_unread; // by the reader and the conversation's key
    std::map<Operation, Error> m_failures;
    // Held by the deliveries under way as well, so none copies the list; expired entries are
    // dropped whenever no delivery is walking it.
    struct MessageListeners {
        std::vector<std::weak_ptr<AdvancedMsgListener>> entries;
        int delivering = 0;
        void prune();
    };
    std::shared_ptr<MessageListeners> m_messageListeners = std::make_shared<MessageListeners>();
    uint64_t m_nextMessage = 0;
    uint64_t m_nextGroup = 0;
    LoginStatus m_loginStatus = LoginStatus::LoggedOut;
    std::string m_loginUser;
    std::string m_secretKey;
    bool m_secretKeySet = false;
    std::string m_selfNickName;
    std::string m_selfFaceURL;
};

}
