#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

class DevServer;

// Each service below keeps what the requests change for the run: saveState gives it as a
// document and restoreState brings one back (a demo that remembers its runs), checking it whole
// and changing nothing unless it is one saveState made; with `apply` false it only checks.

// The demo user's helmet binding, kept for the run: "user/getUserHelmet" answers the bound helmet
// ({"status":"1", …}) or {"status":"0","matchCode":""} once it is released; "user/relieve"
// releases it; "user/bind" with the `uid` of a known helmet (its QR code's number) binds it.
// Known helmets: KV-0007 (uid "20230007"), bound at the start.
class HelmetService {
public:
    static std::shared_ptr<HelmetService> create();
    void install(DevServer& server);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);
    // A number that moves whenever what saveState returns may have changed.
    uint64_t changeCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's ski records, kept for the run: the list of "userSkiingRecord/find" (the
// document's records at the start, then each "userSkiingRecord/insert" first, newest first,
// twenty a page unless `size` says, `data.snowResorts` narrowing to a resort) and the totals of
// "userSkiing/getUserSkiing" (the sums of the stored records: their days by their dates, hours,
// kilometres; the totals document's other fields as they stand). A record keeps its owner's id
// only: its `userName` and `url` are the owner's name and picture as the owner's profile holds
// them when the list is asked for. The record document is the canned "userSkiingRecord/find"
// reply, the totals document the canned "userSkiing/getUserSkiing" reply.
class SkiRecordService {
public:
    // Nullptr (and `error` set) when a document is not such a reply.
    static std::shared_ptr<SkiRecordService> create(const std::string& recordsDocument, const std::string& totalsDocument,
        std::string* error = nullptr);
    void install(DevServer& server);
    // The totals as "userSkiing/getUserSkiing" answers them now (`day`, `time`, `mileage`).
    nlohmann::json totals() const;
    // Where the records' owner comes from: the signed-in user's profile as it stands (`userUid`,
    // `name`, `avatar`). Without it the records are the demo user's (10001) and answer what
    // they hold.
    void setOwner(std::function<nlohmann::json()> profile);
    // Where a resort lies (latitude, longitude) by its id, for the place of a record sent with
    // `snowId`: the record answers it as its `lat` and `lon`, which the diary turns into an
    // address. Without it, or for a resort it does not know, a new record has no place.
    void setResortPlace(std::function<std::optional<std::pair<double, double>>(const std::string& snowId)> place);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);
    // A number that moves whenever what saveState returns may have changed.
    uint64_t changeCount() const;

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
    // Makes the user a friend (a row {friendUid, friendName, friendAvatar, phone}) unless already one.
    void addFriend(const nlohmann::json& row);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's own account, kept for the run: the profile of "user/userInfo", changed by
// "user/setUserInfo" (the whole record: its `name`, `avatar`, `signature`, `gender`, `sex` and
// `skill` are taken, the user id, level and phone stay the server's) and "user/modifyPhone"
// (`phone`, an eleven-digit number); the push switches of "user/getSwitch", changed by
// "user/setSwitch" (the whole record: `thumbs`, `comments`, `notice`, `friends`, `concern` and
// `privates`, 0 or 1); the display settings of "userSet/getSet", changed by "userSet/setSet"
// (`fans`, `medal`); and the emergency contact of "user/emergencyPhone", changed by
// "user/setEmergencyPhone" (`phone`). The documents are the canned replies of the four reads.
class AccountService {
public:
    struct Documents {
        std::string profile, switches, settings, emergencyPhone;
    };
    // Nullptr (and `error` set) when a document is not such a reply.
    static std::shared_ptr<AccountService> create(const Documents& documents, std::string* error = nullptr);
    void install(DevServer& server);
    // The profile as "user/userInfo" answers it now.
    nlohmann::json profile() const;
    // Called with the profile after each save of it.
    void setOnProfileChanged(std::function<void(const nlohmann::json& profile)> changed);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's messages, kept for the run: "userMessage/find" lists them (paged, in the
// document's order); "userMessage/examine" (`id`, `status` 1 agree or 2 refuse) answers a friend
// request still open (type 4, status 0), which then lists as agreed (2) or refused (1); an
// agreed request makes its sender a friend (setOnAgreed). The document is the canned
// "userMessage/find" reply.
class MessageService {
public:
    static std::shared_ptr<MessageService> create(const std::string& document, std::string* error = nullptr);
    void install(DevServer& server);
    // Called with the message of each friend request the user agrees to.
    void setOnAgreed(std::function<void(const nlohmann::json& message)> agreed);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);
    // A number that moves whenever what saveState returns may have changed.
    uint64_t changeCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The demo user's maintenance requests, kept for the run: "maintenance/find" lists them, newest
// first (paged); "maintenance/insert" (`content`, an eleven-digit `phone`, `img` the pictures'
// addresses or empty) adds one waiting for the staff (status 1), dated by the app's clock. The
// document is the canned "maintenance/find" reply.
class MaintenanceService {
public:
    static std::shared_ptr<MaintenanceService> create(const std::string& document, const std::string& userUid, std::string* error = nullptr);
    void install(DevServer& server);

    nlohmann::json saveState() const;
    bool restoreState(const nlohmann::json& state, bool apply = true);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}
