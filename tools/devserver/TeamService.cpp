#include "tools/devserver/TeamService.h"

#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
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

std::string nowText()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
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

}

struct TeamService::State {
    mutable std::mutex mutex;
    std::string me;
    std::map<std::string, nlohmann::json> users; // by userUid
    std::map<std::string, Team> teams;           // by code
    std::map<std::string, std::vector<nlohmann::json>> history; // by user: past teams, oldest first
    std::vector<std::string> issued;             // codes handed out for creating
    int64_t nextCode = 510001;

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
        std::string code;
        do
            code = std::to_string(nextCode++);
        while (teams.count(code));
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

    Reply profile(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto user = users.find(text(body.value("data", nlohmann::json::object()), "userUid"));
        if (user == users.end())
            return refuse("用户不存在");
        nlohmann::json data = user->second;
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
    auto doc = nlohmann::json::parse(document, nullptr, false);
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
}

std::string TeamService::teamOf(const std::string& user) const
{
    std::lock_guard lock(m_state->mutex);
    auto team = m_state->teamOf(user);
    return team == m_state->teams.end() ? std::string() : team->first;
}

}
