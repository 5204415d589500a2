/*
 * Slow path of a per-thread cache of small blocks, used for refilling from the heap and for frees
 * while the cache is not open.
 */
#include "WySmallBlocks.h"

namespace wyblocks {

namespace {

// Returns the thread's cached blocks to the heap when the thread ends.
struct Closer {
    ~Closer() {
        Cache& k = cache;
        // Marked closed first, so a block released later in thread shutdown goes to the heap and
        // open() cannot revive the cache.
        k.closed = true;
        k.open = false;
        for (int c = 0; c < kClasses; ++c) {
            while (k.count[c]) {
                void*& slot = k.kept[c][--k.count[c]];
                WY_BLOCK_UNPOISON(slot, classSize(c));
                ::operator delete(slot);
                slot = nullptr;
            }
        }
    }
};

void open() {
    Cache& k = cache;
    if (k.open || k.closed) return;
    // Constructing this on first use registers the cleanup for thread exit.
    static thread_local Closer closer;
    (void)closer;
    k.open = true;
}

}  // namespace

void* refill(int c) {
    open();
    return ::operator new(classSize(c));
}

void release(void* p, int c) noexcept {
    Cache& k = cache;
    if (!k.open && !k.closed) {
        open();
        if (k.open) {
            deallocate(p, classSize(c));
            return;
        }
    }
    ::operator delete(p);
}

}  // namespace wyblocks
