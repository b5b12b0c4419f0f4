// The program's cold start: firnaApp started 7 times on a fresh data folder with the embedded demo
// server, printing its first screen and quitting (no window, no movie). Prints the median wall
// time and the median peak memory:
//   cold_start ms VALUE
//   cold_start_memory bytes VALUE
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string app = argc > 1 ? argv[1] : FIRNA_APP_PATH;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("firna-cold-start-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string script = (work / "first-screen.txt").string();
    std::ofstream(script) << "screen\nquit\n";
    std::vector<double> millis, peaks;
    for (int run = 0; run < 7; ++run) {
        const std::string data = (work / ("data" + std::to_string(run))).string();
        const auto start = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        if (child == 0) {
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execl(app.c_str(), app.c_str(), "--data-dir", data.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage { };
        if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "cold_start: %s did not run to its end\n", app.c_str());
            std::filesystem::remove_all(work);
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        peaks.push_back(double(usage.ru_maxrss) * 1024);
    }
    std::filesystem::remove_all(work);
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("cold_start ms %.1f\n", median(millis));
    std::printf("cold_start_memory bytes %.0f\n", median(peaks));
    return 0;
}
