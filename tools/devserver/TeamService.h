#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>
#include <string>

namespace devserver {

class DevServer;

// The demo server's teams: a small stateful service behind the team requests. Each user is in
// at most one team; a team has a six-digit code, a four-digit password, a captain, its members,
// a kind ("0" a group team) and its chat group. The signed-in user is the document's `me`.
//
// Start state (JSON document): {"me": USER, "users": [profile...], "teams": [{"code", "password", "captain",
// "members": [USER...], "type", "imCode", "createTime"}], "history": [{"teamCode", "imCode",
// "createTime"}], "levels": [{"uid", "level", "levelSort"}]}; a profile is the record
// "user/getTouUserInfo" answers (at least `userUid` and `name`; `phone`, `levelSort` and
// `levelName` also make the member rows; `lat`, `lon` (the last position), `sex` and `resort`
// serve the positions map, nearby skiers and matching); `history` lists the signed-in user's
// past teams, oldest first; `levels` are the ski levels offered for matching.
//
// Answers (POST unless said, under /app/): "user/getUserTeam" (the signed-in user's team status),
// "helmetTeam/joinTeam" (`troopUid` the code, `password`, `helmetNo`; `data` the chat group),
// "helmetTeam/getCode" (a new code), "helmetTeam/createTroop" (`uid` an issued code, a four-digit
// `password`; the user becomes captain), "helmetTeam/setTeamIm" (`teamCode`, `imCode`; captain),
// GET "helmetTeam/memberList" (`code`; members only), "helmetTeam/leave" and "helmetTeam/disband"
// (`uid` the code; leaving is for members, disbanding for the captain), "helmetTeam/expel" and
// "helmetTeam/transfer" (`uid`, `userUid` another member; captain), "helmetTeam/lampColor" (`uid`,
// nine-digit `color`; captain), "userInviteTeam/find" (the user's teams, newest first, paged) and
// "user/getTouUserInfo" (`data.userUid`); GET "helmetTeam/getListGps" (`teamCode`; members only),
// "user/annex" (`latitude`, `longitude`: the others within 50 km in no team or the user's,
// nearest first, with the state of the user's invitation), "userInviteTeam/insert" (`userId`, `lat`, `lon`; for a member of a
// team, once per user), "user/findList" (the levels), "user/random" (`levelUid`, `sex`, the
// position: a user in no team at that level) and "helmetTeam/randomCreateTroop" (`userId`: a new
// one-to-one team, `data` its code); "user/modifyGps" (`latitude`, `longitude`) moves the
// signed-in user's last position. Another user's captain action is refused.
class TeamService {
public:
    // Nullptr (and `error` set) when the document is not as above.
    static std::shared_ptr<TeamService> create(const std::string& document, std::string* error = nullptr);

    // Puts the service's rules on the server; the server keeps the service alive.
    void install(DevServer& server);

    // The code of the team `user` is in, or "".
    std::string teamOf(const std::string& user) const;

    // Fields another service adds to a peer's profile ("user/getTouUserInfo"): given the user id
    // and the request body, an object merged into the profile (the circle's posts in `pageVo`,
    // the follow state `con`).
    using ProfileExtras = std::function<nlohmann::json(const std::string& userUid, const nlohmann::json& body)>;
    void setProfileExtras(ProfileExtras extras);

    // A user's name, picture, signature and sex from now on (the demo user's profile saved):
    // the fields of `profile` among those; a user the service does not know is left out.
    void setUserProfile(const std::string& userUid, const nlohmann::json& profile);

    // What the requests changed, as a document, and back (a demo that remembers its runs):
    // restoreState checks the document whole and changes nothing unless it is one saveState
    // made; with `apply` false it only checks.
    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
