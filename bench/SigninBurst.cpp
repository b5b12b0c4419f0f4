// Sign-in as a person feels it: firnaApp started 30 times on a fresh data folder with the
// embedded demo server, signing in with a password and settling on the first page of the circle
// feed with its pictures (about a dozen requests at once to one server), then quitting. A
// connection the server drops costs a second (the client's system tries again); the figure is
// the slowest start against the median:
//   signin_burst ratio VALUE      (goal: at most 3)
//   signin_burst_median ms VALUE
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    for (int run = 0; run < 30; ++run) {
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
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "signin_burst: %s did not sign in to the circle feed\n", app.c_str());
            std::filesystem::remove_all(work);
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
