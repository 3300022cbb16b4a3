#pragma once
// Memory about to be written in full (a value read from a file, a block of
// records): its pages are made in one call instead of one page fault per
// 4 kB page while it is filled, which is most of what filling fresh memory
// costs (far more under a hypervisor), and on 2 MB pages where the system
// grants them, with fewer TLB misses afterwards.

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

inline void prepareFreshMemory(void* data, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + size;
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    const std::uintptr_t hugeStart = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t hugeEnd = end & ~(huge - 1);
    if (hugeEnd > hugeStart) ::madvise(reinterpret_cast<void*>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t stop = end & ~(page - 1);
    // Kernels before 5.14 refuse it: the pages then come by faults as before.
    if (stop > start) ::madvise(reinterpret_cast<void*>(start), stop - start, MADV_POPULATE_WRITE);
#endif
}
