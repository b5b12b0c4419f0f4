#include "tools/devserver/DemoUserServices.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace devserver {

namespace {

    Reply demoAnswer(int status, const std::string& msg, nlohmann::json data = nullptr)
    {
        return Reply::json(nlohmann::json { { "status", status }, { "msg", msg }, { "data", std::move(data) } }.dump());
    }

    std::string bodyText(const nlohmann::json& body, const char* key)
    {
        if (!body.is_object() || !body.contains(key))
            return "";
        const auto& v = body[key];
        if (v.is_string())
            return v.get<std::string>();
        if (v.is_number_integer())
            return std::to_string(v.get<int64_t>());
        return "";
    }

    double bodyNumber(const nlohmann::json& body, const char* key)
    {
        if (!body.is_object() || !body.contains(key))
            return 0;
        const auto& v = body[key];
        double value = 0;
        if (v.is_number())
            value = v.get<double>();
        else if (v.is_string())
            value = std::strtod(v.get<std::string>().c_str(), nullptr);
        return std::isfinite(value) ? value : 0;
    }

}

// --- Helmet

struct HelmetService::State {
    std::mutex mutex;
    std::map<std::string, nlohmann::json> known; // by uid
    std::optional<std::string> bound; // the uid of the bound helmet
};

std::shared_ptr<HelmetService> HelmetService::create()
{
    auto service = std::shared_ptr<HelmetService>(new HelmetService);
    service->m_state = std::make_shared<State>();
    service->m_state->known["20230007"] = { { "helmetNo", "H20230007" }, { "matchCode", "KV-0007" }, { "typeName", "雪镜头盔" },
        { "typeColor", "#1D253D" }, { "typePic", "" }, { "gpsStatus", "0" }, { "lat", "43.4" }, { "lon", "126.6" } };
    service->m_state->bound = "20230007";
    return service;
}

void HelmetService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/user/getUserHelmet", [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        if (!state->bound)
            return demoAnswer(200, "成功", { { "status", "0" }, { "matchCode", "" } });
        nlohmann::json helmet = state->known[*state->bound];
        helmet["status"] = "1";
        return demoAnswer(200, "成功", helmet);
    });
    server.respond("POST", "/app/user/relieve", [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        if (!state->bound)
            return demoAnswer(500, "您还没有绑定设备");
        state->bound.reset();
        return demoAnswer(200, "解绑成功");
    });
    server.respond("POST", "/app/user/bind", [state](const RecordedRequest& request) {
        std::lock_guard lock(state->mutex);
        const std::string uid = bodyText(request.json(), "uid");
        if (!state->known.count(uid))
            return demoAnswer(500, "设备不存在");
        if (state->bound && *state->bound != uid)
            return demoAnswer(500, "请先解绑当前设备");
        state->bound = uid;
        return demoAnswer(200, "绑定成功");
    });
}

// --- Ski records

struct SkiRecordService::State {
    std::mutex mutex;
    std::vector<nlohmann::json> records; // newest first
    nlohmann::json totals; // the document's
    std::set<std::string> uploadDays; // days of uploaded sessions
    double uploadHours = 0, uploadKm = 0;
    int64_t nextId = 20000;

    // The document's totals with the uploaded sessions added.
    nlohmann::json totalsNow()
    {
        std::lock_guard lock(mutex);
        nlohmann::json out = totals;
        out["day"] = static_cast<int64_t>(bodyNumber(totals, "day")) + static_cast<int64_t>(uploadDays.size());
        char hours[32], km[32];
        std::snprintf(hours, sizeof hours, "%.1f", bodyNumber(totals, "time") + uploadHours);
        std::snprintf(km, sizeof km, "%.1f", bodyNumber(totals, "mileage") + uploadKm);
        out["time"] = hours;
        out["mileage"] = std::strtod(km, nullptr);
        return out;
    }
};

std::shared_ptr<SkiRecordService> SkiRecordService::create(const std::string& recordsDocument, const std::string& totalsDocument,
    std::string* error)
{
    auto fail = [&](const char* why) -> std::shared_ptr<SkiRecordService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto records = core::parseJson(recordsDocument).value_or(core::Json());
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
    server.respond("POST", "/app/userSkiingRecord/insert", [state](const RecordedRequest& request) {
        const auto body = request.json();
        if (!body.is_object() || bodyText(body, "createTime").empty())
            return demoAnswer(500, "参数错误");
        std::lock_guard lock(state->mutex);
        // One record a session: the same start twice is the same session sent again.
        for (const auto& existing : state->records)
            if (bodyText(existing, "createTime") == bodyText(body, "createTime"))
                return demoAnswer(500, "该滑雪记录已存在");
        nlohmann::json record = body;
        record["id"] = std::to_string(state->nextId++);
        char km[32];
        std::snprintf(km, sizeof km, "%.3f", bodyNumber(body, "km"));
        record["km"] = km;
        record["userUid"] = "10001";
        record["userName"] = "雪山飞狐";
        if (bodyText(record, "url").empty())
            record["url"] = "upload:demo/avatars/10001.png"; // the demo user's drawn avatar
        state->records.insert(state->records.begin(), record);
        state->uploadDays.insert(bodyText(body, "createTime").substr(0, 10));
        state->uploadHours += bodyNumber(body, "time") / 3600;
        state->uploadKm += bodyNumber(body, "km");
        return demoAnswer(200, "成功");
    });
    server.respond("POST", "/app/userSkiingRecord/find", [state](const RecordedRequest& request) {
        const auto body = request.json();
        std::lock_guard lock(state->mutex);
        const std::string resort = body.is_object() && body.contains("data") ? bodyText(body["data"], "snowResorts") : "";
        std::vector<const nlohmann::json*> rows;
        for (const auto& record : state->records)
            if (resort.empty() || bodyText(record, "snowResorts").find(resort) != std::string::npos)
                rows.push_back(&record);
        const int64_t page = std::max<int64_t>(1, static_cast<int64_t>(bodyNumber(body, "page")));
        const int64_t size = std::clamp<int64_t>(body.is_object() && body.contains("size") ? static_cast<int64_t>(bodyNumber(body, "size")) : 20, 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(*rows[i]);
        return demoAnswer(200, "成功", { { "list", list }, { "total", rows.size() }, { "pages", (static_cast<int64_t>(rows.size()) + size - 1) / size } });
    });
    server.respond("POST", "/app/userSkiing/getUserSkiing", [state](const RecordedRequest&) { return demoAnswer(200, "成功", state->totalsNow()); });
}

nlohmann::json SkiRecordService::totals() const { return m_state->totalsNow(); }

nlohmann::json HelmetService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "bound", m_state->bound ? nlohmann::json(*m_state->bound) : nlohmann::json(nullptr) } };
}

bool HelmetService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        const auto& bound = state.at("bound");
        if (!bound.is_null() && !(bound.is_string() && m_state->known.count(bound.get<std::string>())))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->bound = bound.is_null() ? std::nullopt : std::optional<std::string>(bound.get<std::string>());
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

nlohmann::json SkiRecordService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "records", m_state->records }, { "uploadDays", m_state->uploadDays }, { "uploadHours", m_state->uploadHours },
        { "uploadKm", m_state->uploadKm }, { "nextId", m_state->nextId } };
}

bool SkiRecordService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        auto records = state.at("records").get<std::vector<nlohmann::json>>();
        auto days = state.at("uploadDays").get<std::set<std::string>>();
        const auto hours = state.at("uploadHours").get<double>();
        const auto km = state.at("uploadKm").get<double>();
        const auto nextId = state.at("nextId").get<int64_t>();
        if (!std::all_of(records.begin(), records.end(), [](auto& row) { return row.is_object(); }))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->records = std::move(records);
        m_state->uploadDays = std::move(days);
        m_state->uploadHours = hours;
        m_state->uploadKm = km;
        m_state->nextId = nextId;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// --- Friends

struct FriendService::State {
    std::mutex mutex;
    std::vector<nlohmann::json> friends; // in the document's order
};

namespace {

    bool friendRows(const nlohmann::json& rows)
    {
        return rows.is_array() && std::all_of(rows.begin(), rows.end(), [](const nlohmann::json& row) { return row.is_object() && !bodyText(row, "friendUid").empty(); });
    }

    bool blocked(const nlohmann::json& row) { return bodyNumber(row, "block") == 1; }

}

std::shared_ptr<FriendService> FriendService::create(const std::string& document, std::string* error)
{
    auto reply = core::parseJson(document).value_or(core::Json());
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
    server.respond("POST", "/app/userFriend/find", [state](const RecordedRequest& request) {
        const auto body = request.json();
        const auto filter = body.is_object() ? body.value("data", nlohmann::json::object()) : nlohmann::json::object();
        const bool blockList = bodyNumber(filter, "block") == 1;
        std::lock_guard lock(state->mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : state->friends)
            if (blocked(row) == blockList)
                rows.push_back(&row);
        const int64_t page = std::max<int64_t>(1, static_cast<int64_t>(bodyNumber(body, "page")));
        const int64_t size = std::clamp<int64_t>(body.is_object() && body.contains("size") ? static_cast<int64_t>(bodyNumber(body, "size")) : 20, 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(*rows[i]);
        return demoAnswer(200, "成功", { { "total", rows.size() }, { "pages", (static_cast<int64_t>(rows.size()) + size - 1) / size }, { "list", list } });
    });
    auto change = [state](bool remove) {
        return [state, remove](const RecordedRequest& request) {
            const std::string uid = bodyText(request.json(), "friendUid");
            std::lock_guard lock(state->mutex);
            auto row = std::find_if(state->friends.begin(), state->friends.end(), [&](const nlohmann::json& f) { return bodyText(f, "friendUid") == uid; });
            if (uid.empty() || row == state->friends.end())
                return demoAnswer(500, "好友不存在");
            if (remove)
                state->friends.erase(row);
            else
                (*row)["block"] = blocked(*row) ? 0 : 1;
            return demoAnswer(200, "操作成功");
        };
    };
    server.respond("POST", "/app/userFriend/block", change(false));
    server.respond("POST", "/app/userFriend/deleted", change(true));
}

nlohmann::json FriendService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "friends", m_state->friends } };
}

bool FriendService::restoreState(const nlohmann::json& state, bool apply)
{
    if (!state.is_object() || !friendRows(state.value("friends", nlohmann::json())))
        return false;
    if (!apply)
        return true;
    std::lock_guard lock(m_state->mutex);
    m_state->friends = state["friends"].get<std::vector<nlohmann::json>>();
    return true;
}

}
