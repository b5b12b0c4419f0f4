// idle_wakeups: how often the main thread of the program wakes while its desktop window sits
// idle. firnaApp is started with a window (--window, on the display of DISPLAY) showing its first
// screen, with its standard input an open pipe that brings nothing; once it has come to rest, the
// main thread's voluntary context switches (each sleep that ended) are counted for five seconds.
// Prints:
//   idle_wakeups count VALUE      (wake-ups a second)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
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
    int input[2];
    if (::pipe(input) != 0)
        return 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        const std::string data = (work / "data").string();
        ::execl(app.c_str(), app.c_str(), "--window", "--data-dir", data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    // The first screen drawn and its replies and pictures in: three seconds is ample.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    constexpr double kSeconds = 5;
    const auto before = sleepsEnded(child);
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    const auto after = sleepsEnded(child);
    [[maybe_unused]] ssize_t written = ::write(input[1], "quit\n", 5);
    ::close(input[1]);
    int status = 0;
    for (int i = 0; i < 50 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    std::filesystem::remove_all(work);
    if (!before || !after) {
        std::fprintf(stderr, "idle_wakeups: %s did not stay up with its window\n", app.c_str());
        std::printf("idle_wakeups count n/a\n");
        return 1;
    }
    std::printf("idle_wakeups count %.1f\n", double(*after - *before) / kSeconds);
    return 0;
}
