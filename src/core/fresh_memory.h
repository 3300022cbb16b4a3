#pragma once
// Memory about to be written in full (a value read from a file, a block of
// records): its pages are made in one call instead of one page fault per
// 4 kB page while it is filled, which is most of what filling fresh memory
// costs (far more under a hypervisor), and on 2 MB pages where the system
// grants them, with fewer TLB misses afterwards.

#include <cstddef>

void prepareFreshMemory(void* data, std::size_t size);
