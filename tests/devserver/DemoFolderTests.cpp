// The demo folder agrees with itself, read as files: its dates against the demo's clock, its
// people's names and pictures from file to file, its totals against their rows, its order codes
// against the ones the server makes, its orders against their courses, its wallet against the
// orders it was paid for.
#include "platform/storage/AtomicFile.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The runner's clock starts at 2026-01-01 08:00 Beijing time, 00:00 UTC (docs/runner.md).
constexpr int64_t kDemoClock = 1767225600;
constexpr int64_t kBeijing = 8 * 3600;

// A date text of the demo as UTC seconds: "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" (Beijing time) or
// "yyyy-MM-ddTHH:mm:ss.SSS" with a zone ("+08:00", "+0000"); nullopt for any other text.
std::optional<int64_t> moment(const std::string& text)
{
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?([+-])?(\d{2})?:?(\d{2})?)?)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern))
        return std::nullopt;
    std::tm when {};
    when.tm_year = std::stoi(m[1]) - 1900;
    when.tm_mon = std::stoi(m[2]) - 1;
    when.tm_mday = std::stoi(m[3]);
    if (m[4].matched) {
        when.tm_hour = std::stoi(m[4]);
        when.tm_min = std::stoi(m[5]);
        when.tm_sec = std::stoi(m[6]);
    }
    int64_t zone = kBeijing;
    if (m[7].matched)
        zone = (m[7] == "-" ? -1 : 1) * (std::stoi(m[8]) * 3600 + std::stoi(m[9]) * 60);
    return static_cast<int64_t>(timegm(&when)) - zone;
}

class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string dir = devserver::DevServer::demoDir();
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            // The map descriptions are not the demo's documents (whatever folder the demo lies in).
            const std::string name = fs::relative(entry.path(), dir).string();
            if (entry.path().extension() != ".json" || name.rfind("maps/", 0) == 0)
                continue;
            auto document = json::parse(storage::readWholeFile(entry.path().string()).value_or(""), nullptr, false);
            ASSERT_FALSE(document.is_discarded()) << entry.path();
            documents[name] = std::move(document);
        }
        ASSERT_GT(documents.size(), 20u);
    }
    const json& document(const std::string& name)
    {
        EXPECT_TRUE(documents.count(name)) << name;
        return documents[name];
    }

    // Every object of every document, with its file.
    void eachObject(const std::function<void(const std::string& file, const json& object)>& visit) const
    {
        for (const auto& [file, document] : documents) {
            std::vector<const json*> pending { &document };
            while (!pending.empty()) {
                const json* value = pending.back();
                pending.pop_back();
                if (value->is_object())
                    visit(file, *value);
                if (value->is_structured())
                    for (const auto& child : *value)
                        pending.push_back(&child);
            }
        }
    }

    std::map<std::string, json> documents;
};

std::string text(const json& object, const char* key)
{
    if (!object.contains(key))
        return "";
    const auto& v = object[key];
    return v.is_string() ? v.get<std::string>() : v.is_number_integer() ? std::to_string(v.get<int64_t>())
                                                                        : "";
}

TEST_F(DemoFolder, WhatHappenedLiesBeforeTheClockAndWhatIsPlannedAfterIt)
{
    size_t dates = 0;
    eachObject([&](const std::string& file, const json& object) {
        for (const auto& [key, value] : object.items()) {
            if (!value.is_string())
                continue;
            const auto when = moment(value.get<std::string>());
            if (!when)
                continue;
            ++dates;
            // The days a service post is offered on, the last day of a course (whose first may
            // have passed, with its lessons given, or lie ahead), and the day of a lesson not
            // given (booked or cancelled) lie ahead; everything else has happened.
            const bool course = object.contains("dateTimesVOList");
            if (course && key == "startTime")
                continue;
            const bool offered = file == "courses.json" && object.contains("title") && (course ? key == "endTime" : key == "startTime" || key == "endTime");
            const bool lessonAhead = file == "courses.json" && key == "dayTime" && object.value("status", 0) != 2;
            if (offered || lessonAhead)
                EXPECT_GE(*when, kDemoClock - kBeijing) << file << ": " << key << " " << value << " lies before the clock's day";
            else
                EXPECT_LT(*when, kDemoClock) << file << ": " << key << " " << value << " lies after the demo's clock";
        }
    });
    EXPECT_GT(dates, 300u);
}

TEST_F(DemoFolder, EachPersonHasOneNameAndOnePicture)
{
    // The ways the documents name a person: their id, name and picture.
    const struct {
        const char *uid, *name, *picture;
    } shapes[] = {
        { "userUid", "name", "avatar" },
        { "userUid", "userName", "userUrl" },
        { "userUid", "name", "url" },
        { "friendUid", "friendName", "friendAvatar" },
        { "publicityUid", "publicityName", "publicityUrl" },
        { "userID", "nickName", "faceURL" },
        { "userId", "name", "url" },
        { "sendUid", "name", "url" },
    };
    std::map<std::string, std::map<std::string, std::string>> names, pictures; // uid -> value -> a file
    eachObject([&](const std::string& file, const json& object) {
        for (const auto& shape : shapes) {
            const std::string uid = text(object, shape.uid);
            if (uid.empty() || !object.contains(shape.name) || !object.contains(shape.picture))
                continue;
            names[uid][text(object, shape.name)] = file;
            pictures[uid][text(object, shape.picture)] = file;
        }
    });
    EXPECT_GT(names.size(), 30u);
    for (const auto* table : { &names, &pictures })
        for (const auto& [uid, values] : *table) {
            if (values.size() == 1)
                continue;
            std::string seen;
            for (const auto& [value, file] : values)
                seen += " \"" + value + "\" (" + file + ")";
            ADD_FAILURE() << "user " << uid << " is" << seen;
        }
    // Each picture is the person's own drawn avatar.
    std::map<std::string, std::string> pictureOfName;
    for (const auto& [uid, values] : pictures) {
        EXPECT_EQ(values.begin()->first, "upload:demo/avatars/" + uid + ".png") << uid;
        pictureOfName[names[uid].begin()->first] = values.begin()->first;
    }
    // A post's co-creators are named without their id: the name and the picture are one person's.
    size_t coCreators = 0;
    eachObject([&](const std::string& file, const json& object) {
        if (!object.contains("avator") || !object.contains("name"))
            return;
        ++coCreators;
        EXPECT_EQ(pictureOfName[text(object, "name")], text(object, "avator")) << file << ": " << object;
    });
    EXPECT_GT(coCreators, 0u);
}

TEST_F(DemoFolder, TotalsAreTheSumsOfTheirRows)
{
    // Every list reply counts its rows.
    for (const auto& [file, reply] : documents) {
        const auto& data = reply.is_object() ? reply.value("data", json()) : json();
        if (!data.is_object() || !data.contains("list") || !data.contains("total"))
            continue;
        EXPECT_EQ(std::stoll(text(data, "total")), static_cast<int64_t>(data["list"].size())) << file;
    }
    // The skiing totals are the records'.
    const auto& records = document("app/userSkiingRecord/find.json")["data"]["list"];
    std::set<std::string> days;
    double seconds = 0, km = 0;
    for (const auto& record : records) {
        days.insert(record.value("createTime", "").substr(0, 10));
        seconds += std::stod(text(record, "time"));
        km += std::stod(text(record, "km"));
    }
    const auto& totals = document("app/userSkiing/getUserSkiing.json")["data"];
    EXPECT_EQ(totals["day"], days.size());
    EXPECT_NEAR(std::stod(totals["time"].get<std::string>()), seconds / 3600, 0.05);
    EXPECT_NEAR(totals["mileage"].get<double>(), km, 0.05);

    // The own home page's counts are the lists behind them.
    const auto& home = document("app/user/getUserInfo.json")["data"];
    const auto& circle = document("circle.json");
    int64_t favourites = 0, liked = 0, likesReceived = 0;
    for (const auto& post : circle["posts"]) {
        favourites += post.value("collectionStatus", 1) == 2;
        liked += post.value("love", 1) == 2;
        if (text(post, "userUid") == circle["me"].value("userUid", ""))
            likesReceived += post.value("thumbs", 0);
    }
    EXPECT_EQ(home["tsan"], likesReceived);
    EXPECT_EQ(home["collection"], favourites);
    EXPECT_EQ(home["love"], liked);
    EXPECT_EQ(home["look"], circle["viewed"].size());
    EXPECT_EQ(home["concern"], circle["follows"].size());
    EXPECT_EQ(home["fans"], circle["fans"].size());
    EXPECT_EQ(home["skill"], totals["day"]);
    EXPECT_EQ(home["snowNumber"], document("app/userSnow/find.json")["data"]["list"].size());
    // A coach's card counts the certificates their page lists.
    for (const auto& coach : document("courses.json")["coaches"])
        EXPECT_EQ(coach.value("number", -1), static_cast<int64_t>(coach.value("certificates", json::array()).size())) << coach["name"];
}

TEST_F(DemoFolder, OrdersAndMessagesAreThoseOfOthersAndAgreeWithTheirCourses)
{
    const auto& courses = document("courses.json");
    std::map<std::string, std::string> coachPhones;
    for (const auto& coach : courses["coaches"])
        coachPhones[text(coach, "userUid")] = text(coach, "phone");
    const std::regex twelveDigits(R"(\d{12})");
    const std::regex clockTime(R"(\d{2}:\d{2}:\d{2})");
    for (const auto& order : courses["orders"]) {
        SCOPED_TRACE(order.value("id", 0));
        // The server's own codes: the day of the order and four digits.
        EXPECT_TRUE(std::regex_match(text(order, "code"), twelveDigits)) << order["code"];
        EXPECT_EQ(text(order, "code").substr(0, 8), std::regex_replace(order.value("createTime", "").substr(0, 10), std::regex("-"), ""));
        EXPECT_NE(text(order, "phone"), coachPhones[text(order, "coachUid")]) << "a customer with the coach's own number";
        for (const auto& slot : order["serveOrderDetailList"])
            EXPECT_TRUE(std::regex_match(text(slot, "startTime"), clockTime) && std::regex_match(text(slot, "endTime"), clockTime)) << slot;
    }
    for (const auto& course : courses["courses"])
        for (const auto& slot : course["dateTimesVOList"])
            EXPECT_TRUE(std::regex_match(text(slot, "startTime"), clockTime) && std::regex_match(text(slot, "endTime"), clockTime)) << course["title"] << " " << slot;
    // A message comes from somebody else.
    const std::string me = document("circle.json")["me"].value("userUid", "");
    ASSERT_FALSE(me.empty());
    for (const auto& message : document("app/userMessage/find.json")["data"]["list"])
        EXPECT_NE(text(message, "sendUid"), me) << message;
    // The circle's lists (the fixtures of the list screens) are posts of the circle, as they stand there.
    std::map<std::string, const json*> posts;
    for (const auto& post : document("circle.json")["posts"])
        posts[text(post, "id")] = &post;
    for (const char* list : { "app/circle/findCollection.json", "app/circle/findLove.json", "app/circle/findRecord.json" })
        for (const auto& row : document(list)["data"]["list"]) {
            const auto found = posts.find(text(row, "id"));
            ASSERT_NE(found, posts.end()) << list << ": " << row;
            for (const char* key : { "title", "userName", "userUrl", "cover" })
                EXPECT_EQ(row[key], (*found->second)[key]) << list << ": " << row["id"] << " " << key;
        }
}

// Days since 1970-01-01 of a "yyyy-MM-dd" text (its first ten characters), Beijing time.
int64_t dayOf(const std::string& text) { return (moment(text.substr(0, 10)).value_or(0) + kBeijing) / 86400; }

TEST_F(DemoFolder, CoursesAreSpreadOverTheCoachesEachAtItsCoachsResorts)
{
    const auto& courses = document("courses.json");
    const std::string me = text(courses, "me");
    std::map<std::string, const json*> coaches;
    for (const auto& coach : courses["coaches"])
        coaches[text(coach, "userUid")] = &coach;
    std::map<std::string, int> perCoach;
    for (const auto& course : courses["courses"]) {
        SCOPED_TRACE(text(course, "title"));
        const std::string owner = text(course, "userUid");
        ++perCoach[owner];
        ASSERT_TRUE(coaches.count(owner)) << "a course of somebody who is no coach: " << owner;
        EXPECT_LE(text(course, "startTime"), text(course, "endTime"));
        EXPECT_FALSE(course["dateTimesVOList"].empty()) << "a course with no slot cannot be booked";
        // Its resorts are its coach's (the coach list's resort filter finds the coach of each).
        std::set<std::string> ofCoach;
        std::stringstream ids(text(*coaches[owner], "snowResortsId"));
        for (std::string id; std::getline(ids, id, ',');)
            ofCoach.insert(id);
        std::stringstream offered(text(course, "snowResortsId"));
        for (std::string id; std::getline(offered, id, ',');)
            EXPECT_TRUE(ofCoach.count(id)) << "resort " << id << " is not one of " << owner << "'s";
    }
    // The signed-in coach keeps a few for the coach's side; the others give the rest, so booking
    // a course is booking somebody else.
    EXPECT_GT(perCoach[me], 0);
    EXPECT_LT(perCoach[me] * 4, static_cast<int>(courses["courses"].size())) << "the signed-in user gives most courses";
    EXPECT_GT(perCoach.size(), 10u);
}

TEST_F(DemoFolder, EveryOrderIsOnItsCoursesDaysResortsAndSlotsAtItsPrice)
{
    const auto& courses = document("courses.json");
    std::map<std::string, const json*> byId;
    for (const auto& course : courses["courses"])
        byId[text(course, "id")] = &course;
    std::map<std::string, std::string> resortNames;
    for (const auto& resort : document("app/snowResorts/find.json")["data"]["list"])
        resortNames[text(resort, "id")] = text(resort, "name");
    std::map<std::string, std::string> phones; // a customer's phone, the same on each of their orders
    phones[document("app/user/userInfo.json")["data"].value("userUid", "")] = document("app/user/userInfo.json")["data"].value("phone", "");
    std::map<std::string, int64_t> taken; // booked or given lessons per course, day, resort and slot
    std::set<std::string> customersOfMine;
    struct Hour {
        std::string from, to, lesson; // the course at its resort
        int order;
    };
    std::map<std::string, std::vector<Hour>> hours; // each coach's booked hours of a day
    for (const auto& order : courses["orders"]) {
        SCOPED_TRACE(order.value("id", 0));
        const auto found = byId.find(text(order, "serveRoleId"));
        ASSERT_NE(found, byId.end()) << "an order of a course that is not there";
        const json& course = *found->second;
        EXPECT_EQ(text(order, "name"), text(course, "title"));
        EXPECT_EQ(text(order, "coachUid"), text(course, "userUid"));
        EXPECT_NE(text(order, "userUid"), text(course, "userUid")) << "a coach booking their own course";
        if (text(order, "coachUid") == text(courses, "me"))
            customersOfMine.insert(text(order, "userUid"));
        if (phones.count(text(order, "userUid"))) {
            EXPECT_EQ(text(order, "phone"), phones[text(order, "userUid")]) << "a customer with two phones";
        }
        phones[text(order, "userUid")] = text(order, "phone");
        // One of the course's days, at one of its resorts.
        const int64_t day = dayOf(text(order, "dayTime"));
        EXPECT_GE(day, dayOf(text(course, "startTime"))) << order["dayTime"] << " before the course's days";
        EXPECT_LE(day, dayOf(text(course, "endTime"))) << order["dayTime"] << " after the course's days";
        const std::string resort = text(order, "snowResortsId");
        EXPECT_NE(("," + text(course, "snowResortsId") + ",").find("," + resort + ","), std::string::npos) << "resort " << resort;
        EXPECT_EQ(text(order, "snowResortsName"), resortNames[resort]);
        // Slots of the course, none twice, at its price each.
        const auto& lessons = order["serveOrderDetailList"];
        EXPECT_FALSE(lessons.empty()) << "an order of no lesson";
        std::set<std::string> chosen;
        std::string first = "99", last;
        for (const auto& lesson : lessons) {
            const std::string times = text(lesson, "startTime") + "-" + text(lesson, "endTime");
            bool offered = false;
            for (const auto& slot : course["dateTimesVOList"])
                offered = offered || text(slot, "startTime") + "-" + text(slot, "endTime") == times;
            EXPECT_TRUE(offered) << times << " is no slot of " << course["title"];
            EXPECT_TRUE(chosen.insert(times).second) << times << " twice";
            first = std::min(first, text(lesson, "startTime"));
            last = std::max(last, text(lesson, "endTime"));
            if (order.value("status", 0) != 3) {
                hours[text(order, "coachUid") + " " + text(order, "dayTime")].push_back(
                    { text(lesson, "startTime"), text(lesson, "endTime"), text(course, "id") + " at " + resort, order.value("id", 0) });
                EXPECT_LE(++taken[text(course, "id") + " " + text(order, "dayTime") + " " + resort + " " + times], course.value("maxNumber", int64_t(0)))
                    << times << " is booked past the course's people per slot";
            }
        }
        EXPECT_EQ(order.value("amount", int64_t(-1)), course.value("price", int64_t(0)) * static_cast<int64_t>(lessons.size()))
            << "an order costs its course's price for each of its lessons";
        // Ordered after the course was published and before its lesson; completed after it,
        // cancelled after it was ordered.
        const std::string lessonStart = text(order, "dayTime") + " " + first, lessonEnd = text(order, "dayTime") + " " + last;
        EXPECT_GT(text(order, "createTime"), text(course, "createTime"));
        EXPECT_LT(text(order, "createTime"), lessonStart);
        if (order.value("status", 0) == 2) {
            EXPECT_GE(text(order, "finishTime"), lessonEnd);
        }
        if (order.value("status", 0) == 3) {
            EXPECT_GT(text(order, "cancelTime"), text(order, "createTime"));
        }
    }
    EXPECT_GT(customersOfMine.size(), 1u) << "the signed-in coach's orders come from other users";
    // A coach teaches one lesson at a time: no two bookings of theirs meet at another resort or
    // for another course.
    for (const auto& [coachDay, booked] : hours)
        for (size_t i = 0; i < booked.size(); ++i)
            for (size_t j = i + 1; j < booked.size(); ++j) {
                const Hour &a = booked[i], &b = booked[j];
                EXPECT_FALSE(a.lesson != b.lesson && a.from < b.to && b.from < a.to)
                    << coachDay << ": order " << a.order << " (" << a.lesson << ") meets order " << b.order << " (" << b.lesson << ")";
            }
}

TEST_F(DemoFolder, SkiRecordsNameTheirOwnerByIdOnly)
{
    // The server answers each record with its owner's name and picture as the profile holds them
    // then: a record that kept a copy would show a renamed user's old name.
    const std::string me = document("app/user/userInfo.json")["data"].value("userUid", "");
    const auto& records = document("app/userSkiingRecord/find.json")["data"]["list"];
    ASSERT_FALSE(records.empty());
    for (const auto& record : records) {
        EXPECT_EQ(text(record, "userUid"), me) << record["id"];
        EXPECT_FALSE(record.contains("userName") || record.contains("url")) << record["id"] << " keeps its owner's name or picture";
    }
}

TEST_F(DemoFolder, TheWalletIsWhatTheCoachsLessonsEarnedLessTheWithdrawalsAtTheirTimes)
{
    const auto& courses = document("courses.json");
    const std::string me = text(courses, "me");
    // The income of each completed lesson of the signed-in coach, when its service ended.
    std::vector<std::pair<std::string, int64_t>> earned;
    for (const auto& order : courses["orders"])
        if (text(order, "coachUid") == me && order.value("status", 0) == 2)
            earned.emplace_back(text(order, "dayTime") + " " + text(order["serveOrderDetailList"].back(), "endTime"), order.value("amount", int64_t(0)));
    ASSERT_GT(earned.size(), 2u);
    const auto& wallet = document("wallet.json");
    const auto& records = wallet["withdrawals"];
    ASSERT_GT(records.size(), 2u);
    int64_t taken = 0;
    std::set<std::string> times;
    // Oldest first: each balance is what was earned by the record's time less what was taken.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const auto& record = *it;
        SCOPED_TRACE(text(record, "id"));
        const std::string when = text(record, "createTime");
        EXPECT_TRUE(times.insert(when).second) << "two withdrawals at one time";
        if (it != records.rbegin()) {
            EXPECT_GT(when, text(*std::prev(it), "createTime")) << "the records are not newest first";
        }
        int64_t byThen = 0;
        for (const auto& [end, amount] : earned)
            byThen += end <= when ? amount : 0;
        const int64_t amount = record.value("amount", int64_t(0));
        const int status = record.value("status", 0);
        EXPECT_GE(amount, 5000);
        if (status != 3) // a refused one was given back
            taken += amount;
        EXPECT_GE(byThen - taken, 0) << "more withdrawn than earned by " << when;
        EXPECT_EQ(record.value("remainingAmount", int64_t(-1)), byThen - taken) << when;
        EXPECT_EQ(text(record, "userUid"), me);
    }
    EXPECT_FALSE(wallet.contains("amount") || wallet.contains("carryAmount") || wallet.contains("payoutsAmount"))
        << "the amounts follow from the lessons and the records";
}

}
