#pragma once

// A change to a long text sent as a splice of it, for a reply whose earlier text the client
// keeps under its entity tag: HTTP's delta encoding (226 IM Used, instance manipulation
// "splice"), asked for with "A-IM: splice" beside If-None-Match, based on the tag it names
// (Delta-Base). The body says where the two texts part, how much of the earlier one goes, and
// how long the new one is, then what comes in:
//   "<offset> <removed> <length>\n<inserted bytes>"
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace net {

inline constexpr const char* kSpliceManipulation = "splice";
inline constexpr int kStatusIMUsed = 226;

struct TextSplice {
    size_t offset = 0; // where the two texts part
    size_t removed = 0; // bytes of the earlier text that go from there
    std::string inserted; // what comes in their place
};

// The splice that makes `after` out of `before` (what lies between the start and the end they
// share).
TextSplice spliceBetween(std::string_view before, std::string_view after);
// The body of a 226 answer carrying `splice`, for a new text of `length` bytes.
std::string spliceBody(const TextSplice& splice, size_t length);
// The new text: `before` with the splice in `body` applied. Nothing when the body is malformed or
// does not fit `before` (where it parts or what goes lies past its end, or the length it says is
// not what comes out). `offset`, when given, is where the texts part.
std::optional<std::string> applySpliceBody(std::string_view before, std::string_view body, size_t* offset = nullptr);

}
