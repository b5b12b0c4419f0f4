#include "platform/core/Threads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace core {

namespace {

    std::mutex g_mutex;
    ThreadStarter& starter()
    {
        static auto* made = new ThreadStarter;
        return *made;
    }

}

ThreadStarter setThreadStarter(ThreadStarter replacement)
{
    std::lock_guard lock(g_mutex);
    ThreadStarter before = std::move(starter());
    starter() = std::move(replacement);
    return before;
}

void cannotGoOn(const std::string& what)
{
    // Written with plain calls that take no memory (it may be memory that ran out), then the
    // process ends without unwinding: other threads may be holding what an orderly exit would
    // wait for.
    std::cout.flush();
    std::fflush(nullptr);
    auto say = [](const char* text, size_t size) {
        for (size_t at = 0; at < size;) {
            const ssize_t wrote = ::write(STDERR_FILENO, text + at, size - at);
            if (wrote > 0)
                at += static_cast<size_t>(wrote);
            else if (wrote < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    };
    const char* name = program_invocation_short_name;
    say(name, std::strlen(name));
    say(": cannot go on: ", 16);
    say(what.data(), what.size());
    say("\n", 1);
    ::_exit(1);
}

std::thread startThread(const char* what, std::function<void()> body)
{
    std::string problem;
    std::thread thread = tryStartThread(what, std::move(body), &problem);
    if (!thread.joinable())
        cannotGoOn(problem);
    return thread;
}

std::thread tryStartThread(const char* what, std::function<void()> body, std::string* problem)
{
    ThreadStarter make;
    {
        std::lock_guard lock(g_mutex);
        make = starter();
    }
    try {
        std::thread thread = make ? make(what, std::move(body)) : std::thread(std::move(body));
        if (!thread.joinable() && problem)
            *problem = std::string("no thread could be made for ") + what;
        return thread;
    } catch (const std::system_error& error) {
        if (problem)
            *problem = std::string("no thread could be made for ") + what + " (" + error.code().message() + ")";
    } catch (const std::bad_alloc&) {
        if (problem)
            *problem = std::string("no thread could be made for ") + what + " (out of memory)";
    }
    return {};
}

}
