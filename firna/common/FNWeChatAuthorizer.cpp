/*
 * Holds at most one WeChat authorisation request and passes its answer to the screen that asked.
 * request sends a fresh state and remembers it with the receiver, and deliver compares the
 * answer's state with it. The two app notifications cover the user who returns without answering:
 * going to the background marks the request, and becoming active turns a marked one into a cancel.
 */
#include "firna/common/FNWeChatAuthorizer.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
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
    // Clearing the request before calling the receiver lets it start a new one safely from inside
    // the call.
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
    m_pending.reset();
    std::string state = makeState();
    if (!wechat::WeChatApi::shared().sendAuthRequest(scope, state))
        return false;
    // Stored only once the send has succeeded, so isPending stays false after a failure.
    m_pending = Pending { std::move(state), std::move(receiver) };
    return true;
}

bool FNWeChatAuthorizer::deliver(const wechat::AuthResponse& response)
{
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
