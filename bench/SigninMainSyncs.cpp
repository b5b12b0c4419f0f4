// signin_main_syncs: the flushes to disk (fsync of a file or a folder) the main thread makes
// while a person signs in to the circle feed with its pictures, in a process with the embedded
// demo server on a fresh data folder. A flush on the main thread stalls the screen for as long
// as the disk takes; the settings and the image cache write theirs on queues of their own.
//   signin_main_syncs count VALUE      (goal: 0)
#include "firna/runner/Runner.h"
#include "platform/storage/AtomicFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

int main()
{
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("firna-signin-syncs-" + std::to_string(::getpid()));
    std::ostringstream out, err;
    long syncs = -1;
    {
        runner::Runner r(out, err);
        runner::Options options;
        options.dataDir = data.string();
        options.freshDemo = true;
        if (!r.start(options))
            return 1;
        const uint64_t before = storage::syncsOnThisThread();
        bool ok = true;
        for (const char* line : { "tap #ToPasswordLogin", "type #phoneTF 13900001111", "type #PassWordTF abc123", "tap #LoginBtn", "wait 2",
                 "expect 周末滑雪团" })
            ok = ok && r.execute(line);
        if (!ok) {
            std::fprintf(stderr, "signin_main_syncs: the sign-in did not reach the circle feed: %s\n", err.str().c_str());
            return 1;
        }
        syncs = static_cast<long>(storage::syncsOnThisThread() - before);
        r.shutdown();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    std::printf("signin_main_syncs count %ld\n", syncs);
    return 0;
}
