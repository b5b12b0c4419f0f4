#include "tools/devserver/TeamService.h"

#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace devserver {

namespace {

struct Team {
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

}

struct TeamService::State {
    mutable std::mutex mutex;
    std::string me;
    std::map<std::string, nlohmann::json> users; // by userUid
    std::map<std::string, Team> teams;           // by code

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

std::shared_ptr<TeamService> TeamService::create(const std::string& seed, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<TeamService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto doc = nlohmann::json::parse(seed, nullptr, false);
    if (!doc.is_object())
        return fail("the team seed is not a JSON object");
    auto state = std::make_shared<State>();
    state->me = text(doc, "me");
    if (state->me.empty())
        return fail("the team seed names no signed-in user (me)");
    for (const auto& user : doc.value("users", nlohmann::json::array())) {
        std::string uid = text(user, "userUid");
        if (uid.empty())
            return fail("a user of the team seed has no userUid");
        state->users[uid] = user;
    }
    for (const auto& entry : doc.value("teams", nlohmann::json::array())) {
        std::string code = text(entry, "code");
        Team team;
        team.password = text(entry, "password");
        team.captain = text(entry, "captain");
        team.imCode = text(entry, "imCode");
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
}

std::string TeamService::teamOf(const std::string& user) const
{
    std::lock_guard lock(m_state->mutex);
    auto team = m_state->teamOf(user);
    return team == m_state->teams.end() ? std::string() : team->first;
}

}
