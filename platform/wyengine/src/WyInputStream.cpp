/*
 * Reads numbers, strings and text lines in sequence from a byte buffer filled from a file or
 * copied from memory. The number and string reads each build a short-lived WyWireReader over the
 * shared buffer, position and failure flag, so calls must follow the order of the data. readLine
 * moves the same position itself and leaves the flag alone.
 */
#include "WyInputStream.h"

#include <cstring>

#include "WyEncoding.h"
#include "WyFile.h"

WyInputStream::WyInputStream(const char* path) { WyFile::readAll(path, data_); }

WyInputStream::WyInputStream(const void* data, int size) {
    if (data && size > 0) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        data_.assign(p, p + size);
    }
}

WyInputStream::~WyInputStream() = default;

// Returns null when the file can't be read, unlike the path constructor, which drops that result.
// The caller owns the stream.
WyInputStream* WyInputStream::streamWithFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!WyFile::readAll(path, bytes)) return nullptr;
    auto* s = new WyInputStream(nullptr, 0);
    s->data_.swap(bytes);
    return s;
}

uint8_t WyInputStream::readByte() { return static_cast<uint8_t>(WyWireReader{data_, pos_, failed_}.number(1)); }
int16_t WyInputStream::readShort() {
    return static_cast<int16_t>(static_cast<uint16_t>(WyWireReader{data_, pos_, failed_}.number(2)));
}
int32_t WyInputStream::readInt() {
    return static_cast<int32_t>(static_cast<uint32_t>(WyWireReader{data_, pos_, failed_}.number(4)));
}
bool WyInputStream::readString(WyString& out) { return WyWireReader{data_, pos_, failed_}.string(out); }

WyString WyInputStream::readString() {
    std::size_t n = 0;
    const char* p = WyWireReader{data_, pos_, failed_}.stringBytes(n);
    return WyString(p, static_cast<int>(n));
}

// Here max excludes the terminator, so buf must hold max + 1 bytes. A longer line comes in pieces:
// with max 4, "abcdef" gives "abcd", then "ef".
bool WyInputStream::readLine(char* buf, int max) {
    if (!buf || max < 1) return false;
    buf[0] = '\0';
    if (pos_ >= data_.size()) return false;
    const uint8_t* begin = data_.data() + pos_;
    std::size_t left = data_.size() - pos_;
    const void* nl = std::memchr(begin, '\n', left);
    std::size_t lineLen = nl ? static_cast<const uint8_t*>(nl) - begin : left;
    std::size_t content = lineLen;
    if (content > 0 && begin[content - 1] == '\r') --content;
    if (content <= static_cast<std::size_t>(max)) {
        std::memcpy(buf, begin, content);
        buf[content] = '\0';
        pos_ += nl ? lineLen + 1 : lineLen;
        return true;
    }
    std::memcpy(buf, begin, static_cast<std::size_t>(max));
    buf[max] = '\0';
    pos_ += static_cast<std::size_t>(max);
    return true;
}
