// The demo server's role application and persona record.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/RunLoop.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PersonaService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>

namespace {

// Gives each test a fresh service for user 10001 on its own loopback server, with a review time of
// 60 seconds. The review is passed by advancing the virtual clock, not by sleeping, so a test can
// stop one second short of the approval and look.
class PersonaServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no request is sent to a
        // server that did not start.
        ASSERT_TRUE(server.start());
        persona = devserver::PersonaService::create("10001", 60);
        persona->install(server);
    }
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object()) { return client.post(path, body); }

    // Members are built in this order and destroyed in reverse: the clock is set up before the
    // server and outlives it.
    testing_support::VirtualTime time;
    std::shared_ptr<devserver::PersonaService> persona;
    devserver::DevServer server;
    // Keeps a reference to `server`, so it has to be declared after it; it is then also the first
    // of the four to go.
    testing_support::ServiceClient client { server };
};

// Follows one application from none, through review, to the approved record. A waiting application
// has status 1 and an approved one 3. The record exists from the approval on and takes its role
// and name from the application.
TEST_F(PersonaServiceTest, AnApplicationIsApprovedAMinuteLaterAndItsRecordKeepsItsIds)
{
    // Before anything is filed the two lookups differ: a missing application is a normal answer
    // with null data, a missing record is an error.
    EXPECT_TRUE(post("userPersona/findOneApplication")["data"].is_null());
    EXPECT_EQ(post("userPersonaInfo/getUserPersonaInfo")["status"], 500);
    // Two refusals: a role other than the 1 and 2 accepted in these tests, then an empty name. The
    // valid application right after them succeeds, so a refused one does not count as already
    // filed.
    EXPECT_EQ(post("userPersona/addApplication", { { "roleType", 3 }, { "name", "a" }, { "phone", "1" }, { "text", "t" } })["status"], 500);
    EXPECT_EQ(post("userPersona/addApplication", { { "roleType", 2 }, { "name", "" }, { "phone", "1" }, { "text", "t" } })["status"], 500);
    ASSERT_EQ(post("userPersona/addApplication", { { "roleType", 2 }, { "name", "雪山飞狐" }, { "phone", "139" }, { "text", "刻滑" } })["status"], 200);

    auto pending = post("userPersona/findOneApplication")["data"];
    EXPECT_EQ(pending["status"], 1);
    EXPECT_EQ(pending["roleType"], 2);
    EXPECT_FALSE(pending.contains("data"));
    // Takes the review to its edge: at 59 seconds the application still waits, and the one second
    // more that makes 60 approves it.
    time.advance(59);
    EXPECT_EQ(post("userPersona/findOneApplication")["data"]["status"], 1);
    time.advance(1);
    EXPECT_EQ(post("userPersona/findOneApplication")["data"]["status"], 3);

    auto record = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_EQ(record["roleType"], 2);
    EXPECT_EQ(record["name"], "雪山飞狐");
    // Sends the whole record back with four fields altered. The update answers 200 yet takes over
    // the name alone: role, openid and id keep their stored values and are passed over without an
    // error. The openid has a request of its own, setUserPersonaInfo.
    auto changed = record;
    changed["name"] = "小雪";
    changed["roleType"] = 1;
    changed["wxOpenid"] = "someone";
    changed["id"] = 99;
    EXPECT_EQ(post("userPersonaInfo/updateUserPersonaInfo", changed)["status"], 200);
    auto stored = post("userPersonaInfo/getUserPersonaInfo")["data"];
    EXPECT_EQ(stored["name"], "小雪");
    EXPECT_EQ(stored["roleType"], 2);
    EXPECT_EQ(stored["wxOpenid"], "");
    EXPECT_EQ(stored["id"], record["id"]);
}

// Walks certificates and videos through insert, list, change and delete. The ids that the later
// requests need are read from the lists, not from the insert's answer.
TEST_F(PersonaServiceTest, CertificatesAndVideosOfTheApprovedCoach)
{
    // The userUid sent with a certificate is not the account id 10001 that the list requests use:
    // for the same approved coach 7 is accepted and 8 refused.
    const nlohmann::json certificate { { "certName", "国家二级" }, { "certInfo", "单板" }, { "url", "https://x/1.png" }, { "userUid", 7 } };
    // The identical certificate is accepted after the approval below, so the missing approval is
    // the one reason for this refusal.
    EXPECT_EQ(post("userCert/insert", certificate)["status"], 500) << "not approved yet";
    ASSERT_EQ(post("userPersona/addApplication", { { "roleType", 1 }, { "name", "雪山飞狐" }, { "phone", "139" }, { "text", "教学" } })["status"], 200);
    time.advance(60);
    auto wrongPersona = certificate;
    wrongPersona["userUid"] = 8;
    EXPECT_EQ(post("userCert/insert", wrongPersona)["status"], 500);
    ASSERT_EQ(post("userCert/insert", certificate)["status"], 200);
    auto mine = post("userCert/findList", { { "page", 1 }, { "size", 20 }, { "data", nlohmann::json::object() } })["data"]["list"];
    ASSERT_EQ(mine.size(), 1u);
    auto changed = certificate;
    changed["id"] = mine[0]["id"];
    changed["certName"] = "国家一级";
    ASSERT_EQ(post("userCert/modify", changed)["status"], 200);
    // Reads the change back through the list by account, not the one it was made from, which shows
    // that both give the same stored certificates. Account 10002 has none here because no lookup
    // for other people is set.
    EXPECT_EQ(post("userCert/findListUser", { { "page", 1 }, { "data", { { "userUid", "10001" } } } })["data"]["list"][0]["certName"], "国家一级");
    EXPECT_TRUE(post("userCert/findListUser", { { "page", 1 }, { "data", { { "userUid", "10002" } } } })["data"]["list"].empty());

    const nlohmann::json video { { "name", "刻滑" }, { "info", "中级道" }, { "cover", "https://x/c.png" }, { "url", "https://x/v.mp4" } };
    // Differs from the accepted video in its cover alone, so the refusal can come from nothing
    // else.
    auto noCover = video;
    noCover["cover"] = "";
    EXPECT_EQ(post("userVideo/insert", noCover)["status"], 500);
    ASSERT_EQ(post("userVideo/insert", video)["status"], 200);
    auto id = post("userVideo/findList", { { "page", 1 } })["data"]["list"][0]["id"];
    EXPECT_EQ(post("userVideo/findOne", { { "id", id } })["data"]["url"], "https://x/v.mp4");
    EXPECT_EQ(post("userVideo/findListUser", { { "page", 1 }, { "data", { { "userUid", "10001" } } } })["data"]["list"].size(), 1u);
    ASSERT_EQ(post("userVideo/deleted", { { "id", id } })["status"], 200);
    // A deleted video is an error for findOne, not an empty answer.
    EXPECT_EQ(post("userVideo/findOne", { { "id", id } })["status"], 500);
    ASSERT_EQ(post("userCert/deleted", { { "id", mine[0]["id"] } })["status"], 200);
}

// Another person's certificates come from a callback that returns the whole list; the service cuts
// the requested page out of it. The callback notes whom it was asked about, so the test can also
// tell when it was not consulted.
TEST_F(PersonaServiceTest, OtherPeoplesCertificatesComeFromTheLookupPaged)
{
    std::vector<std::string> asked;
    persona->setOthersCertificates([&asked](const std::string& uid) {
        asked.push_back(uid);
        return uid == "10102" ? nlohmann::json::array({ { { "id", 1 } }, { { "id", 2 } }, { { "id", 3 } } }) : nlohmann::json::array();
    });
    const auto page = [&](const char* uid, int number) {
        return post("userCert/findListUser", { { "page", number }, { "size", 2 }, { "data", { { "userUid", uid } } } })["data"];
    };
    // The total counts the whole list, not the page. With size 2, page 1 covers ids 1 and 2, and
    // page 2 starts at the third entry and holds id 3 alone.
    EXPECT_EQ(page("10102", 1)["total"], 3);
    EXPECT_EQ(page("10102", 2)["list"], nlohmann::json::array({ { { "id", 3 } } }));
    EXPECT_TRUE(page("10103", 1)["list"].empty());
    // The signed-in user's own list is the user's, never the lookup's.
    EXPECT_TRUE(page("10001", 1)["list"].empty());
    // 10102 is there twice because its second page asked the lookup again: no list is kept between
    // requests.
    EXPECT_EQ(asked, (std::vector<std::string> { "10102", "10102", "10103" }));
}

}

namespace {

// Adds a wallet to an approved coach. The three withdrawals cover the three statuses: 1 in review,
// 2 paid, 3 refused. The income rows add up to 41850 + 19950 + 20000 = 81800; less 12000 in review
// and 30000 paid, 39800 can be withdrawn. The refused 5000 takes nothing away.
class WalletServiceTest : public PersonaServiceTest {
protected:
    void SetUp() override
    {
        // Has to come first: `persona` is null and the server is down until the base has run.
        PersonaServiceTest::SetUp();
        ASSERT_TRUE(persona->setWallet(R"({"withdrawals":[
            {"id":9003,"userUid":"10001","amount":12000,"status":1,"cause":"","createTime":"2025-12-28 10:00:00","remainingAmount":39800},
            {"id":9002,"userUid":"10001","amount":5000,"status":3,"cause":"收款账户信息有误","createTime":"2025-12-22 10:00:00","remainingAmount":51800},
            {"id":9001,"userUid":"10001","amount":30000,"status":2,"cause":"","createTime":"2025-11-16 10:00:00","remainingAmount":0}]})"));
        // Hands out the member as it is at the moment of the call, so a test that changes `income`
        // sees the change in its next request.
        persona->setIncome([this] { return income; });
        ASSERT_EQ(post("userPersona/addApplication", { { "roleType", 1 }, { "name", "雪山飞狐" }, { "phone", "139" }, { "text", "单板" } })["status"], 200);
        // Runs the full review time, so the wallet tests start from an approved coach.
        time.advance(60);
    }
    // Returns the whole envelope rather than its data, so callers can also check the status of a
    // refused date. `date` is a month such as 2025-12; the income and withdrawal lists take the
    // same body.
    nlohmann::json month(const char* path, const std::string& date)
    {
        return post(path, { { "page", 1 }, { "size", 10 }, { "data", { { "date", date }, { "userUid", "" } } } });
    }
    // The orders' income as the lookup gives it at each request.
    nlohmann::json income = nlohmann::json::array({
        { { "code", "202512140502" }, { "name", "双板进阶小班 2" }, { "amount", 41850 }, { "startTime", "2025-12-21 09:00:00" }, { "endTime", "2025-12-21 16:00:00" } },
        { { "code", "202511300501" }, { "name", "单板入门私教 1" }, { "amount", 19950 }, { "startTime", "2025-12-09 09:00:00" }, { "endTime", "2025-12-09 11:00:00" } },
        { { "code", "202511010500" }, { "name", "单板入门私教 1" }, { "amount", 20000 }, { "startTime", "2025-11-30 23:00:00" }, { "endTime", "2025-12-01 01:00:00" } },
    });
};

// Covers the conditions for a withdrawal one by one, then one accepted withdrawal and its effect
// on the wallet and on the monthly lists.
TEST_F(WalletServiceTest, AWithdrawalNeedsTheBindingAndMovesTheAmountIntoARecord)
{
    EXPECT_EQ(post("coachPurse/findMy")["data"]["amount"], 39800);
    EXPECT_EQ(post("userPersonaInfo/getStatus")["data"], false);
    EXPECT_EQ(post("coachPurseRecord/apply", { { "amount", 10000 } })["status"], 500) << "not bound";
    // An empty openid does not count as a binding; the next one does, and getStatus turns from
    // false to true.
    EXPECT_EQ(post("userPersonaInfo/setUserPersonaInfo", { { "wxOpenid", "" } })["status"], 500);
    EXPECT_EQ(post("userPersonaInfo/setUserPersonaInfo", { { "wxOpenid", "o-1" } })["status"], 200);
    EXPECT_EQ(post("userPersonaInfo/getStatus")["data"], true);
    // 4999 is too small although the balance covers it, 39801 is one more than the 39800
    // available, 100.5 is not a whole number, and text is refused even though the same 10000 is
    // accepted as a number below.
    for (const nlohmann::json& amount : { nlohmann::json(4999), nlohmann::json(39801), nlohmann::json(100.5), nlohmann::json("10000") })
        EXPECT_EQ(post("coachPurseRecord/apply", { { "amount", amount } })["status"], 500) << amount;
    EXPECT_EQ(post("coachPurseRecord/apply", { { "amount", 10000 } })["status"], 200);
    // The 10000 moves from one sum to the other: 39800 - 10000 = 29800 is left and 12000 + 10000 =
    // 22000 is in review. The paid sum stays, since nothing has been paid out yet.
    const auto wallet = post("coachPurse/findMy")["data"];
    EXPECT_EQ(wallet["amount"], 29800);
    EXPECT_EQ(wallet["carryAmount"], 22000);
    EXPECT_EQ(wallet["payoutsAmount"], 30000);

    // The new record is dated when it was asked for, in the clock's month; the others keep theirs.
    const std::string now = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
    // The first seven characters are the year and month, as 2025-12 is of 2025-12-28 10:00:00.
    auto records = month("coachPurseRecord/findList", now.substr(0, 7));
    ASSERT_EQ(records["status"], 200) << records.dump();
    // A single row relies on the clock's month being neither 2025-11 nor 2025-12, where the
    // wallet's starting records lie.
    ASSERT_EQ(records["data"]["pageVo"]["list"].size(), 1u);
    const auto made = records["data"]["pageVo"]["list"][0];
    EXPECT_EQ(made["amount"], 10000);
    EXPECT_EQ(made["status"], 1);
    EXPECT_EQ(made["id"], 9004) << "after the start's records";
    EXPECT_EQ(made["createTime"], now);
    // The balance once this withdrawal is taken off, the same as the wallet's amount above.
    EXPECT_EQ(made["remainingAmount"], 29800);
    // A month's withdrawn sum counts paid records and auditAmount those in review, so a new
    // request shows up in the second only.
    EXPECT_EQ(records["data"]["withdrawn"], 0);
    EXPECT_EQ(records["data"]["auditAmount"], 10000);
    // December: one in review and one refused, counted by their own times.
    const auto december = month("coachPurseRecord/findList", "2025-12")["data"];
    EXPECT_EQ(december["pageVo"]["list"].size(), 2u);
    EXPECT_EQ(december["withdrawn"], 0);
    EXPECT_EQ(december["auditAmount"], 12000);
    EXPECT_EQ(month("coachPurseRecord/findList", "2025-11")["data"]["withdrawn"], 30000);
    // A month without records is an empty list, while a date that is no month is an error.
    EXPECT_EQ(month("coachPurseRecord/findList", "2001-01")["data"]["pageVo"]["list"].size(), 0u);
    EXPECT_EQ(month("coachPurseRecord/findList", "bad")["status"], 500);
}

// The month is taken from startTime, not from the end or the order code. The 20000 lesson runs
// from 23:00 on 30 November to 01:00 on 1 December and counts in November; the 19950 one has a
// code beginning 20251130 but starts on 9 December and counts there.
TEST_F(WalletServiceTest, IncomeIsCountedInTheMonthItsServiceStarted)
{
    const struct {
        const char* month;
        size_t rows;
        int64_t monthAmount;
    } months[] = { { "2025-12", 2, 41850 + 19950 }, { "2025-11", 1, 20000 }, { "2026-01", 0, 0 } };
    for (const auto& m : months) {
        const auto data = month("serveOrder/findPage", m.month)["data"];
        EXPECT_EQ(data["pageVo"]["list"].size(), m.rows) << m.month;
        EXPECT_EQ(data["mothAmount"], m.monthAmount) << m.month;
        // The total ignores the month asked for: it is 81800 even for January, which has no rows.
        EXPECT_EQ(data["totalAmount"], 41850 + 19950 + 20000) << m.month;
    }
    // Each row as the orders give it: the service's own start and end.
    const auto row = month("serveOrder/findPage", "2025-11")["data"]["pageVo"]["list"][0];
    EXPECT_EQ(row["startTime"], "2025-11-30 23:00:00");
    EXPECT_EQ(row["endTime"], "2025-12-01 01:00:00");
    // Looked up at each request: an order completed since shows at once.
    income.push_back({ { "code", "202601010503" }, { "name", "刻滑" }, { "amount", 100 }, { "startTime", "2026-01-01 09:00:00" }, { "endTime", "2026-01-01 10:00:00" } });
    EXPECT_EQ(month("serveOrder/findPage", "2026-01")["data"]["mothAmount"], 100);
    EXPECT_EQ(month("serveOrder/findPage", "bad")["status"], 500);
}

// Plays a series of events and checks the same sum after them: the wallet is worked out from
// income and withdrawals, so neither a new lesson nor a withdrawal may leave an old balance
// behind.
TEST_F(WalletServiceTest, TheWithdrawableAmountIsWhatWasEarnedLessWhatWasWithdrawnAtEveryLook)
{
    // Without the binding the withdrawals below would be refused whatever their amount.
    ASSERT_EQ(post("userPersonaInfo/setUserPersonaInfo", { { "wxOpenid", "o-1" } })["status"], 200);
    // earned: what the income rows add up to (累计收益); withdrawable: that less every withdrawal
    // in review or paid; both looked at after each event.
    auto check = [&](int64_t earned, int64_t asked, int64_t paid) {
        const auto wallet = post("coachPurse/findMy")["data"];
        EXPECT_EQ(month("serveOrder/findPage", "2025-12")["data"]["totalAmount"], earned);
        EXPECT_EQ(wallet["amount"], earned - asked - paid);
        EXPECT_EQ(wallet["carryAmount"], asked);
        EXPECT_EQ(wallet["payoutsAmount"], paid);
    };
    {
        SCOPED_TRACE("the start");
        check(81800, 12000, 30000);
    }
    {
        SCOPED_TRACE("a lesson completed");
        income.insert(income.begin(), nlohmann::json { { "code", "202601010503" }, { "name", "单板入门私教 1" }, { "amount", 19950 }, { "startTime", "2026-01-01 09:00:00" }, { "endTime", "2026-01-01 11:00:00" } });
        // 81800 + 19950 = 101750 earned; less 12000 and 30000, that leaves the 59750 withdrawn
        // next.
        check(101750, 12000, 30000);
    }
    {
        SCOPED_TRACE("all of it withdrawn");
        // Asks for exactly what the wallet shows, so the upper limit itself is allowed. Afterwards
        // 12000 + 59750 = 71750 is in review and 101750 - 71750 - 30000 = 0 is left.
        const int64_t all = post("coachPurse/findMy")["data"]["amount"].get<int64_t>();
        EXPECT_EQ(all, 59750);
        ASSERT_EQ(post("coachPurseRecord/apply", { { "amount", all } })["status"], 200);
        check(101750, 12000 + all, 30000);
        EXPECT_EQ(post("coachPurseRecord/apply", { { "amount", 5000 } })["msg"], "提现金额有误") << "nothing is left";
    }
    {
        SCOPED_TRACE("another lesson completed");
        income.insert(income.begin(), nlohmann::json { { "code", "202601010504" }, { "name", "刻滑" }, { "amount", 6000 }, { "startTime", "2026-01-01 13:00:00" }, { "endTime", "2026-01-01 15:00:00" } });
        // 107750 - 71750 - 30000 = 6000, just the new lesson's amount, which can then be withdrawn
        // to the last.
        check(107750, 71750, 30000);
        EXPECT_EQ(post("coachPurseRecord/apply", { { "amount", 6000 } })["status"], 200) << "what it earned may be withdrawn";
        EXPECT_EQ(post("coachPurse/findMy")["data"]["amount"], 0);
    }
}

TEST_F(WalletServiceTest, AFolderKeptWithStoredAmountsShowsTheAmountsTheEventsGive)
{
    ASSERT_EQ(post("coachPurse/findMy")["data"]["amount"], 39800);
    // A data folder kept when the wallet stored its amounts: those are worked out again.
    auto kept = persona->saveState();
    // None of the three agrees with the events, so a stored amount that was taken over would show
    // in the wallet. Restoring accepts a state with these extra fields, whereas setWallet refuses
    // a document that has them.
    kept["wallet"]["amount"] = 126300;
    kept["wallet"]["carryAmount"] = 1;
    kept["wallet"]["payoutsAmount"] = 2;
    ASSERT_TRUE(persona->restoreState(kept));
    const auto wallet = post("coachPurse/findMy")["data"];
    EXPECT_EQ(wallet["amount"], 39800);
    EXPECT_EQ(wallet["carryAmount"], 12000);
    EXPECT_EQ(wallet["payoutsAmount"], 30000);
    EXPECT_FALSE(persona->saveState()["wallet"].contains("amount")) << "nothing stored that the events do not give";
}

// Needs no server, as setWallet is called directly. Among the refused documents are ones of the
// wrong shape, one with amounts of its own, a withdrawal without its createTime and one with a
// fractional amount.
TEST(WalletServiceStart, AWalletDocumentThatIsNotOneIsRefused)
{
    auto persona = devserver::PersonaService::create("10001", 60);
    // Amounts of its own would say what the wallet does not show: they follow from the events.
    for (const char* document : { "", "[]", "{}", R"({"amount":1,"carryAmount":0,"payoutsAmount":0,"withdrawals":[]})", R"({"withdrawals":{}})",
             R"({"withdrawals":[{"id":1,"amount":5000,"status":1}]})", R"({"withdrawals":[{"id":1,"amount":50.5,"status":1,"createTime":"2025-12-01 10:00:00"}]})" }) {
        // Declared inside the loop, so a reason left by one document cannot pass for the next
        // one's.
        std::string error;
        EXPECT_FALSE(persona->setWallet(document, &error)) << document;
        EXPECT_FALSE(error.empty());
    }
    // No withdrawals yet is a valid wallet: the list must be there but may be empty.
    EXPECT_TRUE(persona->setWallet(R"({"withdrawals":[]})"));
}

// The exchange lies outside /app/, hence postAt. Without a code the answer has no openid field at
// all.
TEST_F(WalletServiceTest, TheCodeExchangeGivesAnOpenidForACode)
{
    const auto answer = client.postAt("/wechat/openid", { { "code", "c-1" } });
    EXPECT_TRUE(answer["openid"].is_string());
    EXPECT_FALSE(answer["openid"].get<std::string>().empty());
    EXPECT_FALSE(client.postAt("/wechat/openid", nlohmann::json::object()).contains("openid"));
}

}

namespace {

// Builds its own server and service because the fixture installs a service that requires no token.
// With one required, a request with a missing or different token gets 401 and must leave nothing
// behind.
TEST(PersonaServiceToken, ServicesActingForTheUserRefuseARequestWithoutTheUsersToken)
{
    testing_support::VirtualTime time;
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    auto service = devserver::PersonaService::create("10001", 60);
    service->requireToken("demo-token");
    service->install(server);
    testing_support::ServiceClient client { server };
    struct Case {
        const char* token;
        int status;
    };
    // The accepted token has to come last: it files an application, after which the check that
    // nothing was filed could no longer hold.
    const Case cases[] = { { "", 401 }, { "someone-else", 401 }, { "demo-token", 200 } };
    const nlohmann::json application = { { "roleType", 2 }, { "name", "雪山飞狐" }, { "phone", "139" }, { "text", "刻滑" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        client.token = c.token;
        EXPECT_EQ(client.post("userPersona/findOneApplication")["status"], c.status);
        EXPECT_EQ(client.post("userPersona/addApplication", application)["status"], c.status);
        // Even with the right token this withdrawal need not succeed, as there is no approved
        // persona or binding. What counts is whether it was refused for the token.
        EXPECT_EQ(client.post("coachPurseRecord/apply", { { "amount", 5000 } })["status"] == 401, c.status == 401);
        if (c.status == 401) {
            // Looks with the right token to see whether the refused application was stored after
            // all. The next round sets its own token again.
            client.token = "demo-token";
            EXPECT_TRUE(client.post("userPersona/findOneApplication")["data"].is_null()) << "nothing was filed";
        }
    }
    client.token = "demo-token";
    EXPECT_FALSE(client.post("userPersona/findOneApplication")["data"].is_null());
    // `service` is declared after `server` and so is released before it; stopping here means the
    // server is down by then.
    server.stop();
}

}
