#pragma once
// One run of the program on a fresh data folder, as the start figures measure it: firnaApp with
// `--data-dir DATA --script SCRIPT`, its output thrown away; the wall time from fork to exit and
// the peak memory of the child. `ok` is false when it did not end with status 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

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

}
