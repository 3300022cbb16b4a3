#pragma once
// Shared records made by the hundred thousand (a panel's movie list) without
// one malloc each: RecordBlocks carves them, control block and all, out of
// 2 MB blocks. A block goes back to the system when the last record in it
// dies, on whatever thread that happens; records are ordinary
// std::shared_ptr, so nothing else changes for their users.
//
//   RecordBlocks blocks;                          // one per list being built
//   auto c = blocks.make<ContentModel>(id, ...);  // like std::make_shared
//
// Records of one list are made together and die together (a new catalogue
// replaces the whole list), so a block is rarely held by a few survivors; one
// record kept alive keeps its block (2 MB) alive.

#include "core/fresh_memory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <utility>

class RecordBlocks {
public:
    static constexpr std::size_t blockSize = std::size_t(2) << 20;
    // The largest allocation a block serves (a record with its control block).
    static constexpr std::size_t largest = blockSize / 8;

    RecordBlocks() = default;
    RecordBlocks(RecordBlocks&& other) noexcept : current_(std::exchange(other.current_, nullptr)) {}
    RecordBlocks& operator=(RecordBlocks&&) = delete;
    // Gives the unused end of the last block back, then lets it go.
    ~RecordBlocks();

    // Blocks not yet given back, over every RecordBlocks of the process.
    static std::size_t liveBlocks() { return live_.load(std::memory_order_relaxed); }

    template <class T, class... Args> std::shared_ptr<T> make(Args&&... args) {
        return std::allocate_shared<T>(Allocator<T>(this), std::forward<Args>(args)...);
    }

    // The allocator behind make(). It needs the RecordBlocks only to allocate;
    // freeing finds the block from the address (blocks are aligned to their
    // size), so a record may outlive the RecordBlocks that made it.
    template <class T> struct Allocator {
        using value_type = T;
        RecordBlocks* owner;
        explicit Allocator(RecordBlocks* o) : owner(o) {}
        template <class U> Allocator(const Allocator<U>& other) : owner(other.owner) {}
        T* allocate(std::size_t n) {
            static_assert(alignof(T) <= alignof(std::max_align_t));
            static_assert(sizeof(T) <= largest, "records are small");
            if (n > largest / sizeof(T)) throw std::bad_alloc();
            return static_cast<T*>(owner->allocate(n * sizeof(T)));
        }
        void deallocate(T* p, std::size_t) noexcept { RecordBlocks::deallocate(p); }
        template <class U> bool operator==(const Allocator<U>& o) const { return owner == o.owner; }
    };

private:
    struct Block {
        std::atomic<std::size_t> refs; // records in it, + 1 while it is the current block
        std::size_t used;
    };
    static constexpr std::size_t headerSize =
        (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    void* allocate(std::size_t bytes);
    static void deallocate(void* p) noexcept;
    static void release(Block* block) noexcept;

    Block* current_ = nullptr;
    static inline std::atomic<std::size_t> live_{0};
};

inline void* RecordBlocks::allocate(std::size_t bytes) {
    bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (!current_ || current_->used + bytes > blockSize) {
        // A mapping of twice the size holds one aligned block; the rest goes back.
        void* area = ::mmap(nullptr, 2 * blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (area == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(area);
        const std::uintptr_t aligned = (start + blockSize - 1) & ~(blockSize - 1);
        if (aligned > start) ::munmap(area, aligned - start);
        if (aligned + blockSize < start + 2 * blockSize)
            ::munmap(reinterpret_cast<void*>(aligned + blockSize), start + 2 * blockSize - aligned - blockSize);
        prepareFreshMemory(reinterpret_cast<void*>(aligned), blockSize);
        live_.fetch_add(1, std::memory_order_relaxed);
        release(current_);
        current_ = ::new (reinterpret_cast<void*>(aligned)) Block{{1}, headerSize};
    }
    void* p = reinterpret_cast<char*>(current_) + current_->used;
    current_->used += bytes;
    current_->refs.fetch_add(1, std::memory_order_relaxed);
    return p;
}

inline RecordBlocks::~RecordBlocks() {
    if (!current_) return;
    // Nothing is made in it any more: its unused pages go back now (a list's
    // last block is rarely full), not when its last record dies.
    const auto start = reinterpret_cast<std::uintptr_t>(current_);
    const std::uintptr_t page = 4096, freeFrom = (start + current_->used + page - 1) & ~(page - 1);
    if (freeFrom < start + blockSize)
        ::madvise(reinterpret_cast<void*>(freeFrom), start + blockSize - freeFrom, MADV_DONTNEED);
    release(current_);
}

inline void RecordBlocks::deallocate(void* p) noexcept {
    release(reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(blockSize - 1)));
}

inline void RecordBlocks::release(Block* block) noexcept {
    if (!block || block->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    ::munmap(block, blockSize);
    live_.fetch_sub(1, std::memory_order_relaxed);
}
