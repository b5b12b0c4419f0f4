#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

class DevServer;

// The demo user's helmet binding, kept for the run: "user/getUserHelmet" answers the bound helmet
// ({"status":"1", …}) or {"status":"0","matchCode":""} once it is released; "user/relieve"
// releases it; "user/bind" with the `uid` of a known helmet (its QR code's number) binds it.
// Known helmets: KV-0007 (uid "20230007"), bound at the start.
class HelmetService {
public:
    static std::shared_ptr<HelmetService> create();
    void install(DevServer& server);

    // What the requests changed, as a document, and back (a demo that remembers its runs):
    // restoreState checks the document whole and changes nothing unless it is one saveState
    // made; with `apply` false it only checks.
    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's ski records, kept for the run: the list of "userSkiingRecord/find" (the
// document's records at the start, then each "userSkiingRecord/insert" first, newest first,
// twenty a page unless `size` says, `data.snowResorts` narrowing to a resort) and the totals of
// "userSkiing/getUserSkiing" (the document's totals plus the uploaded sessions: days by their
// dates, hours, kilometres). The record document is the canned "userSkiingRecord/find" reply, the
// totals document the canned "userSkiing/getUserSkiing" reply.
class SkiRecordService {
public:
    // Nullptr (and `error` set) when a document is not such a reply.
    static std::shared_ptr<SkiRecordService> create(const std::string& recordsDocument, const std::string& totalsDocument,
        std::string* error = nullptr);
    void install(DevServer& server);
    // The totals as "userSkiing/getUserSkiing" answers them now (`day`, `time`, `mileage`).
    nlohmann::json totals() const;

    // What the requests changed, as a document, and back (a demo that remembers its runs):
    // restoreState checks the document whole and changes nothing unless it is one saveState
    // made; with `apply` false it only checks.
    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's friends, kept for the run: "userFriend/find" lists them (paged, in the document's
// order), those the user blocked only with `data.block` 1 and the others without it;
// "userFriend/block" (`friendUid`) blocks a friend or lets a blocked one back; "userFriend/deleted"
// (`friendUid`) ends the friendship. The document is the canned "userFriend/find" reply, whose rows
// carry `friendUid` and `block` (1 blocked).
class FriendService {
public:
    // Nullptr (and `error` set) when the document is not such a reply.
    static std::shared_ptr<FriendService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
