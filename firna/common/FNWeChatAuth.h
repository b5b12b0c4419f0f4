#pragma once

#include "platform/core/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpClient;
}
namespace wechat {
struct AuthResponse;
}

// WeChat authorisation for the screens that need the user's WeChat account. A screen asks with
// `request`; WeChat answers by opening the app, and the app delegate hands the answer to
// `deliver`, which passes it to the screen that asked — only when it carries the state sent with
// the pending request. Each request gets a fresh unpredictable state, which is used once: a
// second answer with it, an answer with another state or one without a pending request is
// ignored. A new request replaces the one pending. A user who left for WeChat and came back
// without deciding sends no answer: when the app becomes active again after going to the
// background with a request pending, the request is dropped and its screen hears a cancel
// (errCode −2), so that the next tap starts afresh.
class FNWeChatAuthorizer {
public:
    using Receiver = std::function<void(const wechat::AuthResponse& response)>;
    static FNWeChatAuthorizer& shared();

    // Sends the request for `scope`; false when WeChat could not be asked (nothing is pending).
    bool request(const std::string& scope, Receiver receiver);
    // True when the answer went to the screen that asked.
    bool deliver(const wechat::AuthResponse& response);
    bool isPending() const { return m_pending.has_value(); }
    // Drops a pending request (its screen is gone).
    void cancel() { m_pending.reset(); }

    // 32 hexadecimal digits from the system's random source.
    static std::string makeState();

private:
    FNWeChatAuthorizer();
    void cameBack();
    struct Pending {
        std::string state;
        Receiver receiver;
        bool leftApp = false;
    };
    std::optional<Pending> m_pending;
    core::ObserverToken m_background;
    core::ObserverToken m_active;
};

// Turns an authorisation code into the user's WeChat openid. The app holds no WeChat secret:
// the exchange is the business of a server. `done` gets the openid, or nothing when there is no
// usable answer (no answer, a transfer error, no "openid" text or an empty one); it is called on
// the main loop.
class FNWeChatOpenIdExchange {
public:
    using Done = std::function<void(std::optional<std::string> openid)>;
    virtual ~FNWeChatOpenIdExchange() = default;
    virtual void openIdForCode(const std::string& code, Done done) = 0;

    // The exchange in use: the default asks the address of the setting FIRNA_WECHAT_OPENID_URL
    // (https, or plain http on the loopback host only) with {"code": CODE} and reads "openid"
    // from the JSON answer. Tests install their own; nullptr restores the default.
    static FNWeChatOpenIdExchange& shared();
    static void install(std::shared_ptr<FNWeChatOpenIdExchange> exchange);
};

class FNWeChatOpenIdHttpExchange : public FNWeChatOpenIdExchange {
public:
    void openIdForCode(const std::string& code, Done done) override;
    // The address to ask, or nothing when the setting is missing or not allowed.
    static std::optional<std::string> address();

private:
    std::shared_ptr<net::HttpClient> m_client;
};
