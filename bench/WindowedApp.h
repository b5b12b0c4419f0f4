#pragma once
// firnaApp run with its desktop window (--window, on the display of DISPLAY) on a data folder
// of its own, playing a script, its standard input an open pipe that brings nothing until quit()
// writes `quit`; what it prints goes to `output` (or nowhere), for the figures that watch the
// program while its window shows.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace bench {

class WindowedApp {
public:
    // Starts `app` on `data` with `script`; false when it could not be started.
    bool start(const std::string& app, const std::string& data, const std::string& script, const std::string& output = "/dev/null")
    {
        int input[2];
        if (::pipe(input) != 0)
            return false;
        m_child = ::fork();
        if (m_child == 0) {
            ::dup2(input[0], 0);
            ::close(input[1]);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(app.c_str(), app.c_str(), "--window", "--data-dir", data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        m_input = input[1];
        return m_child > 0;
    }
    pid_t pid() const { return m_child; }
    bool ended() { return m_child <= 0 || ::waitpid(m_child, nullptr, WNOHANG) == m_child; }
    // Types quit, and waits five seconds at most for the program to end before killing it.
    void quit()
    {
        if (m_input >= 0) {
            [[maybe_unused]] ssize_t written = ::write(m_input, "quit\n", 5);
            ::close(m_input);
            m_input = -1;
        }
        if (m_child <= 0)
            return;
        int status = 0;
        for (int i = 0; i < 50 && ::waitpid(m_child, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::waitpid(m_child, &status, WNOHANG) == 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
        }
        m_child = -1;
    }
    ~WindowedApp() { quit(); }

private:
    pid_t m_child = -1;
    int m_input = -1;
};

}
