/*
 * Plays one coach's side of the demo server from memory: the application and its timed approval,
 * the profile, certificates, videos and wallet. install() binds the routes to methods of State,
 * which the route closures share with the service. Approval and wallet amounts are not stored but
 * worked out at each look from the clock, the income rows and the withdrawal records. State's
 * mutex is taken by the request methods themselves, while lookups into other services run with it
 * released. The token and the starting wallet are set before install(); saveState() and
 * restoreState() carry the data from one run to the next.
 */
#include "tools/devserver/PersonaService.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/Replies.h"
#include "tools/devserver/SignInGate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace devserver {

namespace {

    // The applicant's drawn demo avatar (an upload:demo/ address the server rewrites), or none.
    std::string drawnAvatar(const std::string& userUid)
    {
        // Only digits may become part of the file path, so a uid holding a slash or dots cannot
        // name another folder. The empty test is separate because all_of is true for an empty
        // text, and isdigit gets an unsigned char because a negative value is undefined for it.
        if (userUid.empty() || !std::all_of(userUid.begin(), userUid.end(), [](unsigned char c) { return std::isdigit(c); }))
            return "";
        const std::string file = "avatars/" + userUid + ".png";
        return std::filesystem::is_regular_file(DevServer::demoDir() + "/" + file) ? "upload:demo/" + file : "";
    }

}

// Owned jointly by the service and the route closures, so it lives until the last of them is gone.
// approved(), current(), certificate(), video(), openWallet() and amounts() expect the caller to
// hold the mutex. It is a plain std::mutex, so a method that holds it must not call one that locks
// it again.
struct PersonaService::State {
    std::string token; // the signed-in user's, when required
    std::mutex mutex;
    std::string userUid;
    // Measured in the clock's seconds; with 0 an application is approved at its first look.
    double approvalDelay = 60;
    // Empty until apply() accepts one. It is stored without a status, which current() works out
    // and adds to a copy.
    std::optional<nlohmann::json> application;
    double submittedAt = 0;
    // Filled by apply() while the application is still in review, so the request methods that show
    // or change it test the approval first.
    nlohmann::json persona;
    std::vector<nlohmann::json> certificates;
    // Counts up with each insert and is kept by saveState(), so the id of a deleted certificate is
    // not given out again.
    int64_t nextCertificate = 1;
    // Called with the mutex released, since it runs another service's code; see
    // publicCertificates().
    std::function<nlohmann::json(const std::string&)> othersCertificates;

    // The order of the two tests matters: current() dereferences the application, so it may run
    // only when there is one.
    bool approved() { return application && current()["status"] == 3; }

    // Finds the certificate whose id the body names, or null when the id is absent or unknown. The
    // pointer leads into the vector: it holds only while the lock is kept and until the next
    // insert or erase.
    nlohmann::json* certificate(const nlohmann::json& body)
    {
        auto id = fieldInteger(body, "id");
        for (auto& item : certificates)
            if (id && item["id"] == *id)
                return &item;
        return nullptr;
    }

    Reply certificateList(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        // A page below 1 or left out counts as page 1.
        const int64_t page = std::max<int64_t>(1, fieldInteger(body, "page").value_or(1));
        const int64_t size = std::clamp<int64_t>(fieldInteger(body, "size").value_or(20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < certificates.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(certificates[i]);
        (void)list;
        return pageOf(body, certificates);
    }

    // Adds or edits a certificate. The checks that depend on the approval and the texts come
    // before any change, so a refusal leaves the list as it was.
    Reply certificateChange(const nlohmann::json& body, bool add)
    {
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        if (fieldText(body, "certName").empty() || fieldText(body, "certInfo").empty() || fieldText(body, "url").empty())
            return answer(500, "请填写完整的证书");
        nlohmann::json* target = nullptr;
        if (add) {
            // The sender must name the persona's id (7 from apply()), not the account's uid.
            // fieldInteger gives an optional, and an empty one differs from any number, so a
            // missing userUid is refused too.
            if (fieldInteger(body, "userUid") != persona["id"].get<int64_t>())
                return answer(500, "认证信息不符");
            // New rows go to the front, which keeps the list newest first. Inserting moves the
            // other rows, so the target pointer is taken only afterwards. The row holds the
            // persona's id as text, "7".
            certificates.insert(certificates.begin(), nlohmann::json { { "id", nextCertificate++ }, { "userUid", persona["id"].dump() } });
            target = &certificates.front();
        } else if (!(target = certificate(body))) {
            return answer(500, "证书不存在");
        }
        for (const char* key : { "certName", "certInfo", "url" })
            (*target)[key] = fieldText(body, key);
        return answer(200, add ? "上传成功" : "保存成功");
    }

    // Newest first, like the certificates, but a video's userUid is the account's uid rather than
    // the persona's id.
    std::vector<nlohmann::json> videos;
    int64_t nextVideo = 1;

    // Cuts one page out of the rows and adds the totals. It takes no lock: the caller either holds
    // the mutex over the rows or passes rows of its own.
    static Reply pageOf(const nlohmann::json& body, const std::vector<nlohmann::json>& rows)
    {
        const int64_t page = std::max<int64_t>(1, fieldInteger(body, "page").value_or(1));
        // The lower bound of 1 also keeps the page count below from dividing by zero; the upper
        // bound limits one answer to 100 rows.
        const int64_t size = std::clamp<int64_t>(fieldInteger(body, "size").value_or(20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        // With 45 rows and size 20, page 3 starts at index 40 and gets the last 5. A page past the
        // end gives an empty list, still with the true total.
        for (size_t i = static_cast<size_t>((page - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(rows[i]);
        const auto total = static_cast<int64_t>(rows.size());
        // Adding size - 1 rounds the division up: (45 + 19) / 20 is 3 pages, 40 rows give 2, and
        // no rows give 0.
        return answer(200, "成功", { { "pages", (total + size - 1) / size }, { "total", total }, { "size", size }, { "list", list } });
    }

    // Another user's public lists: this user's rows for `data.userUid` == the user, none else.
    Reply publicList(const nlohmann::json& body, const std::vector<nlohmann::json>& rows)
    {
        // The rows arrive as a reference to a member of State, so they are read only from here on,
        // under the lock.
        std::lock_guard lock(mutex);
        const auto filter = dataOf(body);
        // A named empty vector lets the choice below yield a reference either way; a temporary in
        // its place would make it copy the user's rows.
        static const std::vector<nlohmann::json> none;
        return pageOf(body, fieldText(filter, "userUid") == userUid ? rows : none);
    }

    // Another user's certificates: this user's own, else the other people's the server knows.
    Reply publicCertificates(const nlohmann::json& body)
    {
        const auto filter = dataOf(body);
        const std::string uid = fieldText(filter, "userUid");
        std::function<nlohmann::json(const std::string&)> others;
        {
            // Only the function is copied under the lock. The block must end before publicList(),
            // which locks the same mutex, and before others(uid), which runs code outside this
            // class.
            std::lock_guard lock(mutex);
            others = othersCertificates;
        }
        // Without a lookup, publicList() still answers correctly for both cases: the user's own
        // rows for the own uid, an empty page for another.
        if (uid == userUid || !others)
            return publicList(body, certificates);
        std::vector<nlohmann::json> rows;
        // An answer that is not an array, such as null for an unknown user, leaves the rows empty
        // and so becomes an empty page rather than an error.
        if (auto list = others(uid); list.is_array())
            rows.assign(list.begin(), list.end());
        return pageOf(body, rows);
    }

    // The same rule as for certificate(): null when not found, and the pointer is good only under
    // the lock until the vector changes.
    nlohmann::json* video(const nlohmann::json& body)
    {
        auto id = fieldInteger(body, "id");
        for (auto& item : videos)
            if (id && item["id"] == *id)
                return &item;
        return nullptr;
    }

    Reply videoList(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        return pageOf(body, videos);
    }

    Reply videoOne(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = video(body);
        return found ? answer(200, "成功", *found) : answer(500, "视频不存在");
    }

    // Adds or edits a video, newest first. Unlike certificateChange() it asks for no owner in the
    // body: a new row gets the signed-in user's uid.
    Reply videoChange(const nlohmann::json& body, bool add)
    {
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        for (const char* key : { "name", "info", "cover", "url" })
            if (fieldText(body, key).empty())
                return answer(500, "请填写完整的视频");
        nlohmann::json* target = nullptr;
        if (add) {
            videos.insert(videos.begin(), nlohmann::json { { "id", nextVideo++ }, { "userUid", userUid } });
            // Taken after the insert, which may have moved the whole vector to new memory.
            target = &videos.front();
        } else if (!(target = video(body))) {
            return answer(500, "视频不存在");
        }
        for (const char* key : { "name", "info", "cover", "url" })
            (*target)[key] = fieldText(body, key);
        return answer(200, add ? "上传成功" : "保存成功");
    }

    Reply videoDelete(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = video(body);
        if (!found)
            return answer(500, "视频不存在");
        // Subtracting data() from the found pointer gives the row's index, from which erase gets
        // the iterator it needs.
        videos.erase(videos.begin() + (found - videos.data()));
        return answer(200, "删除成功");
    }

    Reply certificateDelete(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = certificate(body);
        if (!found)
            return answer(500, "证书不存在");
        certificates.erase(certificates.begin() + (found - certificates.data()));
        return answer(200, "删除成功");
    }

    // The application as it stands now (approved once its delay has passed).
    nlohmann::json current()
    {
        // A copy, so the status stays out of the stored record and cannot go stale.
        nlohmann::json record = *application;
        // 3 is approved and 1 still in review. With a delay of 60, an application sent 59 seconds
        // ago reads 1 and one sent 60 seconds ago reads 3; no timer is involved.
        record["status"] = core::Clock::shared().now() - submittedAt >= approvalDelay ? 3 : 1;
        return record;
    }

    // Takes an application, or replaces the one that stands. A new one starts the delay again and
    // rebuilds the persona, which also drops the WeChat binding and profile edits; certificates,
    // videos and the wallet stay. A refused one changes nothing.
    Reply apply(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string role = fieldText(body, "roleType");
        // Letting only these two texts through also means std::stoi below cannot throw.
        if (role != "1" && role != "2")
            return answer(500, "请选择认证角色");
        if (fieldText(body, "name").empty() || fieldText(body, "phone").empty() || fieldText(body, "text").empty())
            return answer(500, "请填写完整的认证资料");
        application = nlohmann::json { { "id", 1 }, { "userId", userUid }, { "roleType", std::stoi(role) }, { "name", fieldText(body, "name") },
            { "phone", fieldText(body, "phone") }, { "text", fieldText(body, "text") } };
        if (body.contains("data"))
            (*application)["data"] = fieldText(body, "data");
        submittedAt = core::Clock::shared().now();
        // The id must stay an integer: certificateChange() reads it as int64_t, and restoreState()
        // refuses a kept application whose persona lacks one. The empty wxOpenid means not bound
        // yet.
        persona = { { "id", 7 }, { "userUid", userUid }, { "name", fieldText(body, "name") }, { "avatar", drawnAvatar(userUid) }, { "phone", fieldText(body, "phone") },
            { "sex", 1 }, { "skill", 3 }, { "signature", "" }, { "roleType", std::stoi(role) }, { "createTime", clockTime(submittedAt) },
            { "wxOpenid", "" } };
        return answer(200, "提交成功");
    }

    Reply find()
    {
        std::lock_guard lock(mutex);
        // Before any application the data is JSON null, with the answer still 200, which differs
        // from an application in review.
        return answer(200, "成功", application ? current() : nlohmann::json(nullptr));
    }

    Reply personaInfo()
    {
        std::lock_guard lock(mutex);
        if (!application || current()["status"] != 3)
            return answer(500, "尚未通过认证");
        return answer(200, "成功", persona);
    }

    // --- The coach's wallet: its withdrawal records, made at the first look from the wallet's
    // start, and its amounts, which follow from the events at every look: what the coach's
    // completed orders earned (the income rows, asked for when needed), less what was withdrawn
    // (each withdrawal's amount, its fee taken within it) unless it was refused.

    nlohmann::json wallet; // {id, userUid} once opened
    // Newest first once requests add to it; empty until openWallet() copies the starting records
    // in.
    std::vector<nlohmann::json> withdrawals;
    int64_t nextWithdrawal = 9001;
    nlohmann::json startWallet = nlohmann::json::object(); // {withdrawals}
    // May call into a service that asks this one back, so only earnedRows() calls it, without the
    // lock.
    std::function<nlohmann::json()> income; // the coach's income rows, newest first

    static std::string clockTime(double moment) { return core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(moment); }

    // Opens the wallet once: an object in `wallet` marks it as opened, so a restored wallet keeps
    // its own records and the starting document is not read again. The caller holds the lock.
    void openWallet()
    {
        if (wallet.is_object())
            return;
        wallet = { { "id", 1 }, { "userUid", userUid } };
        withdrawals = startWallet.value("withdrawals", std::vector<nlohmann::json>());
        // New ids must lie above the starting ones. A starting record with id 9005 moves the next
        // to 9006; with ids below 9001 it stays 9001.
        for (const auto& record : withdrawals)
            nextWithdrawal = std::max(nextWithdrawal, record.value("id", int64_t(0)) + 1);
    }

    // The income rows as they stand. Asked before this side's lock is taken: the orders' side
    // asks this one for the coach's own record under its own lock.
    std::vector<nlohmann::json> earnedRows()
    {
        // The function is copied under the lock and called after it is released. Calling it inside
        // could deadlock: this thread would wait for the orders' lock while the thread holding
        // that one waits for this mutex.
        std::function<nlohmann::json()> lookup;
        {
            std::lock_guard lock(mutex);
            lookup = income;
        }
        std::vector<nlohmann::json> rows;
        if (lookup)
            if (auto found = lookup(); found.is_array())
                rows.assign(found.begin(), found.end());
        return rows;
    }

    // The wallet's amounts from what was earned (fen) and the withdrawal records: withdrawable
    // (`amount`), in review (`carryAmount`) and paid out (`payoutsAmount`).
    nlohmann::json amounts(int64_t earned) const
    {
        // With 20000 earned and records of 6000 (status 1), 5000 (status 2) and 7000 (another
        // status, so refused), asked is 6000, paid is 5000 and 9000 can be withdrawn.
        int64_t asked = 0, paid = 0;
        for (const auto& record : withdrawals) {
            const int64_t status = record.value("status", int64_t(0)), amount = record.value("amount", int64_t(0));
            asked += status == 1 ? amount : 0;
            paid += status == 2 ? amount : 0;
        }
        // The sums go into a copy, so the stored wallet holds no amounts that could drift from the
        // records.
        nlohmann::json out = wallet;
        out["amount"] = earned - asked - paid;
        out["carryAmount"] = asked;
        out["payoutsAmount"] = paid;
        return out;
    }

    static int64_t sum(const std::vector<nlohmann::json>& rows)
    {
        int64_t total = 0;
        for (const auto& row : rows)
            total += row.value("amount", int64_t(0));
        return total;
    }

    Reply findWallet()
    {
        // Must come before the lock, as earnedRows() takes the mutex itself. The same order holds
        // in withdraw() and monthPage().
        const int64_t earned = sum(earnedRows());
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        openWallet();
        return answer(200, "成功", amounts(earned));
    }

    Reply boundStatus()
    {
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        return answer(200, "成功", !persona.value("wxOpenid", "").empty());
    }

    Reply bind(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        const std::string openid = fieldText(body, "wxOpenid");
        if (openid.empty())
            return answer(500, "缺少微信信息");
        // A later binding simply replaces the earlier one.
        persona["wxOpenid"] = openid;
        return answer(200, "绑定成功");
    }

    // A withdrawal: a bound coach, a whole amount in fen from 5000 to the withdrawable amount.
    // The income only grows (a completed order stays completed), so an amount looked up just
    // before the lock never lets more out than was earned.
    Reply withdraw(const nlohmann::json& body)
    {
        const int64_t earned = sum(earnedRows());
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        if (persona.value("wxOpenid", "").empty())
            return answer(500, "请先绑定微信");
        openWallet();
        // The amount is worked out, checked and reduced by the new record under one lock, so two
        // requests at once cannot both spend it. With 9000 available, a withdrawal of 6000 leaves
        // 3000, and a second one of 5000 is refused.
        const int64_t available = amounts(earned)["amount"].get<int64_t>();
        const auto amount = fieldInteger(body, "amount");
        // The test for a missing amount stands first because operator[] on a const json must not
        // be given an absent key. The field must be a JSON integer itself, so a number sent as
        // text or with a fraction is refused.
        if (!amount || !body["amount"].is_number_integer() || *amount < 5000 || *amount > available)
            return answer(500, "提现金额有误");
        // Status 1 is what takes the amount out of the withdrawable sum at the next look.
        // remainingAmount is a snapshot of what was left at this moment and is not updated later.
        withdrawals.insert(withdrawals.begin(), nlohmann::json { { "id", nextWithdrawal++ }, { "userUid", userUid }, { "coachPurseId", 1 }, { "amount", *amount }, { "status", 1 }, { "cause", "" }, { "createTime", clockTime(core::Clock::shared().now()) }, { "remainingAmount", available - *amount } });
        return answer(200, "提现申请已提交");
    }

    // A month ("yyyy-MM" in `data.date`) of records, with the month's totals, the page in `pageVo`:
    // withdrawals by the time they were asked for, income by the start of its service.
    Reply monthPage(const nlohmann::json& body, bool withdrawalsAsked)
    {
        // The income is looked up only for the income page; for withdrawals the rows are already
        // in this state.
        const std::vector<nlohmann::json> earned = withdrawalsAsked ? std::vector<nlohmann::json>() : earnedRows();
        std::lock_guard lock(mutex);
        if (!approved())
            return answer(500, "尚未通过认证");
        openWallet();
        const std::string month = fieldText(dataOf(body), "date");
        // Only the length and the dash are checked. Seven other characters of that shape pass and
        // just match no row.
        if (month.size() != 7 || month[4] != '-')
            return answer(500, "日期不正确");
        std::vector<nlohmann::json> rows;
        int64_t first = 0, second = 0, all = 0;
        for (const auto& row : withdrawalsAsked ? withdrawals : earned) {
            // Counted before the month is compared, so the income page's totalAmount covers every
            // month, while mothAmount covers the asked one.
            all += row.value("amount", int64_t(0));
            const std::string time = withdrawalsAsked ? row.value("createTime", "") : row.value("startTime", "");
            // The first seven characters of a "yyyy-MM-dd HH:mm:ss" time are its month. A row
            // without a time matches none, so it is left out of the page and the month's sums.
            if (time.compare(0, 7, month) != 0)
                continue;
            rows.push_back(row);
            // For income, `first` is the month's sum. For withdrawals, `first` is what was paid
            // out and `second` what is in review; a refused one is listed but counts in neither.
            if (!withdrawalsAsked)
                first += row.value("amount", int64_t(0));
            else if (row.value("status", 0) == 2)
                first += row.value("amount", int64_t(0));
            else if (row.value("status", 0) == 1)
                second += row.value("amount", int64_t(0));
        }
        // pageOf() returns a finished reply, so its body is parsed again to take the page out and
        // set it inside this answer.
        nlohmann::json paged = core::parseJson(pageOf(body, rows).body).value_or(core::Json())["data"];
        if (withdrawalsAsked)
            return answer(200, "成功", { { "withdrawn", first }, { "auditAmount", second }, { "pageVo", paged } });
        return answer(200, "成功", { { "totalAmount", all }, { "mothAmount", first }, { "pageVo", paged } });
    }

    // The persona as other services see it, with the number of certificates added to a copy, or
    // JSON null until the approval.
    nlohmann::json ownCoach()
    {
        std::lock_guard lock(mutex);
        if (!approved())
            return nullptr;
        nlohmann::json record = persona;
        record["number"] = static_cast<int64_t>(certificates.size());
        return record;
    }

    Reply update(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (!application || current()["status"] != 3 || !body.is_object())
            return answer(500, "尚未通过认证");
        // Only these fields can be changed here, and only those the body holds; id, userUid,
        // roleType, createTime and wxOpenid keep their values. A value is stored with the type it
        // was sent in.
        for (const char* key : { "name", "avatar", "phone", "sex", "skill", "signature" })
            if (body.contains(key))
                persona[key] = body[key];
        return answer(200, "保存成功");
    }
};

std::shared_ptr<PersonaService> PersonaService::create(std::string userUid, double approvalDelay)
{
    auto service = std::shared_ptr<PersonaService>(new PersonaService);
    service->m_state = std::make_shared<State>();
    service->m_state->userUid = std::move(userUid);
    service->m_state->approvalDelay = approvalDelay;
    return service;
}

nlohmann::json PersonaService::ownRecord() const { return m_state->ownCoach(); }

// Checks the whole document first and stores it only when it is good, so a refused one leaves the
// earlier start in place. It takes effect when the wallet is first opened and does not change one
// already open.
bool PersonaService::setWallet(const std::string& document, std::string* error)
{
    auto start = core::parseJson(document).value_or(core::Json());
    auto amountOk = [](const nlohmann::json& object, const char* key) { return object.contains(key) && object[key].is_number_integer(); };
    // The amounts follow from the income and the records: a document that states its own would
    // say something the wallet does not show.
    bool good = start.is_object() && start.contains("withdrawals") && start["withdrawals"].is_array() && !start.contains("amount")
        && !start.contains("carryAmount") && !start.contains("payoutsAmount");
    // A bad document loops over an empty array instead, as its "withdrawals" may be absent or of
    // another type. One bad record is enough to refuse the document.
    for (const auto& record : good ? start["withdrawals"] : nlohmann::json::array())
        good = good && record.is_object() && amountOk(record, "id") && amountOk(record, "amount") && amountOk(record, "status")
            && record.contains("createTime") && record["createTime"].is_string();
    if (!good) {
        if (error)
            *error = "a wallet holds its withdrawals (with id, amount, status and createTime) and no amounts of its own: they follow from the income and the withdrawals";
        return false;
    }
    std::lock_guard lock(m_state->mutex);
    m_state->startWallet = std::move(start);
    return true;
}

// The function is called later without the mutex held, possibly by several requests at once.
void PersonaService::setIncome(std::function<nlohmann::json()> rows)
{
    std::lock_guard lock(m_state->mutex);
    m_state->income = std::move(rows);
}

// Set without the mutex, and the route closures read it without one too, so it belongs before
// install(), as personaModule() does it.
void PersonaService::requireToken(std::string token) { m_state->token = std::move(token); }

void PersonaService::setOthersCertificates(std::function<nlohmann::json(const std::string& userUid)> lookup)
{
    std::lock_guard lock(m_state->mutex);
    m_state->othersCertificates = std::move(lookup);
}

void PersonaService::install(DevServer& server)
{
    // The closures hold this shared_ptr instead of the service, so the routes go on working after
    // the service object is gone.
    auto state = m_state;
    // Everything under /app/ acts for the signed-in user: without the user's token it is refused.
    auto respond = [&server, state](const ApiRoute& route, DevServer::Responder handler) {
        server.respond(route, [state, handler = std::move(handler)](const RecordedRequest& r) {
            // The header is compared whole with the token. When no token was required, the test is
            // skipped.
            if (!state->token.empty() && r.header("Authorization") != state->token)
                return answer(401, "请先登录");
            return handler(r);
        });
    };
    respond(api_routes::userPersonaFindOneApplication, [state](const RecordedRequest&) { return state->find(); });
    respond(api_routes::userPersonaAddApplication, [state](const RecordedRequest& r) { return state->apply(r.json()); });
    respond(api_routes::userPersonaAddApplicationOne, [state](const RecordedRequest& r) { return state->apply(r.json()); });
    respond(api_routes::userPersonaInfoGetUserPersonaInfo, [state](const RecordedRequest&) { return state->personaInfo(); });
    respond(api_routes::userPersonaInfoUpdateUserPersonaInfo, [state](const RecordedRequest& r) { return state->update(r.json()); });
    respond(api_routes::coachPurseFindMy, [state](const RecordedRequest&) { return state->findWallet(); });
    respond(api_routes::userPersonaInfoGetStatus, [state](const RecordedRequest&) { return state->boundStatus(); });
    respond(api_routes::userPersonaInfoSetUserPersonaInfo, [state](const RecordedRequest& r) { return state->bind(r.json()); });
    respond(api_routes::coachPurseRecordApply, [state](const RecordedRequest& r) { return state->withdraw(r.json()); });
    respond(api_routes::coachPurseRecordFindList, [state](const RecordedRequest& r) { return state->monthPage(r.json(), true); });
    respond(api_routes::serveOrderFindPage, [state](const RecordedRequest& r) { return state->monthPage(r.json(), false); });
    // WeChat's code exchange as the app's own server would offer it: a code gives its openid.
    server.respond("POST", "/wechat/openid", [](const RecordedRequest& r) {
        // This route is bound on the server directly, not through `respond`, so it asks for no
        // token.
        const std::string code = fieldText(r.json(), "code");
        if (code.empty())
            return Reply::json(R"({"errcode":40029,"errmsg":"invalid code"})");
        // The same code gives the same openid within one run; std::hash promises nothing across
        // runs. The remainder keeps the number below 1000000007.
        return Reply::json(nlohmann::json { { "openid", "o-demo-" + std::to_string(std::hash<std::string> {}(code) % 1000000007) } }.dump());
    });
    respond(api_routes::userCertFindList, [state](const RecordedRequest& r) { return state->certificateList(r.json()); });
    respond(api_routes::userCertInsert, [state](const RecordedRequest& r) { return state->certificateChange(r.json(), true); });
    respond(api_routes::userCertModify, [state](const RecordedRequest& r) { return state->certificateChange(r.json(), false); });
    respond(api_routes::userCertDeleted, [state](const RecordedRequest& r) { return state->certificateDelete(r.json()); });
    respond(api_routes::userCertFindListUser, [state](const RecordedRequest& r) { return state->publicCertificates(r.json()); });
    respond(api_routes::userVideoFindList, [state](const RecordedRequest& r) { return state->videoList(r.json()); });
    respond(api_routes::userVideoFindOne, [state](const RecordedRequest& r) { return state->videoOne(r.json()); });
    respond(api_routes::userVideoInsert, [state](const RecordedRequest& r) { return state->videoChange(r.json(), true); });
    respond(api_routes::userVideoModify, [state](const RecordedRequest& r) { return state->videoChange(r.json(), false); });
    respond(api_routes::userVideoDeleted, [state](const RecordedRequest& r) { return state->videoDelete(r.json()); });
    respond(api_routes::userVideoFindListUser, [state](const RecordedRequest& r) { return state->publicList(r.json(), state->videos); });
}

// Copies the data under one lock, so the parts fit together. The token, the lookups and the
// starting wallet are left out and have to be set again in the next run.
nlohmann::json PersonaService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    auto& s = *m_state;
    nlohmann::json application = nullptr;
    if (s.application) {
        // The time left before the approval, not the clock's moment: the next run's clock
        // starts where it likes.
        const double left = std::max(0.0, s.approvalDelay - (core::Clock::shared().now() - s.submittedAt));
        // With a delay of 60 and an application sent 15 seconds ago, 45 is kept; one already
        // approved keeps 0.
        application = { { "record", *s.application }, { "secondsLeft", left } };
    }
    return { { "application", application }, { "persona", s.persona }, { "certificates", s.certificates },
        { "nextCertificate", s.nextCertificate }, { "videos", s.videos }, { "nextVideo", s.nextVideo }, { "wallet", s.wallet },
        { "withdrawals", s.withdrawals }, { "nextWithdrawal", s.nextWithdrawal } };
}

// Reads and checks the whole state into locals before touching the service, so a refused one
// changes nothing. With `apply` false it only tells whether the state could be restored.
bool PersonaService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        const auto& application = state.at("application");
        std::optional<nlohmann::json> record;
        double left = 0;
        if (!application.is_null()) {
            // A missing key or a wrong type makes at() or get() throw, which the catch at the end
            // turns into false.
            record = application.at("record");
            left = application.at("secondsLeft").get<double>();
            if (!record->is_object())
                return false;
        }
        auto persona = state.at("persona");
        auto certificates = state.at("certificates").get<std::vector<nlohmann::json>>();
        const auto nextCertificate = state.at("nextCertificate").get<int64_t>();
        auto videos = state.at("videos").get<std::vector<nlohmann::json>>();
        const auto nextVideo = state.at("nextVideo").get<int64_t>();
        auto wallet = state.at("wallet");
        auto withdrawals = state.at("withdrawals").get<std::vector<nlohmann::json>>();
        const auto nextWithdrawal = state.at("nextWithdrawal").get<int64_t>();
        // An approved record carries its id as a number, which certificates are checked against.
        if (record && !(persona.is_object() && persona.contains("id") && persona["id"].is_number_integer()))
            return false;
        // Null is a wallet that was not opened yet; openWallet() will fill it from the starting
        // document.
        if (!wallet.is_null() && !wallet.is_object())
            return false;
        // A folder kept before the amounts followed from the events holds them too: they are
        // worked out again from the income and the records.
        if (wallet.is_object())
            for (const char* key : { "amount", "carryAmount", "payoutsAmount" })
                wallet.erase(key);
        if (!apply)
            return true;
        std::lock_guard lock(m_state->mutex);
        auto& s = *m_state;
        s.application = std::move(record);
        // Moves the submission back by the time already waited: with a delay of 60 and 45 left, to
        // 15 seconds ago. More time left than the present delay is cut to it, so 90 counts as 60
        // and the wait starts afresh.
        s.submittedAt = core::Clock::shared().now() - (s.approvalDelay - std::min(left, s.approvalDelay));
        s.persona = std::move(persona);
        s.certificates = std::move(certificates);
        s.nextCertificate = nextCertificate;
        s.videos = std::move(videos);
        s.nextVideo = nextVideo;
        s.wallet = std::move(wallet);
        s.withdrawals = std::move(withdrawals);
        s.nextWithdrawal = nextWithdrawal;
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The coach's persona, answering only the demo user's token; its wallet starts with its amounts
// and withdrawal records.
DemoModule personaModule()
{
    DemoModule module;
    module.name = "persona";
    module.needs = { "sign-in" };
    module.keeps = { "persona" };
    module.make = [](DemoModuleContext& demo) -> std::optional<std::string> {
        auto persona = PersonaService::create("10001");
        // The token is set before install(), so the routes check it from their first request.
        if (auto gate = demo.need<SignInGate>("sign-in"))
            persona->requireToken(gate->token());
        std::string error;
        // An unreadable or refused wallet is reported but does not stop the module: it goes on
        // with no starting withdrawals. `error` is filled only when the file was read and then
        // refused.
        if (auto wallet = demo.read("wallet.json"); !wallet || !persona->setWallet(*wallet, &error))
            demo.missing("wallet", "wallet.json", wallet ? error : std::string("cannot be read"));
        persona->install(demo.server());
        demo.made(persona);
        return std::nullopt;
    };
    module.keep = keptWhole<PersonaService>();
    return module;
}

}
