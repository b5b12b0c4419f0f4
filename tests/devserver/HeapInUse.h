#pragma once

// What the process holds: the allocator's bytes in use (every thread's, heap and mapped chunks
// alike), and the pages resident in memory. Measured around a load whose requests are held in
// a known state, so the other tests' threads (idle) do not move them.
#include <cstddef>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace testing_support {

inline size_t heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

inline size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

}
