#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace devserver {

class DevServer;

// The demo server's role application and persona record of the signed-in user: none at first;
// "userPersona/addApplication" or "userPersona/addApplicationOne" (`roleType` 1 or 2, `name`,
// `phone` and `text` required, `data` optional) stores the application under review, and
// `approvalDelay` seconds of the app's clock later "userPersona/findOneApplication" reports it
// approved. "userPersonaInfo/getUserPersonaInfo" answers the persona record of the approved role
// (refused before); "userPersonaInfo/updateUserPersonaInfo" stores what a save sends, keeping the
// record's `id`, `userUid`, `roleType` and `wxOpenid`. The approved user's certificates:
// "userCert/findList" (paged, newest first), "userCert/insert" (`userUid` the persona record's id
// as a number; `certName`, `certInfo`, `url` required), "userCert/modify" and "userCert/deleted"
// (`id`); the display videos: "userVideo/findList", "userVideo/findOne", "userVideo/insert" and
// "userVideo/modify" (`name`, `info`, `cover`, `url` required), "userVideo/deleted". Others see
// them through "userCert/findListUser" and "userVideo/findListUser" (`data.userUid`). The approved
// coach's wallet, its records made at the first look from its start (setWallet; none: no
// records), its amounts following from the events at every look: the withdrawable `amount` is
// what the coach's completed orders earned (setIncome) less every withdrawal not refused (a
// withdrawal's amount holds its fee), `carryAmount` the withdrawals in review, `payoutsAmount`
// those paid out: "coachPurse/findMy" (the amounts), "userPersonaInfo/getStatus" (whether the persona
// record holds a `wxOpenid`), "userPersonaInfo/setUserPersonaInfo" (stores a non-empty
// `wxOpenid`), "coachPurseRecord/apply" (a bound coach's whole `amount` in fen from 5000 to the
// withdrawable amount moves to `carryAmount` and makes a status-1 record),
// "coachPurseRecord/findList" and "serveOrder/findPage" (`data.date` "yyyy-MM": the withdrawal
// records asked for in the month, each with the withdrawable balance after it, or the income rows
// whose service started in it (setIncome), with the totals, the page in `pageVo`). "/wechat/openid" stands for the server side of WeChat's code exchange: {"code"} gives
// {"openid"}.
class PersonaService {
public:
    static std::shared_ptr<PersonaService> create(std::string userUid, double approvalDelay = 60);
    void install(DevServer& server);
    // From now on, every request under /app/ must carry this token as its Authorization (the
    // signed-in user's); one without it is answered with status 401 and changes nothing.
    void requireToken(std::string token);
    // Where "userCert/findListUser" finds the certificates of a user other than this one (a list
    // of certificate records; none without it).
    void setOthersCertificates(std::function<nlohmann::json(const std::string& userUid)> lookup);
    // The approved user's persona record with the count of their certificates (`number`), as
    // others see the coach; null before an approval.
    nlohmann::json ownRecord() const;
    // The wallet's start, a document {"withdrawals": [{"id", "amount" (fen), "status" (1 in
    // review, 2 paid, 3 refused), "cause", "createTime", "remainingAmount"}...] (newest first)}
    // without amounts of its own; false (and `error` set) when it is not one.
    bool setWallet(const std::string& document, std::string* error = nullptr);
    // Where the coach's income comes from, asked at each request: rows {"code", "name", "amount"
    // (fen), "startTime", "endTime" ("yyyy-MM-dd HH:mm:ss")}, newest first.
    void setIncome(std::function<nlohmann::json()> rows);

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
