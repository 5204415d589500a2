/*
 * Appends every value to one growing byte vector, high byte first. Signed values go through their
 * unsigned form, so negative ones come out in two's complement: i32(-2) gives FF FF FF FE.
 */
#include "ByteWriter.h"

void ByteWriter::u8(uint8_t v) { bytes_.push_back(v); }

void ByteWriter::u16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
}

void ByteWriter::i16(int16_t v) { u16(static_cast<uint16_t>(v)); }

void ByteWriter::i32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
}

bool ByteWriter::str(const std::string& text) {
    if (text.size() > 0xFFFF) return false;
    u16(static_cast<uint16_t>(text.size()));
    raw(text);
    return true;
}

void ByteWriter::raw(const std::string& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
