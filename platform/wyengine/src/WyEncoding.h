// Helpers shared by the message and record streams.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest length <= 65535 that ends on a whole UTF-8 character of s (len bytes).
inline std::size_t wyWireStringLength(const char* s, std::size_t len) {
    if (len <= 0xFFFF) return len;
    std::size_t cut = 0xFFFF;
    // s[cut] is the first byte left out; step back while it continues the previous character.
    while (cut > 0 && (static_cast<uint8_t>(s[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}
