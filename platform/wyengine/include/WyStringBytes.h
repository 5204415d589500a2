// The bytes of a WyString: up to kInline bytes inside the object, longer text in one block from
// the small-block caches. Always NUL-terminated; the bytes may hold NULs themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "WySmallBlocks.h"

// Copies n <= 32 bytes without a library call; the ranges may overlap.
inline void wyMoveShort(char* d, const char* s, std::size_t n) {
    // Both blocks are read before either is written, which makes overlapping ranges work. The two
    // blocks may share bytes: for n = 20 they cover bytes 0-15 and 4-19.
    if (n >= 16) {
        char a[16], b[16];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + n - 16, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + n - 16, b, 16);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n) {
        // First, middle and last byte cover 1 to 3 bytes: n = 1 uses index 0 three times, n = 2
        // uses 0, 1, 1 and n = 3 uses 0, 1, 2.
        const char a = s[0], b = s[n / 2], c = s[n - 1];
        d[0] = a;
        d[n / 2] = b;
        d[n - 1] = c;
    }
}

class WyStringBytes {
public:
    static constexpr std::size_t kInline = 31;

    WyStringBytes() noexcept { local_[0] = '\0'; }
    WyStringBytes(const char* s, std::size_t n) : WyStringBytes() { assign(s, n); }
    explicit WyStringBytes(std::string_view v) : WyStringBytes(v.data(), v.size()) {}
    WyStringBytes(const WyStringBytes& o) : WyStringBytes(o.p_, o.size_) {}
    WyStringBytes(WyStringBytes&& o) noexcept : WyStringBytes() { take(o); }
    WyStringBytes& operator=(const WyStringBytes& o) { return assign(o.p_, o.size_); }
    WyStringBytes& operator=(WyStringBytes&& o) noexcept {
        // Moving onto itself must stop here, since free() would drop the text before take() could
        // read it.
        if (this != &o) {
            free();
            take(o);
        }
        return *this;
    }
    WyStringBytes& operator=(std::string_view v) { return assign(v.data(), v.size()); }
    ~WyStringBytes() { free(); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return cap_; }
    bool empty() const { return size_ == 0; }
    const char* data() const { return p_; }
    char* data() { return p_; }
    const char* c_str() const { return p_; }
    char operator[](std::size_t i) const { return p_[i]; }
    char& operator[](std::size_t i) { return p_[i]; }
    const char* begin() const { return p_; }
    const char* end() const { return p_ + size_; }
    char* begin() { return p_; }
    char* end() { return p_ + size_; }
    char back() const { return p_[size_ - 1]; }
    std::string_view view() const { return {p_, size_}; }

    // s may point into this text.
    WyStringBytes& assign(const char* s, std::size_t n) {
        // The new block is filled before the old one is released, because s may point into the old
        // text. If reserve() throws, this text is unchanged.
        if (n > cap_) {
            WyStringBytes fresh;
            fresh.reserve(n);
            std::memcpy(fresh.p_, s, n);
            fresh.setSize(n);
            *this = std::move(fresh);
        } else {
            if (n <= 32)
                wyMoveShort(p_, s, n);
            else
                std::memmove(p_, s, n);
            setSize(n);
        }
        return *this;
    }
    WyStringBytes& append(const char* s, std::size_t n) {
        if (size_ + n > cap_) {
            if (n > kMax - size_) throw std::length_error("WyStringBytes");
            WyStringBytes grown;
            // Doubling keeps repeated appends cheap. Adding 1 byte to 31 asks for 62, which
            // reserve() rounds to a 64-byte block with capacity 63.
            const std::size_t twice = std::size_t(2) * cap_ < kMax ? std::size_t(2) * cap_ : kMax;
            grown.reserve(size_ + n > twice ? size_ + n : twice);
            std::memcpy(grown.p_, p_, size_);
            std::memcpy(grown.p_ + size_, s, n);  // s may be this text, still whole
            grown.setSize(size_ + n);
            return *this = std::move(grown);
        }
        // An empty view may carry a null pointer, which memmove must not be given even for zero
        // bytes.
        if (n) std::memmove(p_ + size_, s, n);
        setSize(size_ + n);
        return *this;
    }
    WyStringBytes& append(std::string_view v) { return append(v.data(), v.size()); }
    WyStringBytes& operator+=(std::string_view v) { return append(v.data(), v.size()); }
    WyStringBytes& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }
    // The text must not be empty, or the size would wrap around.
    void pop_back() { setSize(size_ - 1); }
    void clear() { setSize(0); }
    void swap(WyStringBytes& o) noexcept {
        WyStringBytes t(std::move(o));
        o = std::move(*this);
        *this = std::move(t);
    }
    // Room for n bytes; the text stays.
    void reserve(std::size_t n) {
        if (n <= cap_) return;
        if (n > kMax) throw std::length_error("WyStringBytes");
        // One byte more than the text, for the closing NUL.
        std::size_t bytes = n + 1;
        const int c = wyblocks::classOf(bytes);
        if (c >= 0) bytes = wyblocks::classSize(c);  // the whole block is usable
        char* p = static_cast<char*>(wyblocks::allocate(bytes));
        // free() resets size_ to 0, so the size is kept here and the text copied out first.
        const uint32_t size = size_;
        std::memcpy(p, p_, size + 1);
        free();
        p_ = p;
        size_ = size;
        cap_ = static_cast<uint32_t>(bytes - 1);
    }

    friend bool operator==(const WyStringBytes& a, const WyStringBytes& b) { return a.view() == b.view(); }
    friend bool operator<(const WyStringBytes& a, const WyStringBytes& b) { return a.view() < b.view(); }

private:
    // Sizes are held in 32 bits, and capacity plus the NUL must still fit.
    static constexpr std::size_t kMax = UINT32_MAX - 1;

    void setSize(std::size_t n) {
        // Does not check room: callers ensure n <= cap_. The block has cap_ + 1 bytes, so the NUL
        // fits even when n equals cap_.
        size_ = static_cast<uint32_t>(n);
        p_[n] = '\0';
    }
    bool inlined() const { return p_ == local_; }
    void free() noexcept {
        // The size passed must select the same block class as the allocation did; cap_ + 1 is
        // exactly the size reserve() requested.
        if (!inlined()) wyblocks::deallocate(p_, std::size_t(cap_) + 1);
        p_ = local_;
        cap_ = kInline;
        size_ = 0;
        local_[0] = '\0';
    }
    // o is left empty.
    void take(WyStringBytes& o) noexcept {
        // This object must hold no block of its own, as p_ is overwritten without a release.
        // Inline bytes have to be copied, while a block just changes owner.
        if (o.inlined()) {
            std::memcpy(local_, o.local_, o.size_ + 1);
            size_ = o.size_;
        } else {
            p_ = o.p_;
            size_ = o.size_;
            cap_ = o.cap_;
            // Pointing o back at its own buffer keeps its destructor from releasing the block a
            // second time.
            o.p_ = o.local_;
            o.cap_ = kInline;
        }
        o.setSize(0);
    }

    // Points at local_ or at an owned block, so the object must not be copied bytewise: the copy
    // would point into the original.
    char* p_ = local_;
    uint32_t size_ = 0;
    uint32_t cap_ = kInline;
    char local_[kInline + 1];
};
