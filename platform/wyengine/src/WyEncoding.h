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

// A read cursor over a stream's bytes. A read that does not fit yields 0 or "", moves the
// cursor to the end and sets the sticky failed flag.
struct WyWireReader {
    const std::vector<uint8_t>& data;
    std::size_t& pos;
    bool& failed;

    bool take(std::size_t n) {
        if (data.size() - pos >= n) return true;
        failed = true;
        pos = data.size();
        return false;
    }
    uint64_t number(int bytes) {
        if (!take(static_cast<std::size_t>(bytes))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | data[pos++];
        return v;
    }
    bool string(WyString& out) {
        out.erase();
        if (!take(2)) return false;
        std::size_t n = static_cast<std::size_t>(number(2));
        if (!take(n)) return false;
        out = WyString(reinterpret_cast<const char*>(data.data() + pos), static_cast<int>(n));
        pos += n;
        return true;
    }
};
