#pragma once
// Memory that runs out, on demand: while `refusedFrom` is set, an allocation of that many bytes or
// more off the main thread fails as it would under a memory cap (the network module's worker and
// the page layout's thread allocate through this operator too). It replaces the program's global
// operator new, so one source file of a test program includes it, and only where no sanitizer
// brings its own allocator: FIRNA_REFUSABLE_MEMORY says whether it is there.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
std::atomic<size_t> refusedFrom { 0 };
std::thread::id mainThread = std::this_thread::get_id();
}
void* operator new(std::size_t size)
{
    const size_t from = refusedFrom.load(std::memory_order_relaxed);
    if (from && size >= from && std::this_thread::get_id() != mainThread)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#define FIRNA_REFUSABLE_MEMORY 1
#endif
