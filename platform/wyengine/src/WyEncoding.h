// The wire encoding shared by the message and record streams: big-endian integers and strings
// as u16 length + UTF-8 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WyString.h"

// The largest length <= 65535 that ends on a whole UTF-8 character of s (len bytes).
inline std::size_t wyWireStringLength(const char* s, std::size_t len) {
    if (len <= 0xFFFF) return len;
    std::size_t cut = 0xFFFF;
    // s[cut] is the first byte left out; step back while it continues the previous character.
    while (cut > 0 && (static_cast<uint8_t>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

inline void wyPutBigEndian(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A big-endian read cursor over bytes it does not own (a stream's buffer, a record file). A read that
// does not fit yields 0, "" or null, moves the cursor to the end and sets the failed flag.
struct WyWireReader {
    WyWireReader(const uint8_t* data, std::size_t size, std::size_t& pos, bool& failed)
        : data(data), size(size), pos(pos), failed(failed) {}
    WyWireReader(const std::vector<uint8_t>& bytes, std::size_t& pos, bool& failed)
        : WyWireReader(bytes.data(), bytes.size(), pos, failed) {}

    const uint8_t* data;
    std::size_t size;
    std::size_t& pos;
    bool& failed;

    bool take(std::size_t n) {
        if (size - pos >= n) return true;
        failed = true;
        pos = size;
        return false;
    }
    uint64_t number(int bytes) {
        if (!take(static_cast<std::size_t>(bytes))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | data[pos++];
        return v;
    }
    // The next n bytes, or null when they are not there.
    const uint8_t* bytes(std::size_t n) {
        if (!take(n)) return nullptr;
        const uint8_t* p = data + pos;
        pos += n;
        return p;
    }
    // A string's bytes (n of them), or null when the length or the bytes are not there.
    const char* stringBytes(std::size_t& n) {
        n = 0;
        if (!take(2)) return nullptr;
        const std::size_t len = static_cast<std::size_t>(number(2));
        const uint8_t* p = bytes(len);
        if (!p) return nullptr;
        n = len;
        return reinterpret_cast<const char*>(p);
    }
    bool string(WyString& out) {
        std::size_t n = 0;
        const char* p = stringBytes(n);
        out.assign(p, static_cast<int>(n));
        return p != nullptr;
    }
};
