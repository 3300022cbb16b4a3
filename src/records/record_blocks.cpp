/*
 * Hands out record memory from aligned blocks by moving an offset forward, and unmaps a block once
 * nothing holds it. A block's count has one reference for being current and one for each
 * allocation; deallocate and the destructor drop theirs through release. Freed record space is not
 * reused within a block, and a block can outlive the RecordBlocks that made it.
 */
#include "records/record_blocks.h"

#include "core/fresh_memory.h"

#include <cstdint>
#include <sys/mman.h>

void* RecordBlocks::allocate(std::size_t bytes) {
    bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (!current_ || current_->used + bytes > blockSize) {
        // A mapping of twice the size holds one aligned block; the rest goes back.
        void* area = ::mmap(nullptr, 2 * blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(area);
        // Alignment to blockSize is what lets deallocate find the block's header by masking a
        // record's address.
        const std::uintptr_t aligned = (start + blockSize - 1) & ~(blockSize - 1);
        if (aligned > start) ::munmap(area, aligned - start);
        if (aligned + blockSize < start + 2 * blockSize)
            ::munmap(reinterpret_cast<void*>(aligned + blockSize), start + 2 * blockSize - aligned - blockSize);
        prepareFreshMemory(reinterpret_cast<void*>(aligned), blockSize);
        live_.fetch_add(1, std::memory_order_relaxed);
        // The old block loses its reference for being current and lives on while records remain in
        // it; the new one starts with a count of 1 for that role.
        release(current_);
        current_ = ::new (reinterpret_cast<void*>(aligned)) Block{{1}, headerSize};
    }
    void* p = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += bytes;
    current_->refs.fetch_add(1, std::memory_order_relaxed);
    return p;
}

RecordBlocks::~RecordBlocks() {
    if (!current_) return;
    // Nothing is made in it any more: its unused pages go back now (a list's
    // last block is rarely full), not when its last record dies.
    const auto start = reinterpret_cast<std::uintptr_t>(current_);
    // Rounding up keeps the page that holds the last used byte.
    const std::uintptr_t page = 4096, freeFrom = (start + current_->used + page - 1) & ~(page - 1);
    if (freeFrom < start + blockSize)
        ::madvise(reinterpret_cast<void*>(freeFrom), start + blockSize - freeFrom, MADV_DONTNEED);
    release(current_);
}

void RecordBlocks::deallocate(void* p) noexcept {
    release(reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(blockSize - 1)));
}

void RecordBlocks::release(Block* block) noexcept {
    // The caller that takes the count from 1 to 0 does the unmapping; acq_rel makes other threads'
    // writes before their own release visible to it first.
    if (!block || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    ::munmap(block, blockSize);
    live_.fetch_sub(1, std::memory_order_relaxed);
}
