/*
 * Runs WeChat authorisation in two steps: obtaining an answer for a screen, then exchanging its
 * code for an openid. request stores one pending state and receiver, which end through deliver,
 * through cameBack, through cancel or by a newer request. The exchange sits in a replaceable slot
 * whose default posts the code as JSON to a configured address. The authorizer does not start the
 * exchange itself; that is left to the code that receives the answer.
 */
#include "firna/common/FNWeChatAuth.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/wechat/WeChatApi.h"
#include "platform/ui/Application.h"

#include <nlohmann/json.hpp>

FNWeChatAuthorizer& FNWeChatAuthorizer::shared()
{
    static FNWeChatAuthorizer authorizer;
    return authorizer;
}

FNWeChatAuthorizer::FNWeChatAuthorizer()
{
    auto& center = core::NotificationCenter::defaultCenter();
    // Only a request that was pending when the app went to the background can later count as
    // abandoned.
    m_background = center.addObserver(ui::Application::DidEnterBackgroundNotification, [this](const core::Notification&) {
        if (m_pending)
            m_pending->leftApp = true;
    });
    m_active = center.addObserver(ui::Application::DidBecomeActiveNotification, [this](const core::Notification&) { cameBack(); });
}

void FNWeChatAuthorizer::cameBack()
{
    // WeChat's answer opens the app before it becomes active: a request still pending now had
    // none.
    if (!m_pending || !m_pending->leftApp)
        return;
    core::logLine("[WeChat] back without an answer: the authorisation request is dropped");
    wechat::AuthResponse cancelled;
    cancelled.errCode = -2;
    cancelled.state = m_pending->state;
    // The receiver is moved out and the request cleared before the call, so a receiver that calls
    // request again does not have its new request wiped.
    Receiver receiver = std::move(m_pending->receiver);
    m_pending.reset();
    if (receiver)
        receiver(cancelled);
}

std::string FNWeChatAuthorizer::makeState()
{
    return core::randomToken(16);
}

bool FNWeChatAuthorizer::request(const std::string& scope, Receiver receiver)
{
    // The earlier request goes first, so a failed send leaves nothing pending. Its receiver is not
    // told.
    m_pending.reset();
    std::string state = makeState();
    if (!wechat::WeChatApi::shared().sendAuthRequest(scope, state))
        return false;
    m_pending = Pending { std::move(state), std::move(receiver) };
    return true;
}

bool FNWeChatAuthorizer::deliver(const wechat::AuthResponse& response)
{
    // An empty state is refused outright, and a mismatch leaves the pending request waiting for
    // its own answer.
    if (!m_pending || response.state.empty() || response.state != m_pending->state) {
        core::logLine("[WeChat] authorisation answer ignored: it answers no pending request");
        return false;
    }
    Receiver receiver = std::move(m_pending->receiver);
    m_pending.reset(); // a state is good for one answer
    if (receiver)
        receiver(response);
    return true;
}

// --- The code exchange

namespace {

std::shared_ptr<FNWeChatOpenIdExchange>& exchangeSlot()
{
    static std::shared_ptr<FNWeChatOpenIdExchange> slot = std::make_shared<FNWeChatOpenIdHttpExchange>();
    return slot;
}

}

// The reference holds only while the slot keeps this exchange; fetch it again after install.
FNWeChatOpenIdExchange& FNWeChatOpenIdExchange::shared() { return *exchangeSlot(); }

void FNWeChatOpenIdExchange::install(std::shared_ptr<FNWeChatOpenIdExchange> exchange)
{
    exchangeSlot() = exchange ? std::move(exchange) : std::make_shared<FNWeChatOpenIdHttpExchange>();
}

std::optional<std::string> FNWeChatOpenIdHttpExchange::address()
{
    std::string url = core::Settings::value("FIRNA_WECHAT_OPENID_URL");
    // The prefix alone is 8 characters, so a longer text is needed for there to be a host.
    if (url.rfind("https://", 0) == 0 && url.size() > 8)
        return url;
    // The colon or slash closing each prefix ends the host name, so a longer name that merely
    // begins with "localhost" does not match.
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
        // Posted rather than called directly, so done runs from the main loop here too, after this
        // method has returned.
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
    // The callback captures done but not this, so it does not touch the exchange object when the
    // answer arrives.
    m_client->send(request, [done](net::HttpResult result) {
        std::optional<std::string> openid;
        // Any other status, a body that is not a JSON object, or an openid that is missing, empty
        // or not text leaves the result unset, and done still runs once below.
        if (result.ok() && result.response.status == 200)
            if (auto answer = core::parseJson(result.response.body, 8); answer && answer->is_object())
                if (const auto& value = core::member(*answer, "openid"); value.is_string() && !value.get<std::string>().empty())
                    openid = value.get<std::string>();
        if (!openid)
            core::logLine("[WeChat] the code exchange gave no openid");
        done(std::move(openid));
    });
}
