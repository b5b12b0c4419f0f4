/*
 * Builds a messaging login signature from the settings and the clock. The identity, application
 * id, time and lifetime go both into a JSON document and into a signed text, the HMAC is added to
 * the document, and the result is compressed and encoded. The two copies of the values must agree,
 * which is why the id and the time are each read once. A failure to serialize or compress yields
 * an empty string.
 */
#include "firna/social/chat/GenerateTestUserSig.h"

#include "platform/core/Clock.h"
#include "platform/core/Crypto.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

uint32_t GenerateTestUserSig::currentSDKAppid()
{
    std::string text = core::Settings::value("FIRNA_IM_APP_ID");
    // strtoull would accept leading spaces and a sign, and would wrap "-1" to a huge number, so
    // only digits are let through.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good id.
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0;
    return static_cast<uint32_t>(value);
}

std::string GenerateTestUserSig::currentSecretkey()
{
    return core::Settings::value("FIRNA_IM_SECRET_KEY");
}

std::string GenerateTestUserSig::hmac(const std::string& content)
{
    return core::hmacSha256Base64(currentSecretkey(), content);
}

std::string GenerateTestUserSig::base64URL(std::string_view bytes)
{
    std::string text = core::base64(bytes);
    for (char& c : text) {
        if (c == '+')
            c = '*';
        else if (c == '/')
            c = '-';
        else if (c == '=')
            c = '_';
    }
    return text;
}

std::string GenerateTestUserSig::genTestUserSig(const std::string& identifier)
{
    const uint32_t appid = currentSDKAppid();
    const auto now = static_cast<int64_t>(std::floor(core::Clock::shared().now()));

    nlohmann::json document = {
        { "TLS.ver", "2.0" },
        { "TLS.identifier", identifier },
        { "TLS.sdkappid", appid },
        { "TLS.expire", kExpireSeconds },
        { "TLS.time", now },
    };
    // The HMAC covers these exact bytes, so the order of the lines and the newline after the last
    // one matter.
    std::string content = "TLS.identifier:" + identifier + "\n" + "TLS.sdkappid:" + std::to_string(appid) + "\n"
        + "TLS.time:" + std::to_string(now) + "\n" + "TLS.expire:" + std::to_string(kExpireSeconds) + "\n";
    document["TLS.sig"] = hmac(content);

    std::string json;
    try {
        // dump throws when the identifier is not valid UTF-8.
        json = document.dump();
    } catch (const nlohmann::json::exception& error) {
        core::log("[Error] json serialization failed: %s", error.what());
        return "";
    }

    uLongf bound = compressBound(static_cast<uLong>(json.size()));
    std::vector<Bytef> compressed(bound);
    // On entry this is the buffer's capacity, on return the compressed size; only that many bytes
    // are encoded.
    uLongf length = bound;
    int result = compress2(compressed.data(), &length, reinterpret_cast<const Bytef*>(json.data()),
        static_cast<uLong>(json.size()), 1);
    if (result != Z_OK) {
        core::log("[Error] Compress Error %d, upper bound: %lu", result, static_cast<unsigned long>(bound));
        return "";
    }
    return base64URL(std::string_view(reinterpret_cast<const char*>(compressed.data()), length));
}
