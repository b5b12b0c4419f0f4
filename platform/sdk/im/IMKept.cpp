// What the messaging service keeps from one run to the next: its forms on disk, and bringing
// them back.
#include "platform/sdk/im/IMKept.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/im/IMStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace im {

namespace {

    // A missing key and a value of another type both read as empty text. The type is checked first
    // because the JSON library throws on a mismatched get.
    std::string textOf(const core::Json& object, const char* key)
    {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // Any JSON number is accepted and converted to T, so 3.7 read as an int gives 3; a missing or
    // non-numeric value gives the fallback.
    template <typename T>
    T numberOf(const core::Json& object, const char* key, T fallback)
    {
        auto it = object.find(key);
        return it != object.end() && it->is_number() ? it->get<T>() : fallback;
    }

    // Empty texts are left out to keep the entry small. Nothing is lost, since textOf reads a
    // missing key back as empty.
    void putText(core::Json& object, const char* key, const std::string& text)
    {
        if (!text.empty())
            object[key] = text;
    }

    // What a message takes on disk, near enough to bound the document.
    size_t keptBytes(const Message& m) { return 160 + m.msgID.size() + m.sender.size() + m.userID.size() + m.groupID.size() + m.text.size() + m.data.size(); }

}

// The id, type and timestamp are written in every case; the other fields appear only when they
// hold something, and messageFrom fills the gaps with the same empty or zero values.
core::Json messageJson(const Message& m)
{
    core::Json out = core::Json::object();
    out["msgID"] = m.msgID;
    putText(out, "sender", m.sender);
    putText(out, "userID", m.userID);
    putText(out, "groupID", m.groupID);
    out["elemType"] = static_cast<int>(m.elemType);
    putText(out, "text", m.text);
    putText(out, "data", m.data);
    if (m.duration)
        out["duration"] = m.duration;
    out["timestamp"] = m.timestamp;
    return out;
}

std::optional<Message> messageFrom(const core::Json& value)
{
    if (!value.is_object() || textOf(value, "msgID").empty())
        return std::nullopt;
    Message m;
    m.msgID = textOf(value, "msgID");
    m.sender = textOf(value, "sender");
    m.userID = textOf(value, "userID");
    m.groupID = textOf(value, "groupID");
    const int type = numberOf<int>(value, "elemType", 1);
    // The range is checked before the cast, so an unknown type such as 12 becomes a text message
    // instead of an enum value that nothing handles.
    m.elemType = type >= 1 && type <= 9 ? static_cast<ElemType>(type) : ElemType::Text;
    m.text = textOf(value, "text");
    m.data = textOf(value, "data");
    m.duration = numberOf<int64_t>(value, "duration", 0);
    m.timestamp = numberOf<double>(value, "timestamp", 0);
    return m;
}

core::Json groupJson(const GroupInfo& g)
{
    return core::Json { { "groupID", g.groupID }, { "groupType", g.groupType }, { "groupName", g.groupName }, { "owner", g.owner }, { "members", g.members } };
}

std::optional<GroupInfo> groupFrom(const core::Json& value)
{
    if (!value.is_object() || textOf(value, "groupID").empty())
        return std::nullopt;
    GroupInfo g { textOf(value, "groupID"), textOf(value, "groupType"), textOf(value, "groupName"), textOf(value, "owner"), {} };
    if (g.groupType.empty())
        g.groupType = "Public";
    // Entries that are not strings and repeated members are skipped, keeping the first occurrence
    // and the order: a, b, a becomes a, b.
    if (auto it = value.find("members"); it != value.end() && it->is_array())
        for (const auto& member : *it)
            if (member.is_string() && std::find(g.members.begin(), g.members.end(), member.get<std::string>()) == g.members.end())
                g.members.push_back(member.get<std::string>());
    return g;
}

core::Json userJson(const UserProfile& u)
{
    return core::Json { { "userID", u.userID }, { "nickName", u.nickName }, { "faceURL", u.faceURL } };
}

std::optional<UserProfile> userFrom(const core::Json& value)
{
    if (!value.is_object() || textOf(value, "userID").empty())
        return std::nullopt;
    return UserProfile { textOf(value, "userID"), textOf(value, "nickName"), textOf(value, "faceURL") };
}

// --- The service's side

IMManager::IMManager() = default;

IMManager::~IMManager() = default;

// Changes only gather here until settle hands them to the store. Without a store they are dropped
// at once, so the list cannot grow in a run that keeps nothing.
void IMManager::keep(core::Json change)
{
    if (m_store)
        m_changes.push_back(std::move(change));
}

// Hands over the changes gathered since the last call as one batch. Without a store there is
// nothing to write, so done still hears true, but from the run loop and not from inside this call.
void IMManager::settle(std::function<void(bool kept)> done)
{
    if (!m_store) {
        m_changes.clear();
        if (done)
            core::RunLoop::main().post([done = std::move(done)] { done(true); });
        return;
    }
    std::vector<core::Json> changes;
    // Swapping empties m_changes, so anything kept from here on belongs to the next batch.
    changes.swap(m_changes);
    m_store->append(std::move(changes), std::move(done));
    // The document is built from the state in memory, which the store can then keep in place of a
    // long journal.
    if (m_store->wantsFold())
        m_store->fold(keptDocument());
}

// Replays one journal entry onto the state in memory. An entry carries at most one effect, taken
// from the first key that matches, and may carry the counters besides. A message, group or user
// without its id gives false; an object with no known key still counts as applied.
bool IMManager::applyKept(const core::Json& change)
{
    if (!change.is_object())
        return false;
    // The counters only move up: with 12 in memory, an entry saying 9 leaves 12. Going back could
    // give a new message or group a number already used.
    m_nextMessage = std::max(m_nextMessage, numberOf<uint64_t>(change, "nextMessage", 0));
    m_nextGroup = std::max(m_nextGroup, numberOf<uint64_t>(change, "nextGroup", 0));
    if (auto it = change.find("message"); it != change.end()) {
        auto message = messageFrom(*it);
        if (!message)
            return false;
        // The key is worked out before the message is moved from, as it needs the sender, user and
        // group ids.
        std::string key = conversationKey(message->sender, message->userID, message->groupID);
        appendToConversation(key, std::move(*message));
    } else if (auto it = change.find("group"); it != change.end()) {
        auto group = groupFrom(*it);
        if (!group)
            return false;
        m_groups[group->groupID] = std::move(*group);
    } else if (auto it = change.find("dismissed"); it != change.end() && it->is_string()) {
        m_groups.erase(it->get<std::string>());
    } else if (auto it = change.find("unread"); it != change.end() && it->is_string()) {
        const size_t count = numberOf<size_t>(change, "count", 0);
        // Zero is stored as no entry at all, so m_unread holds only conversations with something
        // unread.
        if (count == 0)
            m_unread.erase(it->get<std::string>());
        else
            m_unread[it->get<std::string>()] = count;
    } else if (auto it = change.find("user"); it != change.end()) {
        auto user = userFrom(*it);
        if (!user)
            return false;
        m_users[user->userID] = std::move(*user);
    }
    return true;
}

// Works on the estimate of keptBytes, 160 plus the text lengths of each message, not on real file
// sizes. It shortens the conversations in memory too, and returns how many messages went.
size_t IMManager::trimKept()
{
    // Within the bound, the oldest messages of all going first.
    size_t bytes = 0;
    for (const auto& [key, messages] : m_conversations)
        for (const auto& m : messages)
            bytes += keptBytes(m);
    size_t dropped = 0;
    while (bytes > m_keptMessageBound) {
        std::vector<Message>* oldest = nullptr;
        // Only the first message of each conversation is compared, which relies on the
        // conversations being in time order.
        for (auto& [key, messages] : m_conversations)
            if (!messages.empty() && (!oldest || messages.front().timestamp < oldest->front().timestamp))
                oldest = &messages;
        if (!oldest)
            break;
        // The oldest run of one conversation goes at once.
        auto end = oldest->begin();
        // At least one message goes, so the outer loop makes progress; after it, only those no
        // later than the first, while still over the bound. With a bound of 1000 and 1300 in use,
        // two messages of 200 with equal timestamps take it to 900. A later message waits for the
        // outer loop, which may find an older one in another conversation.
        while (end != oldest->end() && bytes > m_keptMessageBound && (end == oldest->begin() || end->timestamp <= oldest->front().timestamp)) {
            // The minimum keeps the unsigned total from wrapping below zero.
            bytes -= std::min(bytes, keptBytes(*end));
            ++end;
            ++dropped;
        }
        oldest->erase(oldest->begin(), end);
    }
    if (dropped)
        core::log("messaging: the %zu oldest messages are no longer kept (the chats keep at most %zu KB)", dropped, m_keptMessageBound / 1024);
    return dropped;
}

// Writes out the whole state in the shape keepIn reads. It trims first, so calling it can drop old
// messages from memory; conversations left empty by that are not written.
core::Json IMManager::keptDocument()
{
    trimKept();
    core::Json document = core::Json::object();
    auto& users = document["users"] = core::Json::array();
    for (const auto& [id, user] : m_users)
        users.push_back(userJson(user));
    auto& groups = document["groups"] = core::Json::array();
    for (const auto& [id, group] : m_groups)
        groups.push_back(groupJson(group));
    auto& conversations = document["conversations"] = core::Json::object();
    for (const auto& [key, messages] : m_conversations) {
        if (messages.empty())
            continue;
        auto& list = conversations[key] = core::Json::array();
        for (const auto& m : messages)
            list.push_back(messageJson(m));
    }
    auto& unread = document["unread"] = core::Json::object();
    for (const auto& [key, count] : m_unread)
        unread[key] = count;
    document["nextMessage"] = m_nextMessage;
    document["nextGroup"] = m_nextGroup;
    return document;
}

// Loads what the folder holds, replays the journal over it, and only then starts keeping new
// changes there. Returns the problem met while loading, or empty text when there was none.
std::string IMManager::keepIn(const std::string& folder)
{
    // The previous store finishes its writes and is gone before the new one reads, which matters
    // when both use the same folder.
    if (m_store)
        m_store->waitForWrites();
    m_store.reset();
    m_changes.clear();
    auto store = std::make_unique<IMStore>(folder);
    IMStore::Loaded loaded = store->load();
    const core::Json& document = loaded.document;
    // The directory's profiles are this run's (their pictures' addresses among them).
    const auto directory = m_users;
    if (auto it = document.find("groups"); it != document.end() && it->is_array()) {
        m_groups.clear(); // the kept groups are all there are
        for (const auto& value : *it)
            if (auto group = groupFrom(value))
                m_groups[group->groupID] = std::move(*group);
    }
    if (auto it = document.find("users"); it != document.end() && it->is_array())
        for (const auto& value : *it)
            if (auto user = userFrom(value))
                m_users[user->userID] = std::move(*user);
    // The chats in memory are cleared only when the document has its own, so an absent or
    // malformed section leaves them as they are.
    if (auto it = document.find("conversations"); it != document.end() && it->is_object()) {
        m_conversations.clear();
        for (const auto& [key, list] : it->items())
            if (list.is_array())
                for (const auto& value : list)
                    if (auto message = messageFrom(value))
                        appendToConversation(key, std::move(*message));
    }
    if (auto it = document.find("unread"); it != document.end() && it->is_object())
        for (const auto& [key, count] : it->items())
            if (count.is_number_unsigned() && count.get<size_t>() > 0)
                m_unread[key] = count.get<size_t>();
    m_nextMessage = std::max(m_nextMessage, numberOf<uint64_t>(document, "nextMessage", 0));
    m_nextGroup = std::max(m_nextGroup, numberOf<uint64_t>(document, "nextGroup", 0));
    // Entries are replayed after the document and in their order, so the later state wins: a group
    // in the document that a later entry dismisses ends up gone.
    for (const auto& change : loaded.changes)
        applyKept(change);
    // Put back last, over both the document and the journal, so a stored profile cannot replace
    // one this run already had. Stored users unknown to this run stay.
    for (const auto& [id, user] : directory)
        m_users[id] = user;
    // What could be read stays in memory, but m_store remains null, so keep drops later changes
    // and settle reports success without writing.
    if (!loaded.ok) {
        core::logLine("messaging: the chats are kept for this run only");
        return loaded.problem;
    }
    m_store = std::move(store);
    // What was set aside is replaced by what came back, written whole; a long journal is folded,
    // and so are chats over their bound.
    if (!loaded.problem.empty() || m_store->wantsFold() || trimKept() > 0)
        m_store->fold(keptDocument());
    size_t messages = 0;
    for (const auto& [key, list] : m_conversations)
        messages += list.size();
    core::log("messaging: %zu groups, %zu conversations (%zu messages) kept in %s", m_groups.size(), m_conversations.size(), messages, folder.c_str());
    return loaded.problem;
}

size_t IMManager::keepingBusyCount() { return IMStore::busyCount(); }

void IMManager::waitForKeeping()
{
    if (m_store)
        m_store->waitForWrites();
}

// Removes the document and then the journal. It stops at the first failure, so the journal may
// still be there when false is returned.
bool IMManager::clearKept(const std::string& folder, std::string* error)
{
    for (const char* name : { IMStore::kDocumentName, IMStore::kJournalName }) {
        const std::string path = folder + "/" + name;
        // A file that does not exist is already cleared, so it counts as success and the call can
        // be repeated.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            if (error)
                *error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}
