// Reads a record file (bare fields in the wire encoding: u8, i16, i32 big-endian, strings as u16
// length + bytes). Reading past the end yields zeros and empty strings and sets failed().
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"
#include "scene2d/Ref.h"

class WyInputStream : public scene2d::Ref {
public:
    explicit WyInputStream(const char* path);   // the whole file (package form too); missing = size 0
    WyInputStream(const void* data, int size);  // copies
    ~WyInputStream() override;

    // Count 1, the caller releases; null when the file cannot be opened.
    static WyInputStream* streamWithFile(const char* path);

    uint8_t readByte();
    int16_t readShort();
    int32_t readInt();
    WyString readString();
    bool readString(WyString& out);  // false when missing or truncated
    // The bytes before the next '\n' (a trailing '\r' dropped), at most max of them, NUL-terminated
    // into buf (max + 1 bytes); the rest of a longer line comes next call. False when nothing is left.
    bool readLine(char* buf, int max);

    int getSize() const { return static_cast<int>(data_.size()); }
    int getPosition() const { return static_cast<int>(pos_); }
    bool isEnd() const { return pos_ >= data_.size(); }
    bool failed() const { return failed_; }

private:
    std::vector<uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
