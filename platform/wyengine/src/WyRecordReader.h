// Big-endian field reader over a byte buffer (the record encoding of WyInputStream, on the same cursor)
// with a sticky failure flag and the size checks that keep a damaged file from asking for more memory
// than it has bytes. Plain bytes, no engine object, so the map and image workers can use it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "WyEncoding.h"

class WyRecordReader {
public:
    WyRecordReader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

    bool failed() const { return failed_; }
    uint64_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }

    bool expect(const char* magic, size_t n) {
        const uint8_t* b = bytes(n);
        if (!b) return false;
        if (std::memcmp(b, magic, n) != 0) failed_ = true;
        return !failed_;
    }
    uint8_t u8() { return static_cast<uint8_t>(number(1)); }
    uint16_t u16() { return static_cast<uint16_t>(number(2)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(static_cast<uint32_t>(number(4))); }
    std::string str() {
        uint16_t n = u16();
        const uint8_t* b = bytes(n);
        if (!b) return {};
        return std::string(reinterpret_cast<const char*>(b), n);
    }
    // True when `count` records of at least `minBytes` each can still follow; fails the reader otherwise.
    bool fits(uint64_t count, uint64_t minBytes) {
        if (failed_ || count * minBytes > remaining()) failed_ = true;
        return !failed_;
    }

private:
    // Once failed, every read fails.
    uint64_t number(int n) { return failed_ ? 0 : WyWireReader(p_, size_, pos_, failed_).number(n); }
    const uint8_t* bytes(size_t n) { return failed_ ? nullptr : WyWireReader(p_, size_, pos_, failed_).bytes(n); }

    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};
