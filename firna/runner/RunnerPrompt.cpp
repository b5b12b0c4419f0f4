// The runner's prompt at a terminal: line editing, Ctrl-C and Tab.
#include "firna/runner/RunnerPrompt.h"
#include "firna/runner/RunnerCommands.h"

#include "platform/ui/Application.h"
#include "platform/ui/Sight.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>

namespace runner {

// Runs readline's callback interface behind Prompt. Readline and the signal handler call plain
// functions, so what they share with the prompt lives in file-level variables. show installs
// takeLine; wait polls the keyboard and a wake pipe, passes ready input to readline and picks up
// the line takeLine left in g_finished. Ctrl-C sets a flag and writes to the pipe, and wait turns
// that into a dropped line or the end of the run. Tab goes through complete, which gathers
// candidates here and from screenIdentifiers and hands them out through offer.
std::vector<std::string> completions(const CommandTable& commands, const std::vector<std::string>& identifiers,
    std::string_view before, std::string_view word)
{
    std::vector<std::string> found;
    auto add = [&](std::string candidate) {
        if (std::find(found.begin(), found.end(), candidate) == found.end())
            found.push_back(std::move(candidate));
    };
    if (before.find_first_not_of(" \t") == std::string_view::npos) {
        for (const auto& command : commands.all())
            if (command.name.rfind(word, 0) == 0)
                add(command.name);
    } else if (!word.empty() && word[0] == '#') {
        // The "#" is put before the identifier both to compare and to offer, because the candidate
        // replaces the whole word: "#lo" matches "login" and becomes "#login".
        for (const auto& identifier : identifiers)
            if (("#" + identifier).rfind(word, 0) == 0)
                add("#" + identifier);
    }
    return found;
}

std::vector<std::string> screenIdentifiers()
{
    std::vector<std::string> found;
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window)
        return found;
    // The views a selector can reach: those a person sees (ui::Sight's rule).
    const ui::Sight sight(*window);
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        // Hidden, transparent and zero-size views end their branch. A view unseen for another
        // reason is left out itself, but its children are still visited, as they may be seen.
        const ui::Sighting seen = sight.of(view);
        if (seen.why == ui::Unseen::Hidden || seen.why == ui::Unseen::Transparent || seen.why == ui::Unseen::ZeroSize)
            return;
        if (seen && !view.identifier().empty() && std::find(found.begin(), found.end(), view.identifier()) == found.end())
            found.push_back(view.identifier());
        if (!view.dumpsSubviews())
            return;
        for (const auto& child : view.subviews())
            walk(*child);
    };
    for (const auto& child : window->subviews())
        walk(*child);
    return found;
}

namespace {

    constexpr const char* kPromptText = "firna> ";

    // readline's callbacks have no closure: the prompt in use and what it finished.
    const CommandTable* g_commands = nullptr;
    // takeLine fills this, wait reads it and show resets it. An empty line has done set with ended
    // still false, which tells it from Ctrl-D.
    struct Finished {
        bool done = false;
        bool ended = false; // Ctrl-D
        std::string text;
    } g_finished;
    std::vector<std::string> g_offered;

    // Ctrl-C: noted, and the waiting poll woken through a pipe.
    volatile std::sig_atomic_t g_interrupted = 0;
    int g_wake[2] = { -1, -1 };
    struct sigaction g_previousInterrupt { };

    // Runs at any moment, so it does no more than set the flag and write one byte. errno is
    // restored because the interrupted code may be about to read it. The result of the write can
    // be ignored: if the pipe is full, it is already readable.
    void onInterrupt(int)
    {
        const int saved = errno;
        g_interrupted = 1;
        if (g_wake[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
        }
        errno = saved;
    }

    void drainWake()
    {
        char bytes[64];
        // Ends when the pipe is empty, which relies on the non-blocking read end; a blocking one
        // would hang here.
        while (g_wake[0] >= 0 && ::read(g_wake[0], bytes, sizeof bytes) > 0) {
        }
    }

    void takeLine(char* raw)
    {
        // No new prompt yet: it comes back after the command's output.
        rl_callback_handler_remove();
        g_finished.done = true;
        // Readline passes null at end of input. Otherwise the line is ours to free once it is
        // copied.
        if (!raw) {
            g_finished.ended = true;
            return;
        }
        g_finished.text = raw;
        std::free(raw);
    }

    // Readline calls this with state 0 first, then with other values until it gets null. It frees
    // each string, hence the strdup.
    char* offer(const char*, int state)
    {
        static size_t next = 0;
        if (state == 0)
            next = 0;
        return next < g_offered.size() ? ::strdup(g_offered[next++].c_str()) : nullptr;
    }

    char** complete(const char* text, int start, int)
    {
        const std::string_view word(text);
        const std::string_view before(rl_line_buffer, static_cast<size_t>(std::max(start, 0)));
        const bool firstWord = before.find_first_not_of(" \t") == std::string_view::npos;
        if (!g_commands || (!firstWord && (word.empty() || word[0] != '#')))
            return nullptr; // file names (gps FILE, camera FILE ...)
        // Turns off readline's fallback to file names, even when nothing matches. The return above
        // leaves it on.
        rl_attempted_completion_over = 1;
        g_offered = completions(*g_commands, firstWord ? std::vector<std::string>() : screenIdentifiers(), before, word);
        return g_offered.empty() ? nullptr : rl_completion_matches(text, offer);
    }

    // Words end at spaces only: "#" and "@" belong to the selector they begin.
    char g_wordBreaks[] = " \t";

}

Prompt::Prompt(const CommandTable& commands, std::ostream& out)
    : m_out(out)
{
    g_commands = &commands;
    g_finished = Finished {};
    // Made before the handler is installed, so the handler finds it ready. Should it fail, both
    // ends stay -1 and wait polls the keyboard alone, learning of Ctrl-C from the interrupted
    // poll.
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wake[0] = g_wake[1] = -1;
    // The prompt handles Ctrl-C itself: readline leaves the signal alone.
    rl_catch_signals = 0;
    struct sigaction action { };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a waiting poll returns at once
    ::sigaction(SIGINT, &action, &g_previousInterrupt);
    rl_attempted_completion_function = complete;
    rl_completer_word_break_characters = g_wordBreaks;
}

Prompt::~Prompt()
{
    if (m_shown)
        rl_callback_handler_remove();
    ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
    // The old handler is back before the pipe closes, so onInterrupt cannot write to a closed
    // descriptor.
    for (int& fd : g_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    g_interrupted = 0;
    rl_attempted_completion_function = nullptr;
    g_commands = nullptr;
}

void Prompt::show()
{
    // Calling this again while the prompt is up leaves a half-typed line alone.
    if (m_shown)
        return;
    g_finished = Finished {};
    rl_callback_handler_install(kPromptText, takeLine);
    m_shown = true;
}

int Prompt::interruptDescriptor() const
{
    return g_wake[0];
}

Prompt::Event Prompt::wait(int timeoutMs, std::string& line)
{
    for (;;) {
        if (g_interrupted) {
            g_interrupted = 0;
            drainWake();
            // Ending takes an earlier Ctrl-C and an empty line; with text typed, the press drops
            // the text instead. The handler is removed first so that the terminal is restored.
            if (m_shown && m_armed && rl_end == 0) {
                rl_callback_handler_remove();
                m_shown = false;
                m_out << "\n"
                      << std::flush;
                return Event::End;
            }
            interrupted();
            continue;
        }
        pollfd fds[2] = { { STDIN_FILENO, POLLIN, 0 }, { g_wake[0], POLLIN, 0 } };
        const int ready = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, timeoutMs);
        // Goes round to look at the flag; the timeout then starts afresh.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Event::None;
        if (fds[1].revents & POLLIN)
            continue; // the interrupt, handled above
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            return Event::None;
        if (!m_shown)
            return Event::None;
        // Takes in a character; when it completes the line, readline calls takeLine from inside
        // this call, so g_finished is up to date right after it.
        rl_callback_read_char();
        if (!g_finished.done)
            return Event::None;
        m_shown = false;
        if (g_finished.ended)
            return Event::End;
        line = std::move(g_finished.text);
        // After a finished line the next Ctrl-C at the prompt gives the hint again before one can
        // end the run.
        m_armed = false;
        return Event::Line;
    }
}

void Prompt::interrupted()
{
    if (!m_shown) {
        // Pressed while a command ran: the prompt that follows takes it as a Ctrl-C of its own.
        m_armed = true;
        return;
    }
    // The line typed so far is dropped; the next Ctrl-C on the empty line ends the run.
    rl_echo_signal_char(SIGINT);
    rl_replace_line("", 1);
    rl_point = rl_end = 0;
    rl_crlf();
    m_out << "(Ctrl-C again or Ctrl-D ends the run)\n"
          << std::flush;
    // The hint was printed behind readline's back, so readline must be told that the cursor is on
    // a fresh line before it redraws the prompt.
    rl_on_new_line();
    rl_redisplay();
    m_armed = true;
}

}
