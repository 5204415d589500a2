#include "WyInputStream.h"

#include <cstring>

#include "WyFile.h"

WyInputStream::WyInputStream(const char* path) { WyFile::readAll(path, data_); }

WyInputStream::WyInputStream(const void* data, int size) {
    if (data && size > 0) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        data_.assign(p, p + size);
    }
}

WyInputStream::~WyInputStream() = default;

WyInputStream* WyInputStream::streamWithFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (!WyFile::readAll(path, bytes)) return nullptr;
    auto* s = new WyInputStream(nullptr, 0);
    s->data_.swap(bytes);
    return s;
}

bool WyInputStream::take(std::size_t n) {
    if (data_.size() - pos_ < n) {
        failed_ = true;
        pos_ = data_.size();
        return false;
    }
    return true;
}

uint8_t WyInputStream::readByte() {
    if (!take(1)) return 0;
    return data_[pos_++];
}

int16_t WyInputStream::readShort() {
    if (!take(2)) return 0;
    uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return static_cast<int16_t>(v);
}

int32_t WyInputStream::readInt() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_[pos_++];
    return static_cast<int32_t>(v);
}

bool WyInputStream::readString(WyString& out) {
    out.erase();
    if (!take(2)) return false;
    std::size_t n = (static_cast<std::size_t>(data_[pos_]) << 8) | data_[pos_ + 1];
    pos_ += 2;
    if (!take(n)) return false;
    out = WyString(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<int>(n));
    pos_ += n;
    return true;
}

WyString WyInputStream::readString() {
    WyString out;
    readString(out);
    return out;
}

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
