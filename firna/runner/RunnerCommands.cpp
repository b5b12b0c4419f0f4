#include "firna/runner/RunnerCommands.h"

#include <cstdio>

#include <algorithm>

namespace runner {

void CommandTable::add(Command command) { m_commands.push_back(std::move(command)); }

const Command* CommandTable::find(const std::string& name) const
{
    for (auto& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::string CommandTable::helpText() const
{
    size_t width = 0;
    for (auto& c : m_commands)
        width = std::max(width, c.synopsis.size());
    std::string out = "commands (one a line, # starts a comment; quote phrases with spaces: \"...\"):\n";
    for (auto& c : m_commands) {
        out += "  " + c.synopsis;
        out += std::string(width + 2 - c.synopsis.size(), ' ');
        out += c.help + "\n";
    }
    return out;
}

namespace arguments {

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

namespace {

// Reads one word or quoted phrase from `line` at `pos` (which points at its first character);
// leaves `pos` after it. False on an unclosed quote.
bool readToken(const std::string& line, size_t& pos, std::string& token, std::string& error)
{
    token.clear();
    if (line[pos] != '"') {
        size_t end = line.find_first_of(" \t", pos);
        if (end == std::string::npos)
            end = line.size();
        token = line.substr(pos, end - pos);
        pos = end;
        return true;
    }
    for (size_t i = pos + 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            token += line[++i];
            continue;
        }
        if (c == '"') {
            pos = i + 1;
            if (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') {
                error = "a closing quote must end the phrase: " + line;
                return false;
            }
            return true;
        }
        token += c;
    }
    error = "the quote is not closed: " + line;
    return false;
}

}

std::optional<std::vector<std::string>> split(const std::string& line, std::string& error)
{
    std::vector<std::string> tokens;
    std::string t = trim(line);
    size_t pos = 0;
    while (pos < t.size()) {
        if (t[pos] == ' ' || t[pos] == '\t') {
            ++pos;
            continue;
        }
        std::string token;
        if (!readToken(t, pos, token, error))
            return std::nullopt;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<std::pair<std::string, std::string>> first(const std::string& line, std::string& error)
{
    std::string t = trim(line);
    if (t.empty())
        return std::pair<std::string, std::string> {};
    size_t pos = 0;
    std::string token;
    if (!readToken(t, pos, token, error))
        return std::nullopt;
    return std::pair<std::string, std::string> { token, trim(t.substr(pos)) };
}

std::optional<std::string> text(const std::string& line, std::string& error)
{
    std::string t = trim(line);
    if (t.empty() || t[0] != '"')
        return t;
    auto parts = first(t, error);
    if (!parts)
        return std::nullopt;
    if (!parts->second.empty()) {
        error = "nothing may follow the quoted text: " + t;
        return std::nullopt;
    }
    return parts->first;
}

std::string selector(const std::string& target)
{
    if (target.size() > 1 && target[0] == '@')
        return "tag:" + target.substr(1);
    return target;
}

}

}

namespace runner {

std::string terminalText(std::string_view text)
{
    // Printable, valid UTF-8 passes; every other byte is written out as \xHH: C0 and C1 controls
    // (a C1 CSI can drive a terminal as ESC [ does), DEL, broken or overlong sequences, encoded
    // surrogates and code points beyond U+10FFFF.
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    };
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (c >= 0xF5)
            length = 0;
        char32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && !(code >= 0x80 && code <= 0x9F);
        if (!valid) {
            escape(c);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}
