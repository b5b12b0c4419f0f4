/*
 * Answers a demo server's account, helmet, ski record, friend, message and maintenance requests
 * from data held in memory, so that what one request writes shows in later reads. A service is
 * built by create, from canned reply documents except for the helmet, and its install registers
 * handlers that share its State and use it under that State's mutex. Callbacks join the services:
 * ski records ask the account for their owner and the map for a place, and a friend request agreed
 * to becomes a friend row. saveState and restoreState carry the changeable data out and back,
 * checking all of it before replacing any. The module functions at the end bundle each service
 * with its documents, its kept state and its links to other modules.
 */
#include "tools/devserver/DemoUserServices.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoMapService.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace devserver {

namespace {

    // The page the body asks for (`page` from 1, `size` 20 unless it says) of `rows`, with the
    // list's `total` and `pages`.
    nlohmann::json pageOf(const nlohmann::json& body, const std::vector<const nlohmann::json*>& rows)
    {
        // A page below 1 becomes 1, so the start index cannot be negative, and a size of at least
        // 1 keeps the page count below from dividing by zero. A size above 100 is answered as 100.
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(fieldIntegerOr(body, "size", 20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        // Page 3 of size 20 starts at index 40, so with 45 rows it holds the five from 40 to 44. A
        // page past the end gives an empty list, not an error.
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(*rows[i]);
        // The page count rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3, and no rows give
        // 19 / 20 = 0. The list holds copies, so the row pointers need to stay valid only during
        // this call.
        return { { "total", rows.size() }, { "pages", (static_cast<int64_t>(rows.size()) + size - 1) / size }, { "list", list } };
    }

    // The `data` object of a canned reply, or null when the document is not such a reply.
    nlohmann::json replyData(const std::string& document)
    {
        // A document that cannot be parsed ends as null, the same as one whose data is null, so
        // callers test the type of what they get. AccountService::create relies on this and takes
        // a null emergency contact as none set.
        auto reply = core::parseJson(document).value_or(core::Json());
        if (!reply.is_object() || !reply.contains("data"))
            return nullptr;
        return reply["data"];
    }

    // Counts bytes and accepts only the ASCII digits, so a number written with spaces, dashes or a
    // plus sign is refused.
    bool elevenDigits(const std::string& phone)
    {
        return phone.size() == 11 && std::all_of(phone.begin(), phone.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

}

// --- Helmet

struct HelmetService::State {
    // Guards bound. The known helmets are filled in by create before any handler exists and do not
    // change afterwards, which is why restoreState may look at them before it takes the lock.
    std::mutex mutex;
    std::map<std::string, nlohmann::json> known; // by uid
    // Empty when no helmet is bound, otherwise always a key of known: create, userBind and
    // restoreState each keep to that, and userGetUserHelmet indexes known with it unchecked.
    std::optional<std::string> bound; // the uid of the bound helmet
    // Bumped with every change of `bound` (released, bound, restored), all that saveState returns.
    std::atomic<uint64_t> changes { 0 };
};

std::shared_ptr<HelmetService> HelmetService::create()
{
    auto service = std::shared_ptr<HelmetService>(new HelmetService);
    service->m_state = std::make_shared<State>();
    service->m_state->known["20230007"] = { { "helmetNo", "H20230007" }, { "matchCode", "KV-0007" }, { "typeName", "雪镜头盔" },
        { "typeColor", "#1D253D" }, { "typePic", "" }, { "gpsStatus", "0" }, { "lat", "43.4" }, { "lon", "126.6" } };
    // A fresh service starts with its helmet bound, so userRelieve works at once and a first
    // userBind is a repeat of the present binding.
    service->m_state->bound = "20230007";
    return service;
}

void HelmetService::install(DevServer& server)
{
    // The handlers capture the State and not the service, so the data they work on stays alive for
    // as long as they do.
    auto state = m_state;
    server.respond(api_routes::userGetUserHelmet, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        if (!state->bound)
            return answer(200, "成功", { { "status", "0" }, { "matchCode", "" } });
        // A copy, so the status added for the answer does not end up in the known helmet.
        nlohmann::json helmet = state->known[*state->bound];
        helmet["status"] = "1";
        return answer(200, "成功", helmet);
    });
    server.respond(api_routes::userRelieve, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        if (!state->bound)
            return answer(500, "您还没有绑定设备");
        state->bound.reset();
        // Counted under the same lock as the change, so once saveState can see the change,
        // changeCount shows it too.
        ++state->changes;
        return answer(200, "解绑成功");
    });
    server.respond(api_routes::userBind, [state](const RecordedRequest& request) {
        std::lock_guard lock(state->mutex);
        const std::string uid = fieldText(request.json(), "uid");
        // Checked first, so that bound can only ever name a known helmet.
        if (!state->known.count(uid))
            return answer(500, "设备不存在");
        // Another helmet must be released before a new one is bound. Binding the one already bound
        // succeeds and is counted as a change.
        if (state->bound && *state->bound != uid)
            return answer(500, "请先解绑当前设备");
        state->bound = uid;
        ++state->changes;
        return answer(200, "绑定成功");
    });
}

// --- Ski records

struct SkiRecordService::State {
    std::mutex mutex;
    // Bumped with every change of the records or the next id (a record inserted, a restore):
    // what saveState returns changes only there.
    std::atomic<uint64_t> changes { 0 };
    std::vector<nlohmann::json> records; // newest first
    nlohmann::json totals; // the document's
    // Saved along with the records, so that new ids go on from where they were after a restore
    // instead of starting at 20000 again.
    int64_t nextId = 20000;
    // Called with the mutex held while a record is inserted or the list is answered, so it must
    // not call back into this service.
    std::function<nlohmann::json()> owner; // the signed-in user's profile, as it stands
    // Gives a resort's latitude and then longitude by its id, or nullopt when there is none. It
    // too is called with the mutex held.
    std::function<std::optional<std::pair<double, double>>(const std::string&)> resortPlace;

    // The owner's id, name and picture now; an empty name and picture without a profile.
    nlohmann::json ownerNow() const
    {
        // Takes no lock itself: the handlers that call it already hold the mutex that guards
        // owner. This id stands when no owner function is set or its profile has no userUid.
        nlohmann::json who = { { "userUid", "10001" } };
        if (!owner)
            return who;
        // Asked once, so the id, name and picture all come from the same moment of the profile.
        const auto profile = owner();
        if (!fieldText(profile, "userUid").empty())
            who["userUid"] = fieldText(profile, "userUid");
        who["userName"] = fieldText(profile, "name");
        who["url"] = fieldText(profile, "avatar");
        return who;
    }

    // The totals of the stored records: their days (by their dates), hours and kilometres.
    nlohmann::json totalsNow()
    {
        // Takes the mutex itself, and std::mutex is not recursive, so a caller must not hold it
        // already.
        std::lock_guard lock(mutex);
        nlohmann::json out = totals;
        std::set<std::string> days;
        double seconds = 0, km = 0;
        for (const auto& record : records) {
            // The first ten characters are the date of a time such as 2024-01-05 09:30:00, so a
            // second record at 14:00 the same day adds nothing to the set.
            days.insert(fieldText(record, "createTime").substr(0, 10));
            seconds += fieldNumber(record, "time").value_or(0);
            km += fieldNumber(record, "km").value_or(0);
        }
        // Only day, time and mileage are worked out from the records; the other fields of the
        // totals document are answered as they were loaded.
        out["day"] = static_cast<int64_t>(days.size());
        char hours[32], distance[32];
        // Both sums are rounded to one decimal, but the hours go out as a text and the distance as
        // a number: 5400 seconds give the text 1.5, while 12.34 km is printed as 12.3 and read
        // back into the number 12.3.
        std::snprintf(hours, sizeof hours, "%.1f", seconds / 3600);
        std::snprintf(distance, sizeof distance, "%.1f", km);
        out["time"] = hours;
        out["mileage"] = std::strtod(distance, nullptr);
        return out;
    }
};

std::shared_ptr<SkiRecordService> SkiRecordService::create(const std::string& recordsDocument, const std::string& totalsDocument,
    std::string* error)
{
    // The error pointer may be null; the caller then learns of the failure only from the null
    // service.
    auto fail = [&](const char* why) -> std::shared_ptr<SkiRecordService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto records = core::parseJson(recordsDocument).value_or(core::Json());
    // Each level is tested before the next one is indexed, because operator[] with a key throws on
    // a json value such as a number or an array.
    if (!records.is_object() || !records.contains("data") || !records["data"].is_object() || !records["data"].contains("list")
        || !records["data"]["list"].is_array())
        return fail("the records reply has no data.list");
    auto totals = core::parseJson(totalsDocument).value_or(core::Json());
    if (!totals.is_object() || !totals.contains("data") || !totals["data"].is_object())
        return fail("the totals reply has no data");
    auto service = std::shared_ptr<SkiRecordService>(new SkiRecordService);
    service->m_state = std::make_shared<State>();
    for (const auto& record : records["data"]["list"])
        service->m_state->records.push_back(record);
    service->m_state->totals = totals["data"];
    return service;
}

void SkiRecordService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::userSkiingRecordInsert, [state](const RecordedRequest& request) {
        const auto body = request.json();
        // The start time is required because it tells one session from another below and gives the
        // day that totalsNow counts.
        if (!body.is_object() || fieldText(body, "createTime").empty())
            return answer(500, "参数错误");
        std::lock_guard lock(state->mutex);
        // Locals are destroyed in reverse order, so this one goes before the lock and the count
        // rises while the mutex is still held, whichever return is taken from here on.
        struct Bump {
            State& state;
            ~Bump() { ++state.changes; }
        } bump { *state }; // whatever the insert changed before it ended
        // One record a session: the same start twice is the same session sent again.
        for (const auto& existing : state->records)
            if (fieldText(existing, "createTime") == fieldText(body, "createTime"))
                return answer(500, "该滑雪记录已存在");
        // Starts from the whole body, so fields not named below are stored just as they were sent.
        nlohmann::json record = body;
        record["id"] = std::to_string(state->nextId++);
        char km[32];
        // Stored as a text with three decimals, so 3.14159 becomes 3.142; a distance that gives no
        // number is stored as 0.000.
        std::snprintf(km, sizeof km, "%.3f", fieldNumber(body, "km").value_or(0));
        record["km"] = km;
        // The owner is kept by id: the name and picture are the profile's when asked for.
        record["userUid"] = state->ownerNow()["userUid"];
        // Without this the sent name and picture would be stored, and would be answered whenever
        // no owner function is set.
        record.erase("userName");
        record.erase("url");
        // The record's place is its resort's, as the older records carry theirs.
        if (const std::string resort = fieldText(body, "snowId"); !resort.empty() && state->resortPlace)
            if (const auto place = state->resortPlace(resort)) {
                // Replaces any lat and lon the body brought. Without a snowId, a place function or
                // a known resort, the values sent by the body stay.
                record["lat"] = place->first;
                record["lon"] = place->second;
            }
        // Put at the front to keep the newest first, the order in which the list is paged.
        state->records.insert(state->records.begin(), record);
        return answer(200, "成功");
    });
    server.respond(api_routes::userSkiingRecordFind, [state](const RecordedRequest& request) {
        const auto body = request.json();
        std::lock_guard lock(state->mutex);
        // The filter sits in the body's data object, while the page and size are read from the
        // body itself. An empty filter lets all records through.
        const std::string resort = body.is_object() && body.contains("data") ? fieldText(body["data"], "snowResorts") : "";
        // Each record as it is answered: with its owner's name and picture as they are now.
        const nlohmann::json owner = state->owner ? state->ownerNow() : nlohmann::json();
        std::vector<nlohmann::json> answered;
        for (const auto& record : state->records) {
            // Matches a part of the resort's name, not only the whole of it.
            if (!resort.empty() && fieldText(record, "snowResorts").find(resort) == std::string::npos)
                continue;
            answered.push_back(record);
            // Only the signed-in user's own records take the present name and picture; records of
            // other users keep what they carry.
            if (owner.is_object() && fieldText(record, "userUid") == fieldText(owner, "userUid"))
                answered.back().update(owner);
        }
        // The pointers are taken only once answered is complete, since a push_back may move its
        // elements and would leave earlier pointers dangling.
        std::vector<const nlohmann::json*> rows;
        for (const auto& record : answered)
            rows.push_back(&record);
        return answer(200, "成功", pageOf(body, rows));
    });
    server.respond(api_routes::userSkiingGetUserSkiing, [state](const RecordedRequest&) { return answer(200, "成功", state->totalsNow()); });
}

nlohmann::json SkiRecordService::totals() const { return m_state->totalsNow(); }

void SkiRecordService::setResortPlace(std::function<std::optional<std::pair<double, double>>(const std::string& snowId)> place)
{
    // The handlers read this function at each request under the same lock, so it can be set or
    // replaced after install.
    std::lock_guard lock(m_state->mutex);
    m_state->resortPlace = std::move(place);
}

void SkiRecordService::setOwner(std::function<nlohmann::json()> profile)
{
    std::lock_guard lock(m_state->mutex);
    m_state->owner = std::move(profile);
}

nlohmann::json HelmetService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    // No bound helmet is written as null, which restoreState reads back as released.
    return { { "bound", m_state->bound ? nlohmann::json(*m_state->bound) : nlohmann::json(nullptr) } };
}

// Read without the mutex, so a caller can compare it with an earlier count cheaply and call
// saveState only when it differs.
uint64_t HelmetService::changeCount() const { return m_state->changes.load(); }

// With apply false this only tells whether the state would be accepted. A missing key or a wrong
// type makes the json library throw, which is turned into false, and since the checks come first a
// refused state leaves the helmet as it was.
bool HelmetService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        const auto& bound = state.at("bound");
        // A uid that is not a known helmet is refused, since userGetUserHelmet counts on finding
        // it there.
        if (!bound.is_null() && !(bound.is_string() && m_state->known.count(bound.get<std::string>())))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->bound = bound.is_null() ? std::nullopt : std::optional<std::string>(bound.get<std::string>());
        ++m_state->changes;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

nlohmann::json SkiRecordService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    // The totals document is left out, as it comes from create again and the day, time and mileage
    // are derived from the records.
    return { { "records", m_state->records }, { "nextId", m_state->nextId } };
}

uint64_t SkiRecordService::changeCount() const { return m_state->changes.load(); }

bool SkiRecordService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        // Both parts are converted before anything is replaced, so a state with good records but a
        // bad nextId changes nothing.
        auto records = state.at("records").get<std::vector<nlohmann::json>>();
        const auto nextId = state.at("nextId").get<int64_t>();
        if (!std::all_of(records.begin(), records.end(), [](auto& row) { return row.is_object(); }))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->records = std::move(records);
        m_state->nextId = nextId;
        ++m_state->changes;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// --- Friends

struct FriendService::State {
    std::mutex mutex;
    // Blocked friends stay in this same list, marked by their block field; rows are found by
    // friendUid.
    std::vector<nlohmann::json> friends; // in the document's order
};

namespace {

    // An empty array passes, so a state saved after the last friend was removed can be restored. A
    // missing list reaches this as null and fails.
    bool friendRows(const nlohmann::json& rows)
    {
        return rows.is_array() && std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return row.is_object() && !fieldText(row, "friendUid").empty(); });
    }

    // Only the value 1 means blocked; a row without a block number counts as not blocked.
    bool blocked(const nlohmann::json& row) { return fieldNumber(row, "block").value_or(0) == 1; }

}

std::shared_ptr<FriendService> FriendService::create(const std::string& document, std::string* error)
{
    auto reply = core::parseJson(document).value_or(core::Json());
    // The is_object test on data has to come before value, which throws on anything but an object.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object() || !friendRows(reply["data"].value("list", nlohmann::json()))) {
        if (error)
            *error = "the friends reply has no data.list of rows with a friendUid";
        return nullptr;
    }
    auto service = std::shared_ptr<FriendService>(new FriendService);
    service->m_state = std::make_shared<State>();
    for (const auto& row : reply["data"]["list"])
        service->m_state->friends.push_back(row);
    return service;
}

void FriendService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::userFriendFind, [state](const RecordedRequest& request) {
        const auto body = request.json();
        const auto filter = dataOf(body);
        // One route serves both lists: block 1 in the filter asks for the blocked friends,
        // anything else for the others, and no row is in both.
        const bool blockList = fieldNumber(filter, "block").value_or(0) == 1;
        std::lock_guard lock(state->mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : state->friends)
            if (blocked(row) == blockList)
                rows.push_back(&row);
        // The rows point into the friends list, so the lock must be held until pageOf has copied
        // them.
        return answer(200, "成功", pageOf(body, rows));
    });
    // Builds the block and the delete handler from one body, as they differ only in what they do
    // to the row they find.
    auto change = [state](bool remove) {
        return [state, remove](const RecordedRequest& request) {
            const std::string uid = fieldText(request.json(), "friendUid");
            std::lock_guard lock(state->mutex);
            auto row = std::find_if(state->friends.begin(), state->friends.end(), [&](const nlohmann::json& f) { return fieldText(f, "friendUid") == uid; });
            // An empty uid is refused outright, so a body without friendUid gets the same answer
            // as an unknown friend.
            if (uid.empty() || row == state->friends.end())
                return answer(500, "好友不存在");
            // Blocking is a toggle: a row with block 0 or none becomes 1 and one with 1 becomes 0,
            // so the same request sent twice puts the friend back.
            if (remove)
                state->friends.erase(row);
            else
                (*row)["block"] = blocked(*row) ? 0 : 1;
            return answer(200, "操作成功");
        };
    };
    server.respond(api_routes::userFriendBlock, change(false));
    server.respond(api_routes::userFriendDeleted, change(true));
}

nlohmann::json FriendService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "friends", m_state->friends } };
}

bool FriendService::restoreState(const nlohmann::json& state, bool apply)
{
    // Needs no try block: the object test comes before value, and friendRows has shown that
    // friends is an array before it is converted.
    if (!state.is_object() || !friendRows(state.value("friends", nlohmann::json())))
        return false;
    if (!apply)
        return true;
    std::lock_guard lock(m_state->mutex);
    m_state->friends = state["friends"].get<std::vector<nlohmann::json>>();
    return true;
}

// Adds a friend unless the row has no uid or the uid is already listed; a blocked friend is
// therefore left blocked. The search and the append share one lock, so two calls at once cannot
// both add the same uid.
void FriendService::addFriend(const nlohmann::json& row)
{
    const std::string uid = fieldText(row, "friendUid");
    std::lock_guard lock(m_state->mutex);
    if (uid.empty() || std::any_of(m_state->friends.begin(), m_state->friends.end(), [&](const nlohmann::json& f) { return fieldText(f, "friendUid") == uid; }))
        return;
    // One above the highest id in use: ids 3 and 7 raise this from 1 to 4 and then to 8. An empty
    // list gives 1.
    int64_t id = 1;
    for (const auto& existing : m_state->friends)
        id = std::max<int64_t>(id, fieldIntegerOr(existing, "id", 0) + 1);
    nlohmann::json added = row;
    added["id"] = id;
    added["block"] = 0;
    added["status"] = 1;
    // The owner's id is taken from the first friend already in the list, and is an empty text when
    // there is none.
    added["userUid"] = m_state->friends.empty() ? nlohmann::json("") : m_state->friends.front().value("userUid", nlohmann::json(""));
    m_state->friends.push_back(std::move(added));
}

// --- The account

struct AccountService::State {
    mutable std::mutex mutex;
    // All three are objects. Both create and restoreState make sure that the profile has a userUid
    // and that the other two have all of their on/off fields.
    nlohmann::json profile, switches, settings;
    std::string emergencyPhone;
    std::function<void(const nlohmann::json&)> profileChanged;
};

namespace {

    // A name added to either list becomes required everywhere it is checked: in the loaded
    // document, in a request that sets it and in a restored state.
    constexpr const char* kSwitchFields[] = { "thumbs", "comments", "notice", "friends", "concern", "privates" };
    constexpr const char* kSettingFields[] = { "fans", "medal" };
    // What a profile save may change; the user id, the level and the phone stay the server's.
    constexpr const char* kProfileFields[] = { "name", "avatar", "signature", "gender", "sex", "skill" };

    // A record's on/off fields as the body sends them (0 off, 1 on), or nullopt when one is
    // missing or not a number.
    template <size_t N>
    std::optional<nlohmann::json> onOffFields(const nlohmann::json& body, const char* const (&fields)[N])
    {
        nlohmann::json out = nlohmann::json::object();
        for (const char* field : fields) {
            // All or nothing: a single missing field refuses the whole body, so a caller never
            // applies half a set.
            if (!body.is_object() || !body.contains(field) || !(body[field].is_number() || body[field].is_string()))
                return std::nullopt;
            // Any number other than 0 is stored as 1, so the kept value is 0 or 1 whatever was
            // sent.
            out[field] = fieldNumber(body, field).value_or(0) != 0 ? 1 : 0;
        }
        return out;
    }

}

std::shared_ptr<AccountService> AccountService::create(const Documents& documents, std::string* error)
{
    auto fail = [error](const char* why) -> std::shared_ptr<AccountService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto service = std::shared_ptr<AccountService>(new AccountService);
    service->m_state = std::make_shared<State>();
    auto& state = *service->m_state;
    state.profile = replyData(documents.profile);
    state.switches = replyData(documents.switches);
    state.settings = replyData(documents.settings);
    if (!state.profile.is_object() || fieldText(state.profile, "userUid").empty())
        return fail("the profile reply has no data with a userUid");
    // Used here only as a check; the values stay as the document gives them until a request sets
    // them.
    if (!state.switches.is_object() || !onOffFields(state.switches, kSwitchFields))
        return fail("the push switches reply has no data with the six switches");
    if (!state.settings.is_object() || !onOffFields(state.settings, kSettingFields))
        return fail("the display settings reply has no data with fans and medal");
    const auto phone = replyData(documents.emergencyPhone);
    // Null is accepted and kept as an empty text, meaning that no contact is set; only another
    // type of value fails.
    if (!phone.is_null() && !phone.is_string())
        return fail("the emergency contact reply's data is not a text");
    state.emergencyPhone = phone.is_string() ? phone.get<std::string>() : "";
    return service;
}

void AccountService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::userUserInfo, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return answer(200, "成功", state->profile);
    });
    server.respond(api_routes::userSetUserInfo, [state](const RecordedRequest& request) {
        const auto body = request.json();
        if (!body.is_object())
            return answer(500, "参数错误");
        // The callback and the profile are copied out under the lock and used after it is
        // released. Calling it inside would deadlock as soon as the callback asked for profile(),
        // which takes the same mutex.
        std::function<void(const nlohmann::json&)> changed;
        nlohmann::json profile;
        {
            std::lock_guard lock(state->mutex);
            // Fields outside the list, and listed ones that are not texts, are skipped without an
            // error, so the rest of the save still goes through.
            for (const char* field : kProfileFields)
                if (body.contains(field) && body[field].is_string())
                    state->profile[field] = body[field];
            changed = state->profileChanged;
            profile = state->profile;
        }
        if (changed)
            changed(profile);
        return answer(200, "修改成功");
    });
    server.respond(api_routes::userModifyPhone, [state](const RecordedRequest& request) {
        const std::string phone = fieldText(request.json(), "phone");
        if (!elevenDigits(phone))
            return answer(500, "请输入正确的手机号");
        std::lock_guard lock(state->mutex);
        // The phone is not among kProfileFields, so this route is the one that changes it. It does
        // not call profileChanged.
        state->profile["phone"] = phone;
        return answer(200, "修改成功");
    });
    server.respond(api_routes::userGetSwitch, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return answer(200, "成功", state->switches);
    });
    server.respond(api_routes::userSetSwitch, [state](const RecordedRequest& request) {
        const auto fields = onOffFields(request.json(), kSwitchFields);
        if (!fields)
            return answer(500, "参数错误");
        std::lock_guard lock(state->mutex);
        // Merges just the named switches, so other fields from the document stay and extra fields
        // in the body never get in.
        state->switches.update(*fields);
        return answer(200, "设置成功");
    });
    server.respond(api_routes::userSetGetSet, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return answer(200, "成功", state->settings);
    });
    server.respond(api_routes::userSetSetSet, [state](const RecordedRequest& request) {
        const auto fields = onOffFields(request.json(), kSettingFields);
        if (!fields)
            return answer(500, "参数错误");
        std::lock_guard lock(state->mutex);
        state->settings.update(*fields);
        return answer(200, "修改成功");
    });
    server.respond(api_routes::userEmergencyPhone, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        // The empty text inside stands for no contact and goes out as null, the reverse of what
        // create does when loading.
        return answer(200, "成功", state->emergencyPhone.empty() ? nlohmann::json(nullptr) : nlohmann::json(state->emergencyPhone));
    });
    server.respond(api_routes::userSetEmergencyPhone, [state](const RecordedRequest& request) {
        const std::string phone = fieldText(request.json(), "phone");
        if (!elevenDigits(phone))
            return answer(500, "请输入正确的手机号");
        std::lock_guard lock(state->mutex);
        state->emergencyPhone = phone;
        return answer(200, "设置成功");
    });
}

nlohmann::json AccountService::profile() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->profile;
}

// The function is called after a profile save only, not after a phone change or a restore, and
// gets a copy of the whole profile.
void AccountService::setOnProfileChanged(std::function<void(const nlohmann::json& profile)> changed)
{
    std::lock_guard lock(m_state->mutex);
    m_state->profileChanged = std::move(changed);
}

nlohmann::json AccountService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    // All four parts are copied under one lock, so the saved state cannot mix values from before
    // and after a request.
    return { { "profile", m_state->profile }, { "switches", m_state->switches }, { "settings", m_state->settings },
        { "emergencyPhone", m_state->emergencyPhone } };
}

bool AccountService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        const auto& profile = state.at("profile");
        const auto& switches = state.at("switches");
        const auto& settings = state.at("settings");
        // Must be a text, and an empty one is fine since saveState writes that for no contact;
        // null throws and so refuses the state.
        auto phone = state.at("emergencyPhone").get<std::string>();
        if (!profile.is_object() || fieldText(profile, "userUid").empty() || !switches.is_object() || !onOffFields(switches, kSwitchFields)
            || !settings.is_object() || !onOffFields(settings, kSettingFields))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->profile = profile;
        m_state->switches = switches;
        m_state->settings = settings;
        m_state->emergencyPhone = std::move(phone);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// --- Messages

struct MessageService::State {
    std::mutex mutex;
    std::vector<nlohmann::json> messages; // in the document's order
    // Called with the message after a friend request is agreed to, outside this service's lock.
    std::function<void(const nlohmann::json&)> agreed;
    // Bumped with every change of the messages (one examined, a restore), all that saveState returns.
    std::atomic<uint64_t> changes { 0 };
};

namespace {

    // A document's or a kept state's rows: objects each with an `id`.
    bool rowsWithIds(const nlohmann::json& rows)
    {
        return rows.is_array() && std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return row.is_object() && !fieldText(row, "id").empty(); });
    }

}

std::shared_ptr<MessageService> MessageService::create(const std::string& document, std::string* error)
{
    const auto data = replyData(document);
    if (!data.is_object() || !rowsWithIds(data.value("list", nlohmann::json()))) {
        if (error)
            *error = "the messages reply has no data.list of rows with an id";
        return nullptr;
    }
    auto service = std::shared_ptr<MessageService>(new MessageService);
    service->m_state = std::make_shared<State>();
    // On a const json, operator[] needs the key to exist, which the rowsWithIds check above has
    // established.
    service->m_state->messages = data["list"].get<std::vector<nlohmann::json>>();
    return service;
}

void MessageService::setOnAgreed(std::function<void(const nlohmann::json& message)> agreed)
{
    std::lock_guard lock(m_state->mutex);
    m_state->agreed = std::move(agreed);
}

void MessageService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::userMessageFind, [state](const RecordedRequest& request) {
        // Held from gathering the pointers until pageOf has copied the rows, so a restore cannot
        // replace the messages in between.
        std::lock_guard lock(state->mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& message : state->messages)
            rows.push_back(&message);
        nlohmann::json page = pageOf(request.json(), rows);
        // The list's counts as texts, as the canned reply gives them.
        page["total"] = std::to_string(page["total"].get<size_t>());
        page["pages"] = std::to_string(page["pages"].get<int64_t>());
        return answer(200, "成功", page);
    });
    server.respond(api_routes::userMessageExamine, [state](const RecordedRequest& request) {
        const auto body = request.json();
        const std::string id = fieldText(body, "id");
        const int64_t decision = fieldIntegerOr(body, "status", 0);
        if (decision != 1 && decision != 2)
            return answer(500, "参数错误");
        // Copied out under the lock and called after it, so adding the friend never takes the
        // friends' mutex while this one is held. It stays empty for a refusal.
        std::function<void(const nlohmann::json&)> agreed;
        nlohmann::json message;
        {
            std::lock_guard lock(state->mutex);
            auto row = std::find_if(state->messages.begin(), state->messages.end(), [&](const nlohmann::json& m) { return fieldText(m, "id") == id; });
            // Only messages of type 4 are treated as friend requests; any other type is answered
            // as if there were no such request.
            if (id.empty() || row == state->messages.end() || fieldIntegerOr(*row, "type", 0) != 4)
                return answer(500, "好友申请不存在");
            // A status other than 0 means already answered, so a repeated request neither changes
            // the decision nor calls agreed a second time.
            if (fieldIntegerOr(*row, "status", 0) != 0)
                return answer(500, "该申请已处理");
            // The answer's codes (1 agree, 2 refuse) are the list's the other way round.
            (*row)["status"] = decision == 1 ? 2 : 1;
            ++state->changes;
            message = *row;
            if (decision == 1)
                agreed = state->agreed;
        }
        if (agreed)
            agreed(message);
        return answer(200, "操作成功");
    });
}

nlohmann::json MessageService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "messages", m_state->messages } };
}

uint64_t MessageService::changeCount() const { return m_state->changes.load(); }

bool MessageService::restoreState(const nlohmann::json& state, bool apply)
{
    if (!state.is_object() || !rowsWithIds(state.value("messages", nlohmann::json())))
        return false;
    if (!apply)
        return true;
    std::lock_guard lock(m_state->mutex);
    m_state->messages = state["messages"].get<std::vector<nlohmann::json>>();
    ++m_state->changes;
    return true;
}

// --- Maintenance requests

struct MaintenanceService::State {
    std::mutex mutex;
    std::string userUid;
    std::vector<nlohmann::json> requests; // newest first
    // The number to try for the next id, which may already be taken by a row from the document.
    int64_t nextId = 1;
};

std::shared_ptr<MaintenanceService> MaintenanceService::create(const std::string& document, const std::string& userUid, std::string* error)
{
    const auto data = replyData(document);
    if (!data.is_object() || !rowsWithIds(data.value("list", nlohmann::json()))) {
        if (error)
            *error = "the maintenance reply has no data.list of rows with an id";
        return nullptr;
    }
    auto service = std::shared_ptr<MaintenanceService>(new MaintenanceService);
    service->m_state = std::make_shared<State>();
    service->m_state->userUid = userUid;
    service->m_state->requests = data["list"].get<std::vector<nlohmann::json>>();
    // Starts just above the number of loaded rows: three rows make r4 the first id tried.
    service->m_state->nextId = static_cast<int64_t>(service->m_state->requests.size()) + 1;
    return service;
}

void MaintenanceService::install(DevServer& server)
{
    auto state = m_state;
    server.respond(api_routes::maintenanceFind, [state](const RecordedRequest& request) {
        std::lock_guard lock(state->mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : state->requests)
            rows.push_back(&row);
        nlohmann::json page = pageOf(request.json(), rows);
        page["total"] = std::to_string(page["total"].get<size_t>());
        page["pages"] = std::to_string(page["pages"].get<int64_t>());
        return answer(200, "成功", page);
    });
    server.respond(api_routes::maintenanceInsert, [state](const RecordedRequest& request) {
        const auto body = request.json();
        const std::string content = fieldText(body, "content"), phone = fieldText(body, "phone");
        if (content.empty())
            return answer(500, "请填写维保服务内容");
        if (!elevenDigits(phone))
            return answer(500, "请输入正确的手机号");
        std::lock_guard lock(state->mutex);
        std::string id;
        // Counts on past ids already in the list: if r4 is taken, r5 is tried next. Since nextId
        // only rises here, the id of one insert is not tried again by the next.
        do
            id = "r" + std::to_string(state->nextId++);
        while (std::any_of(state->requests.begin(), state->requests.end(), [&](const nlohmann::json& row) { return fieldText(row, "id") == id; }));
        // The server sets the id, time, status and user itself; from the body it takes only
        // content, img and phone. The row goes to the front, as the newest.
        state->requests.insert(state->requests.begin(),
            nlohmann::json { { "id", id }, { "content", content }, { "createTime", core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now()) },
                { "img", fieldText(body, "img") }, { "phone", phone }, { "result", "" }, { "status", 1 }, { "userUid", state->userUid } });
        return answer(200, "提交成功");
    });
}

nlohmann::json MaintenanceService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "requests", m_state->requests }, { "nextId", m_state->nextId } };
}

bool MaintenanceService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        if (!rowsWithIds(state.at("requests")))
            return false;
        // Read before the apply test, so a dry check also refuses a state whose nextId is missing
        // or not a number.
        const auto nextId = state.at("nextId").get<int64_t>();
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->requests = state["requests"].get<std::vector<nlohmann::json>>();
        m_state->nextId = nextId;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The account: the profile, the push switches, the display settings and the emergency contact.
DemoModule accountModule()
{
    DemoModule module;
    module.name = "account";
    module.file = api_routes::userUserInfo.document();
    module.keeps = { "account" };
    module.make = [](DemoModuleContext& demo) {
        // The order of the documents matters: they come back as texts by position, and create
        // takes them as profile, switches, settings and emergency contact.
        return makeFromDocuments<AccountService>(
            demo, { api_routes::userUserInfo.document(), api_routes::userGetSwitch.document(), api_routes::userSetGetSet.document(), api_routes::userEmergencyPhone.document() },
            [](const std::vector<std::string>& texts, std::string* error) { return AccountService::create({ texts[0], texts[1], texts[2], texts[3] }, error); },
            "a document cannot be read");
    };
    module.keep = keptWhole<AccountService>();
    return module;
}

DemoModule helmetModule()
{
    DemoModule module;
    module.name = "helmet";
    module.keeps = { "helmet" };
    // The helmet is made in code and reads no document, so create has no failure to pass on and no
    // error text is returned.
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        auto helmet = HelmetService::create();
        helmet->install(demo.server());
        demo.made(helmet);
        return std::nullopt;
    };
    module.keep = keptWhole<HelmetService>();
    return module;
}

DemoModule friendsModule() { return documentModule<FriendService>("friends", api_routes::userFriendFind.document(), "friends", FriendService::create); }

// The messages: a friend request agreed to makes a friend.
DemoModule messagesModule()
{
    DemoModule module = documentModule<MessageService>("messages", api_routes::userMessageFind.document(), "messages", MessageService::create);
    // The link below looks this module up to turn requests into friends.
    module.needs = { "friends" };
    module.link = [](DemoModuleContext& demo) {
        // Without the friends service no callback is set; a request can still be agreed to, but
        // only its status changes.
        auto friends = demo.need<FriendService>("friends");
        if (!friends)
            return;
        demo.own<MessageService>()->setOnAgreed([friends](const nlohmann::json& message) {
            // Takes friendUid when the message has one and falls back to the sender's id
            // otherwise.
            const std::string uid = recordText(message, "friendUid").empty() ? recordText(message, "sendUid") : recordText(message, "friendUid");
            // Only who the friend is comes from the message; addFriend fills in the id, block,
            // status and userUid, and ignores a friend already listed.
            friends->addFriend({ { "friendUid", uid }, { "friendName", recordText(message, "name") }, { "friendAvatar", recordText(message, "url") },
                { "phone", recordText(message, "phone") } });
        });
    };
    return module;
}

DemoModule maintenanceModule()
{
    // New requests carry this fixed user id, the same one ski records fall back to without a
    // profile.
    return documentModule<MaintenanceService>("maintenance requests", api_routes::maintenanceFind.document(), "maintenance",
        [](const std::string& text, std::string* error) { return MaintenanceService::create(text, "10001", error); });
}

// The ski records: their owner's name and picture are the profile's, and a new record lies where
// its resort does on the map.
DemoModule skiRecordsModule()
{
    DemoModule module;
    module.name = "ski records";
    module.file = api_routes::userSkiingRecordFind.document();
    module.needs = { "account", "map" };
    module.keeps = { "records" };
    module.make = [](DemoModuleContext& demo) {
        return makeFromDocuments<SkiRecordService>(demo, { api_routes::userSkiingRecordFind.document(), api_routes::userSkiingGetUserSkiing.document() },
            [](const std::vector<std::string>& texts, std::string* error) { return SkiRecordService::create(texts[0], texts[1], error); });
    };
    module.link = [](DemoModuleContext& demo) {
        auto records = demo.own<SkiRecordService>();
        // Fetched anew at each call, so a changed name shows on old records too. It runs with the
        // ski records' mutex held and then takes the account's, so account code must not take the
        // two in the opposite order.
        if (auto account = demo.need<AccountService>("account"))
            records->setOwner([account] { return account->profile(); });
        // Without the map no place function is set, and a new record keeps whatever lat and lon
        // its body sent.
        if (auto map = demo.need<DemoMapService>("map"))
            records->setResortPlace([map](const std::string& id) -> std::optional<std::pair<double, double>> {
                const auto* place = map->place(id);
                // A null place is an unknown resort, and the nullopt tells the insert to leave the
                // record's position alone.
                if (!place)
                    return std::nullopt;
                // Latitude first, since the insert stores first as lat and second as lon.
                return std::pair { place->label.latitude, place->label.longitude };
            });
    };
    module.keep = keptWhole<SkiRecordService>();
    return module;
}

}
