#pragma once

#include "firna/common/FNWeChatOpenIdExchange.h"

#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpClient;
}

// The default exchange: asks the address of the setting FIRNA_WECHAT_OPENID_URL with the code.
class FNWeChatOpenIdHttpExchange : public FNWeChatOpenIdExchange {
public:
    void openIdForCode(const std::string& code, Done done) override;
    // The address to ask, or nothing when the setting is missing or not allowed.
    static std::optional<std::string> address();

private:
    std::shared_ptr<net::HttpClient> m_client;
};
