/*
 * Answers the demo's team requests for one signed-in user (`me`) from memory. TeamService::create
 * fills a State from a JSON document, install binds each route to the State, and each request
 * handler takes the one mutex before it touches shared data. State's helpers, such as teamOf,
 * newCode and remember, do not lock: they count on a caller that holds the mutex or on a State not
 * yet shared. The handlers that put somebody in a team first check that they are in none, because
 * teamOf reports a single team. saveState and restoreState carry what requests changed; other user
 * data and the levels come from the document.
 */
#include "tools/devserver/TeamService.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"

#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"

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

    // The captain is also a member and stands first in `members`: create, pairUp and a transfer
    // build the list that way, and TeamService::create refuses a document team that does not.
    // `type` is "1" for a pair made by pairUp and "0" for a team made by create.
    struct Team {
        std::string createTime;
        std::string password;
        std::string captain;
        std::vector<std::string> members;
        std::string type = "0";
        std::string imCode;
    };

    // The moment on the app's clock (virtual in the demo, so a tour repeats exactly).
    std::string nowText()
    {
        return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
    }

    // `count` is an exact length and only ASCII digits pass, so "0420" is a good four-digit text
    // while "420" and "04 2" are not.
    bool digits(const std::string& text, size_t count)
    {
        return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    // Great-circle distance in kilometres.
    double kilometres(double lat1, double lon1, double lat2, double lon2)
    {
        constexpr double radians = 3.14159265358979323846 / 180;
        const double dLat = (lat2 - lat1) * radians;
        const double dLon = (lon2 - lon1) * radians;
        // The haversine formula: `a` is the squared half-chord between the points on a unit
        // sphere. Two points one degree of latitude apart come out at about 111.2 km.
        const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
            + std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) * std::sin(dLon / 2);
        return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    }

    // The field may be a number or a text, since fieldText turns both into text. strtod must use
    // up the whole of it, so "39.9" is read and "39.9N" gives none; the empty text is tested apart
    // because strtod would leave `end` at the end of it, as if all had been read.
    std::optional<double> decimal(const nlohmann::json& object, const char* key)
    {
        const std::string value = fieldText(object, key);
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
    // Holds each user's whole record as the document gave it; moved and setUserProfile write into
    // the same records. A team may have members without a record here, so look a uid up with count
    // or find before reading.
    std::map<std::string, nlohmann::json> users; // by userUid
    std::map<std::string, Team> teams; // by code
    std::map<std::string, std::vector<nlohmann::json>> history; // by user: past teams, oldest first
    // A code leaves this list when create makes a team with it, so each issued code serves for one
    // team.
    std::vector<std::string> issued; // codes handed out for creating
    // Only rises while requests run, and is saved with the state, so the code of a disbanded team
    // is not handed out again.
    int64_t nextCode = 510001;
    nlohmann::json levels = nlohmann::json::array(); // the ski levels offered for matching
    // One entry for each invited user: an invitation to a later team replaces the earlier one.
    std::map<std::string, std::string> invited; // user → team code the signed-in user invited them to
    ProfileExtras profileExtras;

    // Steps over codes that teams already hold: when the document has a team "510001", the first
    // code given is "510002". Codes issued but not yet used need no look, because the counter has
    // already passed them.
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

    // The row copies the team's values as they are now, so it stays readable after the team is
    // disbanded. A chat code set later does not reach rows already written.
    void remember(const std::string& user, const std::string& code, const Team& team)
    {
        history[user].push_back({ { "teamCode", code }, { "imCode", team.imCode }, { "userUid", user }, { "createTime", team.createTime } });
    }

    // The signed-in user's team when it is `code`; teams.end() otherwise.
    std::map<std::string, Team>::iterator myTeam(const nlohmann::json& body, const char* key)
    {
        auto team = teamOf(me);
        return team != teams.end() && team->first == fieldText(body, key) ? team : teams.end();
    }

    Reply issueCode()
    {
        std::lock_guard lock(mutex);
        std::string code = newCode();
        issued.push_back(code);
        return answer(200, "成功", code);
    }

    Reply create(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string code = fieldText(body, "uid");
        auto slot = std::find(issued.begin(), issued.end(), code);
        // A code must have been issued by issueCode, and the second test keeps the assignment
        // below from replacing a team that already has it.
        if (slot == issued.end() || teams.count(code))
            return answer(500, "队伍编号无效，请重新获取");
        if (teamOf(me) != teams.end())
            return answer(500, "您已在队伍中");
        if (!digits(fieldText(body, "password"), 4))
            return answer(500, "队伍密码为4位数字");
        // The code is used up only after every check has passed, so a refusal for a bad password
        // leaves it good for another try.
        issued.erase(slot);
        Team team;
        team.createTime = nowText();
        team.password = fieldText(body, "password");
        team.captain = me;
        team.members = { me };
        teams[code] = team;
        return answer(200, "成功", nullptr);
    }

    Reply setIm(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "teamCode");
        // The end test must come first, since the captain is read through the iterator. A wrong
        // code and a member who is no captain get the same answer.
        if (team == teams.end() || team->second.captain != me)
            return answer(500, "只有队长可以设置队伍聊天");
        if (fieldText(body, "imCode").empty())
            return answer(500, "缺少队伍聊天");
        team->second.imCode = fieldText(body, "imCode");
        // Must follow the assignment above, because the row copies the team's chat code. The
        // captain's row is written here and not in create, where the chat code is still empty.
        remember(me, team->first, team->second);
        return answer(200, "成功", nullptr);
    }

    nlohmann::json member(const std::string& uid, const Team& team)
    {
        // users[uid] would add an empty record for an unknown uid, and invite would then take that
        // uid for a real user; hence the count first. A member without a record is shown under
        // their uid, with the other profile fields "".
        nlohmann::json profile = users.count(uid) ? users[uid] : nlohmann::json { { "name", uid } };
        return { { "userId", uid }, { "isCaptain", team.captain == uid ? "1" : "0" }, { "name", fieldText(profile, "name") },
            { "url", fieldText(profile, "avatar") }, { "phone", fieldText(profile, "phone") }, { "achievement", fieldText(profile, "levelName") },
            { "level", fieldText(profile, "levelSort") } };
    }

    Reply members(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        auto team = teams.find(request.queryValue("code"));
        // The code must be that of the signed-in user's own team; asking about another team gets
        // the same answer as an unknown code.
        if (team == teams.end() || teamOf(me) != team)
            return answer(500, "未找到群组或群组已解散");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& uid : team->second.members)
            list.push_back(member(uid, team->second));
        return answer(200, "成功", { { "name", team->first }, { "number", std::to_string(team->second.members.size()) }, { "time", team->second.createTime }, { "list", list } });
    }

    // Expel and transfer: the captain acts on another member.
    Reply captainAct(const nlohmann::json& body, bool transfer)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "uid");
        if (team == teams.end())
            return answer(500, "您不在该队伍中");
        if (team->second.captain != me)
            return answer(500, "只有队长可以操作");
        auto& list = team->second.members;
        const std::string target = fieldText(body, "userUid");
        auto it = std::find(list.begin(), list.end(), target);
        // The captain cannot be the target, so an expulsion leaves the captain in place at the
        // front of the list.
        if (it == list.end() || target == me)
            return answer(500, "该用户不是队员");
        // This invalidates `it`, but `target` is a separate string and can still be inserted
        // below.
        list.erase(it);
        // With members A, B, C and captain A, a transfer to C first leaves A, B and then gives C,
        // A, B with C as captain. A stays in the team as a plain member.
        if (transfer) {
            list.insert(list.begin(), target);
            team->second.captain = target;
        }
        return answer(200, "成功", nullptr);
    }

    Reply lamp(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto team = myTeam(body, "uid");
        if (team == teams.end() || team->second.captain != me)
            return answer(500, "只有队长可以设置队伍灯光");
        // The colour has to be exactly nine digits. It is only checked: the team keeps no colour.
        if (!digits(fieldText(body, "color"), 9))
            return answer(500, "颜色格式错误");
        return answer(200, "灯光设置成功");
    }

    Reply pastTeams(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        // Makes an empty list for a user without past teams, which then answers with "0" pages,
        // "0" in total and no rows.
        const auto& mine = history[me];
        const int64_t size = std::max<int64_t>(1, fieldIntegerOr(body, "size", 20));
        const int64_t page = std::max<int64_t>(1, fieldIntegerOr(body, "page", 1));
        nlohmann::json list = nlohmann::json::array();
        const int64_t total = static_cast<int64_t>(mine.size());
        // Rows are stored oldest first and read from the back. With 5 rows, size 2 and page 2, `i`
        // runs over 2 and 3 and picks rows 2 and 1; the page count is (5 + 2 - 1) / 2 = 3. Page 4
        // would start at 6, past the total, and so gives an empty list.
        for (int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
            list.push_back(mine[static_cast<size_t>(total - 1 - i)]); // newest first
        return answer(200, "成功", { { "pages", std::to_string((total + size - 1) / size) }, { "total", std::to_string(total) }, { "list", list } });
    }

    // Looks through the members of each team in code order and stops at the first match,
    // teams.end() when there is none. The iterator may be used only while the mutex is held, since
    // another request can erase the team.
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
        // Being in no team is a normal answer with status 200, and it carries the same keys as the
        // answer for a team, so a reader need not test for missing ones.
        if (team == teams.end())
            return answer(200, "成功", { { "status", "0" }, { "teamName", "" }, { "number", "0" }, { "captain", "0" }, { "type", "0" }, { "imCode", "" } });
        return answer(200, "成功", { { "status", "1" }, { "teamName", team->first }, { "number", std::to_string(team->second.members.size()) }, { "captain", team->second.captain == me ? "1" : "0" }, { "type", team->second.type }, { "imCode", team->second.imCode } });
    }

    Reply join(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (fieldText(body, "helmetNo").empty())
            return answer(500, "请先绑定头盔");
        // This check keeps a user in one team at a time; without it teamOf would go on reporting
        // whichever team has the lower code.
        if (teamOf(me) != teams.end())
            return answer(500, "您已在队伍中");
        auto team = teams.find(fieldText(body, "troopUid"));
        // An unknown code and a wrong password get one answer, so the reply does not tell which of
        // them failed.
        if (team == teams.end() || team->second.password != fieldText(body, "password"))
            return answer(500, "不存在队伍或编号密码错误");
        team->second.members.push_back(me);
        remember(me, team->first, team->second);
        // `data` is the team's chat code, which is "" until the captain has set one through setIm.
        return answer(200, "成功", team->second.imCode);
    }

    Reply leave(const nlohmann::json& body, bool disband)
    {
        std::lock_guard lock(mutex);
        auto team = teamOf(me);
        if (team == teams.end() || team->first != fieldText(body, "uid"))
            return answer(500, "您不在该队伍中");
        if (disband) {
            if (team->second.captain != me)
                return answer(500, "只有队长可以解散队伍");
            // Removes the team for all its members at once. Their history rows are copies and
            // remain.
            teams.erase(team);
            return answer(200, "成功", nullptr);
        }
        // The captain has to hand the team over or disband it, so a team that others leave still
        // has its captain as first member.
        if (team->second.captain == me)
            return answer(500, "队长请先转让或解散队伍");
        auto& members = team->second.members;
        members.erase(std::remove(members.begin(), members.end(), me), members.end());
        return answer(200, "成功", nullptr);
    }

    // "user/modifyGps" (`latitude`, `longitude`): the signed-in user's last position.
    Reply moved(const nlohmann::json& body)
    {
        const std::string lat = fieldText(body, "latitude"), lon = fieldText(body, "longitude");
        char* end = nullptr;
        const double latitude = std::strtod(lat.c_str(), &end);
        // Kept in a variable because the next strtod reuses `end`. The empty test is needed as
        // well: for "" strtod leaves `end` on the terminator, which looks like a complete read.
        const bool latitudeRead = !lat.empty() && *end == '\0';
        const double longitude = std::strtod(lon.c_str(), &end);
        if (!latitudeRead || lon.empty() || *end != '\0' || std::abs(latitude) > 90 || std::abs(longitude) > 180)
            return answer(500, "位置不正确");
        std::lock_guard lock(mutex);
        // The position is stored as text, the form restoreState demands and `decimal` reads back.
        // A signed-in user without a record gets one here.
        users[me]["lat"] = lat;
        users[me]["lon"] = lon;
        ++moves;
        return answer(200, "成功", nullptr);
    }
    int64_t moves = 0; // positions received: the kept state holds the last one once there was one

    // GET "helmetTeam/getListGps": the members' last positions ("" where none is known).
    Reply positions(const RecordedRequest& request)
    {
        std::lock_guard lock(mutex);
        auto team = teams.find(request.queryValue("teamCode"));
        if (team == teams.end() || teamOf(me) != team)
            return answer(500, "您不在该队伍中");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& uid : team->second.members) {
            nlohmann::json profile = users.count(uid) ? users[uid] : nlohmann::json::object();
            list.push_back({ { "userUid", uid }, { "name", fieldText(profile, "name") }, { "avatar", fieldText(profile, "avatar") },
                { "lat", fieldText(profile, "lat") }, { "lon", fieldText(profile, "lon") } });
        }
        return answer(200, "成功", list);
    }

    // "user/annex": the other users within 50 km of the position who are in no team or in the
    // signed-in user's, nearest first, with the state of the user's invitation to each.
    Reply nearby(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto latitude = decimal(body, "latitude");
        auto longitude = decimal(body, "longitude");
        if (!latitude || !longitude)
            return answer(500, "位置信息无效");
        auto mine = teamOf(me);
        std::vector<std::pair<double, nlohmann::json>> found;
        for (const auto& [uid, profile] : users) {
            auto km = distanceOf(profile, *latitude, *longitude);
            auto theirs = teamOf(uid);
            // A user without a known position is dropped before `*km` is read, and exactly 50 km
            // still counts as near. When the signed-in user has no team, `mine` is teams.end(), so
            // everyone who is in a team is left out.
            if (uid == me || !km || *km > 50 || (theirs != teams.end() && theirs != mine))
                continue; // nobody far away, and nobody of another team
            // "2" is a teammate, "1" somebody already invited to the present team, "0" anybody
            // else. An invitation to a team the signed-in user has since left counts as "0".
            const char* invite = "0";
            if (mine != teams.end() && theirs == mine)
                invite = "2";
            else if (auto it = invited.find(uid); it != invited.end() && mine != teams.end() && it->second == mine->first)
                invite = "1";
            found.push_back({ *km, { { "userUid", uid }, { "status", "1" }, { "distance", distanceText(*km) }, { "avator", fieldText(profile, "avatar") }, { "name", fieldText(profile, "name") }, { "gender", fieldText(profile, "sex").empty() ? "0" : fieldText(profile, "sex") }, { "invite", invite } } });
        }
        // Sorts by the exact distance and not by the text in the row, where "10.0" would come
        // before "9.5". Equal distances keep the order of the uids.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        nlohmann::json list = nlohmann::json::array();
        for (auto& row : found)
            list.push_back(std::move(row.second));
        return answer(200, "成功", list);
    }

    // "userInviteTeam/insert": invites a user into the signed-in user's team.
    Reply invite(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto mine = teamOf(me);
        if (mine == teams.end())
            return answer(500, "您当前未处于队伍中");
        const std::string uid = fieldText(body, "userId");
        if (uid == me || !users.count(uid))
            return answer(500, "用户不存在");
        if (teamOf(uid) == mine)
            return answer(500, "该用户已在队伍中");
        // The request must carry a position, but the invitation does not keep it.
        if (!decimal(body, "lat") || !decimal(body, "lon"))
            return answer(500, "位置信息无效");
        // Only an invitation to the present team counts as a repeat; one to an earlier team is
        // overwritten below.
        if (auto it = invited.find(uid); it != invited.end() && it->second == mine->first)
            return answer(500, "已邀请过该用户");
        invited[uid] = mine->first;
        return answer(200, "成功", nullptr);
    }

    // "user/random": a user in no team at the chosen level (and of the chosen sex unless "0").
    Reply random(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string levelUid = fieldText(body, "levelUid");
        // `levelUid` only picks the entry in the list of levels; users are then compared by that
        // entry's `levelSort`, which is what their records hold.
        auto level = std::find_if(levels.begin(), levels.end(), [&](const nlohmann::json& l) { return fieldText(l, "uid") == levelUid; });
        if (level == levels.end())
            return answer(500, "请选择滑雪等级");
        if (teamOf(me) != teams.end())
            return answer(500, "您已在队伍中");
        const std::string sex = fieldText(body, "sex");
        auto latitude = decimal(body, "latitude");
        auto longitude = decimal(body, "longitude");
        // Despite the name nothing is drawn by chance: users are tried in uid order and the first
        // fit is answered, so the same request gives the same user until the state changes.
        for (const auto& [uid, profile] : users) {
            if (uid == me || teamOf(uid) != teams.end() || fieldText(profile, "levelSort") != fieldText(*level, "levelSort"))
                continue;
            if (sex != "0" && !sex.empty() && fieldText(profile, "sex") != sex)
                continue;
            // The distance is for display and rules nobody out; it is "" when either position is
            // unknown.
            auto km = latitude && longitude ? distanceOf(profile, *latitude, *longitude) : std::nullopt;
            return answer(200, "成功", { { "userUid", uid }, { "name", fieldText(profile, "name") }, { "avatar", fieldText(profile, "avatar") }, { "sex", fieldText(profile, "sex") }, { "levelName", fieldText(profile, "levelName") }, { "levelSort", fieldText(profile, "levelSort") }, { "distance", km ? distanceText(*km) : "" }, { "snowResortsName", fieldText(profile, "resort") } });
        }
        return answer(500, "暂未匹配到合适的滑友，请稍后再试");
    }

    // "helmetTeam/randomCreateTroop": a one-to-one team of the signed-in user (captain) and
    // `userId`; `data` is its code.
    Reply pairUp(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string uid = fieldText(body, "userId");
        if (uid == me || !users.count(uid))
            return answer(500, "用户不存在");
        if (teamOf(me) != teams.end())
            return answer(500, "您已在队伍中");
        if (teamOf(uid) != teams.end())
            return answer(500, "对方已在队伍中");
        Team team;
        team.createTime = nowText();
        team.captain = me;
        team.members = { me, uid };
        team.type = std::string("1"); // moved in: assigning the literal is a GCC 12 -Wrestrict false alarm at -O3
        // This code goes straight to the new team and is not put in `issued`, so create cannot be
        // called with it.
        const std::string code = newCode();
        teams[code] = team;
        return answer(200, "成功", code);
    }

    Reply profile(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        // The uid is read from under the body's `data`, while the team requests read their fields
        // from the body itself.
        auto user = users.find(fieldText(dataOf(body), "userUid"));
        if (user == users.end())
            return answer(500, "用户不存在");
        // A copy, so the extras merged in below show in this answer only and do not alter the
        // stored record.
        nlohmann::json data = user->second;
        if (profileExtras) {
            // Called with the mutex held, so the callback must not call this service's teamOf,
            // saveState or setUserProfile: they take the same non-recursive mutex. The result
            // needs a name because items() only refers to it, and a temporary would be gone before
            // the loop ran.
            const nlohmann::json extras = profileExtras(user->first, body);
            for (const auto& [key, value] : extras.items())
                data[key] = value;
        }
        // Comes after the extras so that a `pageVo` of theirs, or of the record, is kept;
        // otherwise the answer still holds an empty page.
        if (!data.contains("pageVo"))
            data["pageVo"] = { { "pages", 0 }, { "total", 0 }, { "list", nlohmann::json::array() } };
        return answer(200, "成功", data);
    }
};

// Builds the whole state before any service exists, so a refused document gives null and a reason
// in `error`, and nothing half made.
std::shared_ptr<TeamService> TeamService::create(const std::string& document, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<TeamService> {
        if (error)
            *error = why;
        return nullptr;
    };
    // Text that does not parse becomes null here and is refused by the object test below, with the
    // same message as a document of another kind.
    auto doc = core::parseJson(document).value_or(core::Json());
    if (!doc.is_object())
        return fail("the teams document is not a JSON object");
    auto state = std::make_shared<State>();
    state->me = fieldText(doc, "me");
    if (state->me.empty())
        return fail("the teams document names no signed-in user (me)");
    for (const auto& user : doc.value("users", nlohmann::json::array())) {
        std::string uid = fieldText(user, "userUid");
        if (uid.empty())
            return fail("a user of the teams document has no userUid");
        // When two entries share a userUid, the later one replaces the earlier.
        state->users[uid] = user;
    }
    for (const auto& entry : doc.value("teams", nlohmann::json::array())) {
        std::string code = fieldText(entry, "code");
        Team team;
        team.password = fieldText(entry, "password");
        team.captain = fieldText(entry, "captain");
        team.imCode = fieldText(entry, "imCode");
        team.createTime = fieldText(entry, "createTime");
        // Without a type in the document the team keeps its default "0".
        if (auto type = fieldText(entry, "type"); !type.empty())
            team.type = type;
        for (const auto& member : entry.value("members", nlohmann::json::array()))
            if (member.is_string())
                team.members.push_back(member.get<std::string>());
        if (code.empty() || team.captain.empty() || team.members.empty() || team.members.front() != team.captain)
            return fail("team \"" + code + "\" needs a code, a captain and its members, the captain first");
        // Has to run before the team is stored below, or each member would be found in this very
        // team and refused.
        for (const auto& member : team.members)
            if (state->teamOf(member) != state->teams.end())
                return fail("user " + member + " is in two teams");
        state->teams[code] = std::move(team);
    }
    state->levels = doc.value("levels", nlohmann::json::array());
    if (!state->levels.is_array())
        return fail("the levels of the teams document are not a list");
    for (const auto& past : doc.value("history", nlohmann::json::array())) {
        if (!past.is_object() || fieldText(past, "teamCode").empty())
            return fail("a past team of the teams document has no teamCode");
        nlohmann::json row = past;
        // Past teams in the document belong to the signed-in user whatever uid a row names. They
        // are expected oldest first, since pastTeams reads the list from its end.
        row["userUid"] = state->me;
        state->history[state->me].push_back(row);
    }
    auto service = std::shared_ptr<TeamService>(new TeamService);
    service->m_state = std::move(state);
    return service;
}

void TeamService::install(DevServer& server)
{
    // Each handler holds its own shared pointer to the state, so the state lives as long as the
    // server keeps the handlers, even when the TeamService is gone.
    auto state = m_state;
    server.respond(api_routes::userGetUserTeam, [state](const RecordedRequest&) { return state->userTeam(); });
    server.respond(api_routes::helmetTeamJoinTeam, [state](const RecordedRequest& r) { return state->join(r.json()); });
    server.respond(api_routes::helmetTeamLeave, [state](const RecordedRequest& r) { return state->leave(r.json(), false); });
    server.respond(api_routes::helmetTeamDisband, [state](const RecordedRequest& r) { return state->leave(r.json(), true); });
    server.respond(api_routes::userGetTouUserInfo, [state](const RecordedRequest& r) { return state->profile(r.json()); });
    server.respond(api_routes::helmetTeamGetCode, [state](const RecordedRequest&) { return state->issueCode(); });
    server.respond(api_routes::helmetTeamCreateTroop, [state](const RecordedRequest& r) { return state->create(r.json()); });
    server.respond(api_routes::helmetTeamSetTeamIm, [state](const RecordedRequest& r) { return state->setIm(r.json()); });
    server.respond(api_routes::helmetTeamMemberList, [state](const RecordedRequest& r) { return state->members(r); });
    server.respond(api_routes::helmetTeamExpel, [state](const RecordedRequest& r) { return state->captainAct(r.json(), false); });
    server.respond(api_routes::helmetTeamTransfer, [state](const RecordedRequest& r) { return state->captainAct(r.json(), true); });
    server.respond(api_routes::helmetTeamLampColor, [state](const RecordedRequest& r) { return state->lamp(r.json()); });
    server.respond(api_routes::userInviteTeamFind, [state](const RecordedRequest& r) { return state->pastTeams(r.json()); });
    server.respond(api_routes::helmetTeamGetListGps, [state](const RecordedRequest& r) { return state->positions(r); });
    server.respond(api_routes::userAnnex, [state](const RecordedRequest& r) { return state->nearby(r.json()); });
    server.respond(api_routes::userModifyGps, [state](const RecordedRequest& r) { return state->moved(r.json()); });
    server.respond(api_routes::userInviteTeamInsert, [state](const RecordedRequest& r) { return state->invite(r.json()); });
    server.respond(api_routes::userFindList, [state](const RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return answer(200, "成功", state->levels);
    });
    server.respond(api_routes::userRandom, [state](const RecordedRequest& r) { return state->random(r.json()); });
    server.respond(api_routes::helmetTeamRandomCreateTroop, [state](const RecordedRequest& r) { return state->pairUp(r.json()); });
}

void TeamService::setProfileExtras(ProfileExtras extras)
{
    std::lock_guard lock(m_state->mutex);
    m_state->profileExtras = std::move(extras);
}

// Changes only a user already known, and only these four text fields. Level, phone and position
// stay as they are, and a value that is no string is passed over.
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

// Takes the mutex and then asks State's teamOf, which does not lock. The answer is a copy of the
// code, or "" for no team, so it stays good after the lock is released.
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
    // Saved only once a position was received or restored. Until then the user's place comes from
    // the document, and a changed document still takes effect.
    if (m_state->moves > 0) {
        const auto& me = m_state->users[m_state->me];
        out["position"] = { { "lat", fieldText(me, "lat") }, { "lon", fieldText(me, "lon") } };
    }
    return out;
}

bool TeamService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        // Everything is read into locals first: at() and get() throw on a missing key or a wrong
        // type, and the service is then still untouched.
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
        // The position may be absent, as saveState omits it before the first move, but when
        // present it needs both texts.
        if (!position.is_null() && !(position.is_object() && position.value("lat", nlohmann::json()).is_string() && position.value("lon", nlohmann::json()).is_string()))
            return false;
        if (!apply)
            return true;
        // One lock covers the whole exchange, so no request sees the new teams beside the old
        // invitations.
        std::lock_guard lock(m_state->mutex);
        m_state->teams = std::move(teams);
        m_state->history = std::move(history);
        m_state->issued = std::move(issued);
        m_state->nextCode = nextCode;
        m_state->invited = std::move(invited);
        if (position.is_object()) {
            m_state->users[m_state->me]["lat"] = position["lat"];
            m_state->users[m_state->me]["lon"] = position["lon"];
            // Marks the position as received, so the next saveState writes it again even if the
            // user does not move in this run.
            m_state->moves = 1;
        }
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The teams: made from teams.json and kept whole; the signed-in user's profile as the kept account
// holds it shows in the teams' rows.
DemoModule teamsModule()
{
    DemoModule module = documentModule<TeamService>("teams", "teams.json", "teams", TeamService::create);
    // The `restored` step below looks this service up by the same name.
    module.needs = { "account" };
    module.restored = [](DemoModuleContext& demo) {
        auto account = demo.need<AccountService>("account");
        if (!account)
            return;
        const auto own = account->profile();
        // setUserProfile ignores a uid the teams document does not list, so an account unknown to
        // it changes nothing here.
        demo.own<TeamService>()->setUserProfile(recordText(own, "userUid"), own);
    };
    return module;
}

}
