/*
 * Encodes integers and strings for compact records. The top two bits of an integer's first byte
 * give its length: 00, 01, 10 and 11 mean 1, 2, 4 and 5 bytes.
 */
#include "CompactWriter.h"

namespace compact {

// The ranges are those of signed 6-, 14- and 30-bit numbers, the bits left beside the tag.
int size(int32_t value) {
    if (value >= -32 && value <= 31) return 1;
    if (value >= -8192 && value <= 8191) return 2;
    if (value >= -(1 << 29) && value <= (1 << 29) - 1) return 4;
    return 5;
}

// -1 becomes 3F, and 32, just past the one-byte range, becomes 40 20.
void writeInt(std::vector<uint8_t>& out, int32_t value) {
    uint32_t u = static_cast<uint32_t>(value);
    switch (size(value)) {
        case 1:
            out.push_back(static_cast<uint8_t>(u & 0x3F));
            break;
        case 2:
            out.push_back(static_cast<uint8_t>(0x40 | ((u >> 8) & 0x3F)));
            out.push_back(static_cast<uint8_t>(u));
            break;
        case 4:
            out.push_back(static_cast<uint8_t>(0x80 | ((u >> 24) & 0x3F)));
            out.push_back(static_cast<uint8_t>(u >> 16));
            out.push_back(static_cast<uint8_t>(u >> 8));
            out.push_back(static_cast<uint8_t>(u));
            break;
        default:
            out.push_back(0xC0);
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
            break;
    }
}

// A length of 300 gives C1 2C. The 11 tag is shared with five-byte integers, so a reader must know
// which type comes next.
bool writeString(std::vector<uint8_t>& out, const std::string& text) {
    if (text.size() > kMaxStringBytes) return false;
    out.push_back(static_cast<uint8_t>(0xC0 | ((text.size() >> 8) & 0x3F)));
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return true;
}

}  // namespace compact
