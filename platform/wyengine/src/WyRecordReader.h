// Big-endian field reader over a byte buffer (the record encoding of WyInputStream) with a sticky
// failure flag and the size checks that keep a damaged file from asking for more memory than it has
// bytes. Plain bytes, no engine object, so the map and image workers can use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class WyRecordReader {
public:
    WyRecordReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    bool failed() const { return failed_; }
    uint64_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }

    bool expect(const char* magic, size_t n) {
        if (!take(n)) return false;
        if (std::memcmp(p_ + pos_ - n, magic, n) != 0) failed_ = true;
        return !failed_;
    }
    uint8_t u8() { return take(1) ? p_[pos_ - 1] : 0; }
    uint16_t u16() {
        if (!take(2)) return 0;
        return static_cast<uint16_t>(p_[pos_ - 2] << 8 | p_[pos_ - 1]);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() {
        if (!take(4)) return 0;
        const uint8_t* b = p_ + pos_ - 4;
        return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    }
    std::string str() {
        uint16_t n = u16();
        if (!take(n)) return {};
        return std::string(reinterpret_cast<const char*>(p_ + pos_ - n), n);
    }
    // True when `count` records of at least `minBytes` each can still follow; fails the reader otherwise.
    bool fits(uint64_t count, uint64_t minBytes) {
        if (failed_ || count * minBytes > remaining()) failed_ = true;
        return !failed_;
    }

private:
    bool take(size_t n) {
        if (failed_ || n > size_ - pos_) {
            failed_ = true;
            return false;
        }
        pos_ += n;
        return true;
    }

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};
