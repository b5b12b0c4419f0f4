// Sign-in as a person feels it: firnaApp started 30 times on a fresh data folder with the
// embedded demo server, signing in with a password and settling on the first page of the circle
// feed with its pictures (about a dozen requests at once to one server), then quitting. A
// connection the server drops costs a second (the client's system tries again); the figure is
// the slowest start against the median:
//   signin_burst ratio VALUE      (goal: at most 3)
//   signin_burst_median ms VALUE
#include "FreshStart.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string app = argc > 1 ? argv[1] : FIRNA_APP_PATH;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("firna-signin-burst-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string script = (work / "sign-in.txt").string();
    std::ofstream(script) << "tap #ToPasswordLogin\n"
                             "type #phoneTF 13900001111\n"
                             "type #PassWordTF abc123\n"
                             "tap #LoginBtn\n"
                             "wait 2\n"
                             "expect 周末滑雪团\n"
                             "quit\n";
    std::vector<double> millis;
    for (int i = 0; i < 30; ++i) {
        const std::string data = (work / ("data" + std::to_string(i))).string();
        const bench::FreshStart run = bench::startFresh(app, data, script);
        if (!run.ok) {
            std::fprintf(stderr, "signin_burst: %s did not sign in to the circle feed\n", app.c_str());
            std::filesystem::remove_all(work);
            return 1;
        }
        millis.push_back(run.millis);
        std::filesystem::remove_all(data);
    }
    std::filesystem::remove_all(work);
    std::vector<double> sorted = millis;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::printf("signin_burst ratio %.2f\n", sorted.back() / median);
    std::printf("signin_burst_median ms %.1f\n", median);
    return 0;
}
