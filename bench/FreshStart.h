#pragma once
// One run of the program on a fresh data folder, as the start figures measure it: firnaApp with
// `--data-dir DATA --script SCRIPT`, its output thrown away; the wall time from fork to exit and
// the peak memory of the child. `ok` is false when it did not end with status 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct FreshStart {
    bool ok = false;
    double millis = 0;
    double peakBytes = 0;
};

inline FreshStart startFresh(const std::string& app, const std::string& data, const std::string& script)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execl(app.c_str(), app.c_str(), "--data-dir", data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    FreshStart run;
    int status = 0;
    struct rusage usage { };
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.ok = true;
    run.millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakBytes = double(usage.ru_maxrss) * 1024;
    return run;
}

// This program run again as `SELF --once [EXTRA]`, as the figures that need a fresh process for
// each measurement do: the number it prints (its milliseconds), or nothing when it failed or
// printed none.
inline std::optional<double> runOnceAgain(const char* self, const char* extra = nullptr)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl("/proc/self/exe", self, "--once", extra, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    char text[64] = {};
    const ssize_t n = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || n <= 0)
        return std::nullopt;
    return std::strtod(text, nullptr);
}

// This program run again as `SELF MODE`: the numbers of what it prints, none when it failed.
inline std::vector<double> numbersOfRunAgain(const char* self, const char* mode)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl("/proc/self/exe", self, mode, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    std::array<char, 256> buffer {};
    for (ssize_t n; (n = ::read(out[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), size_t(n));
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    std::vector<double> numbers;
    const char* at = text.c_str();
    for (char* end = nullptr;; at = end) {
        const double value = std::strtod(at, &end);
        if (end == at)
            break;
        numbers.push_back(value);
    }
    return numbers;
}

}
