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
// record kept alive keeps its block (2 MB) alive. The records' texts are
// carved from the same blocks (see RecordText): bytes() hands out unaligned
// room that counts as one holder of its block, like a record.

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
    RecordBlocks(RecordBlocks&& other) noexcept
        : current_(std::exchange(other.current_, nullptr)), made_(std::exchange(other.made_, 0)) {}
    RecordBlocks& operator=(RecordBlocks&&) = delete;
    // Gives the unused end of the last block back, then lets it go.
    ~RecordBlocks();

    // Blocks not yet given back, over every RecordBlocks of the process.
    static std::size_t liveBlocks() { return live_.load(std::memory_order_relaxed); }

    template <class T, class... Args> std::shared_ptr<T> make(Args&&... args) {
        return std::allocate_shared<T>(Allocator<T>(this), std::forward<Args>(args)...);
    }

    // Room for n bytes (n <= largest, no alignment) in the current block,
    // holding the block until retire(p) is called for it.
    char* bytes(std::size_t n) { return static_cast<char*>(allocate(n, 1)); }
    // One more holder of the block of p (a record or bytes from a block).
    static void retain(const void* p) noexcept { blockOf(p)->refs.fetch_add(1, std::memory_order_relaxed); }
    // One holder fewer; the block goes back with its last holder.
    static void retire(const void* p) noexcept { release(blockOf(p), 1); }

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
            return static_cast<T*>(owner->allocate(n * sizeof(T), alignof(std::max_align_t)));
        }
        void deallocate(T* p, std::size_t) noexcept { RecordBlocks::retire(p); }
        template <class U> bool operator==(const Allocator<U>& o) const { return owner == o.owner; }
    };

private:
    // While a block is the current one its count carries a large bias, so
    // that making a record or a text costs no atomic operation: made_ counts
    // them, and the bias less that count is taken off when the block stops
    // being the current one. Holders that die meanwhile only lower the bias.
    struct Block {
        std::atomic<std::size_t> refs;
        std::size_t used;
    };
    static constexpr std::size_t bias = std::size_t(1) << 48;
    static constexpr std::size_t headerSize =
        (sizeof(Block) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    void* allocate(std::size_t bytes, std::size_t align);
    static Block* blockOf(const void* p) noexcept {
        return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(blockSize - 1));
    }
    static void release(Block* block, std::size_t count) noexcept;
    void retireCurrent() noexcept;

    Block* current_ = nullptr;
    std::size_t made_ = 0; // records and texts made in current_
    static inline std::atomic<std::size_t> live_{0};
};

inline void* RecordBlocks::allocate(std::size_t bytes, std::size_t align) {
    std::size_t at = current_ ? (current_->used + align - 1) & ~(align - 1) : 0;
    if (!current_ || at + bytes > blockSize) {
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
        retireCurrent();
        current_ = ::new (reinterpret_cast<void*>(aligned)) Block{{bias}, headerSize};
        at = headerSize;
    }
    void* p = reinterpret_cast<char*>(current_) + at;
    current_->used = at + bytes;
    ++made_;
    return p;
}

inline void RecordBlocks::retireCurrent() noexcept {
    if (!current_) return;
    release(current_, bias - made_);
    current_ = nullptr;
    made_ = 0;
}

inline RecordBlocks::~RecordBlocks() {
    if (!current_) return;
    // Nothing is made in it any more: its unused pages go back now (a list's
    // last block is rarely full), not when its last record dies.
    const auto start = reinterpret_cast<std::uintptr_t>(current_);
    const std::uintptr_t page = 4096, freeFrom = (start + current_->used + page - 1) & ~(page - 1);
    if (freeFrom < start + blockSize)
        ::madvise(reinterpret_cast<void*>(freeFrom), start + blockSize - freeFrom, MADV_DONTNEED);
    retireCurrent();
}

inline void RecordBlocks::release(Block* block, std::size_t count) noexcept {
    if (block->refs.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    block->~Block();
    ::munmap(block, blockSize);
    live_.fetch_sub(1, std::memory_order_relaxed);
}
