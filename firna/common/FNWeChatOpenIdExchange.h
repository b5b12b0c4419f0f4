#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
