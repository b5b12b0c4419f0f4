/*
 * Turns bytes into hexadecimal or Base64 text and wraps OpenSSL's random generator and
 * HMAC-SHA256. Failures come back as an empty string, so callers have to test for that.
 */
#include "platform/core/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <vector>

namespace core {

std::string hexText(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xff would otherwise give a negative index.
        auto b = static_cast<unsigned char>(c);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string randomToken(size_t bytes)
{
    if (bytes > INT_MAX)
        return {};
    std::string buffer(bytes, '\0');
    std::string token;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(buffer.data()), static_cast<int>(bytes)) == 1)
        token = hexText(buffer);
    OPENSSL_cleanse(buffer.data(), buffer.size()); // a token may be a key
    return token;
}

std::string base64(std::string_view bytes)
{
    // Every three bytes become four characters, so this bound keeps the output length within the
    // int that EVP_EncodeBlock returns.
    if (bytes.size() > INT_MAX / 4 * 3)
        return {};
    // The extra byte takes the terminating NUL that EVP_EncodeBlock writes, and resize drops it:
    // four input bytes need 4 * 2 + 1 = 9.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string hmacSha256(std::string_view key, std::string_view message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (key.size() > INT_MAX
        || !HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
            digest, &length))
        return {};
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string hmacSha256Base64(std::string_view key, std::string_view message)
{
    std::string digest = hmacSha256(key, message);
    // A digest has 32 bytes, so an empty one means failure.
    return digest.empty() ? std::string() : base64(digest);
}

}
