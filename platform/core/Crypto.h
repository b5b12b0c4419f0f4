#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes as text, random tokens and the HMAC signatures that services ask for (OpenSSL).
namespace core {

// Two lower-case hexadecimal digits a byte.
std::string hexText(std::string_view bytes);

// `bytes` bytes from the system's secure generator (OpenSSL's RAND_bytes) as hexadecimal text,
// twice as many digits; "" in the unlikely case that the generator has no entropy to give.
std::string randomToken(size_t bytes);

// Standard Base64 with padding.
std::string base64(std::string_view bytes);

// The HMAC-SHA256 of `message` under `key`: its 32 bytes, or in Base64.
std::string hmacSha256(std::string_view key, std::string_view message);
std::string hmacSha256Base64(std::string_view key, std::string_view message);

}
