#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace net {

// Percent-encodes every byte that is neither an ASCII letter or digit nor in `allowed`
// (upper-case hex escapes, UTF-8 bytes one by one).
std::string percentEncode(std::string_view text, std::string_view allowed);

// The set of characters the platform allows in a URL query: letters, digits and
// "!$&'()*+,-./:;=?@_~". A "%" is not in it, so an escape already present is encoded again.
std::string encodeUrlQueryAllowed(std::string_view text);

// One key or value of a query string: letters, digits and "-._~/?" stay; everything else,
// the delimiters ":#[]@!$&'()*+,;=" included, is escaped.
std::string encodeQueryComponent(std::string_view text);

// Decodes percent escapes (as UTF-8 bytes); with `plusAsSpace` a "+" is read as a space first.
// A malformed escape stays as it stands.
std::string percentDecode(std::string_view text, bool plusAsSpace = true);

// The query string of a parameter object, the way the app's HTTP client serialises a GET:
// keys in sorted order; a nested object as key[sub]=value, an array as key[]=value for each
// element; a null as the bare key; numbers and booleans by their text ("0.1", "12", "1").
// Anything but an object gives "".
std::string queryString(const core::Json& params);

// The parts of an absolute URL, as libcurl's URL parser reads it (parts kept as written, not
// percent-decoded). Nothing for a text that is not an absolute URL with a scheme and a host.
struct UrlParts {
    std::string scheme;
    std::string host;
    std::string path;
    std::string query; // without the "?"
};
std::optional<UrlParts> parseUrl(std::string_view text);

}
