// Wire framing shared by the game socket and HTTP bodies: u32 length (id + payload), u16 id, payload,
// big-endian. A length outside [kWyFrameMinLength, kWyFrameMaxLength] is a framing error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kWyFrameMaxLength = 1048576;  // bytes after the length field
constexpr uint32_t kWyFrameMinLength = 2;        // the id alone
constexpr uint32_t kWyFrameHeaderSize = 6;       // length + id
constexpr uint32_t kWyMaxPayload = kWyFrameMaxLength - 2;

struct WyFrame {
    uint16_t id = 0;
    std::vector<uint8_t> payload;
};

// Builds the bytes of one frame.
std::vector<uint8_t> wyEncodeFrame(uint16_t id, const uint8_t* payload, uint32_t len);

// Cuts a byte stream into complete frames. After a framing error it holds no more frames and
// ignores further bytes.
class WyFrameSplitter {
public:
    void feed(const uint8_t* data, std::size_t size);
    // Moves the next complete frame into out; false when none is complete (or after an error).
    bool next(WyFrame& out);
    bool failed() const { return failed_; }
    // Bytes of an incomplete frame still waiting (a body ending here is truncated).
    std::size_t buffered() const { return buffer_.size() - start_; }
    void reset();

private:
    std::vector<uint8_t> buffer_;
    std::size_t start_ = 0;
    bool failed_ = false;
};
