#include "firna/runner/RunnerCommands.h"

#include "platform/core/Text.h"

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
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t code = 0;
        const bool valid = core::text::nextCodePoint(text, i, code);
        const bool control = (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7F && code <= 0x9F);
        if (valid && !control) {
            out.append(text.substr(start, i - start));
            continue;
        }
        for (size_t k = start; k < i; ++k) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[k]));
            out += escaped;
        }
    }
    return out;
}

}
