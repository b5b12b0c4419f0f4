// tour_slowest: the demo tour (tools/devserver/demo/tour.txt, as scripts/run plays it: a fresh
// data folder, the embedded demo server, the virtual clock) played in this process, each command
// timed on the wall clock from its line to the settled screen: the command itself (which lets
// the replies, timers and background work it started end) and the `wait` lines right after it,
// in which the screen it opened moves on to where it rests. A wait longer than 3 s is time
// passing, not a screen settling (a `gps` track ridden, a press held, a replay playing, a
// countdown): it counts for no command. The tour is played 3 times, each in a fresh process;
// each command's time is its median of the three. The slowest command ÷ 100 ms, a tap's anchor:
//   tour_slowest ratio VALUE
// with the eight slowest commands on the error stream: their line number, milliseconds and text,
// and of those milliseconds the command's own and its waits' (in which the virtual clock runs
// fast: timers fire and a playing movie's frames are decoded for the seconds that pass), apart.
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
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The longest wait that lets a screen settle; a longer one is time passing.
constexpr double kSettleSeconds = 3;

struct Timed {
    size_t line = 0;
    std::string text;
    double millis = 0; // the command and its short waits
    double waitMillis = 0; // of which the waits
    double waitSeconds = 0; // of virtual time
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
            // A short wait belongs to the command before it.
            if (wait) {
                if (const double seconds = std::strtod(line.c_str() + 4, nullptr); !timed.empty() && seconds <= kSettleSeconds) {
                    timed.back().millis += ms;
                    timed.back().waitMillis += ms;
                    timed.back().waitSeconds += seconds;
                }
                continue;
            }
            timed.push_back(Timed { i + 1, line, ms });
        }
        r.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return timed;
}

// Plays the tour in a process of its own (so that each play starts with the app's caches empty)
// and gives its timings; nothing when it failed.
std::optional<std::vector<Timed>> playApart(const std::vector<std::string>& lines, const std::filesystem::path& data)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        auto timed = playTour(lines, data);
        std::string text;
        for (const auto& t : timed.value_or(std::vector<Timed> {}))
            text += std::to_string(t.line) + " " + std::to_string(t.millis) + " " + std::to_string(t.waitMillis) + " "
                + std::to_string(t.waitSeconds) + "\n";
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(out[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::_exit(timed ? 0 : 1);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::vector<Timed> timed;
    std::istringstream in(text);
    for (Timed t; in >> t.line >> t.millis >> t.waitMillis >> t.waitSeconds;) {
        t.text = t.line - 1 < lines.size() ? trimmed(lines[t.line - 1]) : std::string();
        timed.push_back(t);
    }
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
    auto cleanUp = [&base] {
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    };
    if (!std::getenv("FIRNA_DEMO_TILE_STORE")) {
        ::setenv("FIRNA_DEMO_TILE_STORE", (base / "tiles").c_str(), 1);
        if (!playApart(lines, base / "fill")) {
            std::fprintf(stderr, "tour_slowest: the tour that fills the tile store failed\n");
            cleanUp();
            return 1;
        }
    }
    std::map<size_t, std::vector<Timed>> times;
    for (int play = 0; play < 3; ++play) {
        auto timed = playApart(lines, base / ("play" + std::to_string(play)));
        if (!timed || timed->empty()) {
            std::fprintf(stderr, "tour_slowest: the tour failed\n");
            cleanUp();
            return 1;
        }
        for (const auto& t : *timed)
            times[t.line].push_back(t);
    }
    cleanUp();
    std::vector<Timed> medians;
    for (auto& [line, plays] : times) {
        std::sort(plays.begin(), plays.end(), [](const Timed& a, const Timed& b) { return a.millis < b.millis; });
        Timed median = plays[plays.size() / 2];
        median.text = trimmed(lines[line - 1]);
        medians.push_back(median);
    }
    std::sort(medians.begin(), medians.end(), [](const Timed& a, const Timed& b) { return a.millis > b.millis; });
    for (size_t i = 0; i < std::min<size_t>(8, medians.size()); ++i)
        std::fprintf(stderr, "tour_slowest: line %zu %.1f ms (own %.1f ms, waits %.1f ms for %.0f s of virtual time) %s\n", medians[i].line,
            medians[i].millis, medians[i].millis - medians[i].waitMillis, medians[i].waitMillis, medians[i].waitSeconds,
            medians[i].text.c_str());
    std::printf("tour_slowest ratio %.3f\n", medians.front().millis / 100.0);
    return 0;
}
