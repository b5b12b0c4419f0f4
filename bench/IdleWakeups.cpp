// idle_wakeups: how often the main thread of the program wakes while its desktop window sits
// idle. firnaApp is started with a window (--window, on the display of DISPLAY) showing its first
// screen, with its standard input an open pipe that brings nothing; once it has come to rest, the
// main thread's voluntary context switches (each sleep that ended) are counted for five seconds.
// Prints:
//   idle_wakeups count VALUE      (wake-ups a second)
#include "WindowedApp.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

// The main thread's voluntary context switches so far.
std::optional<long> sleepsEnded(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::strtol(line.c_str() + 24, nullptr, 10);
    return std::nullopt;
}

}

int main(int argc, char** argv)
{
    const std::string app = argc > 1 ? argv[1] : FIRNA_APP_PATH;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "idle_wakeups: no DISPLAY to open the window on (scripts/bench runs this under xvfb-run)\n");
        std::printf("idle_wakeups count n/a\n");
        return 0;
    }
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("firna-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string script = (work / "first-screen.txt").string();
    std::ofstream(script) << "screen\n";
    bench::WindowedApp program;
    if (!program.start(app, (work / "data").string(), script))
        return 1;
    // The first screen drawn and its replies and pictures in: three seconds is ample.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    constexpr double kSeconds = 5;
    const auto before = sleepsEnded(program.pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const auto after = sleepsEnded(program.pid());
    program.quit();
    std::filesystem::remove_all(work);
    if (!before || !after) {
        std::fprintf(stderr, "idle_wakeups: %s did not stay up with its window\n", app.c_str());
        std::printf("idle_wakeups count n/a\n");
        return 1;
    }
    std::printf("idle_wakeups count %.1f\n", double(*after - *before) / kSeconds);
    return 0;
}
