// map_reopen: a map opened again after it closed, as a person meets it: in a fresh process on a
// fresh data folder with the embedded demo server, signed in, the phone at 北大湖, the app's
// picture store on disk holding the snow map's tiles (written by a first, untimed process, as
// an earlier day's use leaves them) and the demo server serving them from its tile store too;
// the runner's virtual clock, so that the wall time is the program's own work (and its requests'
// and decoders'), not the position's answer time. The snow map is opened (its first open: the
// tiles read from disk and decoded) until every tile in view is shown and the screen drawn (into
// the picture a window keeps); then closed (back, a second let pass) and opened again, timed the
// same way, three times. Over 5 processes, the median of the opens again ÷ the median of the
// first opens:
//   map_reopen ratio VALUE
// `--once` measures one process (prints the first open's milliseconds, then the opens again').
#include "FreshStart.h"
#include "MapRuns.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/ImageCache.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCacheVariable = "FIRNA_BENCH_MAP_PICTURES";
constexpr int kRuns = 5; // processes
constexpr int kReopens = 3; // in each

// The screen drawn at 2× into the same picture each time, as a window draws its frames.
void drawScreen()
{
    static render::Picture picture;
    ui::Window* window = ui::Application::shared().keyWindow();
    window->layoutIfNeeded();
    render::redraw(*window, picture, 2);
}

// The tap on 雪场地图 to every tile in view shown and the screen drawn, in milliseconds; nothing
// when the tiles did not show.
std::optional<double> openMap(bench::MapRun& run)
{
    drawScreen(); // the screen before, as the window shows it
    const auto start = std::chrono::steady_clock::now();
    if (!run.run({ "tap #mapSnowButton" }))
        return std::nullopt;
    // The position's answer and the screen's requests, a tenth of a second at a time.
    for (int step = 0; step < 100 && !run.shown(); ++step)
        if (!run.run({ "wait 0.1" }))
            return std::nullopt;
    if (!run.shown())
        return std::nullopt;
    drawScreen();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The untimed first process: the map opened once, so that the tile store and the app's picture
// store hold its tiles; the picture store is copied to `pictures`. Prints 1 when done.
int fill(const fs::path& pictures)
{
    int status = 1;
    {
        bench::MapRun run("map_reopen", "firna-map-reopen-fill");
        run.realTime = false;
        if (run.start() && openMap(run)) {
            ui::ImageCache::shared().waitForDisk();
            std::error_code error;
            fs::copy(ui::ImageCache::shared().diskFolder(), pictures, fs::copy_options::recursive, error);
            if (!error) {
                std::printf("1\n");
                std::fflush(stdout);
                status = 0;
            }
        }
    }
    ::_exit(status);
}

int once()
{
    int status = 1;
    {
        bench::MapRun run("map_reopen", "firna-map-reopen");
        run.realTime = false;
        const char* pictures = std::getenv(kCacheVariable);
        std::error_code error;
        if (pictures) {
            fs::create_directories(run.data() / "Caches", error);
            fs::copy(pictures, run.data() / "Caches" / "ImageCache", fs::copy_options::recursive, error);
        }
        std::optional<double> first = !error && run.start() ? openMap(run) : std::nullopt;
        std::vector<double> again;
        for (int reopen = 0; first && reopen < kReopens; ++reopen) {
            const auto took = run.run({ "back", "wait 1" }) ? openMap(run) : std::nullopt;
            if (!took)
                break;
            again.push_back(*took);
        }
        if (first && again.size() == kReopens) {
            std::printf("%.1f", *first);
            for (double took : again)
                std::printf(" %.1f", took);
            std::printf("\n");
            std::fflush(stdout);
            status = 0;
        } else
            std::fprintf(stderr, "map_reopen: the snow map's tiles did not show\n");
    }
    ::_exit(status); // the process's work is done; nothing of it needs tearing down
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once();
    if (argc > 1 && std::strcmp(argv[1], "--fill") == 0)
        return std::getenv(kCacheVariable) ? fill(std::getenv(kCacheVariable)) : 1;
    const fs::path work = fs::temp_directory_path() / ("firna-map-reopen-" + std::to_string(::getpid()));
    const fs::path pictures = work / "pictures", store = work / "tiles";
    ::setenv(kCacheVariable, pictures.c_str(), 1);
    if (!std::getenv("FIRNA_DEMO_TILE_STORE"))
        ::setenv("FIRNA_DEMO_TILE_STORE", store.c_str(), 1);
    int status = 1;
    if (bench::numbersOfRunAgain(argv[0], "--fill").size() == 1) {
        std::vector<double> first, again;
        for (int run = 0; run < kRuns; ++run) {
            const std::vector<double> took = bench::numbersOfRunAgain(argv[0], "--once");
            if (took.size() != 1 + kReopens) {
                std::fprintf(stderr, "map_reopen: a run did not show the snow map's tiles\n");
                break;
            }
            first.push_back(took[0]);
            again.insert(again.end(), took.begin() + 1, took.end());
        }
        if (first.size() == kRuns) {
            std::fprintf(stderr, "map_reopen: first open %.1f ms, opened again %.1f ms (medians)\n", median(first), median(again));
            std::printf("map_reopen ratio %.3f\n", median(again) / median(first));
            status = 0;
        }
    } else
        std::fprintf(stderr, "map_reopen: the run that fills the stores did not show the snow map's tiles\n");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
