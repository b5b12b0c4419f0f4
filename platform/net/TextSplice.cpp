/*
 * Finds the one stretch in which two texts differ, writes it as a reply body, and rebuilds the new
 * text from such a body and the earlier text.
 */
#include "platform/net/TextSplice.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace net {

namespace {

    // A decimal count and the space or line end after it.
    bool readCount(std::string_view& text, char after, size_t& value)
    {
        // For an unsigned value from_chars accepts no sign or leading space, and a number too
        // large for size_t comes back as an error.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr == text.data() || result.ptr == text.data() + text.size() || *result.ptr != after)
            return false;
        text.remove_prefix(static_cast<size_t>(result.ptr - text.data()) + 1);
        return true;
    }

}

TextSplice spliceBetween(std::string_view before, std::string_view after)
{
    const size_t shorter = std::min(before.size(), after.size());
    size_t start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    size_t end = 0; // shared from the end, not reaching into the shared start
    // The bound keeps the two shared parts from overlapping: for "aa" and "aaa" the start takes 2,
    // the end gets 0, and the splice inserts one "a" at offset 2.
    while (end < shorter - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    TextSplice splice;
    splice.offset = start;
    splice.removed = before.size() - start - end;
    splice.inserted = std::string(after.substr(start, after.size() - start - end));
    return splice;
}

std::string spliceBody(const TextSplice& splice, size_t length)
{
    std::string body = std::to_string(splice.offset) + ' ' + std::to_string(splice.removed) + ' ' + std::to_string(length) + '\n';
    body += splice.inserted;
    return body;
}

std::optional<std::string> applySpliceBody(std::string_view before, std::string_view body, size_t* offset)
{
    size_t at = 0, removed = 0, length = 0;
    if (!readCount(body, ' ', at) || !readCount(body, ' ', removed) || !readCount(body, '\n', length))
        return std::nullopt;
    // The tests run in this order so that neither subtraction can wrap. With 10 earlier bytes, 3
    // removed at 4 and 5 inserted, the length must read 12.
    if (at > before.size() || removed > before.size() - at || before.size() - removed + body.size() != length)
        return std::nullopt;
    std::string text;
    text.reserve(length);
    text.append(before.substr(0, at)).append(body).append(before.substr(at + removed));
    if (offset)
        *offset = at;
    return text;
}

}
