#include "tools/devserver/CircleService.h"

#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace devserver {

namespace {
namespace circle {

Reply answer(int status, const std::string& msg, nlohmann::json data = nullptr)
{
    return Reply::json(nlohmann::json { { "status", status }, { "msg", msg }, { "data", std::move(data) } }.dump());
}

std::string idText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    return "";
}

int64_t integerOr(const nlohmann::json& object, const char* key, int64_t fallback)
{
    if (!object.is_object() || !object.contains(key))
        return fallback;
    const auto& v = object[key];
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_number())
        return static_cast<int64_t>(v.get<double>());
    if (v.is_string()) {
        try {
            return std::stoll(v.get<std::string>());
        } catch (...) {
            return fallback;
        }
    }
    return fallback;
}

}
}

using namespace circle;

struct CircleService::State {
    std::mutex mutex;
    std::vector<nlohmann::json> posts; // oldest first

    Reply find(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const int64_t type = integerOr(body.is_object() ? body.value("data", nlohmann::json::object()) : nlohmann::json(), "type", 1);
        const int64_t page = std::max<int64_t>(1, integerOr(body, "page", 1));
        const int64_t size = std::clamp<int64_t>(integerOr(body, "size", 20), 1, 100);
        std::vector<size_t> order(posts.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = posts.size() - 1 - i; // newest first
        if (type == 2)
            std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
                return integerOr(posts[a], "thumbs", 0) > integerOr(posts[b], "thumbs", 0);
            });
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = static_cast<size_t>((page - 1) * size); i < order.size() && list.size() < static_cast<size_t>(size); ++i)
            list.push_back(posts[order[i]]);
        const int64_t pages = (static_cast<int64_t>(posts.size()) + size - 1) / size;
        return answer(200, "成功", { { "pages", pages }, { "total", posts.size() }, { "list", list } });
    }

    Reply love(const std::string& id)
    {
        std::lock_guard lock(mutex);
        for (auto& post : posts) {
            if (id.empty() || idText(post["id"]) != id)
                continue;
            const bool liked = integerOr(post, "love", 1) == 2;
            post["love"] = liked ? 1 : 2;
            post["thumbs"] = std::max<int64_t>(0, integerOr(post, "thumbs", 0) + (liked ? -1 : 1));
            return answer(200, "操作成功");
        }
        return answer(500, "帖子不存在");
    }
};

std::shared_ptr<CircleService> CircleService::create(const std::string& document, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::shared_ptr<CircleService> {
        if (error)
            *error = why;
        return nullptr;
    };
    auto json = nlohmann::json::parse(document, nullptr, false);
    if (!json.is_object() || !json.contains("posts") || !json["posts"].is_array())
        return fail("no \"posts\" array");
    auto state = std::make_shared<State>();
    std::set<std::string> ids;
    for (const auto& post : json["posts"]) {
        const std::string id = post.is_object() && post.contains("id") ? idText(post["id"]) : "";
        if (id.empty())
            return fail("a post without a text or number \"id\"");
        if (!ids.insert(id).second)
            return fail("the post id " + id + " appears twice");
        const std::string type = post.contains("type") ? idText(post["type"]) : "";
        if (type != "1" && type != "2")
            return fail("the post " + id + " has a type other than \"1\" or \"2\"");
        state->posts.push_back(post);
    }
    auto service = std::shared_ptr<CircleService>(new CircleService());
    service->m_state = std::move(state);
    return service;
}

void CircleService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/circle/find", [state](const RecordedRequest& r) { return state->find(r.json()); });
    server.respond("GET", "/app/circle/love", [state](const RecordedRequest& r) { return state->love(r.queryValue("id")); });
}

}
