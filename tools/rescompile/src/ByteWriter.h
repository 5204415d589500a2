// Appends fields in the record encoding: big-endian integers, strings as u16 length + UTF-8 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    void u8(uint8_t v);
    void u16(uint16_t v);
    void i16(int16_t v);
    void i32(int32_t v);
    // False (nothing written) when the text is longer than 65535 bytes.
    bool str(const std::string& text);
    void raw(const std::string& bytes);

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
