/*
 * Builds and splits length-prefixed frames. Received bytes go in through feed() in pieces of any
 * size, and next() is called until it returns false. A bad length stops the splitter until
 * reset().
 */
#include "WyFrame.h"

#include <cstring>

std::vector<uint8_t> wyEncodeFrame(uint16_t id, const uint8_t* payload, uint32_t len) {
    std::vector<uint8_t> out(kWyFrameHeaderSize + len);
    // The length counts the id but not itself: id 0x0102 with a 3-byte payload starts 00 00 00 05
    // 01 02.
    uint32_t length = len + 2;
    out[0] = static_cast<uint8_t>(length >> 24);
    out[1] = static_cast<uint8_t>(length >> 16);
    out[2] = static_cast<uint8_t>(length >> 8);
    out[3] = static_cast<uint8_t>(length);
    out[4] = static_cast<uint8_t>(id >> 8);
    out[5] = static_cast<uint8_t>(id);
    if (len) std::memcpy(out.data() + kWyFrameHeaderSize, payload, len);
    return out;
}

void WyFrameSplitter::feed(const uint8_t* data, std::size_t size) {
    if (failed_ || size == 0) return;
    // Drop consumed bytes before growing, so the buffer stays bounded by one frame.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 65536) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

bool WyFrameSplitter::next(WyFrame& out) {
    if (failed_) return false;
    std::size_t avail = buffer_.size() - start_;
    if (avail < 4) return false;
    const uint8_t* p = buffer_.data() + start_;
    uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    // Checked before waiting for the body, so a huge length is refused at once instead of being
    // buffered for. After it the frame borders are lost, hence the lasting failure.
    if (length < kWyFrameMinLength || length > kWyFrameMaxLength) {
        failed_ = true;
        buffer_.clear();
        start_ = 0;
        return false;
    }
    // Nothing has been consumed yet, so the same frame is tried again after the next feed().
    if (avail < 4 + static_cast<std::size_t>(length)) return false;
    out.id = static_cast<uint16_t>((p[4] << 8) | p[5]);
    out.payload.assign(p + kWyFrameHeaderSize, p + 4 + length);
    start_ += 4 + length;
    return true;
}

void WyFrameSplitter::reset() {
    buffer_.clear();
    start_ = 0;
    failed_ = false;
}
