/*
 * Builds outgoing messages and reads incoming ones as big-endian fields over one byte buffer. Each
 * write asks reserve() for room, appends its bytes and records the value in a field list, so both
 * views stay in step. An overflow latches the failure flag, after which writes are dropped and
 * toFrame() returns nothing. bytes_ points to the buffer in use, either the stream's own or a
 * shared one that is copied before the first write.
 */
#include "WyDataTransStream.h"

#include <cstring>
#include <utility>

#include "WyEncoding.h"
#include "WyFrame.h"
#include "scene2d/Log.h"

WyDataTransStream::WyDataTransStream(uint16_t id) : id_(id) {}

WyDataTransStream::WyDataTransStream(uint16_t id, const uint8_t* payload, uint32_t len, WyMessageSource source)
    : id_(id), source_(source) {
    if (payload && len) payload_.assign(payload, payload + len);
}

WyDataTransStream::WyDataTransStream(uint16_t id, std::vector<uint8_t>&& payload, WyMessageSource source)
    : id_(id), source_(source), payload_(std::move(payload)) {}

WyDataTransStream::~WyDataTransStream() = default;

// Other holders of the shared buffer keep their bytes unchanged. bytes_ has to move along, or
// reads and size checks would stay on the buffer just let go.
std::vector<uint8_t>& WyDataTransStream::writable() {
    if (shared_) {
        payload_ = *shared_;
        shared_.reset();
        bytes_ = &payload_;
    }
    return payload_;
}

// A payload that reaches the limit exactly still fits. After one refusal even small writes fail,
// since a message lacking a field in the middle would be misread.
bool WyDataTransStream::reserve(uint32_t n) {
    if (failed_) return false;
    if (bytes_->size() + n > kWyMaxPayload) {
        failed_ = true;
        scene2d::log("message %u: payload over the frame limit, not sent", static_cast<unsigned>(id_));
        return false;
    }
    return true;
}

// Negative values go out in two's complement: writeShort(-3) appends ff fd, while the recorded
// field keeps -3.
void WyDataTransStream::writeNumber(WyFieldType type, int64_t v, int bytes) {
    if (!reserve(static_cast<uint32_t>(bytes))) return;
    wyPutBigEndian(writable(), static_cast<uint64_t>(v), bytes);
    fields_.push_back({type, v, {}});
}

void WyDataTransStream::writeByte(uint8_t v) { writeNumber(WyFieldType::u8, v, 1); }
void WyDataTransStream::writeChar(int8_t v) { writeNumber(WyFieldType::i8, v, 1); }
void WyDataTransStream::writeUShort(uint16_t v) { writeNumber(WyFieldType::u16, v, 2); }
void WyDataTransStream::writeShort(int16_t v) { writeNumber(WyFieldType::i16, v, 2); }
void WyDataTransStream::writeUInt(uint32_t v) { writeNumber(WyFieldType::u32, v, 4); }
void WyDataTransStream::writeInt(int32_t v) { writeNumber(WyFieldType::i32, v, 4); }

void WyDataTransStream::writeString(const char* s) { writeString(WyString(s)); }

// The length goes first in two bytes, so "abc" takes five: 00 03 61 62 63. A string that is too
// long is cut and still sent, without setting the failure flag.
void WyDataTransStream::writeString(const WyString& s) {
    std::size_t n = wyWireStringLength(s.getData(), static_cast<std::size_t>(s.length()));
    if (n < static_cast<std::size_t>(s.length()))
        scene2d::log("message %u: string of %d bytes cut to %u", static_cast<unsigned>(id_), s.length(),
                     static_cast<unsigned>(n));
    if (!reserve(static_cast<uint32_t>(2 + n))) return;
    std::vector<uint8_t>& out = writable();
    wyPutBigEndian(out, n, 2);
    out.insert(out.end(), s.getData(), s.getData() + n);
    fields_.push_back({WyFieldType::str, 0, std::string(s.getData(), n)});
}

// No length is written, so the reader must know the size or take the rest as readData() does. A
// null pointer with a length is ignored and does not fail the stream.
void WyDataTransStream::writeData(const void* data, uint32_t len) {
    if (!data && len) return;
    if (!reserve(len)) return;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::vector<uint8_t>& out = writable();
    out.insert(out.end(), p, p + len);
    fields_.push_back({WyFieldType::raw, 0, std::string(reinterpret_cast<const char*>(p), len)});
}

bool WyDataTransStream::readStringShort(WyString& out) { return WyWireReader{*bytes_, pos_, failed_}.string(out); }

WyString WyDataTransStream::readString() {
    std::size_t n = 0;
    const char* p = WyWireReader{*bytes_, pos_, failed_}.stringBytes(n);
    return WyString(p, static_cast<int>(n));  // built once, in the caller's object
}

// Hands over everything not yet read and moves to the end. The pointer leads into the stream's
// buffer, so it must not outlive the stream or a later write; with nothing left it is null and
// size is 0.
const uint8_t* WyDataTransStream::readData(uint32_t& size) {
    size = remaining();
    if (size == 0) return nullptr;
    const uint8_t* p = bytes_->data() + pos_;
    pos_ = bytes_->size();
    return p;
}

// An empty result means the stream failed; a message without fields still goes through the
// encoder.
std::vector<uint8_t> WyDataTransStream::toFrame() const {
    if (failed_) return {};
    return wyEncodeFrame(id_, bytes_->data(), static_cast<uint32_t>(bytes_->size()));
}

WyDataTransStream* WyDataTransStream::fromFields(uint16_t id, const std::vector<WyField>& fields,
                                                 WyMessageSource source) {
    // Going through the ordinary writers gives the same bytes a sender would produce, including
    // the cut of long strings. Numbers are narrowed to their field type by the casts.
    WyDataTransStream out(id);
    for (const WyField& f : fields) {
        switch (f.type) {
            case WyFieldType::u8:
                out.writeByte(static_cast<uint8_t>(f.number));
                break;
            case WyFieldType::i8:
                out.writeChar(static_cast<int8_t>(f.number));
                break;
            case WyFieldType::u16:
                out.writeUShort(static_cast<uint16_t>(f.number));
                break;
            case WyFieldType::i16:
                out.writeShort(static_cast<int16_t>(f.number));
                break;
            case WyFieldType::u32:
                out.writeUInt(static_cast<uint32_t>(f.number));
                break;
            case WyFieldType::i32:
                out.writeInt(static_cast<int32_t>(f.number));
                break;
            case WyFieldType::str:
                out.writeString(WyString(f.text.data(), static_cast<int>(f.text.size())));
                break;
            case WyFieldType::raw:
                out.writeData(f.text.data(), static_cast<uint32_t>(f.text.size()));
                break;
        }
    }
    // The temporary has only written, so payload_ is its whole buffer and can be moved. The caller
    // owns the reference from new.
    auto* in = new WyDataTransStream(id, std::move(out.payload_), source);
    in->fields_ = out.fields_;
    return in;
}
