// The messaging service's groups, messages and simulated peers.
#include "platform/sdk/im/IMManager.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMKept.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace im {

namespace {

    // Posts a result to the main loop with its own copies of the arguments, since the caller's
    // references may be gone by the time it runs. An empty callback is allowed and does nothing.
    template <typename F, typename... Args>
    void later(F f, Args... args)
    {
        core::RunLoop::main().post([f = std::move(f), args...] {
            if (f)
                f(args...);
        });
    }

    bool isMember(const GroupInfo& g, const std::string& user) { return std::find(g.members.begin(), g.members.end(), user) != g.members.end(); }

    // A result reported once its changes are settled, kept or not (they then hold for this run).
    std::function<void(bool)> reported(std::function<void()> succ)
    {
        return [succ = std::move(succ)](bool) {
            if (succ)
                succ();
        };
    }

}

const char* elemTypeName(ElemType type)
{
    switch (type) {
    case ElemType::Text:
        return "text";
    case ElemType::Custom:
        return "custom";
    case ElemType::Image:
        return "image";
    case ElemType::Sound:
        return "sound";
    case ElemType::Video:
        return "video";
    case ElemType::File:
        return "file";
    case ElemType::Location:
        return "location";
    case ElemType::Face:
        return "face";
    case ElemType::GroupTips:
        return "tips";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "text";
}

const char* operationName(Operation operation)
{
    switch (operation) {
    case Operation::Login:
        return "login";
    case Operation::Create:
        return "create";
    case Operation::Join:
        return "join";
    case Operation::Quit:
        return "quit";
    case Operation::Dismiss:
        return "dismiss";
    case Operation::Send:
        return "send";
    case Operation::History:
        return "history";
    }
    return "";
}

std::optional<Operation> operationNamed(const std::string& name)
{
    // A new Operation has to be added to this list as well as to operationName(), or its name is
    // not found here. An unknown or empty name gives nullopt.
    for (Operation o : { Operation::Login, Operation::Create, Operation::Join, Operation::Quit, Operation::Dismiss, Operation::Send, Operation::History })
        if (name == operationName(o))
            return o;
    return std::nullopt;
}

// One failure is held per kind, so a second call before the first is used replaces it. refusal()
// consumes it, except for Login, which login() takes itself.
void IMManager::failNext(Operation operation, Error error) { m_failures[operation] = std::move(error); }

// Call it once per request, because it uses up the injected failure. That failure comes before the
// login check: a signed-out join with one pending reports the injected error, and the next join
// reports "not logged in".
std::optional<Error> IMManager::refusal(Operation operation)
{
    if (auto it = m_failures.find(operation); it != m_failures.end()) {
        // Copied out before erase() destroys the entry.
        Error e = it->second;
        m_failures.erase(it);
        return e;
    }
    if (m_loginStatus != LoginStatus::LoggedIn)
        return Error { kErrorNotLoggedIn, "not logged in" };
    return std::nullopt;
}

std::string IMManager::conversationKey(const std::string& a, const std::string& b, const std::string& groupID)
{
    // A group id decides alone and the two users are then ignored.
    if (!groupID.empty())
        return "group:" + groupID;
    // The ids are sorted so both directions share one conversation: ("bob", "alice") and ("alice",
    // "bob") both give "c2c:alice|bob". conversationPartners() takes this form apart again, so the
    // two must change together.
    return "c2c:" + std::min(a, b) + "|" + std::max(a, b);
}

// --- Groups

void IMManager::createGroup(const std::string& groupType, const std::string& groupID, const std::string& groupName,
    const std::vector<std::string>& members, GroupCreated succ, Failure fail)
{
    // Recorded before any check, so refused requests show up too. An empty id is recorded as
    // given, not as the one assigned below.
    m_groupRequests.push_back("create " + groupID);
    std::optional<Error> error = refusal(Operation::Create);
    std::string id = groupID;
    if (!error && !id.empty() && m_groups.count(id))
        error = Error { kErrorGroupIDTaken, "the group id is taken" };
    if (error)
        return later(std::move(fail), *error);
    // Numbered only after the checks, so a refused request uses up no number.
    if (id.empty())
        id = "@TGS#" + std::to_string(++m_nextGroup);
    GroupInfo group;
    group.groupID = id;
    group.groupType = groupType.empty() ? "Public" : groupType;
    group.groupName = groupName;
    group.owner = m_loginUser;
    // The creator goes in first, and isMember() then filters out repeats, including the creator's
    // own id in `members`.
    group.members.push_back(m_loginUser);
    for (const auto& m : members)
        if (!isMember(group, m))
            group.members.push_back(m);
    m_groups[id] = group;
    // The counter goes into the same change as the group, so an assigned id and the number behind
    // it are recorded together. Nothing is handed over until settle().
    keep({ { "group", groupJson(group) }, { "nextGroup", m_nextGroup } });
    // Captures the final id by value, because it may have been assigned here and differ from the
    // argument.
    settle([succ = std::move(succ), id](bool) {
        if (succ)
            succ(id);
    });
}

void IMManager::joinGroup(const std::string& groupID, Success succ, Failure fail)
{
    m_groupRequests.push_back("join " + groupID);
    std::optional<Error> error = refusal(Operation::Join);
    // `it` may be the end iterator. Each later check tests `error` first, so it is dereferenced
    // only when the group was found; keep that order when adding checks.
    auto it = m_groups.find(groupID);
    if (!error && it == m_groups.end())
        error = Error { kErrorGroupNotFound, "no such group" };
    if (!error && isMember(it->second, m_loginUser))
        error = Error { kErrorAlreadyMember, "already a member" };
    if (error)
        return later(std::move(fail), *error);
    // The membership change and its tip are queued together and handed over by one settle(), so
    // success is reported after both.
    it->second.members.push_back(m_loginUser);
    keep({ { "group", groupJson(it->second) } });
    storeGroupTip(groupID, displayName(m_loginUser) + " 加入了群聊");
    settle(reported(std::move(succ)));
}

void IMManager::quitGroup(const std::string& groupID, Success succ, Failure fail)
{
    m_groupRequests.push_back("quit " + groupID);
    std::optional<Error> error = refusal(Operation::Quit);
    auto it = m_groups.find(groupID);
    if (!error && it == m_groups.end())
        error = Error { kErrorGroupNotFound, "no such group" };
    // Membership is tested before ownership, so an outsider hears "not a member" and only the
    // owner gets the advice that owners cannot quit.
    if (!error && !isMember(it->second, m_loginUser))
        error = Error { kErrorNotGroupMember, "not a member" };
    if (!error && it->second.owner == m_loginUser)
        error = Error { kErrorOwnerCannotQuit, "the owner cannot quit" };
    if (error)
        return later(std::move(fail), *error);
    auto& members = it->second.members;
    // The group is recorded without the user before the tip is stored, so the changes are queued
    // in the order they happened.
    members.erase(std::remove(members.begin(), members.end(), m_loginUser), members.end());
    keep({ { "group", groupJson(it->second) } });
    storeGroupTip(groupID, displayName(m_loginUser) + " 退出了群聊");
    settle(reported(std::move(succ)));
}

void IMManager::dismissGroup(const std::string& groupID, Success succ, Failure fail)
{
    m_groupRequests.push_back("dismiss " + groupID);
    std::optional<Error> error = refusal(Operation::Dismiss);
    auto it = m_groups.find(groupID);
    if (!error && it == m_groups.end())
        error = Error { kErrorGroupNotFound, "no such group" };
    if (!error && it->second.owner != m_loginUser)
        error = Error { kErrorNotGroupOwner, "only the owner dismisses a group" };
    if (error)
        return later(std::move(fail), *error);
    // `it` is invalid from here on, so the queued change names the group by `groupID`.
    m_groups.erase(it);
    keep({ { "dismissed", groupID } });
    settle(reported(std::move(succ)));
}

void IMManager::kickGroupMember(const std::string& groupID, const std::vector<std::string>& members, Success succ, Failure fail)
{
    // Removing members has no Operation of its own, so no injected failure applies and the login
    // is checked directly instead of through refusal().
    std::optional<Error> error = m_loginStatus == LoginStatus::LoggedIn ? std::nullopt : std::optional<Error>(Error { kErrorNotLoggedIn, "not logged in" });
    auto it = m_groups.find(groupID);
    if (!error && it == m_groups.end())
        error = Error { kErrorGroupNotFound, "no such group" };
    if (!error && it->second.owner != m_loginUser)
        error = Error { kErrorNotGroupOwner, "only the owner removes members" };
    if (error)
        return later(std::move(fail), *error);
    auto& list = it->second.members;
    for (const auto& m : members) {
        // The owner and anyone not in the group are skipped without an error, so the call succeeds
        // even if nobody was removed. A name listed twice is gone by its second turn and yields a
        // single tip.
        if (m == it->second.owner || std::find(list.begin(), list.end(), m) == list.end())
            continue;
        list.erase(std::remove(list.begin(), list.end(), m), list.end());
        // Each removal queues its own group state and tip, and the single settle() after the loop
        // hands them all over.
        keep({ { "group", groupJson(it->second) } });
        storeGroupTip(groupID, displayName(m) + " 被移出了群聊");
    }
    settle(reported(std::move(succ)));
}

void IMManager::transferGroupOwner(const std::string& groupID, const std::string& newOwner, Success succ, Failure fail)
{
    // Checked directly for the same reason as in kickGroupMember(): no Operation covers a
    // transfer.
    std::optional<Error> error = m_loginStatus == LoginStatus::LoggedIn ? std::nullopt : std::optional<Error>(Error { kErrorNotLoggedIn, "not logged in" });
    auto it = m_groups.find(groupID);
    if (!error && it == m_groups.end())
        error = Error { kErrorGroupNotFound, "no such group" };
    if (!error && it->second.owner != m_loginUser)
        error = Error { kErrorNotGroupOwner, "only the owner hands a group over" };
    if (!error && !isMember(it->second, newOwner))
        error = Error { kErrorNotGroupMember, "the new owner is not a member" };
    if (error)
        return later(std::move(fail), *error);
    auto& g = it->second;
    g.owner = newOwner;
    // Moves the new owner to the front to keep the owner first. Members a, b, c with c taking over
    // become c, a, b. The former owner stays a member and may now quit.
    g.members.erase(std::remove(g.members.begin(), g.members.end(), newOwner), g.members.end());
    g.members.insert(g.members.begin(), newOwner);
    keep({ { "group", groupJson(g) } });
    settle(reported(std::move(succ)));
}

std::optional<GroupInfo> IMManager::groupInfo(const std::string& groupID) const
{
    auto it = m_groups.find(groupID);
    return it == m_groups.end() ? std::nullopt : std::optional<GroupInfo>(it->second);
}

std::vector<GroupInfo> IMManager::groups() const
{
    // Copies, ordered by group id because the map is sorted, so callers cannot change the
    // service's groups through them.
    std::vector<GroupInfo> out;
    for (const auto& [id, g] : m_groups)
        out.push_back(g);
    return out;
}

// --- Messages

std::string IMManager::displayName(const std::string& userID) const
{
    // The nickname set through setSelfInfo() wins for the signed-in user, then the stored
    // profile's nickname, then the bare id, so a tip always has something to show for a user with
    // an id.
    if (userID == m_loginUser && !m_selfNickName.empty())
        return m_selfNickName;
    auto it = m_users.find(userID);
    return it != m_users.end() && !it->second.nickName.empty() ? it->second.nickName : userID;
}

// Only queues the tip; the calling operation must follow with settle().
void IMManager::storeGroupTip(const std::string& groupID, const std::string& text)
{
    Message message;
    message.msgID = "msg-" + std::to_string(++m_nextMessage);
    // The acting user is the sender, even when the tip is about a removed member. store()
    // therefore never counts it as unread for that user, and its result can be ignored.
    message.sender = m_loginUser;
    message.groupID = groupID;
    message.elemType = ElemType::GroupTips;
    message.text = text;
    message.timestamp = core::Clock::shared().now();
    store(std::move(message));
}

void IMManager::appendToConversation(const std::string& key, Message message)
{
    m_conversations[key].push_back(std::move(message));
}

// Queues the message, adds it to the conversation in memory and updates the unread count, but
// leaves handing over and delivery to the caller. The id must already be assigned, since the
// counter is recorded with the message.
bool IMManager::store(Message message)
{
    const std::string key = conversationKey(message.sender, message.userID, message.groupID);
    keep({ { "message", messageJson(message) }, { "nextMessage", m_nextMessage } });
    appendToConversation(key, message);
    // The signed-in user hears what others send to them or in their groups.
    if (m_loginStatus != LoginStatus::LoggedIn || message.sender == m_loginUser)
        return false;
    // The membership lookup uses operator[], which would insert a group if it were missing; the
    // count() before it prevents that.
    bool forUser = message.groupID.empty() ? message.userID == m_loginUser : (m_groups.count(message.groupID) && isMember(m_groups[message.groupID], m_loginUser));
    if (!forUser)
        return false;
    // Counts belong to one reader of one conversation, as in "alice#c2c:alice|bob", so another
    // user signing in later has separate counts. unreadCount() and markConversationRead() build
    // the same key.
    const std::string unreadKey = m_loginUser + "#" + key;
    keep({ { "unread", unreadKey }, { "count", ++m_unread[unreadKey] } });
    return true;
}

void IMManager::deliver(const Message& message)
{
    // The extra reference keeps the list alive if a handler causes the manager to be destroyed
    // during the delivery. Nothing after this line touches the manager's members.
    std::shared_ptr<MessageListeners> listeners = m_messageListeners;
    // Must come before `delivering` is raised, as prune() does nothing while a delivery is under
    // way. A delivery started from within a handler therefore leaves the outer loop's indices
    // intact.
    listeners->prune();
    // By index, over the listeners there were when the delivery began: one added while
    // another is told is appended and hears from the next message on.
    ++listeners->delivering;
    const size_t count = listeners->entries.size();
    for (size_t i = 0; i < count; ++i)
        if (auto strong = listeners->entries[i].lock())
            strong->onRecvNewMessage(message);
    --listeners->delivering;
}

void IMManager::sendMessage(Message message, const std::string& receiver, const std::string& groupID, Sent succ, Failure fail)
{
    // The checks run in order and the first error stands. An injected failure is used up here even
    // if a later check would have refused the message too.
    std::optional<Error> error = refusal(Operation::Send);
    if (!error && receiver.empty() && groupID.empty())
        error = Error { kErrorInvalidParameters, "no receiver" };
    if (!error && !groupID.empty()) {
        auto it = m_groups.find(groupID);
        if (it == m_groups.end())
            error = Error { kErrorGroupNotFound, "no such group" };
        else if (!isMember(it->second, m_loginUser))
            error = Error { kErrorNotGroupMember, "not a member" };
    }
    // Text and data count together in bytes, not characters: 12288 in total passes and 12289 is
    // refused.
    if (!error && message.text.size() + message.data.size() > kMostMessageBytes)
        error = Error { kErrorMessageTooLong, "the message is too long" };
    if (error) {
        // A refusal goes through settle() rather than later(), so it is reported in turn after
        // earlier sends that are still waiting to be written.
        settle([fail = std::move(fail), error = *error](bool) {
            if (fail)
                fail(error);
        });
        return;
    }
    // The service's values overwrite whatever the caller put in these fields. When both a group
    // and a receiver are given the group wins and the receiver is cleared.
    message.msgID = "msg-" + std::to_string(++m_nextMessage);
    message.sender = m_loginUser;
    message.userID = groupID.empty() ? receiver : std::string();
    message.groupID = groupID;
    message.timestamp = core::Clock::shared().now();
    // The result is ignored because a sender does not hear their own message.
    store(message);
    // Captures a copy with the assigned id and time, which is what `succ` receives. The weak
    // pointer keeps a pending write from prolonging the manager's life.
    settle([weak = weak_from_this(), message, succ = std::move(succ), fail = std::move(fail)](bool kept) {
        if (kept) {
            if (succ)
                succ(message);
            return;
        }
        // Not on disk: it is not sent, and not in the conversation either.
        if (auto self = weak.lock()) {
            auto& messages = self->m_conversations[conversationKey(message.sender, message.userID, message.groupID)];
            // Found by id, not by position, because more messages may have been appended while the
            // write was pending.
            std::erase_if(messages, [&](const Message& m) { return m.msgID == message.msgID; });
        }
        if (fail)
            fail(Error { kErrorNotKept, "the message could not be kept" });
    });
}

std::vector<Message> IMManager::latestMessages(const std::string& userA, const std::string& userB, const std::string& groupID, size_t count) const
{
    std::vector<Message> out;
    auto it = m_conversations.find(conversationKey(userA, userB, groupID));
    if (it == m_conversations.end())
        return out;
    const auto& all = it->second;
    // Asking for more than there is returns the whole conversation. With five messages and a count
    // of 2, the loop below takes index 4 and then 3.
    size_t n = std::min(count, all.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(all[all.size() - 1 - i]);
    return out;
}

void IMManager::getHistory(const std::string& userID, const std::string& groupID, size_t count, History succ, Failure fail)
{
    if (auto error = refusal(Operation::History))
        return later(std::move(fail), *error);
    // The messages are read now and the copy is delivered later, so anything stored before the
    // loop turns is not included.
    later(std::move(succ), latestMessages(m_loginUser, userID, groupID, count));
}

std::vector<std::string> IMManager::conversationPartners(const std::string& user) const
{
    std::vector<std::string> out;
    for (const auto& [key, messages] : m_conversations) {
        // Group conversations are filtered out by their prefix.
        if (key.rfind("c2c:", 0) != 0)
            continue;
        size_t bar = key.find('|');
        // In "c2c:alice|bob" the bar is at 9, so five characters from position 4 give "alice" and
        // the rest gives "bob". A conversation with oneself matches the first branch only and is
        // listed once.
        std::string a = key.substr(4, bar - 4), b = key.substr(bar + 1);
        if (a == user)
            out.push_back(b);
        else if (b == user)
            out.push_back(a);
    }
    return out;
}

size_t IMManager::unreadCount(const std::string& userID, const std::string& groupID) const
{
    // Looks up with find() so that asking creates no entry. A conversation without an entry has
    // nothing unread.
    auto it = m_unread.find(m_loginUser + "#" + conversationKey(m_loginUser, userID, groupID));
    return it == m_unread.end() ? 0 : it->second;
}

void IMManager::markConversationRead(const std::string& userID, const std::string& groupID)
{
    if (m_loginUser.empty())
        return;
    const std::string key = m_loginUser + "#" + conversationKey(m_loginUser, userID, groupID);
    // With nothing unread there is no change to record, so no write is caused.
    if (m_unread.erase(key) == 0)
        return;
    keep({ { "unread", key }, { "count", 0 } });
    // No one waits for a result, but the call is still needed: settle() is what hands the queued
    // change over.
    settle(nullptr);
}

void IMManager::MessageListeners::prune()
{
    // deliver() walks by index up to a count fixed at its start. Erasing during that walk would
    // shift listeners past their turn and let the index run beyond the end, so expired entries
    // wait for a later prune.
    if (delivering == 0)
        std::erase_if(entries, [](const std::weak_ptr<AdvancedMsgListener>& entry) { return entry.expired(); });
}

void IMManager::addAdvancedMsgListener(std::weak_ptr<AdvancedMsgListener> listener)
{
    // Pruning on each addition keeps dead entries from piling up when no messages arrive. Entries
    // are not compared, so a listener added twice is told twice.
    m_messageListeners->prune();
    m_messageListeners->entries.push_back(std::move(listener));
}

// --- Simulated peers

void IMManager::setUserProfile(UserProfile profile)
{
    // The change is built before the profile is moved from. The new profile replaces the old one
    // as a whole, empty fields included.
    keep({ { "user", userJson(profile) } });
    m_users[profile.userID] = std::move(profile);
    settle(nullptr);
}

std::optional<UserProfile> IMManager::userProfile(const std::string& userID) const
{
    auto it = m_users.find(userID);
    return it == m_users.end() ? std::nullopt : std::optional<UserProfile>(it->second);
}

void IMManager::seedGroup(GroupInfo group)
{
    // Shares the counter with createGroup(), so the numbers assigned by the two do not repeat each
    // other.
    if (group.groupID.empty())
        group.groupID = "@TGS#" + std::to_string(++m_nextGroup);
    // An owner missing from the member list is put in at the front.
    if (!group.owner.empty() && !isMember(group, group.owner))
        group.members.insert(group.members.begin(), group.owner);
    keep({ { "group", groupJson(group) }, { "nextGroup", m_nextGroup } });
    // Moved only after the change above was built from it. A group with the same id is replaced.
    m_groups[group.groupID] = std::move(group);
    settle(nullptr);
}

bool IMManager::peerSend(const std::string& peerID, const std::string& groupID, const std::string& text, std::string* error)
{
    // `error` is optional and is written only on failure.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (peerID.empty())
        return fail("a peer needs an id");
    if (text.size() > kMostMessageBytes)
        return fail("a message holds at most " + std::to_string(kMostMessageBytes) + " bytes");
    // Unknown peers are refused only once profiles exist; with none loaded, any non-empty id may
    // send. The reason lists the others, for example "bob (Bob), carol", leaving out the signed-in
    // user.
    if (!m_users.empty() && !m_users.count(peerID)) {
        std::string known;
        for (const auto& [id, profile] : m_users)
            if (id != m_loginUser)
                known += (known.empty() ? "" : ", ") + id + (profile.nickName.empty() ? "" : " (" + profile.nickName + ")");
        return fail("there is no user " + peerID + "; the simulated users are " + known);
    }
    // A group message is accepted with nobody signed in, since it has the group to go to. A
    // one-to-one message is addressed to the signed-in user, so it needs a completed login.
    if (!groupID.empty()) {
        auto it = m_groups.find(groupID);
        if (it == m_groups.end())
            return fail("there is no group " + groupID);
        if (!isMember(it->second, peerID))
            return fail(peerID + " is not a member of " + groupID);
    } else if (m_loginStatus != LoginStatus::LoggedIn) {
        return fail("nobody is signed in to hear " + peerID);
    }
    Message message;
    message.msgID = "msg-" + std::to_string(++m_nextMessage);
    message.sender = peerID;
    message.userID = groupID.empty() ? m_loginUser : std::string();
    message.groupID = groupID;
    message.text = text;
    message.timestamp = core::Clock::shared().now();
    // Whether the user hears it is decided now, together with the unread count, and the handlers
    // run later from settle().
    const bool heard = store(message);
    // The user hears it once it is kept.
    settle([weak = weak_from_this(), heard, message](bool) {
        if (auto self = weak.lock(); self && heard)
            self->deliver(message);
    });
    return true;
}

bool IMManager::loadDirectory(const std::string& jsonText)
{
    // Text that does not parse becomes a null value and is refused by the object check.
    auto json = core::parseJson(jsonText).value_or(core::Json());
    if (!json.is_object())
        return false;
    // A field that is missing or not a string reads as empty, so only the ids are required.
    auto text = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Everything is read into these local lists first. A bad entry anywhere returns before the
    // service is touched, which is how a refused document changes nothing.
    std::vector<UserProfile> users;
    std::vector<GroupInfo> groups;
    // An absent "users" or "groups" counts as an empty list, so a document may hold just one of
    // them.
    for (const auto& u : json.value("users", nlohmann::json::array())) {
        if (!u.is_object() || text(u, "userID").empty())
            return false;
        users.push_back(UserProfile { text(u, "userID"), text(u, "nickName"), text(u, "faceURL") });
    }
    for (const auto& g : json.value("groups", nlohmann::json::array())) {
        if (!g.is_object() || text(g, "groupID").empty())
            return false;
        GroupInfo group { text(g, "groupID"), text(g, "groupType"), text(g, "groupName"), text(g, "owner"), {} };
        // Members that are not strings are skipped and do not reject the document.
        for (const auto& m : g.value("members", nlohmann::json::array()))
            if (m.is_string())
                group.members.push_back(m.get<std::string>());
        groups.push_back(std::move(group));
    }
    // From here on nothing is refused. Entries are applied in document order, so for a repeated id
    // the last one stands.
    for (auto& u : users)
        setUserProfile(std::move(u));
    for (auto& g : groups)
        seedGroup(std::move(g));
    return true;
}

}
