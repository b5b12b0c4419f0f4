// Linked into every test program: a test that runs far longer than any should is named and the
// program ends with a failure, before CTest's own timeout kills it without a word (with
// --gtest_brief=1 nothing else would say which test it was). A program stopped from outside
// (SIGTERM, SIGINT) names its running test too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Well under CTest's 600 s for the whole program, well over what any test takes. The
// environment's FIRNA_TEST_BOUND_SECONDS sets another (the watchdog's own test).
int testBoundSeconds()
{
    const char* set = std::getenv("FIRNA_TEST_BOUND_SECONDS");
    const int seconds = set ? std::atoi(set) : 0;
    return seconds > 0 ? seconds : 300;
}

// The running test's name, readable from a signal handler.
char g_running[512];
std::atomic<bool> g_hasRunning { false };

void writeRunning(const char* why)
{
    if (!g_hasRunning.load())
        return;
    // Only async-signal-safe calls: this runs in a signal handler too.
    const char* parts[] = { "\n[  WATCHDOG ] ", why, ": ", g_running, "\n" };
    for (const char* part : parts) {
        ssize_t ignored = ::write(STDERR_FILENO, part, std::strlen(part));
        (void)ignored;
    }
}

extern "C" void onStopSignal(int signal)
{
    writeRunning(signal == SIGTERM ? "stopped (SIGTERM) while running" : "interrupted while running");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class Watchdog : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        std::signal(SIGTERM, onStopSignal);
        std::signal(SIGINT, onStopSignal);
        m_thread = std::thread([this] { watch(); });
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void OnTestStart(const ::testing::TestInfo& test) override
    {
        std::lock_guard lock(m_mutex);
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        g_hasRunning = false;
        std::snprintf(g_running, sizeof g_running, "%s", name.c_str());
        g_hasRunning = true;
        m_started = std::chrono::steady_clock::now();
        m_running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        g_hasRunning = false;
    }

private:
    void watch()
    {
        const int bound = testBoundSeconds();
        std::unique_lock lock(m_mutex);
        while (!m_ending) {
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (m_running && std::chrono::steady_clock::now() - m_started > std::chrono::seconds(bound)) {
                char why[64];
                std::snprintf(why, sizeof why, "still running after %d s", bound);
                writeRunning(why);
                std::_Exit(1);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_ending = false;
    bool m_running = false;
    std::chrono::steady_clock::time_point m_started;
};

// Registered before main: gtest_main's InitGoogleTest keeps the listeners added so far.
[[maybe_unused]] const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

}
