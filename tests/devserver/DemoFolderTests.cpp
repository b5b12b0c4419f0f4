// The demo folder agrees with itself, read as files: its dates against the demo's clock, its
// people's names and pictures from file to file, its totals against their rows, its order codes
// against the ones the server makes.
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
            if (entry.path().extension() != ".json" || entry.path().string().find("/maps/") != std::string::npos)
                continue;
            auto document = json::parse(storage::readWholeFile(entry.path().string()).value_or(""), nullptr, false);
            ASSERT_FALSE(document.is_discarded()) << entry.path();
            documents[fs::relative(entry.path(), dir).string()] = std::move(document);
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
            // The days a course or a service post is offered on, and the day of a lesson not
            // given (booked or cancelled), lie ahead; everything else has happened.
            const bool offered = file == "courses.json" && object.contains("title") && (key == "startTime" || key == "endTime");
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
    std::map<std::string, int64_t> prices;
    for (const auto& course : courses["courses"])
        prices[text(course, "title")] = course.value("price", int64_t(0));
    for (const auto& order : courses["orders"]) {
        SCOPED_TRACE(order.value("id", 0));
        ASSERT_TRUE(prices.count(text(order, "name"))) << "an order of a course that is not there";
        EXPECT_EQ(order.value("amount", int64_t(-1)), prices[text(order, "name")] * static_cast<int64_t>(order["serveOrderDetailList"].size()))
            << "an order costs its course's price for each of its lessons";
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

}
