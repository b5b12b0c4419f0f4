#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The instant-messaging service's application id and the user signature a client logs in with,
// built on the phone by the service's published scheme, version 2: a compact JSON document naming
// the user, the application, the signing time and a seven-day expiry, with an HMAC-SHA256 of those
// values under the application's secret key; the document is compressed with zlib (level 1) and
// Base64-encoded with "*", "-" and "_" in place of "+", "/" and "=".
//
// The application id and the secret key are settings (FIRNA_IM_APP_ID, FIRNA_IM_SECRET_KEY). The
// key serves only as the HMAC key; neither it, the content to sign, the HMAC nor the signature is
// ever logged.
class GenerateTestUserSig {
public:
    static constexpr int64_t kExpireSeconds = 604800;

    // The application id; 0 when the setting is missing or not an unsigned 32-bit number.
    static uint32_t currentSDKAppid();
    static std::string currentSecretkey();

    // The user signature for `identifier`, signed now (the clock); "" when it cannot be built.
    static std::string genTestUserSig(const std::string& identifier);

    // HMAC-SHA256 of `content` under the secret key's text (its ASCII bytes), in standard Base64.
    static std::string hmac(const std::string& content);
    // Standard Base64 of `bytes` with "*", "-", "_" in place of "+", "/", "=".
    static std::string base64URL(std::string_view bytes);
};
