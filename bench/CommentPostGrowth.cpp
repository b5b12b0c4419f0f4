// comment_post_growth: posting comments one after another in one session, as a person does: the
// program's runner on a fresh data folder with the embedded demo server (every demo service, what
// the requests change kept in the data folder on disk) and the virtual clock, signed in as the
// demo user, a picture post of the circle opened (树林道探索), then 24 comments typed and sent
// from its field, a second and a half apart, each timed on the wall clock from the send
// (`enter`) to the settled screen (the comment sent, the list and the post fetched again and
// shown, half a second of the clock passed). Five sessions, each in a fresh process; each post's
// time is its median over the five. The median of the last four posts ÷ the median of the first
// four:
//   comment_post_growth ratio VALUE
// with the posts' milliseconds on the error stream. `--once` plays one session (prints its 24
// milliseconds).
#include "FreshStart.h"

#include "firna/runner/Runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kComments = 24;
constexpr int kSessions = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int once()
{
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("firna-comment-growth-" + std::to_string(::getpid()));
    std::ostringstream out, err;
    std::vector<double> millis;
    bool ok = true;
    {
        runner::Runner r(out, err);
        runner::Options options;
        options.dataDir = data.string();
        options.freshDemo = true;
        auto run = [&](std::initializer_list<std::string> lines) {
            for (const auto& line : lines)
                if (ok && !r.execute(line)) {
                    std::fprintf(stderr, "comment_post_growth: %s failed: %s\n", line.c_str(), err.str().c_str());
                    ok = false;
                }
            return ok;
        };
        ok = r.start(options);
        run({ "tap #ToPasswordLogin", "type #phoneTF 13900001111", "type #PassWordTF abc123", "tap #LoginBtn", "wait 2", "scroll #CollectionView to 树林道探索",
            "select 树林道探索", "wait 1" });
        for (int i = 0; i < kComments && ok; ++i) {
            if (!run({ "type #commentTF 周末见" + std::to_string(i + 1) }))
                break;
            const auto start = std::chrono::steady_clock::now();
            if (!run({ "enter #commentTF", "wait 0.5" }))
                break;
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            run({ "wait 1" }); // the toast goes
        }
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    if (!ok || millis.size() != kComments)
        ::_exit(1);
    for (double m : millis)
        std::printf("%.2f ", m);
    std::printf("\n");
    std::fflush(stdout);
    ::_exit(0); // the process's work is done; nothing of it needs tearing down
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0)
        return once();
    std::vector<std::vector<double>> sessions;
    for (int s = 0; s < kSessions; ++s) {
        auto millis = bench::numbersOfRunAgain(argv[0], "--once");
        if (millis.size() != kComments) {
            std::fprintf(stderr, "comment_post_growth: a session did not post all its comments\n");
            return 1;
        }
        sessions.push_back(std::move(millis));
    }
    std::vector<double> posts;
    for (int i = 0; i < kComments; ++i) {
        std::vector<double> at;
        for (const auto& session : sessions)
            at.push_back(session[i]);
        posts.push_back(median(at));
    }
    std::fprintf(stderr, "comment_post_growth: ms a post (medians of %d sessions):", kSessions);
    for (double m : posts)
        std::fprintf(stderr, " %.1f", m);
    std::fprintf(stderr, "\n");
    const double first = median({ posts.begin(), posts.begin() + 4 }), last = median({ posts.end() - 4, posts.end() });
    std::printf("comment_post_growth ratio %.3f\n", last / first);
    return 0;
}
