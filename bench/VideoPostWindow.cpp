// video_post_window_cpu: what the video post costs while it plays in the program's desktop
// window, as a person watches it: firnaApp with a window (--window, on the display of DISPLAY) on
// a fresh data folder, a script that signs in and opens the video post of the circle
// (小朋友学滑雪), after which the window stays open and the movie plays on the wall clock (in a
// loop). Once it has played for two seconds, the program's CPU time (every thread's: the main
// loop's drawing and the movie's decoding) is taken over five seconds. Prints:
//   video_post_window_cpu cores VALUE      (CPU seconds a second)
#include "WindowedApp.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The process's user and system time so far, in seconds.
std::optional<double> cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    // The fields after the command's name (which is in parentheses and may hold spaces).
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// Whether the program has written `text` to the file yet (its output).
bool said(const std::string& file, const std::string& text)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

}

int main(int argc, char** argv)
{
    const std::string app = argc > 1 ? argv[1] : FIRNA_APP_PATH;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "video_post_window_cpu: no DISPLAY to open the window on (scripts/bench runs this under xvfb-run)\n");
        std::printf("video_post_window_cpu cores n/a\n");
        return 0;
    }
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("firna-video-post-window-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string script = (work / "video-post.txt").string(), output = (work / "output.txt").string();
    std::ofstream(script) << "tap #ToPasswordLogin\ntype #phoneTF 13900001111\ntype #PassWordTF abc123\ntap #LoginBtn\nwait 2\n"
                             "scroll #CollectionView to 小朋友学滑雪\nselect 小朋友学滑雪\nwait 1\n";
    bench::WindowedApp program;
    if (!program.start(app, (work / "data").string(), script, output))
        return 1;
    // The script played (the window says it stays open), then two seconds of the movie playing.
    bool ready = false;
    for (int i = 0; i < 600 && !ready && !program.ended(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ready = said(output, "the window stays open");
    }
    std::optional<double> before, after;
    double wall = 0;
    if (ready) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        constexpr double kSeconds = 5;
        before = cpuSeconds(program.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        after = cpuSeconds(program.pid());
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    program.quit();
    if (!before || !after) {
        std::ifstream in(output);
        std::stringstream all;
        all << in.rdbuf();
        std::fprintf(stderr, "video_post_window_cpu: %s did not show the video post in its window:\n%s\n", app.c_str(), all.str().c_str());
        std::printf("video_post_window_cpu cores n/a\n");
        fs::remove_all(work);
        return 1;
    }
    fs::remove_all(work);
    std::printf("video_post_window_cpu cores %.3f\n", (*after - *before) / wall);
    return 0;
}
