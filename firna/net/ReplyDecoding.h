#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace core {
class JsonArrayText;
}

// The decoding of a reply's body: the JSON, checked against the layer's bounds, and its numbers
// normalised (every number as its "%lf" decimal; integers exact). A reply whose `data` list runs
// to thousands of records can keep that list as the text it came in, its elements decoded as they
// are read.
class ReplyDecoding {
public:
    struct Decoded {
        core::Json reply; // null for an empty body
        std::shared_ptr<const core::JsonArrayText> list; // its `data` list kept as text, if asked for so
    };

    // The body decoded (its `data` list kept as text with `listAsText`, checked from where it parts
    // from `keptList`, `same` bytes in) and, with `normalise`, normalised; nullopt when it is not
    // JSON or is nested deeper than `maxDepth`.
    static std::optional<Decoded> decode(std::string& body, bool listAsText, bool normalise, size_t maxDepth,
        const core::JsonArrayText* keptList = nullptr, size_t same = 0);

    // The normalised reply (changed in place, never copied); a top-level value other than an object,
    // an array, a number or a boolean gives null.
    static core::Json normalised(core::Json reply);
    // Revises every number in place.
    static void normaliseInPlace(core::Json& value);
};
