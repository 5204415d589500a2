// Per-thread caches of small heap blocks for the objects made and dropped for every message
// (streams, strings and their text). A block may be freed on any thread: it joins the cache of the
// thread that frees it. A thread's cache goes back to the heap when the thread ends; blocks freed
// after that go straight to the heap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define WY_BLOCKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WY_BLOCKS_ASAN 1
#endif
#endif
#ifdef WY_BLOCKS_ASAN
#include <sanitizer/asan_interface.h>
#define WY_BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WY_BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WY_BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define WY_BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace wyblocks {

constexpr int kClasses = 4;             // 32, 64, 128 and 256 bytes
constexpr unsigned kKeptPerClass = 64;  // more freed blocks go back to the heap

// Plain zero-initialised state: usable at any point of a thread's life, including after the
// thread's cache was returned (closed). The kept blocks' addresses stay here, outside the blocks:
// a freed block is poisoned under the address sanitizer, and the leak checker follows no pointer
// stored in poisoned memory, so a list linked through the blocks would show them as leaked.
struct Cache {
    void* kept[kClasses][kKeptPerClass];  // the first count[c] entries of a class are in use
    unsigned count[kClasses];
    bool open;    // the return at thread end is arranged
    bool closed;  // the thread is ending: the heap only
};
inline thread_local Cache cache;

constexpr std::size_t classSize(int c) { return std::size_t(32) << c; }
inline int classOf(std::size_t n) {
    if (n <= 32) return 0;
    if (n <= 64) return 1;
    if (n <= 128) return 2;
    if (n <= 256) return 3;
    return -1;
}

void* refill(int c);                    // an empty class: a new block, arranging the return at thread end
void release(void* p, int c) noexcept;  // a full or unopened cache

inline void* allocate(std::size_t n) {
    const int c = classOf(n);
    if (c < 0) return ::operator new(n);
    Cache& k = cache;
    if (!k.count[c]) return refill(c);
    void*& slot = k.kept[c][--k.count[c]];
    void* b = slot;
    slot = nullptr;  // a block in use is reachable only through its owner
    WY_BLOCK_UNPOISON(b, classSize(c));
    return b;
}

inline void deallocate(void* p, std::size_t n) noexcept {
    if (!p) return;
    const int c = classOf(n);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    Cache& k = cache;
    if (!k.open || k.count[c] >= kKeptPerClass) {
        release(p, c);
        return;
    }
    k.kept[c][k.count[c]++] = p;
    WY_BLOCK_POISON(p, classSize(c));
}

}  // namespace wyblocks

// Class-wide operator new and delete drawing from the caches (the size given to delete is the
// dynamic type's, through the virtual destructor).
#define WY_SMALL_BLOCK_NEW                                                     \
    static void* operator new(std::size_t n) { return wyblocks::allocate(n); } \
    static void operator delete(void* p, std::size_t n) noexcept { wyblocks::deallocate(p, n); }
