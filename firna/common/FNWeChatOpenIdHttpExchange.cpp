/*
 * Trades a sign-in code for an openid with one JSON POST to a configured address. The address and
 * the code are checked first, then the client is made on first use and kept, and the reply is
 * reduced to one optional text. A bad setting, an empty code, a failed request and an unusable
 * reply all reach the callback as an empty optional, after a log line.
 */
#include "firna/common/FNWeChatOpenIdHttpExchange.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

std::optional<std::string> FNWeChatOpenIdHttpExchange::address()
{
    std::string url = core::Settings::value("FIRNA_WECHAT_OPENID_URL");
    // The bare scheme is 8 characters long, so a longer text has something after it.
    if (url.rfind("https://", 0) == 0 && url.size() > 8)
        return url;
    // Plain http passes for loopback hosts alone. The ":" or "/" after the host belongs to the
    // match, so a longer host name that merely begins with "localhost" is refused.
    for (const char* local : { "http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:" })
        if (url.rfind(local, 0) == 0)
            return url;
    return std::nullopt;
}

void FNWeChatOpenIdHttpExchange::openIdForCode(const std::string& code, Done done)
{
    auto url = address();
    if (!url || code.empty()) {
        core::logLine(url ? "[WeChat] no code to exchange" : "[WeChat] no address for the code exchange (FIRNA_WECHAT_OPENID_URL)");
        // Posted to the main loop, so that the callback does not run inside this call.
        core::RunLoop::main().post([done] { done(std::nullopt); });
        return;
    }
    if (!m_client)
        m_client = std::make_shared<net::HttpClient>();
    net::HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.headers = { { "Content-Type", "application/json" } };
    request.body = core::Json { { "code", code } }.dump();
    m_client->send(request, [done](net::HttpResult result) {
        std::optional<std::string> openid;
        if (result.ok() && result.response.status == 200)
            if (auto answer = core::parseJson(result.response.body, 8); answer && answer->is_object())
                if (const auto& value = core::member(*answer, "openid"); value.is_string() && !value.get<std::string>().empty())
                    openid = value.get<std::string>();
        if (!openid)
            core::logLine("[WeChat] the code exchange gave no openid");
        done(std::move(openid));
    });
}
