// A test program that hangs names its running test and ends with a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Stands for a test that hangs: it only runs when the test below starts this program again.
TEST(Watchdog, AHangingTestForTheWatchdog)
{
    if (!std::getenv("FIRNA_WATCHDOG_HANG"))
        GTEST_SKIP() << "runs only inside the watchdog's own test";
    std::this_thread::sleep_for(std::chrono::seconds(30)); // bounded: the watchdog ends it first
}

TEST(Watchdog, AProgramThatHangsNamesItsRunningTestAndFails)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    const std::string command = std::string("FIRNA_WATCHDOG_HANG=1 FIRNA_TEST_BOUND_SECONDS=1 '") + self
        + "' --gtest_brief=1 --gtest_filter=Watchdog.AHangingTestForTheWatchdog 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_TRUE(child);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << output;
    EXPECT_NE(output.find("[  WATCHDOG ] still running after 1 s: Watchdog.AHangingTestForTheWatchdog"), std::string::npos) << output;
}

}
