// The program's cold start: firnaApp started 7 times on a fresh data folder with the embedded demo
// server, printing its first screen and quitting (no window, no movie). Prints the median wall
// time and the median peak memory:
//   cold_start ms VALUE
//   cold_start_memory bytes VALUE
#include "FreshStart.h"

#include <algorithm>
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
    for (int i = 0; i < 7; ++i) {
        const std::string data = (work / ("data" + std::to_string(i))).string();
        const bench::FreshStart run = bench::startFresh(app, data, script);
        if (!run.ok) {
            std::fprintf(stderr, "cold_start: %s did not run to its end\n", app.c_str());
            std::filesystem::remove_all(work);
            return 1;
        }
        millis.push_back(run.millis);
        peaks.push_back(run.peakBytes);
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
