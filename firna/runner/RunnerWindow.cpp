// --window: the phone's screen in a desktop window beside the terminal's commands.
#include "firna/runner/Runner.h"
#include "firna/runner/RunnerPrompt.h"

#include "platform/core/Clock.h"
#include "platform/render/DesktopWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <readline/history.h>

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

namespace runner {

namespace {

    // The longest the window sleeps with nothing to do: until something happens.
    constexpr double kIdle = std::numeric_limits<double>::infinity();

    double wallSeconds()
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }

}

std::string missingDesktop()
{
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const bool x11 = isSet("DISPLAY");
    const bool wayland = isSet("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || !*driver) {
        // SDL would fall back to a window nobody sees.
        if (!x11 && !wayland)
            return "no desktop to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return {};
    }
    // A driver asked for by name (SDL_VIDEODRIVER, one or several, comma separated, tried in
    // turn) is the person's choice; the desktops' own drivers need their desktop, which is looked
    // at here, before anything starts. The drivers that draw into memory only (dummy, offscreen,
    // and evdev, the dummy one reading the keyboard) show nobody a window: a run that waits on
    // such a window would wait for ever.
    std::string needed;
    const std::string drivers = driver;
    size_t start = 0;
    while (start <= drivers.size()) {
        size_t end = drivers.find(',', start);
        if (end == std::string::npos)
            end = drivers.size();
        std::string name = drivers.substr(start, end - start);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "dummy" || name == "offscreen" || name == "evdev")
            return "no window a person can see: SDL_VIDEODRIVER=" + drivers + " draws the window in memory only (" + name
                + "); leave SDL_VIDEODRIVER unset or name x11 or wayland, on a desktop or under xvfb-run";
        if (name == "x11") {
            if (x11)
                return {};
            needed += needed.empty() ? "DISPLAY" : " or DISPLAY";
        } else if (name == "wayland") {
            if (wayland)
                return {};
            needed += needed.empty() ? "WAYLAND_DISPLAY" : " or WAYLAND_DISPLAY";
        } else if (!name.empty()) {
            return {};
        }
        start = end + 1;
    }
    if (needed.empty())
        return {};
    return "no desktop to open a window on: SDL_VIDEODRIVER=" + drivers + " needs " + needed + ", which is not set";
}

bool Runner::openWindow()
{
    ui::Window* window = ui::Application::shared().keyWindow();
    if (!window) {
        m_err << "firnaApp: --window: the app has no window to show\n"
              << std::flush;
        return false;
    }
    std::string error;
    m_window = render::DesktopWindow::open(*window, "firna", &error);
    if (!m_window) {
        m_err << "firnaApp: --window: " << error << "\n"
              << std::flush;
        return false;
    }
    m_window->onEscape = [this] { execute("back"); };
    m_window->onClose = [this] { requestQuit(); };
    return true;
}

bool Runner::pumpWindow()
{
    if (!m_window)
        return false;
    settle();
    return m_window->pump();
}

int Runner::runWithWindow(std::istream* in)
{
    int status = 0;
    if (in) {
        std::string line;
        int lineNumber = 0;
        while (!m_quit && std::getline(*in, line)) {
            ++lineNumber;
            if (!execute(line)) {
                if (!m_options.keepGoing) {
                    m_err << "the script stopped at line " << lineNumber << ": " << arguments::trim(line) << "\n"
                          << std::flush;
                    return 1;
                }
                m_err << "line " << lineNumber << " failed, the script goes on: " << arguments::trim(line) << "\n"
                      << std::flush;
                status = 1;
            }
            // A command may change the app outside the main loop's work: the window looks again.
            if (m_window)
                m_window->setNeedsRedraw();
            pumpWindow();
        }
        if (m_options.exitAfterScript || m_quit)
            return status;
        m_out << "the script has ended; the window stays open for you: close it or type quit to end "
                 "(--exit ends the run with the script)\n"
              << std::flush;
    }
    bool terminal = isatty(STDIN_FILENO) && (!in || in != &std::cin);
    // Standard input from a pipe or a file, not read by the script: its lines are commands too
    // (quit among them); at its end the window stays for the person to close.
    bool piped = !isatty(STDIN_FILENO) && in != &std::cin;
    std::string pending;
    std::unique_ptr<Prompt> prompt;
    if (terminal) {
        m_out << "type help for the commands, quit, Ctrl-D or Ctrl-C twice to end; the window takes clicks and keys\n"
              << std::flush;
        prompt = std::make_unique<Prompt>(m_commands, m_out);
        prompt->show();
    }
    double last = wallSeconds();
    while (!m_quit && pumpWindow()) {
        if (prompt) {
            // Sleeps until the display, a key or a Ctrl-C needs the loop, then takes the keys.
            pollfd fds[2] = { { STDIN_FILENO, POLLIN, 0 }, { prompt->interruptDescriptor(), POLLIN, 0 } };
            m_window->wait(fds, fds[1].fd >= 0 ? 2 : 1, kIdle);
            std::string line;
            const Prompt::Event event = prompt->wait(0, line);
            if (event == Prompt::Event::End)
                break;
            if (event == Prompt::Event::Line) {
                if (!arguments::trim(line).empty())
                    add_history(line.c_str());
                execute(line);
                if (m_window)
                    m_window->setNeedsRedraw();
                if (!m_quit)
                    prompt->show();
            }
        } else if (piped) {
            pollfd fd { STDIN_FILENO, POLLIN, 0 };
            if (m_window->wait(&fd, 1, kIdle) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (got > 0)
                    pending.append(buffer, static_cast<size_t>(got));
                if (got <= 0) {
                    piped = false;
                    if (!pending.empty())
                        pending += '\n'; // the last line without its newline
                }
                for (size_t end; !m_quit && (end = pending.find('\n')) != std::string::npos;) {
                    std::string line = pending.substr(0, end);
                    pending.erase(0, end + 1);
                    execute(line);
                    if (m_window)
                        m_window->setNeedsRedraw();
                }
            }
        } else {
            m_window->wait(nullptr, 0, kIdle);
        }
        // While the person looks and clicks, time goes on as on the wall.
        double now = wallSeconds();
        if (core::Clock::shared().isVirtual())
            letTimePass(now - last);
        last = wallSeconds();
    }
    if (prompt) {
        prompt.reset();
        m_out << "\n"
              << std::flush;
    }
    return status;
}

}
