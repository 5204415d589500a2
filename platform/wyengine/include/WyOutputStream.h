// Builds a record file and stores it atomically (temporary file in the same directory, renamed).
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"
#include "scene2d/Ref.h"

class WyOutputStream : public scene2d::Ref {
public:
    WyOutputStream();
    WyOutputStream(const void* block, int size);  // copies
    ~WyOutputStream() override;

    void writeByte(uint8_t v);
    void writeShort(int16_t v);
    void writeInt(int32_t v);
    void writeString(const char* s);  // null = empty; over 65535 bytes cut at a whole character
    void writeString(const WyString& s);
    void writeData(const void* data, int size);

    const uint8_t* getData() const { return data_.data(); }
    int getSize() const { return static_cast<int>(data_.size()); }

    // Only under the writable or update directory; makes no directories.
    bool saveToFile(const char* path) const;

private:
    std::vector<uint8_t> data_;
};
