// tour_slowest: the demo tour (tools/devserver/demo/tour.txt, as scripts/run plays it: a fresh
// data folder, the embedded demo server, the virtual clock) played in this process, each command
// timed on the wall clock from its line to the settled screen: the command itself (which lets
// the replies, timers and background work it started end) and the `wait` lines right after it,
// in which the screen it opened moves on to where it rests. The slowest command ÷ 100 ms, a
// tap's anchor:
//   tour_slowest ratio VALUE
// with the five slowest commands (their line number, milliseconds and text) on the error stream.
// The demo server's tile store is filled by an untimed first tour, as a tile server's is, unless
// FIRNA_DEMO_TILE_STORE names one already.
#include "firna/runner/Runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Timed {
    size_t line = 0;
    std::string text;
    double millis = 0;
};

std::string trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Plays the tour once in this process; nothing when a line failed.
std::optional<std::vector<Timed>> playTour(const std::vector<std::string>& lines, const std::filesystem::path& data)
{
    std::ostringstream out, err;
    std::vector<Timed> timed;
    {
        runner::Runner r(out, err);
        runner::Options options;
        options.dataDir = data.string();
        options.freshDemo = true;
        options.quiet = true;
        options.scriptGiven = true;
        if (!r.start(options)) {
            std::fprintf(stderr, "tour_slowest: the runner did not start: %s\n", err.str().c_str());
            return std::nullopt;
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line = trimmed(lines[i]);
            if (line.empty() || line[0] == '#')
                continue;
            const bool wait = line == "wait" || line.rfind("wait ", 0) == 0;
            const auto start = std::chrono::steady_clock::now();
            if (!r.execute(line)) {
                std::fprintf(stderr, "tour_slowest: line %zu (%s) failed: %s\n", i + 1, line.c_str(), err.str().c_str());
                return std::nullopt;
            }
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // A wait belongs to the command before it; a wait that opens the tour stands alone.
            if (wait && !timed.empty())
                timed.back().millis += ms;
            else
                timed.push_back(Timed { i + 1, line, ms });
        }
        r.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return timed;
}

}

int main()
{
    std::ifstream file(FIRNA_TOUR_PATH);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    if (lines.empty()) {
        std::fprintf(stderr, "tour_slowest: the tour %s cannot be read\n", FIRNA_TOUR_PATH);
        return 1;
    }
    const auto base = std::filesystem::temp_directory_path() / ("firna-tour-slowest-" + std::to_string(::getpid()));
    std::filesystem::path store;
    if (!std::getenv("FIRNA_DEMO_TILE_STORE")) {
        store = base / "tiles";
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
        // In a process of its own, so that the timed tour starts with the app's caches empty.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(playTour(lines, base / "fill") ? 0 : 1);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "tour_slowest: the tour that fills the tile store failed\n");
            return 1;
        }
    }
    auto timed = playTour(lines, base / "data");
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    if (!timed || timed->empty())
        return 1;
    std::sort(timed->begin(), timed->end(), [](const Timed& a, const Timed& b) { return a.millis > b.millis; });
    for (size_t i = 0; i < std::min<size_t>(5, timed->size()); ++i)
        std::fprintf(stderr, "tour_slowest: line %zu %.1f ms %s\n", (*timed)[i].line, (*timed)[i].millis, (*timed)[i].text.c_str());
    std::printf("tour_slowest ratio %.3f\n", timed->front().millis / 100.0);
    return 0;
}
