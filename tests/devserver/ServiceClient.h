#pragma once

// Talks JSON to a loopback demo server the way the app does: a request, then the main loop runs
// until its answer is in.
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace testing_support {

class ServiceClient {
public:
    explicit ServiceClient(devserver::DevServer& server)
        : m_server(server)
    {
    }
    // Sent as the Authorization of /app/ requests when not empty (a signed-in user's token).
    std::string token;
    // POST `body` to /app/`path`.
    nlohmann::json post(const std::string& path, const nlohmann::json& body = nlohmann::json::object())
    {
        net::HttpRequest request;
        request.method = "POST";
        request.url = m_server.baseUrl() + "/app/" + path;
        request.body = body.dump();
        request.headers = { { "Content-Type", "application/json" } };
        if (!token.empty())
            request.headers.emplace_back("Authorization", token);
        return send(request);
    }
    // POST `body` to `path` as it stands (outside /app/).
    nlohmann::json postAt(const std::string& path, const nlohmann::json& body)
    {
        net::HttpRequest request;
        request.method = "POST";
        request.url = m_server.baseUrl() + path;
        request.body = body.dump();
        request.headers = { { "Content-Type", "application/json" } };
        return send(request);
    }
    // GET /app/`pathAndQuery`.
    nlohmann::json get(const std::string& pathAndQuery)
    {
        net::HttpRequest request;
        request.url = m_server.baseUrl() + "/app/" + pathAndQuery;
        if (!token.empty())
            request.headers.emplace_back("Authorization", token);
        return send(request);
    }

private:
    nlohmann::json send(const net::HttpRequest& request)
    {
        std::optional<net::HttpResult> result;
        m_client.send(request, [&](net::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(core::RunLoop::main().pumpUntil([&] { return result.has_value(); }, 20));
        return result ? nlohmann::json::parse(result->response.body, nullptr, false) : nlohmann::json();
    }

    devserver::DevServer& m_server;
    net::HttpClient m_client;
};

}
