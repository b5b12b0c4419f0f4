#include "tools/devserver/CourseService.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <sstream>
#include <variant>

namespace devserver {

namespace {

Reply answer(int status, const std::string& msg, nlohmann::json data = nullptr)
{
    return Reply::json(nlohmann::json { { "status", status }, { "msg", msg }, { "data", std::move(data) } }.dump());
}

std::string text(const nlohmann::json& body, const char* key)
{
    if (!body.is_object() || !body.contains(key) || !body[key].is_string())
        return "";
    return body[key].get<std::string>();
}

std::optional<int64_t> integer(const nlohmann::json& body, const char* key)
{
    if (!body.is_object() || !body.contains(key))
        return std::nullopt;
    const auto& v = body[key];
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_number_float() && v.get<double>() == static_cast<double>(static_cast<int64_t>(v.get<double>())))
        return static_cast<int64_t>(v.get<double>());
    return std::nullopt;
}

bool isPattern(const std::string& value, const char* pattern)
{
    return core::DateFormatter(pattern, core::TimeZone::gmt()).dateFromString(value).has_value();
}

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

struct CourseService::State {
    std::mutex mutex;
    std::string me;
    std::map<std::string, std::string> resorts; // id → name
    std::vector<nlohmann::json> courses;
    std::vector<nlohmann::json> orders;
    std::vector<nlohmann::json> posts;   // talent service posts
    std::vector<nlohmann::json> talents; // their persona records
    int64_t nextId = 1;

    // A page of `rows` as the lists ask for it: `page` from 1, `size` (20 unless given).
    static Reply page(const nlohmann::json& body, const std::vector<const nlohmann::json*>& rows)
    {
        const int64_t number = std::max<int64_t>(1, integer(body, "page").value_or(1));
        const int64_t size = std::clamp<int64_t>(integer(body, "size").value_or(20), 1, 100);
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((number - 1) * size); i < rows.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(*rows[i]);
        const int64_t pages = (static_cast<int64_t>(rows.size()) + size - 1) / size;
        return answer(200, "成功", { { "pages", pages }, { "size", size }, { "list", list } });
    }

    // The resort of a filter (`snowResortsId` a number or text; 0 or "" for any).
    static std::string resortFilter(const nlohmann::json& filter)
    {
        if (!filter.is_object() || !filter.contains("snowResortsId"))
            return "";
        const auto& v = filter["snowResortsId"];
        std::string id = v.is_string() ? v.get<std::string>() : v.is_number() ? std::to_string(v.get<int64_t>()) : "";
        return id == "0" ? "" : id;
    }

    Reply findCourses(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto filter = body.value("data", nlohmann::json::object());
        const std::string resort = resortFilter(filter);
        std::vector<const nlohmann::json*> rows;
        for (const auto& course : courses) {
            if (course.value("userUid", "") != me)
                continue;
            const auto ids = split(course.value("snowResortsId", ""));
            if (!resort.empty() && std::find(ids.begin(), ids.end(), resort) == ids.end())
                continue;
            rows.push_back(&course);
        }
        return page(body, rows);
    }

    Reply findOrders(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto filter = body.value("data", nlohmann::json::object());
        const std::string resort = resortFilter(filter);
        const std::string phone = text(filter, "phone");
        const auto status = integer(filter, "status");
        std::vector<const nlohmann::json*> rows;
        for (const auto& order : orders) {
            if (status && order.value("status", int64_t(0)) != *status)
                continue;
            if (!resort.empty() && order.value("snowResortsId", "") != resort)
                continue;
            if (!phone.empty() && order.value("phone", "") != phone)
                continue;
            rows.push_back(&order);
        }
        return page(body, rows);
    }

    nlohmann::json* find(const nlohmann::json& body)
    {
        auto id = integer(body, "id");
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
        if (text(body, "title").empty() || text(body, "content").empty())
            return std::string("请填写服务标题和内容");
        if (text(body, "url").empty())
            return std::string("请添加图片");
        nlohmann::json names = nlohmann::json::array();
        for (const auto& id : split(text(body, "snowResortsId"))) {
            auto it = resorts.find(id);
            if (it == resorts.end())
                return std::string("雪场不存在");
            names.push_back({ { "name", it->second } });
        }
        if (names.empty())
            return std::string("请添加雪场");
        auto price = integer(body, "price");
        if (!price || *price <= 0)
            return std::string("价格不正确");
        const std::string start = text(body, "startTime"), end = text(body, "endTime");
        if (!isPattern(start, "yyyy-MM-dd") || !isPattern(end, "yyyy-MM-dd") || start > end)
            return std::string("服务日期不正确");
        const std::string maxNumber = text(body, "maxNumber");
        if (maxNumber.empty() || maxNumber.find_first_not_of("0123456789") != std::string::npos || std::stoll(maxNumber.substr(0, 9)) <= 0)
            return std::string("最大人数不正确");
        nlohmann::json slots = nlohmann::json::array();
        if (body.contains("dateTimeVOList") && body["dateTimeVOList"].is_array())
            for (const auto& slot : body["dateTimeVOList"]) {
                const std::string from = text(slot, "startTime"), to = text(slot, "endTime");
                if (!isPattern(from, "HH:mm:ss") || !isPattern(to, "HH:mm:ss") || from >= to)
                    return std::string("服务时段不正确");
                slots.push_back({ { "startTime", from }, { "endTime", to } });
            }
        if (slots.empty())
            return std::string("请设置服务时段");
        return nlohmann::json { { "userUid", me }, { "snowResortsId", text(body, "snowResortsId") }, { "url", text(body, "url") },
            { "roleType", 1 }, { "maxNumber", std::stoll(maxNumber.substr(0, 9)) }, { "title", text(body, "title") }, { "price", *price },
            { "type", 1 }, { "startTime", start }, { "endTime", end }, { "dateTimesVOList", slots }, { "listVOS", names }, { "status", 1 },
            { "content", text(body, "content") } };
    }

    Reply findOne(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto* found = find(body);
        return found ? answer(200, "成功", *found) : answer(500, "服务不存在");
    }

    Reply insert(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto made = course(body);
        if (auto* why = std::get_if<std::string>(&made))
            return answer(500, *why);
        auto& stored = std::get<nlohmann::json>(made);
        stored["id"] = nextId++;
        stored["createTime"] = core::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(core::Clock::shared().now());
        courses.insert(courses.begin(), stored);
        return answer(200, "发布成功");
    }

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
        stored["id"] = (*found)["id"];
        stored["createTime"] = found->value("createTime", "");
        *found = stored;
        return answer(200, "修改成功");
    }

    Reply remove(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (auto* found = find(body)) {
            courses.erase(courses.begin() + (found - courses.data()));
            return answer(200, "删除成功");
        }
        const auto id = integer(body, "id");
        for (auto it = posts.begin(); id && it != posts.end(); ++it)
            if (it->value("id", int64_t(0)) == *id && it->value("userUid", "") == me) {
                posts.erase(it);
                return answer(200, "删除成功");
            }
        return answer(500, "服务不存在");
    }

    Reply insertTalent(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        auto codes = split(text(body, "type"));
        if (codes.empty())
            return answer(500, "请选择类型");
        for (const auto& code : codes)
            if (code != "1" && code != "2" && code != "3")
                return answer(500, "类型不正确");
        if (text(body, "title").empty() || text(body, "content").empty() || text(body, "url").empty())
            return answer(500, "请填写完整的内容");
        nlohmann::json names = nlohmann::json::array();
        for (const auto& id : split(text(body, "snowResortsId"))) {
            auto it = resorts.find(id);
            if (it == resorts.end())
                return answer(500, "雪场不存在");
            names.push_back({ { "name", it->second } });
        }
        if (names.empty())
            return answer(500, "请选择雪场");
        const auto typeTime = integer(body, "typeTime");
        const std::string start = text(body, "startTime"), end = text(body, "endTime");
        if (!typeTime || (*typeTime != 1 && *typeTime != 2) || !isPattern(start, "yyyy-MM-dd") || !isPattern(end, "yyyy-MM-dd") || start > end)
            return answer(500, "时间不正确");
        const std::string maxNumber = text(body, "maxNumber");
        if (maxNumber.empty() || maxNumber.find_first_not_of("0123456789") != std::string::npos || std::stoll(maxNumber.substr(0, 9)) <= 0)
            return answer(500, "最大人数不正确");
        const std::string phone = text(body, "phone");
        if (phone.size() != 11 || phone[0] != '1' || phone.find_first_not_of("0123456789") != std::string::npos)
            return answer(500, "手机号不正确");
        nlohmann::json post { { "id", nextId++ }, { "userUid", me }, { "title", text(body, "title") }, { "content", text(body, "content") },
            { "type", text(body, "type") }, { "typeTime", *typeTime }, { "startTime", start }, { "endTime", end },
            { "maxNumber", std::stoll(maxNumber.substr(0, 9)) }, { "phone", phone }, { "url", text(body, "url") },
            { "snowResortsId", text(body, "snowResortsId") }, { "listVOS", names } };
        posts.insert(posts.begin(), post);
        return answer(200, "发布成功");
    }

    Reply findPosts(const nlohmann::json& body, const std::string& owner)
    {
        std::lock_guard lock(mutex);
        std::vector<const nlohmann::json*> rows;
        for (const auto& post : posts)
            if (post.value("userUid", "") == owner)
                rows.push_back(&post);
        return page(body, rows);
    }

    Reply findDetail(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto id = integer(body, "id");
        for (const auto& post : posts)
            if (id && post.value("id", int64_t(0)) == *id)
                return answer(200, "成功", post);
        return answer(500, "内容不存在");
    }

    std::vector<nlohmann::json> coaches;

    Reply findCoach(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        for (const auto& coach : coaches)
            if (coach.value("userUid", "") == text(body, "userUid"))
                return answer(200, "成功", coach);
        return answer(500, "教练不存在");
    }

    Reply coachCourses(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string coach = text(body.value("data", nlohmann::json::object()), "userUid");
        std::vector<const nlohmann::json*> rows;
        for (const auto& course : courses)
            if (!coach.empty() && course.value("userUid", "") == coach)
                rows.push_back(&course);
        return page(body, rows);
    }

    // The customers' ratings of a coach: the completed orders, as evaluations.
    Reply coachEvaluations(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string coach = text(body.value("data", nlohmann::json::object()), "userUid");
        std::vector<nlohmann::json> made;
        for (const auto& order : orders)
            if (!coach.empty() && std::to_string(order.value("coachUid", int64_t(0))) == coach && order.value("status", int64_t(0)) == 2)
                made.push_back({ { "star", order.value("star", int64_t(0)) }, { "url", "" }, { "userName", order.value("phone", "") },
                    { "userUid", order.value("userUid", "") }, { "appraise", order.value("appraise", "") },
                    { "name", "用户" + order.value("userUid", "") }, { "finishTime", order.value("dayTime", "") } });
        std::vector<const nlohmann::json*> rows;
        for (const auto& row : made)
            rows.push_back(&row);
        return page(body, rows);
    }

    Reply courseDetail(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const auto id = integer(body, "id");
        for (const auto& course : courses)
            if (id && course.value("id", int64_t(0)) == *id)
                return answer(200, "成功", course);
        return answer(500, "服务不存在");
    }

    Reply findTalent(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        for (const auto& talent : talents)
            if (talent.value("userUid", "") == text(body, "userUid"))
                return answer(200, "成功", talent);
        return answer(500, "达人不存在");
    }
};

std::shared_ptr<CourseService> CourseService::create(const std::string& resortsDocument, const std::string& coursesDocument, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<CourseService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto resorts = nlohmann::json::parse(resortsDocument, nullptr, false);
    if (!resorts.is_object() || !resorts.contains("data") || !resorts["data"].is_object() || !resorts["data"].contains("list")
        || !resorts["data"]["list"].is_array())
        return fail("the resort list has no data.list");
    auto document = nlohmann::json::parse(coursesDocument, nullptr, false);
    if (!document.is_object() || !document.contains("me") || !document["me"].is_string() || !document.contains("courses")
        || !document["courses"].is_array())
        return fail("the courses document needs \"me\" and \"courses\"");
    auto state = std::make_shared<State>();
    state->me = document["me"].get<std::string>();
    for (const auto& resort : resorts["data"]["list"]) {
        if (!resort.is_object() || !resort.contains("id") || !resort.contains("name"))
            return fail("a resort needs id and name");
        const auto& id = resort["id"];
        state->resorts[id.is_string() ? id.get<std::string>() : id.dump()] = resort.value("name", "");
    }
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
    if (document.contains("coaches") && document["coaches"].is_array())
        for (const auto& coach : document["coaches"])
            state->coaches.push_back(coach);
    for (const char* list : { "posts", "talents" }) {
        if (!document.contains(list))
            continue;
        if (!document[list].is_array())
            return fail(std::string("\"") + list + "\" is not a list");
        for (const auto& item : document[list]) {
            if (!item.is_object())
                return fail(std::string("an entry of \"") + list + "\" is not an object");
            (std::string(list) == "posts" ? state->posts : state->talents).push_back(item);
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
        }
    }
    auto service = std::shared_ptr<CourseService>(new CourseService);
    service->m_state = std::move(state);
    return service;
}

void CourseService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/serveRole/findOne", [state](const RecordedRequest& r) { return state->findOne(r.json()); });
    server.respond("POST", "/app/serveRole/insert", [state](const RecordedRequest& r) { return state->insert(r.json()); });
    server.respond("POST", "/app/serveRole/modify", [state](const RecordedRequest& r) { return state->modify(r.json()); });
    server.respond("POST", "/app/serveRole/deleted", [state](const RecordedRequest& r) { return state->remove(r.json()); });
    server.respond("POST", "/app/serveRole/find", [state](const RecordedRequest& r) { return state->findCourses(r.json()); });
    server.respond("POST", "/app/serveOrder/find", [state](const RecordedRequest& r) { return state->findOrders(r.json()); });
    server.respond("POST", "/app/serveRole/insertTalent", [state](const RecordedRequest& r) { return state->insertTalent(r.json()); });
    server.respond("POST", "/app/serveRole/findList", [state](const RecordedRequest& r) { return state->findPosts(r.json(), state->me); });
    server.respond("POST", "/app/serveRole/findListAll", [state](const RecordedRequest& r) {
        const auto body = r.json();
        return state->findPosts(body, text(body.value("data", nlohmann::json::object()), "userUid"));
    });
    server.respond("POST", "/app/serveRole/findDetail", [state](const RecordedRequest& r) { return state->findDetail(r.json()); });
    server.respond("POST", "/app/userPersonaInfo/findOne", [state](const RecordedRequest& r) { return state->findCoach(r.json()); });
    server.respond("POST", "/app/serveRole/findServeList", [state](const RecordedRequest& r) { return state->coachCourses(r.json()); });
    server.respond("POST", "/app/serveOrder/findList", [state](const RecordedRequest& r) { return state->coachEvaluations(r.json()); });
    server.respond("POST", "/app/serveRole/findOneDetail", [state](const RecordedRequest& r) { return state->courseDetail(r.json()); });
    server.respond("POST", "/app/userPersonaInfo/findOneTalent", [state](const RecordedRequest& r) { return state->findTalent(r.json()); });
}

}
