// firnaApp: the skier app on Linux, run from a terminal (see runner/Runner.h).
#include "firna/runner/Runner.h"
#include "platform/core/Threads.h"
#include "platform/render/LibraryThreads.h"

#include <exception>
#include <new>
#include <string>
#include <system_error>

#include <sys/prctl.h>

namespace {

// What the system would not give, said as such (status 1, no core dump): memory, or a thread
// made outside core::startThread. Any other fault that ends the program still aborts.
[[noreturn]] void endedByTheSystem()
{
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            core::cannotGoOn("out of memory");
        } catch (const std::system_error& error) {
            if (error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory)
                core::cannotGoOn(std::string("the system refused what the program needs (") + error.code().message() + ")");
        } catch (...) {
        }
    }
    std::abort();
}

}

int main(int argc, char** argv)
{
    // Before anything is read or made: a process of the same user can neither read the
    // program's memory (the demo server's key, a signed-in token) through /proc/PID/mem nor
    // attach to it, and a crash leaves no core file.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    std::set_terminate(endedByTheSystem);
    // The program's own threads say so themselves when they cannot be made (core::startThread);
    // the text layout's (Pango's, made through GLib whenever it needs them) say so from here on.
    render::endPlainlyWhenLibraryThreadsFail();
    return runner::main(argc, argv);
}
