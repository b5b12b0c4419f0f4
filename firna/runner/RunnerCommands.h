#pragma once

#include "platform/core/Strings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class Runner;

// One command of the runner: its name, the synopsis of its arguments, a line of help and the
// handler, which gets everything after the name (trimmed). Each area registers its commands
// from a file of its own; `help` prints the table in the order of registration.
struct Command {
    std::string name;
    std::string synopsis; // "tap TEXT|#ID|@TAG"
    std::string help;
    std::function<bool(Runner&, const std::string& argument)> handler;
};

class CommandTable {
public:
    void add(Command command);
    const Command* find(const std::string& name) const;
    const std::vector<Command>& all() const { return m_commands; }
    // The help text, for an 80-column terminal: each command's synopsis, then its help wrapped
    // in a column of its own (beside a short synopsis, under a long one).
    std::string helpText() const;

private:
    std::vector<Command> m_commands;
};

// `text` broken at spaces into lines of at most `width` terminal columns (a wide character takes
// two; a word longer than a line keeps its line), the lines after the first indented by `indent`
// spaces; the first begins at column `firstColumn`.
std::string wrapText(const std::string& text, size_t indent, size_t firstColumn, size_t width);

// Registers the commands of each area.
void registerScreenCommands(CommandTable& table);
void registerSessionCommands(CommandTable& table);
void registerRadioCommands(CommandTable& table);
void registerLocationCommands(CommandTable& table);
void registerCameraCommands(CommandTable& table);
void registerPictureCommands(CommandTable& table);
void registerIMCommands(CommandTable& table);
// With --shots: writes the picture of the screen as the next numbered stop. False (with the
// failure printed) when it cannot be written.
bool saveStopPicture(Runner& runner);
// Text from peers and the server as the terminal may show it: control characters (escape
// sequences among them) written as "\xHH"; line breaks and tabs stay.
std::string terminalText(std::string_view text);
// Forgets the runner's own hold on simulated devices (a new run).
void resetRadioCommands();

// Arguments as the commands take them. A word ends at a space; a phrase in double quotes keeps
// its spaces ("" is the empty text; \" and \\ stand for " and \ inside quotes).
namespace arguments {

    using core::trim;

    // Splits the line into words and quoted phrases. Nullopt (with `error`) on an unclosed quote.
    std::optional<std::vector<std::string>> split(const std::string& line, std::string& error);

    // The first word or quoted phrase, and the rest of the line after it (trimmed).
    // Nullopt (with `error`) on an unclosed quote.
    std::optional<std::pair<std::string, std::string>> first(const std::string& line, std::string& error);

    // A text argument: the whole rest of the line, or, when it begins with a quote, exactly one
    // quoted phrase. Nullopt (with `error`) when the quote is unclosed or something follows it.
    std::optional<std::string> text(const std::string& line, std::string& error);

    // A selector as the commands take it: "#ID" by identifier, "@TAG" by tag, else by text.
    std::string selector(const std::string& target);

}

}
