/*
 * Keeps courses, talent posts, coaches and service orders in memory and answers the app's requests
 * about them. Two JSON documents are checked and loaded into one shared state; installing the
 * service binds routes to that state's methods, which lock it, filter or change its lists and
 * return a reply. Booking rests on computed slot ids: the booking form offers them, an order
 * stores them, and counting them tells how full a slot is. Requests that change something run
 * their checks first, so a refusal leaves the lists alone. The lists that requests can change are
 * saved and restored together with the id counters, while the signed-in user's persona and profile
 * are read through callbacks whenever an answer needs them.
 */
#include "tools/devserver/CourseService.h"

#include "platform/core/Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tools/devserver/ApiRoutes.h"
#include "tools/devserver/DemoModule.h"
#include "tools/devserver/DemoUserServices.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PersonaService.h"
#include "tools/devserver/Replies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

namespace devserver {

namespace {

    // True when the formatter can read the text as `pattern`. The fixed GMT zone keeps the answer
    // from depending on the time zone of the machine.
    bool isPattern(const std::string& value, const char* pattern)
    {
        return core::DateFormatter(pattern, core::TimeZone::gmt()).dateFromString(value).has_value();
    }

    // Cuts a comma-joined list into its parts. Empty text gives no parts at all, which callers use
    // to tell that nothing was chosen; "1,,3" gives three parts with an empty one in the middle,
    // and a trailing comma adds none.
    std::vector<std::string> split(const std::string& joined)
    {
        std::vector<std::string> parts;
        std::stringstream in(joined);
        std::string part;
        while (std::getline(in, part, ','))
            parts.push_back(part);
        return parts;
    }

}

// The data behind the service and the handlers that work on it. Methods that return a Reply for a
// request take the lock themselves; helpers such as `find`, `course`, `coachNow`, `booked` and
// `income` take none and expect the caller to hold it.
struct CourseService::State {
    // Not recursive: a method that locks must not call another one that locks, or the thread waits
    // on itself. Pointers into the lists below are good only while this is held and the list isn't
    // changed.
    std::mutex mutex;
    // Bumped after every request this service answers (and every restore): only its requests
    // change what saveState returns.
    std::atomic<uint64_t> changes { 0 };
    // The uid of the signed-in user as text, set once in `create`. Nothing here writes it
    // afterwards, so a route may read it without the lock.
    std::string me;
    std::map<std::string, std::string> resorts; // id → name
    // New courses go in at the front, so the lists show the newest first without sorting; orders
    // and posts are kept the same way.
    std::vector<nlohmann::json> courses;
    std::vector<nlohmann::json> orders;
    std::vector<nlohmann::json> posts; // talent service posts
    std::vector<nlohmann::json> talents; // their persona records
    // The next free id, shared by courses and talent posts, so a new course and a new post don't
    // get the same one. `remove` leans on this, as it looks for one id in both lists.
    int64_t nextId = 1;

    // A page of `rows` as the lists ask for it: `page` from 1, `size` (20 unless given).
    static Reply page(const nlohmann::json& body, const std::vector<const nlohmann::json*>& rows)
    {
        // A missing page number, or one below 1, means the first page. The size is held between 1
        // and 100, which also keeps the division below from dividing by zero.
        const int64_t number = std::max<int64_t>(1, fieldInteger(body, "page").value_or(1));
        const int64_t size = std::clamp<int64_t>(fieldInteger(body, "size").value_or(20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        // Page 2 of size 20 starts at row 20. A page past the end gives an empty list with code
        // 200, not an error.
        for (size_t i = static_cast<size_t>((number - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(*rows[i]);
        // Rounds up: 45 rows of size 20 give (45 + 19) / 20 = 3 pages, and no rows give 0.
        const int64_t pages = (static_cast<int64_t>(rows.size()) + size - 1) / size;
        return answer(200, "成功", { { "pages", pages }, { "size", size }, { "list", list } });
    }

    // The resort of a filter (`snowResortsId` a number or text; 0 or "" for any).
    static std::string resortFilter(const nlohmann::json& filter)
    {
        // Both spellings of "any" become empty text, so callers have a single case to test.
        const std::string id = fieldText(filter, "snowResortsId");
        return id == "0" ? "" : id;
    }

    // The signed-in user's own courses, narrowed to a resort when the filter names one.
    Reply findCourses(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto filter = dataOf(body);
        const std::string resort = resortFilter(filter);
        std::vector<const nlohmann::json*> rows;
        for (const auto& course : courses) {
            if (course.value("userUid", "") != me)
                continue;
            // A course can name several resorts. Whole ids are compared, so a filter of "1"
            // doesn't match a course at "12".
            const auto ids = split(course.value("snowResortsId", ""));
            if (!resort.empty() && std::find(ids.begin(), ids.end(), resort) == ids.end())
                continue;
            rows.push_back(&course);
        }
        return page(body, rows);
    }

    // The orders as their coach sees them: those placed with the signed-in user, narrowed by
    // status, resort and customer phone where the filter gives them.
    Reply findOrders(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto filter = dataOf(body);
        const std::string resort = resortFilter(filter);
        const std::string phone = fieldText(filter, "phone");
        const auto status = fieldInteger(filter, "status");
        std::vector<const nlohmann::json*> rows;
        for (const auto& order : orders) {
            // `createOrder` stores `coachUid` as a number while `me` is text, so the value is read
            // as text before comparing. Without a status in the filter, orders of every status
            // pass.
            if (fieldText(order, "coachUid") != me || (status && order.value("status", int64_t(0)) != *status))
                continue;
            if (!resort.empty() && order.value("snowResortsId", "") != resort)
                continue;
            if (!phone.empty() && order.value("phone", "") != phone)
                continue;
            rows.push_back(&order);
        }
        return page(body, rows);
    }

    // The signed-in user's course with the body's `id`, or null. Another user's course counts as
    // not found, so it can be neither changed nor removed through this. The pointer leads into
    // `courses` and is void once that list grows or shrinks.
    nlohmann::json* find(const nlohmann::json& body)
    {
        auto id = fieldInteger(body, "id");
        if (!id)
            return nullptr;
        for (auto& course : courses)
            if (course.value("id", int64_t(0)) == *id && course.value("userUid", "") == me)
                return &course;
        return nullptr;
    }

    // The stored form of a course body, or the reason it is refused.
    std::variant<nlohmann::json, std::string> course(const nlohmann::json& body)
    {
        // The checks run in a fixed order and the first one to fail supplies the message, so a
        // body with several mistakes reports just one.
        if (fieldText(body, "title").empty() || fieldText(body, "content").empty())
            return std::string("请填写服务标题和内容");
        if (fieldText(body, "url").empty())
            return std::string("请添加图片");
        nlohmann::json names = nlohmann::json::array();
        // One unknown resort refuses the whole body. The names found on the way are stored with
        // the course, so the lists needn't look them up again.
        for (const auto& id : split(fieldText(body, "snowResortsId"))) {
            auto it = resorts.find(id);
            if (it == resorts.end())
                return std::string("雪场不存在");
            names.push_back({ { "name", it->second } });
        }
        if (names.empty())
            return std::string("请添加雪场");
        // The app sends the price as a number of fen and the most pupils as text: a body with
        // either the other way round is refused, as the app server does.
        auto price = fieldInteger(body, "price");
        // `price` is tested first because `at` throws when the key is missing; the short circuit
        // keeps that from happening. A price sent as text such as "200" is refused by the last
        // test.
        if (!price || *price <= 0 || !body.at("price").is_number())
            return std::string("价格不正确");
        // Dates in this form sort as text the way they sort in time, so a plain comparison finds a
        // range that runs backwards. Start and end may be the same day.
        const std::string start = fieldText(body, "startTime"), end = fieldText(body, "endTime");
        if (!isPattern(start, "yyyy-MM-dd") || !isPattern(end, "yyyy-MM-dd") || start > end)
            return std::string("服务日期不正确");
        const std::string maxNumber = fieldText(body, "maxNumber");
        // The digit test rules out signs, spaces and decimals before the text is converted. Taking
        // at most nine digits keeps `std::stoll` within its range, so a very long number is cut
        // instead of throwing.
        if (maxNumber.empty() || !body.at("maxNumber").is_string() || maxNumber.find_first_not_of("0123456789") != std::string::npos || std::stoll(maxNumber.substr(0, 9)) <= 0)
            return std::string("最大人数不正确");
        nlohmann::json slots = nlohmann::json::array();
        // A missing list, or one that isn't an array, is treated like an empty one and refused
        // after the loop.
        if (body.contains("dateTimeVOList") && body["dateTimeVOList"].is_array())
            for (const auto& slot : body["dateTimeVOList"]) {
                const std::string from = fieldText(slot, "startTime"), to = fieldText(slot, "endTime");
                // Text order is time order here too. A slot must end after it starts, so it can't
                // be empty or run past midnight.
                if (!isPattern(from, "HH:mm:ss") || !isPattern(to, "HH:mm:ss") || from >= to)
                    return std::string("服务时段不正确");
                slots.push_back({ { "startTime", from }, { "endTime", to } });
            }
        if (slots.empty())
            return std::string("请设置服务时段");
        // The body's `dateTimeVOList` is stored as `dateTimesVOList`, the key that `bookingDetail`
        // and `slotOf` read. `id` and `createTime` are left out: `insert` gives new ones and
        // `modify` carries over the old ones.
        return nlohmann::json { { "userUid", me }, { "snowResortsId", fieldText(body, "snowResortsId") }, { "url", fieldText(body, "url") },
            { "roleType", 1 }, { "maxNumber", std::stoll(maxNumber.substr(0, 9)) }, { "title", fieldText(body, "title") }, { "price", *price },
            { "type", 1 }, { "startTime", start }, { "endTime", end }, { "dateTimesVOList", slots }, { "listVOS", names }, { "status", 1 },
            { "content", fieldText(body, "content") } };
    }

    // Answers a course in its stored form, and only to its owner, because `find` passes over the
    // courses of others.
    Reply findOne(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = find(body);
        return found ? answer(200, "成功", *found) : answer(500, "服务不存在");
    }

    // Publishes a course for the signed-in user.
    Reply insert(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto made = course(body);
        if (auto* why = std::get_if<std::string>(&made))
            return answer(500, *why);
        auto& stored = std::get<nlohmann::json>(made);
        // The id is taken after the checks, so a refused body uses none up.
        stored["id"] = nextId++;
        stored["createTime"] = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
        // Placed at the front to keep the newest first.
        courses.insert(courses.begin(), stored);
        return answer(200, "发布成功");
    }

    // Replaces a course of the signed-in user by a newly checked one. The body must be complete:
    // the stored record is built afresh, not merged, so a field that `course` doesn't write is
    // dropped.
    Reply modify(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = find(body);
        if (!found)
            return answer(500, "服务不存在");
        auto made = course(body);
        if (auto* why = std::get_if<std::string>(&made))
            return answer(500, *why);
        auto& stored = std::get<nlohmann::json>(made);
        // The id must survive the change, since orders name their course by it and slot ids are
        // built from it. The course also keeps its place in the list.
        stored["id"] = (*found)["id"];
        stored["createTime"] = found->value("createTime", "");
        *found = stored;
        return answer(200, "修改成功");
    }

    // Deletes the signed-in user's course with this id or, when there is none, their talent post.
    // One request serves both kinds.
    Reply remove(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (auto* found = find(body)) {
            // `find` gives a pointer while `erase` wants an iterator; the distance from the start
            // of the vector's storage is the index. `found` is void after this line.
            courses.erase(courses.begin() + (found - courses.data()));
            return answer(200, "删除成功");
        }
        const auto id = fieldInteger(body, "id");
        // Without an id the condition fails at once and the answer is "not found".
        for (auto it = posts.begin(); id && it != posts.end(); ++it)
            if (it->value("id", int64_t(0)) == *id && it->value("userUid", "") == me) {
                // Erasing voids the iterator, so the method must return here and not go on with
                // the loop.
                posts.erase(it);
                return answer(200, "删除成功");
            }
        return answer(500, "服务不存在");
    }

    // Publishes a talent post after checks much like those of `course`, with service types and a
    // phone besides.
    Reply insertTalent(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        // One post may offer several types, joined as in "1,3"; each must be 1, 2 or 3, and a
        // single wrong one refuses the post.
        auto codes = split(fieldText(body, "type"));
        if (codes.empty())
            return answer(500, "请选择类型");
        for (const auto& code : codes)
            if (code != "1" && code != "2" && code != "3")
                return answer(500, "类型不正确");
        if (fieldText(body, "title").empty() || fieldText(body, "content").empty() || fieldText(body, "url").empty())
            return answer(500, "请填写完整的内容");
        nlohmann::json names = nlohmann::json::array();
        for (const auto& id : split(fieldText(body, "snowResortsId"))) {
            auto it = resorts.find(id);
            if (it == resorts.end())
                return answer(500, "雪场不存在");
            names.push_back({ { "name", it->second } });
        }
        if (names.empty())
            return answer(500, "请选择雪场");
        const auto typeTime = fieldInteger(body, "typeTime");
        const std::string start = fieldText(body, "startTime"), end = fieldText(body, "endTime");
        // `typeTime` is tested for a value before it is read, so a body without it is refused
        // here. The date range follows the rule used for courses: it may be one day but may not
        // run backwards.
        if (!typeTime || (*typeTime != 1 && *typeTime != 2) || !isPattern(start, "yyyy-MM-dd") || !isPattern(end, "yyyy-MM-dd") || start > end)
            return answer(500, "时间不正确");
        const std::string maxNumber = fieldText(body, "maxNumber");
        // Unlike for a course, the JSON type of `maxNumber` isn't looked at. The cut to nine
        // digits again keeps the conversion in range.
        if (maxNumber.empty() || maxNumber.find_first_not_of("0123456789") != std::string::npos || std::stoll(maxNumber.substr(0, 9)) <= 0)
            return answer(500, "最大人数不正确");
        const std::string phone = fieldText(body, "phone");
        // Eleven digits starting with 1, the form of a mobile number in mainland China, without
        // country code, spaces or dashes.
        if (phone.size() != 11 || phone[0] != '1' || phone.find_first_not_of("0123456789") != std::string::npos)
            return answer(500, "手机号不正确");
        // `type` and `snowResortsId` stay joined text, as the lobby splits them when it filters.
        // The id is drawn here, after the last check.
        nlohmann::json post { { "id", nextId++ }, { "userUid", me }, { "title", fieldText(body, "title") }, { "content", fieldText(body, "content") },
            { "type", fieldText(body, "type") }, { "typeTime", *typeTime }, { "startTime", start }, { "endTime", end },
            { "maxNumber", std::stoll(maxNumber.substr(0, 9)) }, { "phone", phone }, { "url", fieldText(body, "url") },
            { "snowResortsId", fieldText(body, "snowResortsId") }, { "listVOS", names } };
        posts.insert(posts.begin(), post);
        return answer(200, "发布成功");
    }

    // A user's talent posts, for both the signed-in user's list and another user's page; the route
    // decides whose uid is passed as `owner`.
    Reply findPosts(const nlohmann::json& body, const std::string& owner)
    {
        std::lock_guard lock(mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& post : posts)
            if (post.value("userUid", "") == owner)
                rows.push_back(&post);
        return page(body, rows);
    }

    // One talent post by id, whoever wrote it. It goes out as stored, with its phone, which the
    // lobby's listing leaves out.
    Reply findDetail(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto id = fieldInteger(body, "id");
        for (const auto& post : posts)
            if (id && post.value("id", int64_t(0)) == *id)
                return answer(200, "成功", post);
        return answer(500, "内容不存在");
    }

    // Coach records from the courses document. No request changes them, and they aren't part of
    // the saved state.
    std::vector<nlohmann::json> coaches;
    std::function<nlohmann::json()> ownCoach; // the signed-in coach's record as it stands, or null
    std::function<nlohmann::json()> ownProfile; // the signed-in user's profile as it stands

    // The signed-in user's phone: their profile's, else their coach record's.
    std::string ownPhone() const
    {
        // The callback is empty until `setOwnProfile` is called, and calling an empty
        // `std::function` throws, so it is tested first.
        if (ownProfile)
            if (std::string phone = fieldText(ownProfile(), "phone"); !phone.empty())
                return phone;
        const auto* own = coachOf(me);
        return own ? own->value("phone", "") : "";
    }

    // The signed-in coach's income: a row for each of their completed orders (its code, course,
    // amount and the service's start and end on its day), the latest service first.
    nlohmann::json income() const
    {
        // Builds the rows from the orders at each call, so an order finished a moment ago is
        // counted without any extra bookkeeping.
        std::vector<nlohmann::json> rows;
        for (const auto& order : orders) {
            // Status 2 is what `finishOrder` sets; booked (1) and cancelled (3) orders bring no
            // income.
            if (fieldText(order, "coachUid") != me || order.value("status", int64_t(0)) != 2)
                continue;
            // The earliest start and the latest end over the order's slots. Slots 13:00-14:00 and
            // 09:00-10:00 give 09:00 to 14:00, gap included, in whichever order they are stored.
            std::string from, to;
            for (const auto& detail : order.value("serveOrderDetailList", nlohmann::json::array())) {
                const std::string start = fieldText(detail, "startTime"), end = fieldText(detail, "endTime");
                if (!start.empty() && (from.empty() || start < from))
                    from = start;
                // `to` starts empty, and empty text sorts before anything else, so the first end
                // given is taken without a test of its own.
                if (end > to)
                    to = end;
            }
            const std::string day = fieldText(order, "dayTime");
            // With no times in the order, the row shows just the day.
            rows.push_back({ { "code", fieldText(order, "code") }, { "name", fieldText(order, "name") }, { "amount", order.value("amount", int64_t(0)) },
                { "startTime", from.empty() ? day : day + " " + from }, { "endTime", to.empty() ? day : day + " " + to } });
        }
        // Day and time as padded text sort like moments, so "greater" puts the latest first. The
        // sort is stable: rows with the same start stay in the order of `orders`.
        std::stable_sort(rows.begin(), rows.end(), [](const nlohmann::json& a, const nlohmann::json& b) { return a["startTime"] > b["startTime"]; });
        return rows;
    }

    // A coach as others see them now: the signed-in coach with what their own persona record
    // holds (name, picture, sex, board, signature, certificate count).
    nlohmann::json coachNow(const nlohmann::json& coach) const
    {
        // Works on a copy. The stored coach record stays as loaded, and later changes to the
        // persona show without being written back.
        nlohmann::json out = coach;
        if (!ownCoach || coach.value("userUid", "") != me)
            return out;
        const nlohmann::json own = ownCoach();
        if (!own.is_object())
            return out;
        // A key that is missing or holds another kind of value leaves the stored one in place.
        // Integers become text, as the filters read fields such as `sex` as text.
        for (const char* key : { "name", "avatar", "sex", "skill", "signature" })
            if (own.contains(key) && (own[key].is_string() || own[key].is_number_integer()))
                out[key] = textOf(own[key]);
        // The certificate count stays a number, since orders read it as one.
        if (own.contains("number") && own["number"].is_number_integer())
            out["number"] = own["number"];
        return out;
    }

    // A coach's page by uid; for the signed-in coach, `coachNow` lays their current persona over
    // the record.
    Reply findCoach(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        for (const auto& coach : coaches)
            if (coach.value("userUid", "") == fieldText(body, "userUid"))
                return answer(200, "成功", coachNow(coach));
        return answer(500, "教练不存在");
    }

    // A coach's courses as a customer sees them. An empty uid gives an empty page, not the courses
    // that have no owner.
    Reply coachCourses(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string coach = fieldText(dataOf(body), "userUid");
        std::vector<const nlohmann::json*> rows;
        for (const auto& course : courses)
            if (!coach.empty() && course.value("userUid", "") == coach)
                rows.push_back(&course);
        return page(body, rows);
    }

    // The customers' ratings of a coach: the completed orders, as evaluations; the signed-in
    // user's own with their name and picture as their profile holds them now.
    Reply coachEvaluations(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string coach = fieldText(dataOf(body), "userUid");
        // Fetched once before the loop, so one reply shows the user the same way in each row.
        // Without a callback it is null.
        const nlohmann::json own = ownProfile ? ownProfile() : nlohmann::json();
        std::vector<nlohmann::json> made;
        for (const auto& order : orders)
            if (!coach.empty() && std::to_string(order.value("coachUid", int64_t(0))) == coach && order.value("status", int64_t(0)) == 2) {
                // Name and picture are known for the signed-in user alone. Another customer, say
                // uid 12, is shown as "用户12" with no picture.
                const bool mine = order.value("userUid", "") == me && !fieldText(own, "name").empty();
                made.push_back({ { "star", order.value("star", int64_t(0)) }, { "url", mine ? fieldText(own, "avatar") : "" }, { "userName", order.value("phone", "") },
                    { "userUid", order.value("userUid", "") }, { "appraise", order.value("appraise", "") },
                    { "name", mine ? fieldText(own, "name") : "用户" + order.value("userUid", "") },
                    { "finishTime", fieldText(order, "finishTime").empty() ? order.value("dayTime", "") : fieldText(order, "finishTime") } });
            }
        // Pointers are taken after `made` is complete: a vector that still grows may move its
        // elements and leave earlier pointers dangling.
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : made)
            rows.push_back(&row);
        return page(body, rows);
    }

    // --- The lobby: coaches and talents' posts, listed and matched

    // The person record of a user: a talent's persona, else a coach's.
    const nlohmann::json* person(const std::string& userUid) const
    {
        // The order of the two lists decides: a user found in both is shown by their talent
        // record.
        for (const auto* list : { &talents, &coaches })
            for (const auto& entry : *list)
                if (entry.value("userUid", "") == userUid)
                    return &entry;
        return nullptr;
    }

    // A post as the lobby lists it: with its poster and its resorts by id.
    nlohmann::json listedPost(const nlohmann::json& post) const
    {
        // A copy again, so the extra keys and the removed phone don't touch the stored post.
        nlohmann::json row = post;
        const auto* poster = person(post.value("userUid", ""));
        // A poster found in neither list gets blank name, picture and sex; the post is still
        // listed.
        row["userName"] = poster ? poster->value("name", "") : "";
        row["userUrl"] = poster ? poster->value("avatar", "") : "";
        row["sex"] = poster ? poster->value("sex", "") : "";
        // The row gives these numbers as text. `lobbyPosts` depends on it, as it reads `maxNumber`
        // with a text default and `value` throws on a field of another type.
        for (const char* key : { "typeTime", "maxNumber" })
            if (row.contains(key) && row[key].is_number())
                row[key] = std::to_string(row[key].get<int64_t>());
        // A post that already brings its own `severVOList` keeps it; otherwise the list is built
        // from the resort ids, leaving out ids the resort list doesn't know.
        if (!row.contains("severVOList")) {
            nlohmann::json places = nlohmann::json::array();
            for (const auto& id : split(post.value("snowResortsId", ""))) {
                auto it = resorts.find(id);
                if (it != resorts.end())
                    places.push_back({ { "id", std::atoll(id.c_str()) }, { "name", it->second } });
            }
            row["severVOList"] = places;
        }
        // The listing goes to other users, so the phone is taken out here; `findDetail` still
        // gives it.
        row.erase("phone");
        return row;
    }

    // Empty `part` matches everything, so a search without a name filters nothing out. The
    // comparison is exact, upper and lower case included.
    static bool contains(const std::string& text, const std::string& part) { return part.empty() || text.find(part) != std::string::npos; }

    // Whether a joined list holds an id. No id, or "0", stands for any resort and matches. In
    // "3,12" the id "12" is found but "1" isn't, since whole parts are compared.
    static bool inList(const std::string& joined, const std::string& id)
    {
        if (id.empty() || id == "0")
            return true;
        const auto ids = split(joined);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Pages rows made for this one reply. `page` copies the rows it sends, so `made` need not
    // outlive the call.
    Reply pageOf(const nlohmann::json& body, const std::vector<nlohmann::json>& made)
    {
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : made)
            rows.push_back(&row);
        return page(body, rows);
    }

    // "userPersonaInfo/findList": coaches by name and resort; "userPersonaInfo/matching" by the
    // criteria's sex and resort.
    Reply lobbyCoaches(const nlohmann::json& body, bool matching)
    {
        std::lock_guard lock(mutex);
        const auto filter = dataOf(body);
        std::vector<nlohmann::json> made;
        for (const auto& stored : coaches) {
            // The current persona is laid over the record before filtering, so a coach who has
            // changed their name is found by the new one.
            const nlohmann::json coach = coachNow(stored);
            if (matching) {
                // Sex must be equal, and there is no value for "any": criteria without it match
                // only coaches without it. The resort is read from `snowId` here and from
                // `snowResortsId` in the plain search.
                if (fieldText(filter, "sex") != coach.value("sex", "") || !inList(coach.value("snowResortsId", ""), fieldText(filter, "snowId")))
                    continue;
            } else if (!contains(coach.value("name", ""), fieldText(filter, "name")) || !inList(coach.value("snowResortsId", ""), fieldText(filter, "snowResortsId"))) {
                continue;
            }
            nlohmann::json row = coach;
            // The coach's `wxOpenid` is an account identifier, so it is taken out before the row
            // goes into a list for other users.
            row.erase("wxOpenid");
            made.push_back(std::move(row));
        }
        return pageOf(body, made);
    }

    // "serveRole/findListServeRole": every talent post by the poster's name and a resort ("id");
    // "serveRole/matching" by the criteria: the poster's sex, the resort, any of the chosen
    // service types and room for the number of people.
    Reply lobbyPosts(const nlohmann::json& body, bool matching)
    {
        std::lock_guard lock(mutex);
        const auto filter = dataOf(body);
        std::vector<nlohmann::json> made;
        for (const auto& post : posts) {
            // Built before the filters because the poster's name and sex come from the person
            // record, not from the post.
            nlohmann::json row = listedPost(post);
            if (matching) {
                if (fieldText(filter, "sex") != row.value("sex", "") || !inList(post.value("snowResortsId", ""), fieldText(filter, "snowId")))
                    continue;
                const auto wanted = split(fieldText(filter, "type"));
                const auto offered = split(post.value("type", ""));
                // One type in common is enough: wanted "1,3" matches offered "2,3" through 3. With
                // no type wanted, each post passes this test.
                if (!wanted.empty() && std::none_of(wanted.begin(), wanted.end(), [&](const std::string& t) {
                        return std::find(offered.begin(), offered.end(), t) != offered.end();
                    }))
                    continue;
                const std::string number = fieldText(filter, "number");
                // Text that isn't a plain number of at most eight digits sets no limit, which also
                // keeps `std::stoll` in range. A post for 4 people is left out when 5 are asked
                // for.
                if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos && number.size() < 9
                    && std::atoll(row.value("maxNumber", "0").c_str()) < std::stoll(number))
                    continue;
            } else if (!contains(row.value("userName", ""), fieldText(filter, "name")) || !inList(post.value("snowResortsId", ""), fieldText(filter, "id"))) {
                continue;
            }
            made.push_back(std::move(row));
        }
        return pageOf(body, made);
    }

    // --- The centre's mine page and preferences

    // The signed-in user's order totals: the amount and number of the orders not cancelled, and
    // of those the booked ones.
    Reply countUserOrders()
    {
        std::lock_guard lock(mutex);
        int64_t amount = 0, total = 0, booked = 0;
        for (const auto& order : orders) {
            // Status 1 is booked, 2 completed and 3 cancelled. For a booked order of 200, a
            // completed one of 300 and a cancelled one of 500, the answer is amount 500, total 2
            // and booked 1.
            if (order.value("userUid", "") != me || order.value("status", int64_t(0)) == 3)
                continue;
            amount += order.value("amount", int64_t(0));
            ++total;
            booked += order.value("status", int64_t(0)) == 1 ? 1 : 0;
        }
        return answer(200, "成功", { { "amount", amount }, { "courseTotal", total }, { "dayTotal", booked } });
    }

    // Switches held as 0 or 1. They aren't in the saved state, so a new service starts with the
    // subscription off and the notices on.
    int64_t subscribe = 0, courseNotices = 1;

    Reply preferences()
    {
        std::lock_guard lock(mutex);
        return answer(200, "成功", { { "subscribe", subscribe }, { "course", courseNotices } });
    }

    // Flips the switch the body names: 1 the subscription, 2 the course notices.
    Reply togglePreference(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto type = fieldInteger(body, "type");
        // An empty optional equals no number, so a body without `type` ends in the refusal below.
        if (type == 1)
            subscribe = subscribe ? 0 : 1;
        else if (type == 2)
            courseNotices = courseNotices ? 0 : 1;
        else
            return answer(500, "类型不正确");
        return answer(200, "设置成功");
    }

    // Sets the subscription on whatever it was, so repeating the request does no harm, unlike the
    // toggle above.
    Reply subscribeNow()
    {
        std::lock_guard lock(mutex);
        subscribe = 1;
        return answer(200, "开通成功");
    }

    // --- Booking a course

    // Days since 1970-01-01 of "yyyy-MM-dd" or "yyyy/MM/dd".
    static std::optional<int64_t> dayNumber(const std::string& day)
    {
        // The length test and the five fields read force full, padded dates, and both separators
        // must be the same, so "-" and "/" can't be mixed. The month is checked before it is used
        // to ask for its length; a February 30 gives nothing.
        int year = 0, month = 0, date = 0;
        char a = 0, b = 0;
        if (day.size() != 10 || std::sscanf(day.c_str(), "%4d%c%2d%c%2d", &year, &a, &month, &b, &date) != 5 || a != b || (a != '-' && a != '/')
            || month < 1 || month > 12 || date < 1 || date > core::Calendar::daysInMonth(year, month))
            return std::nullopt;
        return core::Calendar::daysFromCivil(year, month, date);
    }
    // The way back from `dayNumber`, with the separator the caller wants: "-" within slots and
    // orders, "/" for the dates at the top of the booking form.
    static std::string dayText(int64_t days, char separator)
    {
        int64_t year = 0;
        int month = 0, date = 0;
        core::Calendar::civilFromDays(days, year, month, date);
        char text[16];
        std::snprintf(text, sizeof text, "%04d%c%02d%c%02d", static_cast<int>(year), separator, month, separator, date);
        return text;
    }
    // A slot's id: the course, the day of the course (counted from its first), the resort and the slot.
    static constexpr int64_t kMostCourseDays = 1000;
    // Packs four values into one number: course 7, day 3, resort 1, slot 2 gives 700000 + 300 + 10
    // + 2 = 700312. The parts stay apart only while the day is below 1000 and the resort and slot
    // positions are below 10. Positions count from 0.
    static int64_t slotId(int64_t course, int64_t day, size_t resort, size_t slot)
    {
        return course * 100000 + day * 100 + static_cast<int64_t>(resort) * 10 + static_cast<int64_t>(slot);
    }
    // The id of the course's slot an order's booked time stands for (its day, resort and times),
    // or nothing when the course offers no such slot.
    std::optional<int64_t> slotOf(const nlohmann::json& course, const nlohmann::json& order, const nlohmann::json& detail) const
    {
        // Dates are compared as day numbers, so a course and an order may write theirs with
        // different separators.
        const auto first = dayNumber(course.value("startTime", "")), last = dayNumber(course.value("endTime", ""));
        const auto day = dayNumber(fieldText(order, "dayTime"));
        // The day must lie within the course and below the limit for ids, so that no id runs into
        // the range of the next course.
        if (!first || !last || !day || *day < *first || *day > *last || *day - *first >= kMostCourseDays)
            return std::nullopt;
        const auto resortIds = split(course.value("snowResortsId", ""));
        const auto resort = std::find(resortIds.begin(), resortIds.end(), fieldText(order, "snowResortsId"));
        const auto& times = course.value("dateTimesVOList", nlohmann::json::array());
        // Resort and slot positions stop at 10, as each has one digit in the id. An unlisted
        // resort stops the loop before it starts. Both times must match exactly; an overlap isn't
        // enough.
        for (size_t t = 0; resort != resortIds.end() && resort - resortIds.begin() < 10 && t < times.size() && t < 10; ++t)
            if (times[t].value("startTime", "") == fieldText(detail, "startTime") && times[t].value("endTime", "") == fieldText(detail, "endTime"))
                return slotId(course.value("id", int64_t(0)), *day - *first, static_cast<size_t>(resort - resortIds.begin()), t);
        return std::nullopt;
    }
    // A stored order's booked times that name no slot yet are its course's slots (`timeId`), so
    // they count on the booking form.
    void linkSlots(nlohmann::json& order) const
    {
        // The course id is text that may come from a document, so it is checked to be at most 12
        // digits before conversion; anything else counts as no course and leaves the order as it
        // is.
        const std::string courseText = fieldText(order, "serveRoleId");
        const auto* course = courseText.empty() || courseText.size() > 12 || courseText.find_first_not_of("0123456789") != std::string::npos
            ? nullptr
            : courseById(std::stoll(courseText));
        if (!course || !order.contains("serveOrderDetailList") || !order["serveOrderDetailList"].is_array())
            return;
        // A `timeId` already there is kept, so running this again changes nothing. A time that
        // fits no slot stays without one.
        for (auto& detail : order["serveOrderDetailList"])
            if (detail.is_object() && !detail.contains("timeId"))
                if (auto slot = slotOf(*course, order, detail))
                    detail["timeId"] = *slot;
    }
    // The places taken on a slot of a course (orders booked or completed). A coach teaches one
    // lesson at a time, wherever it is: once they are booked at an hour for another resort or
    // another of their courses, the slot is full; otherwise it holds the people booked on it.
    int64_t booked(const nlohmann::json& course, const std::string& day, int64_t slot, const std::string& from, const std::string& to) const
    {
        const std::string coach = course.value("userUid", "");
        int64_t here = 0, elsewhere = 0;
        for (const auto& order : orders) {
            const int64_t status = order.value("status", int64_t(0));
            // A cancelled order (3) is passed over, so cancelling frees its places with no further
            // step.
            if ((status != 1 && status != 2) || !order.contains("serveOrderDetailList") || !order["serveOrderDetailList"].is_array())
                continue;
            // Only orders with the same coach on the same day can collide. A course without a
            // coach uid collides with nothing.
            const bool sameCoach = !coach.empty() && fieldText(order, "coachUid") == coach && fieldText(order, "dayTime") == day;
            for (const auto& detail : order["serveOrderDetailList"]) {
                if (!detail.is_object())
                    continue;
                // The same slot id means another person in the same lesson. Otherwise the times
                // are tested for overlap with open ends: 09:00-10:00 and 10:00-11:00 don't
                // collide, 09:00-10:30 and 10:00-11:00 do.
                if (detail.value("timeId", int64_t(0)) == slot)
                    ++here;
                else if (sameCoach && fieldText(detail, "startTime") < to && from < fieldText(detail, "endTime"))
                    ++elsewhere;
            }
        }
        // With room for 4, one booking here and one elsewhere gives max(2, 4) = 4, which
        // `createOrder` reads as full. Without one elsewhere, the plain count stands.
        return elsewhere ? std::max(here + elsewhere, course.value("maxNumber", int64_t(0))) : here;
    }
    // A course by id whoever owns it, as customers book the courses of others; `find` is the one
    // limited to the owner. Null when there is none.
    const nlohmann::json* courseById(int64_t id) const
    {
        for (const auto& course : courses)
            if (course.value("id", int64_t(0)) == id)
                return &course;
        return nullptr;
    }
    // The stored coach record for a uid, or null. Callers that show the coach pass it through
    // `coachNow` for the current details.
    const nlohmann::json* coachOf(const std::string& uid) const
    {
        for (const auto& coach : coaches)
            if (coach.value("userUid", "") == uid)
                return &coach;
        return nullptr;
    }

    // The booking form of a course: its bookable days (one a day from its first to its last, at
    // most 31, none before the clock's day; a day without a date follows the first), each with the
    // course's resorts and its daily slots, every slot with its bookings so far.
    nlohmann::json bookingDetail(const nlohmann::json& course) const
    {
        const int64_t id = course.value("id", int64_t(0));
        const auto first = dayNumber(course.value("startTime", "")), last = dayNumber(course.value("endTime", ""));
        nlohmann::json days = nlohmann::json::array();
        const auto resortIds = split(course.value("snowResortsId", ""));
        const auto today = dayNumber(core::DateFormatter("yyyy-MM-dd").stringFromDate(core::Clock::shared().now()));
        // A slot's id counts the days from the course's first, so it stays the same from day to day.
        const int64_t from = first && today ? std::max<int64_t>(0, *today - *first) : 0;
        // Unreadable dates, or a last day already past, give no days at all. The final test keeps
        // the day within the three digits a slot id has for it.
        for (int64_t d = from; first && last && *first + d <= *last && d < from + 31 && d < kMostCourseDays; ++d) {
            const std::string day = dayText(*first + d, '-');
            nlohmann::json resortsOfDay = nlohmann::json::array();
            for (size_t r = 0; r < resortIds.size(); ++r) {
                auto name = resorts.find(resortIds[r]);
                nlohmann::json slots = nlohmann::json::array();
                const auto& times = course.value("dateTimesVOList", nlohmann::json::array());
                for (size_t t = 0; t < times.size() && t < 10; ++t) {
                    const int64_t slot = slotId(id, d, r, t);
                    // These two names hide the day offset `from` within the loop over slots; the
                    // test after the resorts uses the day offset again.
                    const std::string from = times[t].value("startTime", ""), to = times[t].value("endTime", "");
                    slots.push_back({ { "id", slot }, { "dayTime", day }, { "startTime", from }, { "endTime", to },
                        { "number", booked(course, day, slot, from, to) }, { "serveRoleId", std::to_string(id) },
                        { "snowResortsId", resortIds[r] } });
                }
                // The leading "0" gives `std::stoll` a digit to read even when the id is empty,
                // and nine characters at most keep it in range.
                resortsOfDay.push_back({ { "id", std::stoll(std::string("0").append(resortIds[r], 0, 9)) },
                    { "name", name == resorts.end() ? std::string() : name->second }, { "serveRoleTimeList", slots } });
            }
            days.push_back({ { "dayTime", day }, { "severVOList", resortsOfDay } });
            // The entry without a date has an empty resort list, so `createOrder` passes over it
            // when it looks for a slot.
            if (d == from)
                days.push_back({ { "severVOList", nlohmann::json::array() } });
        }
        // The rest of the course is kept as stored. The daily times and resort names are dropped
        // because `listVOList` now holds both, spread over the days.
        nlohmann::json detail = course;
        detail.erase("dateTimesVOList");
        detail.erase("listVOS");
        detail["startTime"] = first ? dayText(*first, '/') : "";
        detail["endTime"] = last ? dayText(*last, '/') : "";
        detail["listVOList"] = days;
        return detail;
    }

    // The booking form of any course, not just the signed-in user's own.
    Reply courseDetail(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto id = fieldInteger(body, "id");
        const auto* course = id ? courseById(*id) : nullptr;
        return course ? answer(200, "成功", bookingDetail(*course)) : answer(500, "服务不存在");
    }

    // "wxPay/wxCreateOrder": the slots (all of one course, day and resort, none full, none twice)
    // become one booked order of the signed-in user.
    Reply createOrder(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string courseText = fieldText(body, "serverRoleId"), resort = fieldText(body, "snowResortsId");
        // Text that isn't a number of at most 12 digits becomes 0, below the first id the counter
        // gives out, so it ends as "course not found" and doesn't throw.
        const int64_t courseId = courseText.empty() || courseText.find_first_not_of("0123456789") != std::string::npos || courseText.size() > 12
            ? 0
            : std::stoll(courseText);
        const auto* course = courseById(courseId);
        if (!course)
            return answer(500, "课程不存在");
        if (!body.contains("serveRoleTimeList") || !body["serveRoleTimeList"].is_array() || body["serveRoleTimeList"].empty())
            return answer(500, "请选择时段");
        // The choice is checked against the form a customer would get now. A slot that isn't on
        // it, such as one from a past day or another course, can't be booked by sending its id.
        const nlohmann::json detail = bookingDetail(*course);
        const int64_t maxNumber = course->value("maxNumber", int64_t(0));
        // Day and start joined by a space have the same form as this text, so the comparison in
        // the loop tells whether a slot has begun.
        const std::string now = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
        std::vector<nlohmann::json> chosen;
        std::string day;
        for (const auto& item : body["serveRoleTimeList"]) {
            const auto id = fieldInteger(item, "id");
            // Points into `detail`, which isn't changed and lives to the end of the method.
            const nlohmann::json* found = nullptr;
            for (const auto& entry : detail["listVOList"])
                for (const auto& place : entry["severVOList"])
                    for (const auto& slot : place["serveRoleTimeList"])
                        if (id && slot.value("id", int64_t(0)) == *id)
                            found = &slot;
            // A slot that has begun (today's, at or after its start) is no more to be had than
            // one of a day gone by.
            if (!found || found->value("snowResortsId", "") != resort || found->value("dayTime", "") + " " + found->value("startTime", "") <= now)
                return answer(500, "时段不存在");
            // The first slot sets the day and the others must share it, because an order holds a
            // single `dayTime`.
            if (!day.empty() && found->value("dayTime", "") != day)
                return answer(500, "请选择同一天的时段");
            // The booking counts don't yet include this request, so a slot sent twice would pass
            // the test for room; it is refused here.
            for (const auto& earlier : chosen)
                if (earlier.value("id", int64_t(0)) == *id)
                    return answer(500, "时段重复");
            // The order takes one place on each slot. With room for 4, a slot with 3 bookings
            // passes and one with 4 is full.
            if (found->value("number", int64_t(0)) >= maxNumber)
                return answer(500, "该时段已约满");
            day = found->value("dayTime", "");
            chosen.push_back(*found);
        }
        // Everything has been checked by now, so one bad slot refuses the whole order and no order
        // number is spent.
        const int64_t orderId = nextOrderId++;
        const auto moment = core::Clock::shared().now();
        nlohmann::json slots = nlohmann::json::array();
        // Detail ids are the order's id and the position: order 1001 gets 10010, 10011 and so on.
        // `timeId` is the slot's id, which `booked` counts from now on.
        for (const auto& slot : chosen)
            slots.push_back({ { "id", orderId * 10 + static_cast<int64_t>(slots.size()) }, { "startTime", slot.value("startTime", "") },
                { "endTime", slot.value("endTime", "") }, { "serveOrderId", std::to_string(orderId) }, { "timeId", slot.value("id", int64_t(0)) } });
        const std::string coachUid = course->value("userUid", "");
        const auto* stored = coachOf(coachUid);
        // The order takes a copy of the coach's details as they are now. `userOrders` refreshes
        // them while the coach is known; otherwise this copy is what it shows.
        const nlohmann::json coachRecord = stored ? coachNow(*stored) : nlohmann::json();
        const auto* coach = stored ? &coachRecord : nullptr;
        // The amount set below is the price times the number of slots, so 20000 for two slots is
        // 40000. It is fixed in the order: a later change of the course's price doesn't alter it.
        auto resortName = resorts.find(resort);
        // The order keeps its customer's phone (the coach's list shows it); the customer's own
        // list shows the coach's.
        nlohmann::json order { { "id", orderId }, { "name", course->value("title", "") }, { "serveRoleId", std::to_string(courseId) },
            { "code", orderCode(moment, orderId) }, { "snowResortsId", resort },
            { "snowResortsName", resortName == resorts.end() ? std::string() : resortName->second },
            { "coachUid", std::stoll(std::string("0").append(coachUid, 0, 12)) }, { "phone", ownPhone() }, { "userPhone", ownPhone() }, { "userUid", me },
            { "userName", coach ? coach->value("name", "") : "" }, { "userUrl", coach ? coach->value("avatar", "") : "" },
            { "sex", coach ? coach->value("sex", "") : "" }, { "skill", coach ? coach->value("skill", "") : "" },
            { "number", coach ? coach->value("number", int64_t(0)) : 0 }, { "dayTime", day },
            { "createTime", now }, { "cancelTime", nullptr }, { "cancelInfo", "" },
            { "finishTime", "" }, { "status", 1 }, { "amount", course->value("price", int64_t(0)) * static_cast<int64_t>(chosen.size()) },
            { "star", 0 }, { "appraise", "" }, { "serveOrderDetailList", slots } };
        orders.insert(orders.begin(), order);
        return answer(200, "下单成功", { { "id", orderId } });
    }

    // An order's code: the day it was made ("yyyyMMdd") and four digits of its id, twelve digits.
    static std::string orderCode(double moment, int64_t orderId)
    {
        // Room for four digits and the closing zero. Order 7 gives "0007" and order 12345 gives
        // "2345", so ids 10000 apart end alike.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(orderId % 10000));
        return core::DateFormatter("yyyyMMdd").stringFromDate(moment) + digits;
    }

    // The signed-in user's own orders of a status, newest first.
    Reply userOrders(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        // Without a status, the user's orders of every status are listed.
        const auto status = fieldInteger(dataOf(body), "status");
        // The card's person is the coach as they are now.
        std::vector<nlohmann::json> made;
        for (const auto& order : orders) {
            if (order.value("userUid", "") != me || (status && order.value("status", int64_t(0)) != *status))
                continue;
            nlohmann::json row = order;
            const auto coachUid = fieldText(order, "coachUid");
            // When the coach isn't in the list, the row keeps the details and phone stored with
            // the order.
            if (const auto* stored = coachOf(coachUid)) {
                const nlohmann::json coach = coachNow(*stored);
                // The stored phone is the customer's, for the coach's list; in this copy it gives
                // way to the coach's.
                row["phone"] = coach.value("phone", "");
                row["userName"] = coach.value("name", "");
                row["userUrl"] = coach.value("avatar", "");
                row["sex"] = coach.value("sex", "");
                row["skill"] = coach.value("skill", "");
                row["number"] = coach.value("number", int64_t(0));
            }
            made.push_back(std::move(row));
        }
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : made)
            rows.push_back(&row);
        return page(body, rows);
    }

    // The user's booked order named by `id`, or nothing.
    nlohmann::json* ownBookedOrder(const nlohmann::json& body)
    {
        // Finds the signed-in user's order whatever its status; `cancelOrder` and `finishOrder`
        // test for booked themselves, so they can tell a missing order from one that is past
        // changing.
        const auto id = fieldInteger(body, "id");
        for (auto& order : orders)
            if (id && order.value("id", int64_t(0)) == *id && order.value("userUid", "") == me)
                return &order;
        return nullptr;
    }

    Reply cancelOrder(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* order = ownBookedOrder(body);
        if (!order)
            return answer(500, "订单不存在");
        // Only a booked order can be cancelled, so neither a second cancel nor one after
        // completion changes anything.
        if (order->value("status", int64_t(0)) != 1)
            return answer(500, "订单不能取消");
        (*order)["status"] = 3;
        (*order)["cancelInfo"] = fieldText(body, "cancelInfo");
        (*order)["cancelTime"] = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
        return answer(200, "取消成功");
    }

    // The customer completes the order and rates it. From then on it shows among the coach's
    // evaluations and in their income.
    Reply finishOrder(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* order = ownBookedOrder(body);
        if (!order)
            return answer(500, "订单不存在");
        if (order->value("status", int64_t(0)) != 1)
            return answer(500, "订单不能完成");
        // A missing star becomes null, which isn't a number and is refused below. Fractions from 0
        // to 5 are accepted and stored rounded to the nearest whole, so 4.5 becomes 5 and 3.4
        // becomes 3.
        const auto& star = body.contains("star") ? body["star"] : nlohmann::json();
        if (!star.is_number() || star.get<double>() < 0 || star.get<double>() > 5)
            return answer(500, "评分不正确");
        (*order)["status"] = 2;
        (*order)["star"] = static_cast<int64_t>(star.get<double>() + 0.5);
        (*order)["appraise"] = fieldText(body, "appraise");
        (*order)["finishTime"] = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
        return answer(200, "服务已完成");
    }
    // Orders have a counter of their own, apart from `nextId`, and it is saved and restored with
    // them.
    int64_t nextOrderId = 1001;

    // A talent's persona record by uid, as loaded from the document.
    Reply findTalent(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        for (const auto& talent : talents)
            if (talent.value("userUid", "") == fieldText(body, "userUid"))
                return answer(200, "成功", talent);
        return answer(500, "达人不存在");
    }
};

std::shared_ptr<CourseService> CourseService::create(const std::string& resortsDocument, const std::string& coursesDocument, std::string* error)
{
    // The one way out on failure: it writes the reason when the caller gave a place for it and
    // returns null. The half-filled state is simply dropped.
    auto fail = [&](const std::string& why) -> std::shared_ptr<CourseService> {
        if (error)
            *error = why;
        return nullptr;
    };
    // Text that can't be parsed becomes a null value, so it fails the same shape test as a
    // document with the wrong keys.
    auto resorts = core::parseJson(resortsDocument).value_or(core::Json());
    if (!resorts.is_object() || !resorts.contains("data") || !resorts["data"].is_object() || !resorts["data"].contains("list")
        || !resorts["data"]["list"].is_array())
        return fail("the resort list has no data.list");
    auto document = core::parseJson(coursesDocument).value_or(core::Json());
    if (!document.is_object() || !document.contains("me") || !document["me"].is_string() || !document.contains("courses")
        || !document["courses"].is_array())
        return fail("the courses document needs \"me\" and \"courses\"");
    auto state = std::make_shared<State>();
    state->me = document["me"].get<std::string>();
    for (const auto& resort : resorts["data"]["list"]) {
        if (!resort.is_object() || !resort.contains("id") || !resort.contains("name"))
            return fail("a resort needs id and name");
        const auto& id = resort["id"];
        // Ids are kept as text because courses name resorts in joined text. A number is dumped, 12
        // to "12"; text is taken directly, as dumping would add quotes.
        state->resorts[id.is_string() ? id.get<std::string>() : id.dump()] = resort.value("name", "");
    }
    // A first pass finds the highest id so that the second can fill gaps. With ids 3, none and 7
    // the counter is 8, and the course without an id gets 8.
    for (const auto& course : document["courses"]) {
        if (!course.is_object())
            return fail("a course is not an object");
        state->nextId = std::max(state->nextId, course.value("id", int64_t(0)) + 1);
    }
    for (auto course : document["courses"]) {
        if (!course.contains("id"))
            course["id"] = state->nextId++;
        state->courses.push_back(std::move(course));
    }
    // Coaches are optional, as are posts, talents and orders below.
    if (document.contains("coaches") && document["coaches"].is_array())
        for (auto coach : document["coaches"]) {
            // A coach's card counts the certificates its page lists.
            if (coach.is_object() && coach.contains("certificates")) {
                const auto& certificates = coach["certificates"];
                if (!certificates.is_array()
                    || !std::all_of(certificates.begin(), certificates.end(), [](const nlohmann::json& c) { return c.is_object(); }))
                    return fail("a coach's \"certificates\" is not a list of objects");
                coach["number"] = static_cast<int64_t>(certificates.size());
            }
            state->coaches.push_back(std::move(coach));
        }
    for (const char* list : { "posts", "talents" }) {
        if (!document.contains(list))
            continue;
        if (!document[list].is_array())
            return fail(std::string("\"") + list + "\" is not a list");
        for (const auto& item : document[list]) {
            if (!item.is_object())
                return fail(std::string("an entry of \"") + list + "\" is not an object");
            (std::string(list) == "posts" ? state->posts : state->talents).push_back(item);
            // Posts share the counter with courses, so their ids push it up too. Talents are
            // persona records and don't.
            if (std::string(list) == "posts")
                state->nextId = std::max(state->nextId, item.value("id", int64_t(0)) + 1);
        }
    }
    if (document.contains("orders")) {
        if (!document["orders"].is_array())
            return fail("\"orders\" is not a list");
        for (const auto& order : document["orders"]) {
            if (!order.is_object())
                return fail("an order is not an object");
            state->orders.push_back(order);
            // Must come after the courses are loaded and numbered, since the slot ids are worked
            // out from the order's course.
            state->linkSlots(state->orders.back());
        }
    }
    auto service = std::shared_ptr<CourseService>(new CourseService);
    service->m_state = std::move(state);
    return service;
}

// The certificates of a coach, or an empty list when the coach is unknown or has none. The copy is
// made under the lock, so the caller may keep it.
nlohmann::json CourseService::certificatesOf(const std::string& userUid) const
{
    std::lock_guard lock(m_state->mutex);
    for (const auto& coach : m_state->coaches)
        if (coach.value("userUid", "") == userUid && coach.contains("certificates"))
            return coach["certificates"];
    return nlohmann::json::array();
}

// The callback is run while this service's lock is held, so it must not call back into a method
// here that locks, such as `income` or `certificatesOf`.
void CourseService::setOwnCoach(std::function<nlohmann::json()> record)
{
    std::lock_guard lock(m_state->mutex);
    m_state->ownCoach = std::move(record);
}

// Called under the lock as well, with the same limit. Until it is set, bookings take the phone
// from the coach record and the user's own ratings show no name or picture.
void CourseService::setOwnProfile(std::function<nlohmann::json()> profile)
{
    std::lock_guard lock(m_state->mutex);
    m_state->ownProfile = std::move(profile);
}

// Takes the lock for the state's method of the same name, which doesn't take it itself.
nlohmann::json CourseService::income() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->income();
}

void CourseService::install(DevServer& server)
{
    // The handlers hold the state by shared pointer, so it lives as long as they do, even if the
    // service object goes first.
    auto state = m_state;
    // Each of the requests below may change the kept courses, orders and posts (the reads too
    // count): the change count moves once the request is answered, so a save after it compares.
    auto respond = [&server, state](const ApiRoute& route, DevServer::Responder handler) {
        server.respond(route, [state, handler = std::move(handler)](const RecordedRequest& request) {
            // A destructor does the counting so that it runs after the handler's result is made,
            // on each way out, exceptions included. The handler has let go of its lock by then.
            struct Bump {
                State& state;
                ~Bump() { ++state.changes; }
            } bump { *state };
            return handler(request);
        });
    };
    respond(api_routes::serveRoleFindOne, [state](const RecordedRequest& r) { return state->findOne(r.json()); });
    respond(api_routes::serveRoleInsert, [state](const RecordedRequest& r) { return state->insert(r.json()); });
    respond(api_routes::serveRoleModify, [state](const RecordedRequest& r) { return state->modify(r.json()); });
    respond(api_routes::serveRoleDeleted, [state](const RecordedRequest& r) { return state->remove(r.json()); });
    respond(api_routes::serveRoleFind, [state](const RecordedRequest& r) { return state->findCourses(r.json()); });
    respond(api_routes::serveOrderFind, [state](const RecordedRequest& r) { return state->findOrders(r.json()); });
    respond(api_routes::serveRoleInsertTalent, [state](const RecordedRequest& r) { return state->insertTalent(r.json()); });
    respond(api_routes::serveRoleFindList, [state](const RecordedRequest& r) { return state->findPosts(r.json(), state->me); });
    // The body is read once into a local, as it is needed both for the uid in its filter and for
    // the page.
    respond(api_routes::serveRoleFindListAll, [state](const RecordedRequest& r) {
        const auto body = r.json();
        return state->findPosts(body, fieldText(dataOf(body), "userUid"));
    });
    respond(api_routes::serveRoleFindDetail, [state](const RecordedRequest& r) { return state->findDetail(r.json()); });
    respond(api_routes::userPersonaInfoFindOne, [state](const RecordedRequest& r) { return state->findCoach(r.json()); });
    respond(api_routes::serveRoleFindServeList, [state](const RecordedRequest& r) { return state->coachCourses(r.json()); });
    respond(api_routes::serveOrderFindList, [state](const RecordedRequest& r) { return state->coachEvaluations(r.json()); });
    respond(api_routes::serveRoleFindOneDetail, [state](const RecordedRequest& r) { return state->courseDetail(r.json()); });
    respond(api_routes::wxPayWxCreateOrder, [state](const RecordedRequest& r) { return state->createOrder(r.json()); });
    respond(api_routes::serveOrderUserList, [state](const RecordedRequest& r) { return state->userOrders(r.json()); });
    respond(api_routes::serveOrderCancel, [state](const RecordedRequest& r) { return state->cancelOrder(r.json()); });
    respond(api_routes::serveOrderFinish, [state](const RecordedRequest& r) { return state->finishOrder(r.json()); });
    // The flag chooses the filter: false for the plain search, true for matching by criteria.
    respond(api_routes::userPersonaInfoFindList, [state](const RecordedRequest& r) { return state->lobbyCoaches(r.json(), false); });
    respond(api_routes::userPersonaInfoMatching, [state](const RecordedRequest& r) { return state->lobbyCoaches(r.json(), true); });
    respond(api_routes::serveRoleFindListServeRole, [state](const RecordedRequest& r) { return state->lobbyPosts(r.json(), false); });
    respond(api_routes::serveRoleMatching, [state](const RecordedRequest& r) { return state->lobbyPosts(r.json(), true); });
    respond(api_routes::serveOrderCountUserOrder, [state](const RecordedRequest&) { return state->countUserOrders(); });
    respond(api_routes::userGetUserGpsData, [state](const RecordedRequest&) { return state->preferences(); });
    respond(api_routes::userSetUserGpsStatus, [state](const RecordedRequest& r) { return state->togglePreference(r.json()); });
    respond(api_routes::serveRoleSetStatus, [state](const RecordedRequest&) { return state->subscribeNow(); });
    // The subscription mode's page lies on this server (the runner serves it).
    DevServer* host = &server;
    // Bound directly and not through `respond`: it touches none of the kept data, so it has
    // nothing to count. The base URL is asked for at each request, not at installation.
    server.respond(api_routes::agreementFindOneMode, [host](const RecordedRequest&) {
        return answer(200, "成功", { { "subscriptionMode", host->baseUrl() + "/service/subscription.html" } });
    });
    respond(api_routes::userPersonaInfoFindOneTalent, [state](const RecordedRequest& r) { return state->findTalent(r.json()); });
}

// The lists and both counters are copied under one lock, so they belong to the same moment.
// Coaches, talents, resorts and the two switches aren't included; the first three come from the
// documents again.
nlohmann::json CourseService::saveState() const
{
    std::lock_guard lock(m_state->mutex);
    return { { "courses", m_state->courses }, { "orders", m_state->orders }, { "posts", m_state->posts }, { "nextId", m_state->nextId },
        { "nextOrderId", m_state->nextOrderId } };
}

// The counter is atomic, so it can be read without waiting for a request that holds the lock.
uint64_t CourseService::changeCount() const { return m_state->changes.load(); }

// Checks a saved state and, when `apply` is true, puts it in place. With `apply` false it only
// reports whether the state would be accepted.
bool CourseService::restoreState(const nlohmann::json& state, bool apply)
{
    try {
        // Everything is read into locals first. A missing key or a wrong type throws here, before
        // the live state is touched, so a failed restore leaves it whole.
        auto courses = state.at("courses").get<std::vector<nlohmann::json>>();
        auto orders = state.at("orders").get<std::vector<nlohmann::json>>();
        auto posts = state.at("posts").get<std::vector<nlohmann::json>>();
        const auto nextId = state.at("nextId").get<int64_t>();
        const auto nextOrderId = state.at("nextOrderId").get<int64_t>();
        // The handlers read rows by key, which throws on anything but an object, so one other
        // entry refuses the lot.
        for (const auto* rows : { &courses, &orders, &posts })
            if (!std::all_of(rows->begin(), rows->end(), [](auto& row) { return row.is_object(); }))
                return false;
        if (!apply)
            return true;
        // The lock is taken just for the exchange, so no request sees new lists with old counters.
        std::lock_guard lock(m_state->mutex);
        m_state->courses = std::move(courses);
        m_state->orders = std::move(orders);
        m_state->posts = std::move(posts);
        m_state->nextId = nextId;
        m_state->nextOrderId = nextOrderId;
        ++m_state->changes;
        return true;
    } catch (const nlohmann::json::exception&) {
        // Both a missing key and a wrong type end here, as the library derives its errors from
        // this class.
        return false;
    }
}

// The courses, talent posts and service orders, made from the resort list and courses.json. The
// demo coaches' pages list the certificates their cards count; the signed-in coach shows as their
// persona record says, with their own certificates; the wallet's income is the coach's completed
// orders; the user's bookings carry their phone, their ratings their name and picture.
DemoModule coursesModule()
{
    DemoModule module;
    module.name = "courses";
    module.file = "courses.json";
    // The modules whose services `link` asks for below.
    module.needs = { "persona", "account" };
    module.keeps = { "courses" };
    module.make = [](DemoModuleContext& demo) {
        // The texts arrive in the order the documents are named: the resort list first, then
        // courses.json, as `create` expects.
        return makeFromDocuments<CourseService>(demo, { api_routes::snowResortsFind.document(), "courses.json" },
            [](const std::vector<std::string>& texts, std::string* error) { return CourseService::create(texts[0], texts[1], error); });
    };
    // Hands over functions instead of values, so each side reads the other's current data at the
    // time of a request: a changed name or a newly finished order shows at once.
    module.link = [](DemoModuleContext& demo) {
        auto courses = demo.own<CourseService>();
        // Without a persona service this part is skipped, and the signed-in coach shows as the
        // courses document has them.
        if (auto persona = demo.need<PersonaService>("persona")) {
            persona->setOthersCertificates([courses](const std::string& uid) { return courses->certificatesOf(uid); });
            courses->setOwnCoach([persona] { return persona->ownRecord(); });
            persona->setIncome([courses] { return courses->income(); });
        }
        if (auto account = demo.need<AccountService>("account"))
            courses->setOwnProfile([account] { return account->profile(); });
    };
    module.keep = keptWhole<CourseService>();
    return module;
}

}
