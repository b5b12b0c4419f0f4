#include "tools/devserver/TeamService.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"

#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace devserver {

namespace {

    struct Team {
        std::string createTime;
        std::string password;
        std::string captain;
        std::vector<std::string> members;
        std::string type = "0";
        std::string imCode;
    };

    std::string text(const nlohmann::json& object, const char* key)
    {
        if (!object.is_object() || !object.contains(key))
            return "";
        const auto& value = object[key];
        if (value.is_string())
            return value.get<std::string>();
        if (value.is_number())
            return value.dump();
        return "";
    }

    Reply ok(nlohmann::json data)
    {
        return Reply::json(nlohmann::json { { "status", 200 }, { "msg", "成功" }, { "data", std::move(data) } }.dump());
    }

    Reply refuse(const std::string& message)
    {
        return Reply::json(nlohmann::json { { "status", 500 }, { "msg", message }, { "data", nullptr } }.dump());
    }

    // The moment on the app's clock (virtual in the demo, so a tour repeats exactly).
    std::string nowText()
    {
        return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
    }

    bool digits(const std::string& text, size_t count)
    {
        return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    int64_t number(const nlohmann::json& object, const char* key, int64_t fallback)
    {
        std::string value = text(object, key);
        try {
            return value.empty() ? fallback : std::stoll(value);
        } catch (...) {
            return fallback;
        }
    }

    // Great-circle distance in kilometres.
    double kilometres(double lat1, double lon1, double lat2, double lon2)
    {
        constexpr double radians = 3.14159265358979323846 / 180;
        const double dLat = (lat2 - lat1) * radians;
        const double dLon = (lon2 - lon1) * radians;
        const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
            + std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
        return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    }

    std::optional<double> decimal(const nlohmann::json& object, const char* key)
    {
        const std::string value = text(object, key);
        char* end = nullptr;
        const double number = value.empty() ? 0 : std::strtod(value.c_str(), &end);
        if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(number))
            return std::nullopt;
        return number;
    }

    // "1.5": one decimal, as the server writes distances.
    std::string distanceText(double km)
    {
        char out[32];
        std::snprintf(out, sizeof out, "%.1f", km);
        return out;
    }

}

struct TeamService::State {
    mutable std::mutex mutex;
    std::string me;
    std::map<std::string, nlohmann::json> users; // by userUid
    std::map<std::string, Team> teams; // by code
    std::map<std::string, std::vector<nlohmann::json>> history; // by user: past teams, oldest first
    std::vector<std::string> issued; // codes handed out for creating
    int64_t nextCode = 510001;
    nlohmann::json levels = nlohmann::json::array(); // the ski levels offered for matching
    std::map<std::string, std::string> invited; // user → team code the signed-in user invited them to
    ProfileExtras profileExtras;

    std::string newCode()
    {
        std::string code;
        do
            code = std::to_string(nextCode++);
        while (teams.count(code));
        return code;
    }

    // The user's distance from a position, when both are known.
    std::optional<double> distanceOf(const nlohmann::json& profile, double latitude, double longitude) const
    {
        auto lat = decimal(profile, "lat");
        auto lon = decimal(profile, "lon");
        if (!lat || !lon)
            return std::nullopt;
        return kilometres(latitude, longitude, *lat, *lon);
    }

    void remember(const std::string& user, const std::string& code, const Team& team)
    {
        history[user].push_back({ { "teamCode", code }, { "imCode", team.imCode }, { "userUid", user }, { "createTime", team.createTime } });
    }

    // The signed-in user's team when it is `code`; teams.end() otherwise.
    std::map<std::string, Team>::iterator myTeam(const nlohmann::json& body, const char* key)
    {
        auto team = teamOf(me);
        return team != teams.end() && team->first == text(body, key) ? team : teams.end();
    }

    Reply issueCode()
    {
        std::lock_guard lock(mutex);
        std::string code = newCode();
        issued.push_back(code);
        return ok(code);
    }

    Reply create(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string code = text(body, "uid");
        auto slot = std::find(issued.begin(), issued.end(), code);
        if (slot == issued.end() || teams.count(code))
            return refuse("队伍编号无效，请重新获取");
        if (teamOf(me) != teams.end())
            return refuse("您已在队伍中");
        if (!digits(text(body, "password"), 4))
            return refuse("队伍密码为4位数字");
        issued.erase(slot);
        Team team;
        team.createTime = nowText();
        team.password = text(body, "password");
        team.captain = me;
        team.members = { me };
        teams[code] = team;
        return ok(nullptr);
    }

    Reply setIm(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "teamCode");
        if (team == teams.end() || team->second.captain != me)
            return refuse("只有队长可以设置队伍聊天");
        if (text(body, "imCode").empty())
            return refuse("缺少队伍聊天");
        team->second.imCode = text(body, "imCode");
        remember(me, team->first, team->second);
        return ok(nullptr);
    }

    nlohmann::json member(const std::string& uid, const Team& team)
    {
        nlohmann::json profile = users.count(uid) ? users[uid] : nlohmann::json { { "name", uid } };
        return { { "userId", uid }, { "isCaptain", team.captain == uid ? "1" : "0" }, { "name", text(profile, "name") },
            { "url", text(profile, "avatar") }, { "phone", text(profile, "phone") }, { "achievement", text(profile, "levelName") },
            { "level", text(profile, "levelSort") } };
    }

    Reply members(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        auto team = teams.find(request.queryValue("code"));
        if (team == teams.end() || teamOf(me) != team)
            return refuse("未找到群组或群组已解散");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& uid : team->second.members)
            list.push_back(member(uid, team->second));
        return ok({ { "name", team->first }, { "number", std::to_string(team->second.members.size()) }, { "time", team->second.createTime },
            { "list", list } });
    }

    // Expel and transfer: the captain acts on another member.
    Reply captainAct(const nlohmann::json& body, bool transfer)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "uid");
        if (team == teams.end())
            return refuse("您不在该队伍中");
        if (team->second.captain != me)
            return refuse("只有队长可以操作");
        auto& list = team->second.members;
        const std::string target = text(body, "userUid");
        auto it = std::find(list.begin(), list.end(), target);
        if (it == list.end() || target == me)
            return refuse("该用户不是队员");
        list.erase(it);
        if (transfer) {
            list.insert(list.begin(), target);
            team->second.captain = target;
        }
        return ok(nullptr);
    }

    Reply lamp(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "uid");
        if (team == teams.end() || team->second.captain != me)
            return refuse("只有队长可以设置队伍灯光");
        if (!digits(text(body, "color"), 9))
            return refuse("颜色格式错误");
        return Reply::json(nlohmann::json { { "status", 200 }, { "msg", "灯光设置成功" }, { "data", nullptr } }.dump());
    }

    Reply pastTeams(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto& mine = history[me];
        const int64_t size = std::max<int64_t>(1, number(body, "size", 20));
        const int64_t page = std::max<int64_t>(1, number(body, "page", 1));
        nlohmann::json list = nlohmann::json::array();
        const int64_t total = static_cast<int64_t>(mine.size());
        for (int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
            list.push_back(mine[static_cast<size_t>(total - 1 - i)]); // newest first
        return ok({ { "pages", std::to_string((total + size - 1) / size) }, { "total", std::to_string(total) }, { "list", list } });
    }

    std::map<std::string, Team>::iterator teamOf(const std::string& user)
    {
        return std::find_if(teams.begin(), teams.end(), [&](const auto& entry) {
            const auto& members = entry.second.members;
            return std::find(members.begin(), members.end(), user) != members.end();
        });
    }

    Reply userTeam()
    {
        std::lock_guard lock(mutex);
        auto team = teamOf(me);
        if (team == teams.end())
            return ok({ { "status", "0" }, { "teamName", "" }, { "number", "0" }, { "captain", "0" }, { "type", "0" }, { "imCode", "" } });
        return ok({ { "status", "1" }, { "teamName", team->first }, { "number", std::to_string(team->second.members.size()) },
            { "captain", team->second.captain == me ? "1" : "0" }, { "type", team->second.type }, { "imCode", team->second.imCode } });
    }

    Reply join(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (text(body, "helmetNo").empty())
            return refuse("请先绑定头盔");
        if (teamOf(me) != teams.end())
            return refuse("您已在队伍中");
        auto team = teams.find(text(body, "troopUid"));
        if (team == teams.end() || team->second.password != text(body, "password"))
            return refuse("不存在队伍或编号密码错误");
        team->second.members.push_back(me);
        remember(me, team->first, team->second);
        return ok(team->second.imCode);
    }

    Reply leave(const nlohmann::json& body, bool disband)
    {
        std::lock_guard lock(mutex);
        auto team = teamOf(me);
        if (team == teams.end() || team->first != text(body, "uid"))
            return refuse("您不在该队伍中");
        if (disband) {
            if (team->second.captain != me)
                return refuse("只有队长可以解散队伍");
            teams.erase(team);
            return ok(nullptr);
        }
        if (team->second.captain == me)
            return refuse("队长请先转让或解散队伍");
        auto& members = team->second.members;
        members.erase(std::remove(members.begin(), members.end(), me), members.end());
        return ok(nullptr);
    }

    // "user/modifyGps" (`latitude`, `longitude`): the signed-in user's last position.
    Reply moved(const nlohmann::json& body)
    {
        const std::string lat = text(body, "latitude"), lon = text(body, "longitude");
        char* end = nullptr;
        const double latitude = std::strtod(lat.c_str(), &end);
        const bool latitudeRead = !lat.empty() && *end == '\0';
        const double longitude = std::strtod(lon.c_str(), &end);
        if (!latitudeRead || lon.empty() || *end != '\0' || std::abs(latitude) > 90 || std::abs(longitude) > 180)
            return refuse("位置不正确");
        std::lock_guard lock(mutex);
        users[me]["lat"] = lat;
        users[me]["lon"] = lon;
        ++moves;
        return ok(nullptr);
    }
    int64_t moves = 0; // positions received: the kept state holds the last one once there was one

    // GET "helmetTeam/getListGps": the members' last positions ("" where none is known).
    Reply positions(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        auto team = teams.find(request.queryValue("teamCode"));
        if (team == teams.end() || teamOf(me) != team)
            return refuse("您不在该队伍中");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& uid : team->second.members) {
            nlohmann::json profile = users.count(uid) ? users[uid] : nlohmann::json::object();
            list.push_back({ { "userUid", uid }, { "name", text(profile, "name") }, { "avatar", text(profile, "avatar") },
                { "lat", text(profile, "lat") }, { "lon", text(profile, "lon") } });
        }
        return ok(list);
    }

    // "user/annex": the other users within 50 km of the position who are in no team or in the
    // signed-in user's, nearest first, with the state of the user's invitation to each.
    Reply nearby(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto latitude = decimal(body, "latitude");
        auto longitude = decimal(body, "longitude");
        if (!latitude || !longitude)
            return refuse("位置信息无效");
        auto mine = teamOf(me);
        std::vector<std::pair<double, nlohmann::json>> found;
        for (const auto& [uid, profile] : users) {
            auto km = distanceOf(profile, *latitude, *longitude);
            auto theirs = teamOf(uid);
            if (uid == me || !km || *km > 50 || (theirs != teams.end() && theirs != mine))
                continue; // nobody far away, and nobody of another team
            const char* invite = "0";
            if (mine != teams.end() && theirs == mine)
                invite = "2";
            else if (auto it = invited.find(uid); it != invited.end() && mine != teams.end() && it->second == mine->first)
                invite = "1";
            found.push_back({ *km, { { "userUid", uid }, { "status", "1" }, { "distance", distanceText(*km) }, { "avator", text(profile, "avatar") }, { "name", text(profile, "name") }, { "gender", text(profile, "sex").empty() ? "0" : text(profile, "sex") }, { "invite", invite } } });
        }
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        nlohmann::json list = nlohmann::json::array();
        for (auto& row : found)
            list.push_back(std::move(row.second));
        return ok(list);
    }

    // "userInviteTeam/insert": invites a user into the signed-in user's team.
    Reply invite(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto mine = teamOf(me);
        if (mine == teams.end())
            return refuse("您当前未处于队伍中");
        const std::string uid = text(body, "userId");
        if (uid == me || !users.count(uid))
            return refuse("用户不存在");
        if (teamOf(uid) == mine)
            return refuse("该用户已在队伍中");
        if (!decimal(body, "lat") || !decimal(body, "lon"))
            return refuse("位置信息无效");
        if (auto it = invited.find(uid); it != invited.end() && it->second == mine->first)
            return refuse("已邀请过该用户");
        invited[uid] = mine->first;
        return ok(nullptr);
    }

    // "user/random": a user in no team at the chosen level (and of the chosen sex unless "0").
    Reply random(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string levelUid = text(body, "levelUid");
        auto level = std::find_if(levels.begin(), levels.end(), [&](const nlohmann::json& l) { return text(l, "uid") == levelUid; });
        if (level == levels.end())
            return refuse("请选择滑雪等级");
        if (teamOf(me) != teams.end())
            return refuse("您已在队伍中");
        const std::string sex = text(body, "sex");
        auto latitude = decimal(body, "latitude");
        auto longitude = decimal(body, "longitude");
        for (const auto& [uid, profile] : users) {
            if (uid == me || teamOf(uid) != teams.end() || text(profile, "levelSort") != text(*level, "levelSort"))
                continue;
            if (sex != "0" && !sex.empty() && text(profile, "sex") != sex)
                continue;
            auto km = latitude && longitude ? distanceOf(profile, *latitude, *longitude) : std::nullopt;
            return ok({ { "userUid", uid }, { "name", text(profile, "name") }, { "avatar", text(profile, "avatar") }, { "sex", text(profile, "sex") },
                { "levelName", text(profile, "levelName") }, { "levelSort", text(profile, "levelSort") },
                { "distance", km ? distanceText(*km) : "" }, { "snowResortsName", text(profile, "resort") } });
        }
        return refuse("暂未匹配到合适的滑友，请稍后再试");
    }

    // "helmetTeam/randomCreateTroop": a one-to-one team of the signed-in user (captain) and
    // `userId`; `data` is its code.
    Reply pairUp(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string uid = text(body, "userId");
        if (uid == me || !users.count(uid))
            return refuse("用户不存在");
        if (teamOf(me) != teams.end())
            return refuse("您已在队伍中");
        if (teamOf(uid) != teams.end())
            return refuse("对方已在队伍中");
        Team team;
        team.createTime = nowText();
        team.captain = me;
        team.members = { me, uid };
        team.type = std::string("1"); // moved in: assigning the literal is a GCC 12 -Wrestrict false alarm at -O3
        const std::string code = newCode();
        teams[code] = team;
        return ok(code);
    }

    Reply profile(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto user = users.find(text(body.value("data", nlohmann::json::object()), "userUid"));
        if (user == users.end())
            return refuse("用户不存在");
        nlohmann::json data = user->second;
        if (profileExtras) {
            const nlohmann::json extras = profileExtras(user->first, body);
            for (const auto& [key, value] : extras.items())
                data[key] = value;
        }
        if (!data.contains("pageVo"))
            data["pageVo"] = { { "pages", 0 }, { "total", 0 }, { "list", nlohmann::json::array() } };
        return ok(data);
    }
};

std::shared_ptr<TeamService> TeamService::create(const std::string& document, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<TeamService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto doc = core::parseJson(document).value_or(core::Json());
    if (!doc.is_object())
        return fail("the teams document is not a JSON object");
    auto state = std::make_shared<State>();
    state->me = text(doc, "me");
    if (state->me.empty())
        return fail("the teams document names no signed-in user (me)");
    for (const auto& user : doc.value("users", nlohmann::json::array())) {
        std::string uid = text(user, "userUid");
        if (uid.empty())
            return fail("a user of the teams document has no userUid");
        state->users[uid] = user;
    }
    for (const auto& entry : doc.value("teams", nlohmann::json::array())) {
        std::string code = text(entry, "code");
        Team team;
        team.password = text(entry, "password");
        team.captain = text(entry, "captain");
        team.imCode = text(entry, "imCode");
        team.createTime = text(entry, "createTime");
        if (auto type = text(entry, "type"); !type.empty())
            team.type = type;
        for (const auto& member : entry.value("members", nlohmann::json::array()))
            if (member.is_string())
                team.members.push_back(member.get<std::string>());
        if (code.empty() || team.captain.empty() || team.members.empty() || team.members.front() != team.captain)
            return fail("team \"" + code + "\" needs a code, a captain and its members, the captain first");
        for (const auto& member : team.members)
            if (state->teamOf(member) != state->teams.end())
                return fail("user " + member + " is in two teams");
        state->teams[code] = std::move(team);
    }
    state->levels = doc.value("levels", nlohmann::json::array());
    if (!state->levels.is_array())
        return fail("the levels of the teams document are not a list");
    for (const auto& past : doc.value("history", nlohmann::json::array())) {
        if (!past.is_object() || text(past, "teamCode").empty())
            return fail("a past team of the teams document has no teamCode");
        nlohmann::json row = past;
        row["userUid"] = state->me;
        state->history[state->me].push_back(row);
    }
    auto service = std::shared_ptr<TeamService>(new TeamService);
    service->m_state = std::move(state);
    return service;
}

void TeamService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/user/getUserTeam", [state](const RecordedRequest&) { return state->userTeam(); });
    server.respond("POST", "/app/helmetTeam/joinTeam", [state](const RecordedRequest& r) { return state->join(r.json()); });
    server.respond("POST", "/app/helmetTeam/leave", [state](const RecordedRequest& r) { return state->leave(r.json(), false); });
    server.respond("POST", "/app/helmetTeam/disband", [state](const RecordedRequest& r) { return state->leave(r.json(), true); });
    server.respond("POST", "/app/user/getTouUserInfo", [state](const RecordedRequest& r) { return state->profile(r.json()); });
    server.respond("POST", "/app/helmetTeam/getCode", [state](const RecordedRequest&) { return state->issueCode(); });
    server.respond("POST", "/app/helmetTeam/createTroop", [state](const RecordedRequest& r) { return state->create(r.json()); });
    server.respond("POST", "/app/helmetTeam/setTeamIm", [state](const RecordedRequest& r) { return state->setIm(r.json()); });
    server.respond("GET", "/app/helmetTeam/memberList", [state](const RecordedRequest& r) { return state->members(r); });
    server.respond("POST", "/app/helmetTeam/expel", [state](const RecordedRequest& r) { return state->captainAct(r.json(), false); });
    server.respond("POST", "/app/helmetTeam/transfer", [state](const RecordedRequest& r) { return state->captainAct(r.json(), true); });
    server.respond("POST", "/app/helmetTeam/lampColor", [state](const RecordedRequest& r) { return state->lamp(r.json()); });
    server.respond("POST", "/app/userInviteTeam/find", [state](const RecordedRequest& r) { return state->pastTeams(r.json()); });
    server.respond("GET", "/app/helmetTeam/getListGps", [state](const RecordedRequest& r) { return state->positions(r); });
    server.respond("POST", "/app/user/annex", [state](const RecordedRequest& r) { return state->nearby(r.json()); });
    server.respond("POST", "/app/user/modifyGps", [state](const RecordedRequest& r) { return state->moved(r.json()); });
    server.respond("POST", "/app/userInviteTeam/insert", [state](const RecordedRequest& r) { return state->invite(r.json()); });
    server.respond("POST", "/app/user/findList", [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return ok(state->levels);
    });
    server.respond("POST", "/app/user/random", [state](const RecordedRequest& r) { return state->random(r.json()); });
    server.respond("POST", "/app/helmetTeam/randomCreateTroop", [state](const RecordedRequest& r) { return state->pairUp(r.json()); });
}

void TeamService::setProfileExtras(ProfileExtras extras)
{
    std::lock_guard lock(m_state->mutex);
    m_state->profileExtras = std::move(extras);
}

void TeamService::setUserProfile(const std::string& userUid, const nlohmann::json& profile)
{
    std::lock_guard lock(m_state->mutex);
    auto user = m_state->users.find(userUid);
    if (user == m_state->users.end() || !profile.is_object())
        return;
    for (const char* key : { "name", "avatar", "signature", "sex" })
        if (profile.contains(key) && profile[key].is_string())
            user->second[key] = profile[key];
}

std::string TeamService::teamOf(const std::string& user) const
{
    std::lock_guard lock(m_state->mutex);
    auto team = m_state->teamOf(user);
    return team == m_state->teams.end() ? std::string() : team->first;
}

nlohmann::json TeamService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    nlohmann::json teams = nlohmann::json::object();
    for (const auto& [code, team] : m_state->teams)
        teams[code] = { { "createTime", team.createTime }, { "password", team.password }, { "captain", team.captain },
            { "members", team.members }, { "type", team.type }, { "imCode", team.imCode } };
    nlohmann::json out = { { "teams", teams }, { "history", m_state->history }, { "issued", m_state->issued }, { "nextCode", m_state->nextCode },
        { "invited", m_state->invited } };
    if (m_state->moves > 0) {
        const auto& me = m_state->users[m_state->me];
        out["position"] = { { "lat", text(me, "lat") }, { "lon", text(me, "lon") } };
    }
    return out;
}

bool TeamService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        std::map<std::string, Team> teams;
        for (const auto& [code, item] : state.at("teams").items()) {
            Team team;
            team.createTime = item.at("createTime").get<std::string>();
            team.password = item.at("password").get<std::string>();
            team.captain = item.at("captain").get<std::string>();
            team.members = item.at("members").get<std::vector<std::string>>();
            team.type = item.at("type").get<std::string>();
            team.imCode = item.at("imCode").get<std::string>();
            teams[code] = std::move(team);
        }
        auto history = state.at("history").get<std::map<std::string, std::vector<nlohmann::json>>>();
        auto issued = state.at("issued").get<std::vector<std::string>>();
        const auto nextCode = state.at("nextCode").get<int64_t>();
        auto invited = state.at("invited").get<std::map<std::string, std::string>>();
        const auto position = state.value("position", nlohmann::json());
        if (!position.is_null() && !(position.is_object() && position.value("lat", nlohmann::json()).is_string() && position.value("lon", nlohmann::json()).is_string()))
            return false;
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        m_state->teams = std::move(teams);
        m_state->history = std::move(history);
        m_state->issued = std::move(issued);
        m_state->nextCode = nextCode;
        m_state->invited = std::move(invited);
        if (position.is_object()) {
            m_state->users[m_state->me]["lat"] = position["lat"];
            m_state->users[m_state->me]["lon"] = position["lon"];
            m_state->moves = 1;
        }
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}
