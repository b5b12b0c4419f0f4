// The demo server's courses: what a course form sends is checked and stored, and read back with
// its resorts' names.
#include "ServiceClient.h"
#include "TestClock.h"

#include "platform/core/DateFormatter.h"
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/CourseService.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// One resort's id is text ("1") and the other's a number (3), so the service has to read both
// forms. Ids used elsewhere to stand for an unknown resort, such as 99, must stay out of this
// list.
const char* const kResorts = R"({"status":200,"data":{"list":[{"id":"1","name":"北大湖滑雪场"},{"id":3,"name":"万龙滑雪场"}]}})";

// A body the service accepts, built anew on each call, so a test can alter its copy without
// touching the next one. The refusal tests depend on it being valid as it stands: with one field
// changed, a 500 can come from that field alone.
json course()
{
    // The resorts are named out of numeric order ("3,1") on purpose: the replies are expected to
    // keep the order sent. The price goes as a number and maxNumber as text, and the other form of
    // either is refused.
    return { { "title", "单板入门" }, { "content", "三天" }, { "url", "https://x/1.png" }, { "snowResortsId", "3,1" }, { "price", 1999 },
        { "startTime", "2027-01-05" }, { "endTime", "2027-01-07" }, { "maxNumber", "4" },
        { "dateTimeVOList", json::array({ { { "startTime", "09:00:00" }, { "endTime", "11:00:00" } } }) } };
}

// Starts a server with two stored courses, 5 of the signed-in coach 10001 and 6 of another coach.
// The highest id is 6, so the first course a test inserts gets id 7, which the tests write out as
// a literal. Adding a course here shifts those literals.
class CourseServiceTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test's body, so the tests may take a
    // running server and an installed service for granted.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        std::string error;
        // The pointer is local and ends with SetUp, so later requests rely on what install()
        // leaves in the server to keep the service going.
        auto service = devserver::CourseService::create(kResorts,
            R"({"me":"10001","courses":[{"id":5,"userUid":"10001","title":"旧课"},{"id":6,"userUid":"10002","title":"别人的课"}]})", &error);
        ASSERT_TRUE(service) << error;
        service->install(server);
    }
    json post(const std::string& path, const json& body) { return client.post(path, body); }
    // The same as post(), under a second name for the test that has a local variable called
    // `post`: the local hides the member, which could not be called there.
    json post_(const std::string& path, const json& body) { return client.post(path, body); }

    devserver::DevServer server;
    // Built from `server`, so it has to be declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    testing_support::ServiceClient client { server };
};

TEST_F(CourseServiceTest, APublishedCourseReadsBackWithItsResortNames)
{
    ASSERT_EQ(post("serveRole/insert", course())["status"], 200);
    auto stored = post("serveRole/findOne", { { "id", 7 } })["data"];
    EXPECT_EQ(stored["title"], "单板入门");
    // The order is that of the "3,1" sent, not that of the resorts document, which has resort 1
    // first.
    EXPECT_EQ(stored["listVOS"], json::array({ { { "name", "万龙滑雪场" } }, { { "name", "北大湖滑雪场" } } }));
    // The lessons are sent as dateTimeVOList and read back as dateTimesVOList, with an "s". The
    // two spellings are separate keys, and mixing them up would compare against null.
    EXPECT_EQ(stored["dateTimesVOList"], course()["dateTimeVOList"]);
    // Sent as the text "4", kept as a number.
    EXPECT_EQ(stored["maxNumber"], 4);
    // The body names no owner: the uid comes from the document's "me".
    EXPECT_EQ(stored["userUid"], "10001");

    // A change is sent as a whole course with its id added, not as the changed fields alone.
    auto changed = course();
    changed["id"] = 7;
    changed["title"] = "单板进阶";
    ASSERT_EQ(post("serveRole/modify", changed)["status"], 200);
    EXPECT_EQ(post("serveRole/findOne", { { "id", 7 } })["data"]["title"], "单板进阶");
    ASSERT_EQ(post("serveRole/deleted", { { "id", 7 } })["status"], 200);
    // Reading a deleted course is an error with status 500, not a 200 with empty data.
    EXPECT_EQ(post("serveRole/findOne", { { "id", 7 } })["status"], 500);
}

TEST_F(CourseServiceTest, RefusedBodiesAndOtherCoachesCourses)
{
    // Each row breaks one rule of the valid body. The start of 2027-01-08 falls after the end of
    // 2027-01-07, resort 99 is unknown even beside a known 3, the price must be a whole number
    // above 0 and not text, maxNumber must be text holding a number above 0, and a lesson needs
    // seconds in its times and an end after its start.
    const std::pair<const char*, json> faults[] = {
        { "title", "" },
        { "url", "" },
        { "snowResortsId", "3,99" },
        { "snowResortsId", "" },
        { "price", 0 },
        { "price", 19.5 },
        { "price", "1999" },
        { "startTime", "2027-01-08" },
        { "endTime", "2027/01/07" },
        { "maxNumber", 4 },
        { "maxNumber", "0" },
        { "maxNumber", "四" },
        { "dateTimeVOList", json::array() },
        { "dateTimeVOList", json::array({ { { "startTime", "11:00:00" }, { "endTime", "09:00:00" } } }) },
        { "dateTimeVOList", json::array({ { { "startTime", "09:00" }, { "endTime", "11:00" } } }) },
    };
    for (const auto& [key, value] : faults) {
        // A fresh body each round, so the faults do not pile up.
        auto body = course();
        body[key] = value;
        EXPECT_EQ(post("serveRole/insert", body)["status"], 500) << key << " " << value.dump();
    }
    EXPECT_EQ(post("serveRole/findOne", { { "id", 5 } })["data"]["title"], "旧课");
    EXPECT_EQ(post("serveRole/findOne", { { "id", 6 } })["status"], 500) << "another coach's course";
    EXPECT_EQ(post("serveRole/deleted", { { "id", 6 } })["status"], 500);
    // Apart from the id this body is valid, so the refusal comes from course 6 belonging to 10002.
    auto body = course();
    body["id"] = 6;
    EXPECT_EQ(post("serveRole/modify", body)["status"], 500);
}

TEST_F(CourseServiceTest, TalentPostsArePublishedReadAndDeleted)
{
    // The first and last day are the same, which is allowed. This local hides the fixture's
    // post(), hence post_() below.
    const json post { { "type", "2,1" }, { "title", "陪滑" }, { "content", "新手友好" }, { "url", "https://x/1.png" }, { "snowResortsId", "3" },
        { "typeTime", 1 }, { "startTime", "2027-01-09" }, { "endTime", "2027-01-09" }, { "maxNumber", "3" }, { "phone", "13900001111" } };
    // One fault a row again: a type outside the known ones, placeholder text where a date belongs,
    // a start on the 10th after an end on the 9th, a phone of 10 digits instead of 11.
    const std::pair<const char*, json> faults[] = { { "type", "" }, { "type", "4" }, { "typeTime", 3 }, { "endTime", "请选择" },
        { "startTime", "2027-01-10" }, { "maxNumber", "0" }, { "phone", "1390000111" }, { "snowResortsId", "99" } };
    for (const auto& [key, value] : faults) {
        auto body = post;
        body[key] = value;
        EXPECT_EQ(post_("serveRole/insertTalent", body)["status"], 500) << key;
    }
    ASSERT_EQ(post_("serveRole/insertTalent", post)["status"], 200);
    auto mine = post_("serveRole/findList", { { "page", 1 }, { "size", 20 }, { "data", json::object() } })["data"]["list"];
    // Exactly one post also shows that the refused bodies above stored nothing.
    ASSERT_EQ(mine.size(), 1u);
    // The id is taken from the list and handed back in the form it came, so the test assumes
    // neither its value nor its type.
    const auto id = mine[0]["id"];
    auto detail = post_("serveRole/findDetail", { { "id", id } })["data"];
    EXPECT_EQ(detail["listVOS"], json::array({ { { "name", "万龙滑雪场" } } }));
    EXPECT_EQ(post_("serveRole/findListAll", { { "page", 1 }, { "data", { { "userUid", "10001" } } } })["data"]["list"].size(), 1u);
    EXPECT_EQ(post_("serveRole/findListAll", { { "page", 1 }, { "data", { { "userUid", "10002" } } } })["data"]["list"].size(), 0u);
    // Courses and talent posts are deleted through the same path.
    ASSERT_EQ(post_("serveRole/deleted", { { "id", id } })["status"], 200);
    EXPECT_EQ(post_("serveRole/findDetail", { { "id", id } })["status"], 500);
}

TEST_F(CourseServiceTest, ACourseIsBookedListedCancelledAndCompleted)
{
    auto published = course();
    // One place a slot, so a single booking fills it; the "full now" and "frees its slots" checks
    // below depend on this.
    published["maxNumber"] = "1";
    published["dateTimeVOList"].push_back({ { "startTime", "13:00:00" }, { "endTime", "15:00:00" } });
    ASSERT_EQ(post("serveRole/insert", published)["status"], 200);
    auto detail = post("serveRole/findOneDetail", { { "id", 7 } })["data"];
    EXPECT_EQ(detail["startTime"], "2027/01/05");
    EXPECT_EQ(detail["endTime"], "2027/01/07");
    // The 5th, 6th and 7th make three entries, and the one without a date sits at index 1. The
    // second day is therefore at index 2, which the two-day order below uses.
    ASSERT_EQ(detail["listVOList"].size(), 4u) << "three days and one without a date";
    EXPECT_FALSE(detail["listVOList"][1].contains("dayTime"));
    const auto& day = detail["listVOList"][0];
    EXPECT_EQ(day["dayTime"], "2027-01-05");
    ASSERT_EQ(day["severVOList"].size(), 2u);
    EXPECT_EQ(day["severVOList"][0]["name"], "万龙滑雪场");
    // `day` and `slots` refer into `detail`, so they keep the numbers of this first reading. To
    // see a booking's effect the form must be asked for again, as is done below; the slot ids stay
    // usable meanwhile.
    const auto& slots = day["severVOList"][0]["serveRoleTimeList"];
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[1]["startTime"], "13:00:00");
    EXPECT_EQ(slots[1]["number"], 0);
    // Ids inside a slot are text, whereas its booking count is a number.
    EXPECT_EQ(slots[1]["serveRoleId"], "7");
    EXPECT_EQ(slots[1]["snowResortsId"], "3");

    // Orders the given slots of course 7 at one resort. The resort is sent apart from the slots,
    // so a test can make the two disagree.
    auto order = [&](std::vector<json> ids, const char* resort = "3") {
        json list = json::array();
        for (auto& id : ids)
            list.push_back({ { "id", id } });
        return post("wxPay/wxCreateOrder", { { "snowResortsId", resort }, { "serverRoleId", "7" }, { "serveRoleTimeList", list } });
    };
    // These three refusals must leave nothing behind: with one place a slot, a place held by any
    // of them would make the good order below fail.
    EXPECT_EQ(order({ slots[0]["id"] }, "1")["status"], 500) << "a slot of another resort";
    EXPECT_EQ(order({ slots[0]["id"], slots[0]["id"] })["status"], 500) << "a slot twice";
    EXPECT_EQ(order({ slots[0]["id"], detail["listVOList"][2]["severVOList"][0]["serveRoleTimeList"][0]["id"] })["status"], 500) << "two days";
    // Two lessons of one day at one resort may share an order.
    auto made = order({ slots[0]["id"], slots[1]["id"] });
    ASSERT_EQ(made["status"], 200) << made.dump();
    EXPECT_EQ(order({ slots[0]["id"] })["status"], 500) << "full now";
    // Read from a new form, since `slots` still says 0.
    EXPECT_EQ(post("serveRole/findOneDetail", { { "id", 7 } })["data"]["listVOList"][0]["severVOList"][0]["serveRoleTimeList"][0]["number"], 1);

    // The status filter picks the list: 1 is booked, 2 completed, 3 cancelled, as the steps below
    // show.
    auto booked = post("serveOrder/userList", { { "page", 1 }, { "size", 10 }, { "data", { { "status", 1 } } } })["data"]["list"];
    ASSERT_EQ(booked.size(), 1u);
    // The price is charged per slot: 1999 for each of two lessons makes 3998.
    EXPECT_EQ(booked[0]["amount"], 1999 * 2);
    EXPECT_EQ(booked[0]["code"].get<std::string>().size(), 12u) << "the day and four digits";
    EXPECT_EQ(booked[0]["serveOrderDetailList"].size(), 2u);
    const json id = booked[0]["id"];
    // A star value out of range is refused and the order stays booked, otherwise the cancel that
    // follows could not succeed.
    EXPECT_EQ(post("serveOrder/finish", { { "id", id }, { "star", 9 } })["status"], 500);
    ASSERT_EQ(post("serveOrder/cancel", { { "id", id }, { "cancelInfo", "有事" } })["status"], 200);
    EXPECT_EQ(post("serveOrder/cancel", { { "id", id }, { "cancelInfo", "" } })["status"], 500) << "only a booked order";
    auto cancelled = post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 3 } } } })["data"]["list"];
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0]["cancelInfo"], "有事");
    EXPECT_EQ(post("serveRole/findOneDetail", { { "id", 7 } })["data"]["listVOList"][0]["severVOList"][0]["serveRoleTimeList"][0]["number"], 0)
        << "a cancelled order frees its slots";

    // With room for one, this works only because the cancelled order no longer counts.
    ASSERT_EQ(order({ slots[0]["id"] })["status"], 200);
    // The cancelled order has left the status 1 list, so the first entry is the new booking.
    const json again = post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 1 } } } })["data"]["list"][0]["id"];
    ASSERT_EQ(post("serveOrder/finish", { { "id", again }, { "star", 4.0 }, { "appraise", "好" } })["status"], 200);
    auto completed = post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 2 } } } })["data"]["list"];
    ASSERT_EQ(completed.size(), 1u);
    // The star was sent as 4.0. The JSON library compares numbers by value, so this holds whether
    // it is kept as an integer or a floating-point number.
    EXPECT_EQ(completed[0]["star"], 4);
    EXPECT_EQ(completed[0]["appraise"], "好");
}

TEST(CourseServiceOwnCoach, TheSignedInCoachShowsAsTheirOwnRecordSays)
{
    devserver::DevServer server;
    ASSERT_TRUE(server.start());
    testing_support::ServiceClient client { server };
    // The two raw strings are adjacent literals and form one document. It has no courses, so the
    // course inserted below gets id 1.
    auto service = devserver::CourseService::create(kResorts,
        R"({"me":"10001","courses":[],"coaches":[{"userUid":"10001","name":"雪山飞狐","avatar":"a.png","sex":"1","skill":"3","number":0,"certificates":[]},)"
        R"({"userUid":"10100","name":"林海雪原","sex":"1","number":0}]})");
    ASSERT_TRUE(service);
    service->install(server);
    json own; // no persona record yet
    // The callback holds `own` by reference: assigning to it later changes what the service reads,
    // with no second call needed. `own` must outlive the last request that may read it.
    service->setOwnCoach([&own] { return own; });
    ASSERT_EQ(client.post("serveRole/insert", course())["status"], 200);
    const auto slot = client.post("serveRole/findOneDetail", { { "id", 1 } })["data"]["listVOList"][0]["severVOList"][0]["serveRoleTimeList"][0];
    ASSERT_EQ(client.post("wxPay/wxCreateOrder", { { "snowResortsId", "3" }, { "serverRoleId", "1" }, { "serveRoleTimeList", { { { "id", slot["id"] } } } } })["status"], 200);
    // Asks the server on each call, so the same lambda shows the card before and after the record
    // changes.
    auto card = [&] { return client.post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 1 } } } })["data"]["list"][0]; };
    // While `own` is null the card falls back on the coach's entry in the document.
    EXPECT_EQ(card()["sex"], "1");
    EXPECT_EQ(card()["number"], 0);

    // The coach sets 女 and uploads one certificate: the page, the list and the card follow.
    own = { { "name", "雪山飞狐" }, { "avatar", "a.png" }, { "sex", 2 }, { "skill", 3 }, { "number", 1 } };
    const auto page = client.post("userPersonaInfo/findOne", { { "userUid", "10001" } })["data"];
    // The record holds the number 2, the reply carries the text "2", the form the document uses.
    EXPECT_EQ(page["sex"], "2");
    // The document has 0 and an empty certificates list, so this 1 can come only from the record.
    EXPECT_EQ(page["number"], 1);
    const auto listed = client.post("userPersonaInfo/findList", { { "page", 1 }, { "data", json::object() } })["data"]["list"];
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["sex"], "2");
    EXPECT_EQ(listed[1]["sex"], "1") << "another coach stays as the document says";
    EXPECT_EQ(card()["sex"], "2");
    EXPECT_EQ(card()["number"], 1);
    // The document gives both coaches sex "1". One match for "2" means the matching reads the
    // coach's own record too, not just the stored entry.
    EXPECT_EQ(client.post("userPersonaInfo/matching", { { "page", 1 }, { "data", { { "sex", "2" } } } })["data"]["list"].size(), 1u);
}

// A signed-in coach (10001) with one course, another coach (10002) with one, and orders on both.
const char* const kOrders = R"({"me":"10001",
    "courses":[{"id":5,"userUid":"10001","title":"单板入门","snowResortsId":"3,1","price":1000,"maxNumber":2,"startTime":"2027-01-05","endTime":"2027-01-07",
                 "dateTimesVOList":[{"startTime":"09:00:00","endTime":"11:00:00"},{"startTime":"13:00:00","endTime":"15:00:00"}]},
               {"id":6,"userUid":"10002","title":"刻滑","snowResortsId":"1","price":2000,"maxNumber":1,"startTime":"2027-01-05","endTime":"2027-01-06",
                 "dateTimesVOList":[{"startTime":"10:00:00","endTime":"12:00:00"}]}],
    "coaches":[{"userUid":"10001","name":"雪山飞狐","phone":"13900001111"},{"userUid":"10002","name":"林海雪原","phone":"13900002000"}],
    "orders":[{"id":501,"serveRoleId":"5","name":"单板入门","code":"202701010501","coachUid":10001,"userUid":"10010","phone":"13600010010","snowResortsId":"1",
               "dayTime":"2027-01-06","status":1,"amount":1000,"serveOrderDetailList":[{"id":1,"startTime":"13:00:00","endTime":"15:00:00"}]},
              {"id":502,"serveRoleId":"5","name":"单板入门","code":"202701010502","coachUid":10001,"userUid":"10011","phone":"13600010011","snowResortsId":"3",
               "dayTime":"2027-01-05","status":2,"amount":2000,"serveOrderDetailList":[{"id":2,"startTime":"09:00:00","endTime":"11:00:00"},{"id":3,"startTime":"13:00:00","endTime":"15:00:00"}]},
              {"id":503,"serveRoleId":"6","name":"刻滑","code":"202701010503","coachUid":10002,"userUid":"10001","phone":"13900001111","snowResortsId":"1",
               "dayTime":"2027-01-06","status":2,"amount":2000,"serveOrderDetailList":[{"id":4,"startTime":"10:00:00","endTime":"12:00:00"}]}]})";

// Starts from stored orders instead of making them: 501 and 502 are customers' bookings with coach
// 10001, while 503 is 10001's own booking with coach 10002. The signed-in user is thus a coach in
// some orders and a customer in another.
class CourseServiceOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        service = devserver::CourseService::create(kResorts, kOrders);
        ASSERT_TRUE(service);
        service->install(server);
        // This phone differs from the 13900001111 stored for 10001, so a test can tell which of
        // the two a reply was made from.
        service->setOwnProfile([] { return json { { "phone", "13900009999" }, { "name", "雪山飞狐" }, { "avatar", "a.png" } }; });
    }
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
    // Kept as a member because a test calls income() on the service directly, not through a
    // request.
    std::shared_ptr<devserver::CourseService> service;
};

TEST_F(CourseServiceOrders, TheCoachListsTheOrdersOnTheirCoursesAndTheCustomerSeesTheCoachsPhone)
{
    // The codes of the orders on one list page, in the order listed. A missing code comes out as
    // empty text and so shows up in the comparison.
    auto codes = [&](const std::string& path, const json& filter) {
        std::vector<std::string> out;
        // The reply needs a name: looping straight over a part of the temporary would leave the
        // loop with a reference into a destroyed value.
        const json reply = client.post(path, { { "page", 1 }, { "data", filter } });
        for (const auto& order : reply["data"]["list"])
            out.push_back(order.value("code", ""));
        return out;
    };
    using Codes = std::vector<std::string>;
    EXPECT_EQ(codes("serveOrder/find", json::object()), (Codes { "202701010501", "202701010502" })) << "not the user's own booking of 10002";
    EXPECT_EQ(codes("serveOrder/find", { { "phone", "13600010011" } }), Codes { "202701010502" });
    // Both conditions must hold. Order 501 is at resort 1 and booked; 502 is at resort 3 and
    // completed.
    EXPECT_EQ(codes("serveOrder/find", { { "snowResortsId", "1" }, { "status", 1 } }), Codes { "202701010501" });
    // The customer's side: 503, the one order whose userUid is the signed-in user and whose status
    // is 2.
    const auto own = client.post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 2 } } } })["data"]["list"];
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["userName"], "林海雪原");
    // The order itself stores 13900001111, the customer's phone; the card puts the coach's in its
    // place.
    EXPECT_EQ(own[0]["phone"], "13900002000") << "the coach's phone on the customer's card";

    // The ratings on the other coach's page: the user's own, under the name the profile holds.
    const auto ratings = client.post("serveOrder/findList", { { "page", 1 }, { "data", { { "userUid", "10002" } } } })["data"]["list"];
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_EQ(ratings[0]["name"], "雪山飞狐");
    EXPECT_EQ(ratings[0]["url"], "a.png");
    // Order 502 was made by 10011, for whom there is no name, so one is made from the uid.
    EXPECT_EQ(client.post("serveOrder/findList", { { "page", 1 }, { "data", { { "userUid", "10001" } } } })["data"]["list"][0]["name"], "用户10011")
        << "a customer without a profile here";

    // The coach's income: the completed order on their own course, dated by its lessons.
    EXPECT_EQ(service->income(), json::array({ { { "code", "202701010502" }, { "name", "单板入门" }, { "amount", 2000 }, { "startTime", "2027-01-05 09:00:00" }, { "endTime", "2027-01-05 15:00:00" } } }));
}

TEST_F(CourseServiceOrders, TheBookingFormStartsAtTheClocksDayAndCountsTheStoredOrders)
{
    // Set before the first request, because the form depends on the clock. At 08:00 both lessons
    // of the 6th are still to come.
    testing_support::VirtualTime time(1799193600); // 2027-01-06 08:00 Beijing time
    const auto form = client.post("serveRole/findOneDetail", { { "id", 5 } })["data"]["listVOList"];
    ASSERT_EQ(form.size(), 3u) << "the 6th, one without a date, the 7th: the 5th has passed";
    // The entry without a date is at index 1 here too, so the dated days are at 0 and 2.
    EXPECT_EQ(form[0]["dayTime"], "2027-01-06");
    EXPECT_EQ(form[2]["dayTime"], "2027-01-07");
    // The stored order of the 6th at 北大湖 (the second resort) takes its afternoon slot.
    const auto& beidahu = form[0]["severVOList"][1]["serveRoleTimeList"];
    // Order 501 is for 13:00 at this resort, so the 09:00 slot stays at 0 and the 13:00 one counts
    // 1.
    EXPECT_EQ(beidahu[0]["number"], 0);
    EXPECT_EQ(beidahu[1]["number"], 1);
    // A booking is its customer's: their phone on the coach's list, the course on the order.
    ASSERT_EQ(client.post("wxPay/wxCreateOrder", { { "serverRoleId", "5" }, { "snowResortsId", "1" }, { "serveRoleTimeList", { { { "id", beidahu[1]["id"] } } } } })["status"], 200);
    // The course takes two a slot: the stored booking and this one make 2, and the next attempt is
    // turned away as full.
    EXPECT_EQ(client.post("serveRole/findOneDetail", { { "id", 5 } })["data"]["listVOList"][0]["severVOList"][1]["serveRoleTimeList"][1]["number"], 2);
    EXPECT_EQ(client.post("wxPay/wxCreateOrder", { { "serverRoleId", "5" }, { "snowResortsId", "1" }, { "serveRoleTimeList", { { { "id", beidahu[1]["id"] } } } } })["msg"], "该时段已约满");
    // Found by the phone of the profile callback, so a new booking takes its customer's phone from
    // there and not from the document's coach entry.
    const auto made = client.post("serveOrder/find", { { "page", 1 }, { "data", { { "phone", "13900009999" } } } })["data"]["list"];
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["serveRoleId"], "5");
    EXPECT_EQ(made[0]["dayTime"], "2027-01-06");
    // A slot of a day gone by is not offered.
    const int64_t past = beidahu[1]["id"].get<int64_t>() - 100;
    // The message tells the cases apart: this slot is reported as not existing, while one without
    // places gets 该时段已约满.
    EXPECT_EQ(client.post("wxPay/wxCreateOrder", { { "serverRoleId", "5" }, { "snowResortsId", "1" }, { "serveRoleTimeList", { { { "id", past } } } } })["msg"], "时段不存在");
}

TEST_F(CourseServiceOrders, ASlotThatHasBegunTodayIsRefusedAsOneOfADayGoneBy)
{
    // The 6th, a second before its 09:00 lesson begins (on the clock's own time of day).
    const auto nine = core::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2027-01-06 09:00:00");
    // Parsing can fail, and the value is dereferenced on the next line.
    ASSERT_TRUE(nine);
    testing_support::VirtualTime time(*nine - 1);
    const auto day = client.post("serveRole/findOneDetail", { { "id", 5 } })["data"]["listVOList"][0]["severVOList"];
    // Resort order follows the course's "3,1": index 0 is 万龙, index 1 北大湖.
    const auto& slots = day[0]["serveRoleTimeList"]; // 万龙's
    ASSERT_EQ(slots[0]["dayTime"], "2027-01-06");
    ASSERT_EQ(slots[0]["startTime"], "09:00:00");
    auto book = [&](const json& slot, const char* resort = "3") {
        return client.post("wxPay/wxCreateOrder", { { "serverRoleId", "5" }, { "snowResortsId", resort }, { "serveRoleTimeList", { { { "id", slot["id"] } } } } });
    };
    const auto early = book(slots[0]);
    ASSERT_EQ(early["status"], 200) << early;
    // Cancelled so that the count at the end of the test holds just the 13:00 booking.
    ASSERT_EQ(client.post("serveOrder/cancel", { { "id", early["data"]["id"] }, { "cancelInfo", "" } })["status"], 200);
    time.advance(1); // 09:00:00, and at noon with the lesson over
    // The steps add up. The first round advances by 0 and stays at 09:00:00, showing that the
    // exact start already counts as begun; the second moves on to 12:00, after the lesson's end at
    // 11:00.
    for (double later : { 0.0, 3 * 3600.0 }) {
        time.advance(later);
        const auto refused = book(slots[0]);
        EXPECT_EQ(refused["status"], 500);
        EXPECT_EQ(refused["msg"], "时段不存在");
    }
    // Order 501 holds one of this slot's two places, so there is room for one more.
    EXPECT_EQ(book(day[1]["serveRoleTimeList"][1], "1")["status"], 200) << "北大湖's 13:00 is still to come";
    // Order 501 does not count here, being another customer's, nor does 503, which is completed.
    EXPECT_EQ(client.post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 1 } } } })["data"]["list"].size(), 1u) << "nothing else was booked";
}

TEST_F(CourseServiceOrders, ACoachBookedAtAnHourIsFullAtThatHourAtEveryOtherResort)
{
    testing_support::VirtualTime time(1799193600); // 2027-01-06 08:00 Beijing time
    // Gives the four counts in a fixed order: 万龙 09:00, 万龙 13:00, 北大湖 09:00, 北大湖 13:00.
    auto numbers = [&] {
        // The 6th: 万龙 (resort 3) first, then 北大湖 (1); each with 09:00 and 13:00.
        const auto day = client.post("serveRole/findOneDetail", { { "id", 5 } })["data"]["listVOList"][0]["severVOList"];
        std::vector<int64_t> out;
        for (const auto& place : day)
            for (const auto& slot : place["serveRoleTimeList"])
                out.push_back(slot["number"].get<int64_t>());
        return out;
    };
    using Numbers = std::vector<int64_t>;
    // The stored booking at 北大湖 at 13:00 fills 万龙's 13:00 (two places a slot); 10002's lesson
    // at 北大湖 at 10:00 is another coach's and takes nothing.
    EXPECT_EQ(numbers(), (Numbers { 0, 2, 0, 1 }));
    // Read once for the slot ids. The bookings below change the counts but go on using these ids.
    const auto form = client.post("serveRole/findOneDetail", { { "id", 5 } })["data"]["listVOList"][0]["severVOList"];
    // `place` and `resort` name the same resort in two ways and must agree: 0 goes with "3" and 1
    // with "1". A mismatch would be refused for another reason than the one tested.
    auto book = [&](const char* resort, size_t place, size_t slot) {
        return client.post("wxPay/wxCreateOrder", { { "serverRoleId", "5" }, { "snowResortsId", resort }, { "serveRoleTimeList", { { { "id", form[place]["serveRoleTimeList"][slot]["id"] } } } } });
    };
    // No one is booked at 万龙 at 13:00. A slot blocked by a lesson elsewhere reports its full
    // number, 2, as if both places were taken.
    EXPECT_EQ(book("3", 0, 1)["msg"], "该时段已约满") << "the coach is at 北大湖 then";
    // A booking at 万龙 at 09:00 takes the coach's 09:00 at 北大湖 too, its second place stays at 万龙.
    const auto made = book("3", 0, 0);
    ASSERT_EQ(made["status"], 200) << made;
    // 万龙's 09:00 counts its one booking, whereas 北大湖's 09:00 jumps from 0 to 2: closed, not booked
    // twice.
    EXPECT_EQ(numbers(), (Numbers { 1, 2, 2, 1 }));
    EXPECT_EQ(book("1", 1, 0)["msg"], "该时段已约满");
    ASSERT_EQ(book("3", 0, 0)["status"], 200) << "the second place at 万龙";
    // A cancelled booking gives the hour back at every resort.
    ASSERT_EQ(client.post("serveOrder/cancel", { { "id", made["data"]["id"] }, { "cancelInfo", "" } })["status"], 200);
    // Between the two checks 万龙's 09:00 went up to 2 and back to 1. 北大湖 stays closed as long as
    // one booking is left.
    EXPECT_EQ(numbers(), (Numbers { 1, 2, 2, 1 })) << "one booking at 万龙 still holds the coach there";
    // The first booking is cancelled by now, so the second is the one left with status 1.
    const auto second = client.post("serveOrder/userList", { { "page", 1 }, { "data", { { "status", 1 } } } })["data"]["list"][0]["id"];
    ASSERT_EQ(client.post("serveOrder/cancel", { { "id", second }, { "cancelInfo", "" } })["status"], 200);
    // The same counts as at the start: cancelling both bookings leaves no trace.
    EXPECT_EQ(numbers(), (Numbers { 0, 2, 0, 1 }));

    // Another course of the same coach at the same hour: the coach is taken there too.
    ASSERT_EQ(client.post("serveRole/insert", { { "title", "刻滑进阶" }, { "content", "一天" }, { "url", "https://x/2.png" }, { "snowResortsId", "3" }, { "price", 3000 },
                                                 { "startTime", "2027-01-06" }, { "endTime", "2027-01-06" }, { "maxNumber", "3" },
                                                 { "dateTimeVOList", json::array({ { { "startTime", "12:00:00" }, { "endTime", "14:00:00" } } }) } })["status"],
        200);
    // The first row is taken to be the course just inserted. The title check below guards that, so
    // the slot examined cannot silently be one of course 5.
    const auto other = client.post("serveRole/findServeList", { { "page", 1 }, { "data", { { "userUid", "10001" } } } })["data"]["list"][0];
    ASSERT_EQ(other["title"], "刻滑进阶");
    const auto slot = client.post("serveRole/findOneDetail", { { "id", other["id"] } })["data"]["listVOList"][0]["severVOList"][0]["serveRoleTimeList"][0];
    // 3 is this course's own maxNumber, the way a blocked slot reads. The times need not be equal:
    // 12:00-14:00 and 13:00-15:00 share the hour from 13:00 to 14:00, and that is enough.
    EXPECT_EQ(slot["number"], 3) << "12:00-14:00 meets the 13:00 lesson at 北大湖";
}

// Each refused pair has one broken part: resorts without a list, no "me", a course that is not an
// object, certificates that are not an array, and a certificate that is not an object.
TEST(CourseServiceDocuments, TheDemoDocumentsLoadAndBrokenOnesAreRefused)
{
    const std::string demo = devserver::DevServer::demoDir();
    auto resorts = storage::readWholeFile(demo + "/app/snowResorts/find.json");
    auto courses = storage::readWholeFile(demo + "/courses.json");
    ASSERT_TRUE(resorts && courses);
    std::string error;
    EXPECT_TRUE(devserver::CourseService::create(*resorts, *courses, &error)) << error;
    EXPECT_FALSE(devserver::CourseService::create("{}", *courses, &error));
    EXPECT_FALSE(devserver::CourseService::create(*resorts, R"({"courses":[]})", &error));
    EXPECT_FALSE(devserver::CourseService::create(*resorts, R"({"me":"1","courses":[3]})", &error));
    EXPECT_FALSE(devserver::CourseService::create(*resorts, R"({"me":"1","courses":[],"coaches":[{"userUid":"2","certificates":{}}]})", &error));
    EXPECT_FALSE(devserver::CourseService::create(*resorts, R"({"me":"1","courses":[],"coaches":[{"userUid":"2","certificates":[3]}]})", &error));
}

TEST(CourseServiceDocuments, TheDemoCoachesShowWhatTheirCardsSay)
{
    // Every other coach's page lists as many certificates as the card counts, each with a drawn
    // picture, and every coach has a skill the app names.
    const std::string demo = devserver::DevServer::demoDir();
    auto resorts = storage::readWholeFile(demo + "/app/snowResorts/find.json");
    auto courses = storage::readWholeFile(demo + "/courses.json");
    ASSERT_TRUE(resorts && courses);
    auto service = devserver::CourseService::create(*resorts, *courses);
    ASSERT_TRUE(service);
    // Parsed here separately from the service, so what the service returns is compared with the
    // file itself.
    const auto document = json::parse(*courses);
    size_t shown = 0;
    for (const auto& coach : document["coaches"]) {
        const std::string uid = coach["userUid"];
        SCOPED_TRACE(uid);
        EXPECT_TRUE(coach["skill"] == "1" || coach["skill"] == "2" || coach["skill"] == "3") << coach["skill"];
        // The signed-in coach is left out: the comparison of count and certificates is made for
        // the other coaches.
        if (uid == document["me"])
            continue;
        const auto certificates = service->certificatesOf(uid);
        EXPECT_EQ(certificates.size(), coach["number"].get<size_t>());
        for (const auto& certificate : certificates) {
            const std::string url = certificate.value("url", "");
            // rfind with position 0 can match at the start alone, so this tests for the prefix.
            EXPECT_EQ(url.rfind("upload:demo/pictures/", 0), 0u) << url; // a drawn picture, fetched by the demo data test
            EXPECT_FALSE(certificate.value("certName", "").empty());
        }
        shown += certificates.size();
    }
    // Without this the certificate checks could pass by never running, for instance if the listed
    // coaches had no certificates.
    EXPECT_GT(shown, 0u);
}

}

namespace {

// Covers the lists of coaches and talent posts and the matching on both. The document has no
// courses or orders, which is why the totals test can expect zeros.
class LobbyServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        std::string error;
        // Several entries are uneven on purpose: coach 10002 claims 9 certificates but lists two,
        // coach 10001 carries a wxOpenid that must not go out, and post 302 brings its own resort
        // list with a repeated id. Tidying them up would empty the checks that use them.
        auto service = devserver::CourseService::create(kResorts, R"({"me":"10001","courses":[],
            "coaches":[{"id":7,"userUid":"10001","name":"雪山飞狐","sex":"1","snowResortsId":"1,3","wxOpenid":"o-secret"},
                       {"id":8,"userUid":"10002","name":"林海雪原","sex":"2","snowResortsId":"3","number":9,
                        "certificates":[{"id":1,"certName":"初级"},{"id":2,"certName":"中级"}]}],
            "talents":[{"userUid":"10003","name":"冰雪奇缘","sex":"2","avatar":"https://x/a.png"}],
            "posts":[{"id":301,"userUid":"10003","title":"拼车","type":"2","typeTime":1,"maxNumber":3,"snowResortsId":"3,1","phone":"13700003333"},
                     {"id":302,"userUid":"10003","title":"陪滑","type":"1,3","typeTime":2,"maxNumber":1,"snowResortsId":"1",
                      "severVOList":[{"id":1,"name":"北大湖"},{"id":1,"name":"北大湖夜场"}]}]})",
            &error);
        ASSERT_TRUE(service) << error;
        service->install(server);
        // The local variable hides the member of the same name, hence `this->`. The member is
        // there for the tests that call certificatesOf() directly.
        this->service = service;
    }
    // One text field of each row, in the order listed. Coaches are compared by "name", posts by
    // "title"; a row without the field gives empty text.
    std::vector<std::string> names(const std::string& path, const json& data, const char* key = "name")
    {
        std::vector<std::string> out;
        const json reply = client.post(path, { { "page", 1 }, { "size", 10 }, { "data", data } });
        for (const auto& row : reply["data"]["list"])
            out.push_back(row.value(key, ""));
        return out;
    }
    // Declared before the server, so it is destroyed after both the client and the server.
    std::shared_ptr<devserver::CourseService> service;
    devserver::DevServer server;
    testing_support::ServiceClient client { server };
};

using Names = std::vector<std::string>;

TEST_F(LobbyServiceTest, ACoachsCardCountsTheCertificatesItsPageLists)
{
    // The document's own "number" is 9, but two certificates are listed, and the count wins.
    EXPECT_EQ(client.post("userPersonaInfo/findOne", { { "userUid", "10002" } })["data"]["number"], 2);
    EXPECT_EQ(service->certificatesOf("10002").size(), 2u);
    EXPECT_EQ(service->certificatesOf("10002")[1]["certName"], "中级");
    // A coach without a certificates entry, and an empty uid, both give an empty list and not an
    // error.
    EXPECT_TRUE(service->certificatesOf("10001").empty());
    EXPECT_TRUE(service->certificatesOf("").empty());
}

TEST_F(LobbyServiceTest, AnIdIsTakenAsANumberOrAsText)
{
    // The document stores this uid as text, and post 301's id below as a number; either form of
    // the question must find them.
    for (const json& uid : { json("10002"), json(10002) }) {
        EXPECT_EQ(client.post("userPersonaInfo/findOne", { { "userUid", uid } })["data"]["name"], "林海雪原") << uid.dump();
        EXPECT_EQ(names("serveRole/findListAll", { { "userUid", uid } }, "title"), Names {}) << uid.dump();
    }
    for (const json& uid : { json("10003"), json(10003) })
        EXPECT_EQ(names("serveRole/findListAll", { { "userUid", uid } }, "title"), (Names { "拼车", "陪滑" })) << uid.dump();
    for (const json& id : { json(301), json("301") })
        EXPECT_EQ(client.post("serveRole/findDetail", { { "id", id } })["data"]["title"], "拼车") << id.dump();
    // The whole text has to be the id: leading digits that happen to match are not enough.
    EXPECT_EQ(client.post("userPersonaInfo/findOne", { { "userUid", "10002x" } })["status"], 500);
}

TEST_F(LobbyServiceTest, CoachesAndPostsAreListedByNameAndResortAndMatchedByTheCriteria)
{
    // Empty filters narrow nothing, and coaches come in the document's order.
    EXPECT_EQ(names("userPersonaInfo/findList", { { "name", "" }, { "snowResortsId", "" } }), (Names { "雪山飞狐", "林海雪原" }));
    // Part of a name is enough.
    EXPECT_EQ(names("userPersonaInfo/findList", { { "name", "雪山" }, { "snowResortsId", "" } }), (Names { "雪山飞狐" }));
    EXPECT_EQ(names("userPersonaInfo/findList", { { "name", "" }, { "snowResortsId", "1" } }), (Names { "雪山飞狐" }));
    // Name and resort must both match: 林海雪原 fits the name but is at resort 3 alone.
    EXPECT_EQ(names("userPersonaInfo/findList", { { "name", "林" }, { "snowResortsId", "1" } }), Names {});
    const auto listed = client.post("userPersonaInfo/findList", { { "page", 1 }, { "size", 10 }, { "data", json::object() } });
    // The first row is coach 10001, the one whose stored entry has this field.
    EXPECT_FALSE(listed["data"]["list"][0].contains("wxOpenid"));
    // Both coaches are at resort 3, so the sex decides. It is sent as the number 2 and stored as
    // the text "2".
    EXPECT_EQ(names("userPersonaInfo/matching", { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 3 } }), (Names { "林海雪原" }));
    EXPECT_EQ(names("userPersonaInfo/matching", { { "roleType", 1 }, { "number", "" }, { "sex", 2 }, { "snowId", 1 } }), Names {});

    // The name is the poster's, not the title: neither title contains 冰雪, yet both posts are
    // found.
    EXPECT_EQ(names("serveRole/findListServeRole", { { "name", "冰雪" }, { "id", "" } }, "title"), (Names { "拼车", "陪滑" }));
    // "id" is a resort's id here, not a post's. Post 301 names resorts 3 and 1, 302 only 1.
    EXPECT_EQ(names("serveRole/findListServeRole", { { "name", "" }, { "id", "3" } }, "title"), (Names { "拼车" }));
    const auto posts = client.post("serveRole/findListServeRole", { { "page", 1 }, { "size", 10 }, { "data", json::object() } })["data"]["list"];
    // The post stores just the uid 10003; the name and the sex are looked up in the "talents"
    // entry.
    EXPECT_EQ(posts[0]["userName"], "冰雪奇缘");
    EXPECT_EQ(posts[0]["sex"], "2");
    EXPECT_EQ(posts[0]["typeTime"], "1");
    // Made from the post's "3,1" in that order. The ids come out as numbers, though the resorts
    // document has "1" as text.
    EXPECT_EQ(posts[0]["severVOList"], json::array({ { { "id", 3 }, { "name", "万龙滑雪场" } }, { { "id", 1 }, { "name", "北大湖滑雪场" } } }));
    // Post 302 names one resort but has a stored list of two, and that list is kept, repeated id
    // included.
    EXPECT_EQ(posts[1]["severVOList"].size(), 2u);
    EXPECT_FALSE(posts[0].contains("phone"));
    // The criteria that narrow nothing: empty text for number and type, and 0 for the resort.
    const json talent { { "roleType", 2 }, { "number", "" }, { "sex", 2 }, { "snowId", 0 }, { "type", "" } };
    EXPECT_EQ(names("serveRole/matching", talent, "title"), (Names { "拼车", "陪滑" }));
    auto wanted = talent;
    // One shared type is enough: 301 has 2 and 302 has 3. The number then decides: 301 takes up to
    // 3 people, so 2 fit, while 302 takes 1 and drops out.
    wanted["type"] = "3,2";
    wanted["number"] = "2";
    EXPECT_EQ(names("serveRole/matching", wanted, "title"), (Names { "拼车" }));
    // The sex is that of the poster, who is stored as "2", so no post is left.
    wanted["sex"] = 1;
    EXPECT_EQ(names("serveRole/matching", wanted, "title"), Names {});
}

TEST_F(LobbyServiceTest, TheMinePageTotalsAndTheTwoSwitchesAreKept)
{
    EXPECT_EQ(client.post("serveOrder/countUserOrder")["data"], (json { { "amount", 0 }, { "courseTotal", 0 }, { "dayTotal", 0 } }));
    // The starting state: the course switch is on and the subscription off. The requests below
    // depend on each other's results, so their order matters.
    EXPECT_EQ(client.post("user/getUserGpsData")["data"], (json { { "subscribe", 0 }, { "course", 1 } }));
    // Type 2 acts on the course switch and type 1, further down, on the subscription. Another type
    // is refused and leaves both as they were.
    EXPECT_EQ(client.post("user/setUserGpsStatus", { { "type", 2 } })["status"], 200);
    EXPECT_EQ(client.post("user/setUserGpsStatus", { { "type", 3 } })["status"], 500);
    EXPECT_EQ(client.post("user/getUserGpsData")["data"], (json { { "subscribe", 0 }, { "course", 0 } }));
    // The subscription is turned on through this other path, and turned off again by
    // setUserGpsStatus with type 1.
    EXPECT_EQ(client.post("serveRole/setStatus")["status"], 200);
    EXPECT_EQ(client.post("user/getUserGpsData")["data"]["subscribe"], 1);
    EXPECT_EQ(client.post("user/setUserGpsStatus", { { "type", 1 } })["status"], 200);
    EXPECT_EQ(client.post("user/getUserGpsData")["data"]["subscribe"], 0);
    // The address is built on the base URL of the running server, so it is put together here and
    // not written out.
    EXPECT_EQ(client.post("agreement/findOneMode")["data"]["subscriptionMode"], server.baseUrl() + "/service/subscription.html");
}

}
