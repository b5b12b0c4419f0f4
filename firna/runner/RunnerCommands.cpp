/*
 * Keeps the runner's command table, lays out its help for a terminal, takes command arguments
 * apart and makes text fit to print. Registration fills the table, and lookup and help read it
 * back in the same order. The argument functions share one reader of words and quoted phrases, and
 * report bad quoting through an empty optional and an error text. Help layout measures text in
 * terminal columns rather than bytes, so that wide characters still line up.
 */
#include "firna/runner/RunnerCommands.h"

#include "platform/core/Text.h"

#include <cstdio>

#include <algorithm>

namespace runner {

// Names are not checked for duplicates: a second command of the same name appears in the help, but
// find() keeps returning the first.
void CommandTable::add(Command command) { m_commands.push_back(std::move(command)); }

// Gives a pointer to the table's own entry, not to a copy, so it must not outlive the table;
// nullptr when no name matches exactly.
const Command* CommandTable::find(const std::string& name) const
{
    for (auto& c : m_commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

namespace {

    // Columns a text takes on a terminal: East Asian wide and full-width characters take two.
    size_t columns(std::string_view text)
    {
        size_t width = 0;
        for (size_t i = 0; i < text.size();) {
            char32_t code = 0;
            // A byte sequence that does not decode counts as one column. The loop ends only
            // because nextCodePoint moves i on in that case too.
            if (!core::text::nextCodePoint(text, i, code)) {
                ++width;
                continue;
            }
            const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF)
                || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
                || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
                || (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
            width += wide ? 2 : 1;
        }
        return width;
    }

}

// Breaks only at spaces, and a run of spaces becomes one. The caller has already brought the
// output to firstColumn; later lines get indent spaces. A word too wide for a line is not split
// but runs past width.
std::string wrapText(const std::string& text, size_t indent, size_t firstColumn, size_t width)
{
    std::string out;
    size_t column = firstColumn;
    bool lineHasWord = false;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(' ', pos);
        if (start == std::string::npos)
            break;
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view word(text.data() + start, end - start);
        const size_t wordWidth = columns(word);
        // The 1 is the space before the word. With width 80 and column 74, a word of 5 columns
        // ends at exactly 80 and stays; one of 6 moves down. Without lineHasWord an overlong word
        // would leave an empty line before it.
        if (lineHasWord && column + 1 + wordWidth > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            out += ' ';
            ++column;
        }
        out += word;
        column += wordWidth;
        lineHasWord = true;
        pos = end;
    }
    return out;
}

std::string CommandTable::helpText() const
{
    // A synopsis up to kShortSynopsis columns shares its line with the start of its help; a longer
    // one has a line of its own. The help is wrapped at kHelpWidth columns, under its column.
    constexpr size_t kHelpColumn = 24, kShortSynopsis = kHelpColumn - 4, kHelpWidth = 80;
    std::string out = "commands (one a line, # starts a comment; quote phrases with spaces: \"...\"):\n";
    for (auto& c : m_commands) {
        out += "  " + c.synopsis;
        const size_t used = 2 + columns(c.synopsis);
        // The limit of 20 leaves at least two spaces before the help and keeps the unsigned
        // subtraction from wrapping round. "camera FILE" takes 11 columns, so used is 13 and 11
        // spaces follow.
        if (columns(c.synopsis) <= kShortSynopsis)
            out += std::string(kHelpColumn - used, ' ');
        else
            out += "\n" + std::string(kHelpColumn, ' ');
        out += wrapText(c.help, kHelpColumn, kHelpColumn, kHelpWidth) + "\n";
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
            // Only a leading quote opens a phrase; inside a bare word a quote is an ordinary
            // character.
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
                // Must come before the test for the closing quote, or an escaped quote would end
                // the phrase. A backslash before any other character stays as typed.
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

    // A blank line gives an empty list, not nullopt; a pair of quotes with nothing between gives
    // an empty token.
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
        // The rest keeps its quotes and escapes, so it can be parsed again by these functions.
        return std::pair<std::string, std::string> { token, trim(t.substr(pos)) };
    }

    std::optional<std::string> text(const std::string& line, std::string& error)
    {
        // Unquoted text is returned whole, inner spaces included: my file.png needs no quotes.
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
        // "@send" becomes "tag:send"; a lone "@" stays as it is.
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
        // Newline and tab pass, but a carriage return comes out as \x0D.
        const bool control = (code < 0x20 && code != '\n' && code != '\t') || (code >= 0x7F && code <= 0x9F);
        if (valid && !control) {
            out.append(text.substr(start, i - start));
            continue;
        }
        // Escapes every byte of the rejected sequence: U+009B, encoded as C2 9B, prints as
        // \xC2\x9B.
        for (size_t k = start; k < i; ++k) {
            // Room for the backslash, the x, two digits and the terminating null. The unsigned
            // cast below keeps bytes from 0x80 up to two digits where char is signed.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[k]));
            out += escaped;
        }
    }
    return out;
}

}
