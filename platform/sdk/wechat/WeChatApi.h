#pragma once

#include "platform/ui/Application.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wechat {

enum class ResponseKind { Payment,
    Authorization,
    Other };

struct BaseResponse {
    virtual ~BaseResponse() = default;
    // 0 success, -1 failure, -2 cancelled by the user, -3 sending failed, -4 refused, -5 unsupported.
    int errCode = 0;
    std::string errStr;
    virtual ResponseKind kind() const { return ResponseKind::Other; }
};

struct PayResponse : BaseResponse {
    std::string returnKey;
    ResponseKind kind() const override { return ResponseKind::Payment; }
};

struct AuthResponse : BaseResponse {
    std::string code;
    std::string state;
    ResponseKind kind() const override { return ResponseKind::Authorization; }
};

class ResponseDelegate {
public:
    virtual ~ResponseDelegate() = default;
    virtual void onResp(const BaseResponse& response) = 0;
};

// Stand-in for the WeChat open-platform SDK. WeChat answers the app by opening it with a URL whose
// scheme is the app's WeChat id ("<appId>://pay/?ret=0", "<appId>://oauth?code=...&state=...") or
// with a universal link under the registered link ("<link><appId>/pay/?ret=-2"); the handlers
// below turn such answers into responses for the delegate. Until the app has registered with a
// non-empty id, nothing is handled.
class WeChatApi {
public:
    static WeChatApi& shared();
    static void install(std::shared_ptr<WeChatApi> instance);

    bool registerApp(const std::string& appId, const std::string& universalLink);
    bool handleOpenURL(const std::string& url, ResponseDelegate* delegate);
    bool handleOpenUniversalLink(const ui::UserActivity& activity, ResponseDelegate* delegate);

    bool isRegistered() const { return m_registered; }
    const std::string& appId() const { return m_appId; }
    const std::string& universalLink() const { return m_universalLink; }
    int handledURLCount() const { return m_handledURLs; }
    int handledLinkCount() const { return m_handledLinks; }

    // What was handed to WeChat to send to a chat: a text, a picture (PNG bytes) and a link, any
    // of them empty. Kept in order (the stand-in sends nothing).
    struct Share {
        std::string text;
        std::string png;
        std::string link;
    };
    void shareToSession(Share share) { m_shares.push_back(std::move(share)); }
    const std::vector<Share>& shares() const { return m_shares; }

    // An authorisation request handed to WeChat (the "send request" of the SDK): the scope asked
    // for and the app's state text, which WeChat gives back with the answer. The stand-in keeps
    // them in order; the last one stays pending until an answer carrying its state is handled.
    struct AuthRequest {
        std::string scope;
        std::string state;
    };
    bool sendAuthRequest(const std::string& scope, const std::string& state);
    const std::vector<AuthRequest>& authRequests() const { return m_authRequests; }
    const std::optional<AuthRequest>& pendingAuthRequest() const { return m_pendingAuth; }
    // The user left WeChat without deciding: nothing answers the pending request.
    void abandonAuthRequest() { m_pendingAuth.reset(); }

    // Addresses WeChat would open after a payment (tests, the runner).
    static std::string paymentResponseURL(const std::string& appId, int errCode, const std::string& errStr = {});
    // ... after the user approved an authorisation (with its code) or turned it down.
    static std::string authResponseURL(const std::string& appId, const std::string& code, const std::string& state);
    static std::string authCancelURL(const std::string& appId, const std::string& state);

private:
    bool deliver(const std::string& path, const std::string& query, ResponseDelegate* delegate);

    bool m_registered = false;
    std::string m_appId;
    std::string m_universalLink;
    int m_handledURLs = 0;
    int m_handledLinks = 0;
    std::vector<Share> m_shares;
    std::vector<AuthRequest> m_authRequests;
    std::optional<AuthRequest> m_pendingAuth;
};

}
