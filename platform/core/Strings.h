#pragma once

#include <string>
#include <string_view>

// Small text helpers on bytes (ASCII rules; UTF-8 passes through unchanged). Header-only, so the
// optional modules, which never link the platform library, use the same ones.
namespace core {

inline bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text without the ASCII white space at its ends.
inline std::string trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The text with ASCII capitals in lower case.
inline std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}
