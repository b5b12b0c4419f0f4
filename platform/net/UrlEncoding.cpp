/*
 * Escapes and unescapes URL text byte by byte, turns a JSON object into a query string, and passes
 * whole URLs to the parser in the network module. The two named encoders differ only in the
 * punctuation they leave alone. A query string is built in two steps: nested values are flattened
 * into unescaped pairs, then each key and value is escaped, brackets of nested keys included.
 */
#include "platform/net/UrlEncoding.h"

#include "platform/core/Module.h"
#include "platform/net/HttpEngine.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <utility>
#include <vector>

namespace net {

namespace {

    // ASCII only and independent of the locale, unlike std::isalnum, so the bytes of a UTF-8
    // sequence are escaped.
    bool isAlphaNumeric(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Walks the value depth first and adds one pair for each leaf: {"a":{"b":[1,2]}} gives the key
    // "a[b][]" twice. An empty object or array adds nothing. `out` and `bare` must grow together,
    // because queryString() reads both with one index.
    void collectPairs(const std::string& key, const core::Json& value, std::vector<std::pair<std::string, std::string>>& out,
        std::vector<bool>& bare)
    {
        if (value.is_object()) {
            // nlohmann keeps object keys sorted.
            for (auto it = value.begin(); it != value.end(); ++it)
                collectPairs(key.empty() ? it.key() : key + "[" + it.key() + "]", it.value(), out, bare);
            return;
        }
        if (value.is_array()) {
            for (auto& element : value)
                collectPairs(key + "[]", element, out, bare);
            return;
        }
        if (value.is_null()) {
            out.emplace_back(key, "");
            // Marks a key that is written without "=", which an empty value alone could not tell.
            bare.push_back(true);
            return;
        }
        out.emplace_back(key, core::textOf(value));
        bare.push_back(false);
    }

}

std::string percentEncode(std::string_view text, std::string_view allowed)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Made unsigned so that the shift below gives an index from 0 to 15 for bytes above 127
        // too; "é" in UTF-8 becomes "%C3%A9".
        auto c = static_cast<unsigned char>(ch);
        if (isAlphaNumeric(c) || allowed.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

std::string encodeUrlQueryAllowed(std::string_view text)
{
    return percentEncode(text, "!$&'()*+,-./:;=?@_~");
}

std::string encodeQueryComponent(std::string_view text)
{
    return percentEncode(text, "-._~/?");
}

std::string percentDecode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only a literal plus becomes a space; "%2B" is decoded further down and stays a plus.
        if (c == '+' && plusAsSpace) {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter "A".
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // Steps over both digits, so decoded output is not read again: "%2541" gives "%41".
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string queryString(const core::Json& params)
{
    if (!params.is_object())
        return {};
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<bool> bare;
    collectPairs({}, params, pairs, bare);
    std::string out;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (!out.empty())
            out.push_back('&');
        out += encodeQueryComponent(pairs[i].first);
        if (!bare[i]) {
            out.push_back('=');
            out += encodeQueryComponent(pairs[i].second);
        }
    }
    return out;
}

std::optional<UrlParts> parseUrl(std::string_view text)
{
    // The length 3 is given because the set begins with a NUL, at which a plain C string would
    // end.
    if (text.empty() || text.size() > 8192 || text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return std::nullopt;
    // libcurl's parser, in the network module (loaded with the first address read).
    std::string why;
    auto* engines = core::loadModule<HttpEngines>("firna-http", kHttpEngineVersion, "network", why);
    // A module that cannot be loaded and a text the parser rejects look the same to the caller.
    return engines ? engines->parseUrl(text) : std::nullopt;
}

}
