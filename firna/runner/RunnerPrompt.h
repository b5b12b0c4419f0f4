#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

class CommandTable;

// What Tab offers for `word`, the word being typed, when `before` precedes it on the line: the
// runner's commands for the first word, the identifiers on screen ("#name") for a word that
// begins with "#"; nothing otherwise (the terminal then offers file names).
std::vector<std::string> completions(const CommandTable& commands, const std::vector<std::string>& identifiers,
    std::string_view before, std::string_view word);

// The identifiers of the views on the key window a selector can reach (visible, not covered by
// a full-screen presentation), once each, top to bottom.
std::vector<std::string> screenIdentifiers();

// The firna> prompt at a terminal, with line editing (readline's callback interface, so the
// caller can wait on other things beside the keyboard):
// - Ctrl-C drops the line being typed and says how to end; a second Ctrl-C on an empty line
//   ends the run, as Ctrl-D does;
// - Tab completes the runner's commands and the identifiers on screen (file names elsewhere).
// One prompt at a time; it restores the terminal and the interrupt signal's handler when it goes.
class Prompt {
public:
    enum class Event { None,
        Line,
        End };
    Prompt(const CommandTable& commands, std::ostream& out);
    ~Prompt();
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;

    // Shows "firna> " and takes keys until a line is done.
    void show();
    // Waits up to `timeoutMs` (-1: until something happens) for keys: Line with the finished
    // line in `line` (the prompt is then gone until the next show()), End once the run is to
    // end, None when nothing was finished.
    Event wait(int timeoutMs, std::string& line);
    // The descriptor a Ctrl-C makes readable (-1 when there is none), for a caller that waits on
    // other descriptors too before it calls wait(0, …).
    int interruptDescriptor() const;

private:
    void interrupted();
    std::ostream& m_out;
    bool m_shown = false;
    bool m_armed = false; // the last key was a Ctrl-C: another one on an empty line ends the run
};

}
