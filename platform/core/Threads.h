#pragma once

#include <functional>
#include <string>
#include <thread>

namespace core {

// Threads the program cannot go on without (run loops' queues, the network client's worker, the
// embedded server's accept loop). When the system will not make one (too little memory or too
// many threads), the program says what it could not do and ends with status 1, with no core
// dump: "firnaApp: cannot go on: no thread could be made for the serial queue (Resource
// temporarily unavailable)". `what` names the thread's work in that message.
std::thread startThread(const char* what, std::function<void()> body);

// A thread the program can go on without (a movie's decoder): made as startThread makes one, but
// when the system will not make it, the thread comes back empty (not joinable) and `problem`
// says why; the program goes on.
std::thread tryStartThread(const char* what, std::function<void()> body, std::string* problem = nullptr);

// Says "PROGRAM: cannot go on: WHAT" on the standard error and ends the program with status 1
// at once (files are not flushed further, nothing of the program's state is saved).
[[noreturn]] void cannotGoOn(const std::string& what);

// How threads are made (tests make it fail); empty: std::thread. Returns the one before.
using ThreadStarter = std::function<std::thread(const char* what, std::function<void()> body)>;
ThreadStarter setThreadStarter(ThreadStarter starter);

}
