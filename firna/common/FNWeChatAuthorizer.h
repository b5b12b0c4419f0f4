#pragma once

#include "platform/core/NotificationCenter.h"

#include <functional>
#include <optional>
#include <string>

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
