#include "tools/devserver/PersonaService.h"

#include "platform/core/Clock.h"
#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>

namespace devserver {

namespace {

Reply answer(int status, const std::string& msg, nlohmann::json data = nullptr)
{
    return Reply::json(nlohmann::json { { "status", status }, { "msg", msg }, { "data", std::move(data) } }.dump());
}

std::string text(const nlohmann::json& body, const char* key)
{
    if (!body.is_object() || !body.contains(key))
        return "";
    const auto& v = body[key];
    return v.is_string() ? v.get<std::string>() : v.is_number() ? v.dump() : "";
}

}

struct PersonaService::State {
    std::mutex mutex;
    std::string userUid;
    double approvalDelay = 60;
    std::optional<nlohmann::json> application;
    double submittedAt = 0;
    nlohmann::json persona;

    // The application as it stands now (approved once its delay has passed).
    nlohmann::json current()
    {
        nlohmann::json record = *application;
        record["status"] = core::Clock::shared().now() - submittedAt >= approvalDelay ? 3 : 1;
        return record;
    }

    Reply apply(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        const std::string role = text(body, "roleType");
        if (role != "1" && role != "2")
            return answer(500, "请选择认证角色");
        if (text(body, "name").empty() || text(body, "phone").empty() || text(body, "text").empty())
            return answer(500, "请填写完整的认证资料");
        application = nlohmann::json { { "id", 1 }, { "userId", userUid }, { "roleType", std::stoi(role) }, { "name", text(body, "name") },
            { "phone", text(body, "phone") }, { "text", text(body, "text") } };
        if (body.contains("data"))
            (*application)["data"] = text(body, "data");
        submittedAt = core::Clock::shared().now();
        persona = { { "id", 7 }, { "userUid", userUid }, { "name", text(body, "name") }, { "avatar", "" }, { "phone", text(body, "phone") },
            { "sex", 1 }, { "skill", 3 }, { "signature", "" }, { "roleType", std::stoi(role) }, { "createTime", "2026-12-17 09:00:00" },
            { "wxOpenid", "" } };
        return answer(200, "提交成功");
    }

    Reply find()
    {
        std::lock_guard lock(mutex);
        return answer(200, "成功", application ? current() : nlohmann::json(nullptr));
    }

    Reply personaInfo()
    {
        std::lock_guard lock(mutex);
        if (!application || current()["status"] != 3)
            return answer(500, "尚未通过认证");
        return answer(200, "成功", persona);
    }

    Reply update(const nlohmann::json& body)
    {
        std::lock_guard lock(mutex);
        if (!application || current()["status"] != 3 || !body.is_object())
            return answer(500, "尚未通过认证");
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

void PersonaService::install(DevServer& server)
{
    auto state = m_state;
    server.respond("POST", "/app/userPersona/findOneApplication", [state](const RecordedRequest&) { return state->find(); });
    server.respond("POST", "/app/userPersona/addApplication", [state](const RecordedRequest& r) { return state->apply(r.json()); });
    server.respond("POST", "/app/userPersona/addApplicationOne", [state](const RecordedRequest& r) { return state->apply(r.json()); });
    server.respond("POST", "/app/userPersonaInfo/getUserPersonaInfo", [state](const RecordedRequest&) { return state->personaInfo(); });
    server.respond("POST", "/app/userPersonaInfo/updateUserPersonaInfo", [state](const RecordedRequest& r) { return state->update(r.json()); });
}

}
