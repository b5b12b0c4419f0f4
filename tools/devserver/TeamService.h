#pragma once

#include <memory>
#include <string>

namespace devserver {

class DevServer;

// The demo server's teams: a small stateful service behind the team requests. Each user is in
// at most one team; a team has a six-digit code, a four-digit password, a captain, its members,
// a kind ("0" a group team) and its chat group. The signed-in user is the seed's `me`.
//
// Seed (JSON): {"me": USER, "users": [profile...], "teams": [{"code", "password", "captain",
// "members": [USER...], "type", "imCode"}]}; a profile is the record "user/getTouUserInfo" answers
// (at least `userUid` and `name`).
//
// Answers (POST, under /app/): "user/getUserTeam" (the signed-in user's team status),
// "helmetTeam/joinTeam" (`troopUid` the code, `password`, `helmetNo`; `data` the chat group),
// "helmetTeam/leave" and "helmetTeam/disband" (`uid` the code; leaving is for members, disbanding
// for the captain), "user/getTouUserInfo" (`data.userUid`).
class TeamService {
public:
    // Nullptr (and `error` set) when the seed is not as above.
    static std::shared_ptr<TeamService> create(const std::string& seed, std::string* error = nullptr);

    // Puts the service's rules on the server; the server keeps the service alive.
    void install(DevServer& server);

    // The code of the team `user` is in, or "".
    std::string teamOf(const std::string& user) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
