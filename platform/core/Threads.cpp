/*
 * Creates threads through a replaceable starter and ends the process when a required one cannot be
 * made. tryStartThread reports failure as a thread that is not joinable plus an optional message;
 * startThread builds on it and passes that message to cannotGoOn, so it returns only with a
 * joinable thread.
 */
#include "platform/core/Threads.h"

#include <algorithm>
#include <atomic>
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
        // Never deleted, so threads can still be started while static objects are being destroyed.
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
    // One line, put together without taking memory (it may be memory that ran out) and written
    // with one call, by the first thread that gets here (another waits for the end); then the
    // process ends without unwinding: other threads may be holding what an orderly exit would
    // wait for.
    static std::atomic_flag saying = ATOMIC_FLAG_INIT;
    // pause() returns after a handled signal, hence the loop.
    if (saying.test_and_set())
        for (;;)
            ::pause();
    // _exit writes out no buffers, so pending output is flushed first.
    std::cout.flush();
    std::fflush(nullptr);
    char line[1024];
    size_t size = 0;
    auto add = [&](const char* text, size_t length) {
        // Long text is cut so that one byte stays free for the newline.
        length = std::min(length, sizeof line - 1 - size);
        std::memcpy(line + size, text, length);
        size += length;
    };
    add(program_invocation_short_name, std::strlen(program_invocation_short_name));
    add(": cannot go on: ", 16);
    add(what.data(), what.size());
    line[size++] = '\n';
    // A write may take only part of the line, so the loop resumes where it stopped; an interrupted
    // write is retried and any other failure ends the attempt.
    for (size_t at = 0; at < size;) {
        const ssize_t wrote = ::write(STDERR_FILENO, line + at, size - at);
        if (wrote > 0)
            at += static_cast<size_t>(wrote);
        else if (wrote < 0 && errno == EINTR)
            continue;
        else
            break;
    }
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
        // Copied so that the starter runs without the lock and may itself call setThreadStarter
        // without deadlock.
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
