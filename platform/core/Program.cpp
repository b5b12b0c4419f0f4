/*
 * Finds the running executable's folder through /proc/self/exe: /opt/a/bin/app gives /opt/a/bin,
 * and /app gives "/".
 */
#include "platform/core/Program.h"

#include <unistd.h>

namespace core {

std::string programFolder()
{
    char self[4096];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the length it returned bounds the text.
    std::string program(self, static_cast<size_t>(length));
    size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

}
