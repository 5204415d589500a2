// One message of the wire protocol: a 16-bit id and its payload, with a write end for outgoing
// messages and a read cursor for incoming ones. Reading past the end yields zeros and empty
// strings and sets the sticky failed() flag.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WySmallBlocks.h"
#include "WyString.h"
#include "scene2d/Ref.h"

class WyHttpClient;

// Where an incoming message came from.
struct WyMessageSource {
    enum Kind { Socket, Http };
    Kind kind = Socket;
    WyHttpClient* client = nullptr;  // the answering client for Http

    static WyMessageSource socket() { return WyMessageSource(); }
    static WyMessageSource http(WyHttpClient* c) {
        WyMessageSource s;
        s.kind = Http;
        s.client = c;
        return s;
    }
};

// One typed field as written, for probes and tests.
enum class WyFieldType { u8, i8, u16, i16, u32, i32, str, raw };

struct WyField {
    WyFieldType type = WyFieldType::u8;
    int64_t number = 0;  // integer fields
    std::string text;    // str: the UTF-8 bytes; raw: the bytes
    bool operator==(const WyField& o) const { return type == o.type && number == o.number && text == o.text; }
    bool operator!=(const WyField& o) const { return !(*this == o); }
};

class WyDataTransStream : public scene2d::Ref {
public:
    WY_SMALL_BLOCK_NEW

    explicit WyDataTransStream(uint16_t id);  // outgoing
    WyDataTransStream(uint16_t id, const uint8_t* payload, uint32_t len,
                      WyMessageSource source = WyMessageSource());  // incoming, cursor at the payload start
    // Incoming without a copy: the stream takes the bytes, or shares a buffer nobody changes.
    WyDataTransStream(uint16_t id, std::vector<uint8_t>&& payload, WyMessageSource source = WyMessageSource());
    WyDataTransStream(uint16_t id, std::shared_ptr<const std::vector<uint8_t>> payload,
                      WyMessageSource source = WyMessageSource())
        : id_(id), source_(source), shared_(std::move(payload)) {
        if (shared_) bytes_ = shared_.get();
    }
    ~WyDataTransStream() override;

    uint16_t getMsgId() const { return id_; }
    const WyMessageSource& getSource() const { return source_; }
    uint32_t remaining() const { return static_cast<uint32_t>(bytes_->size() - pos_); }
    bool failed() const { return failed_; }

    void writeByte(uint8_t v);
    void writeChar(int8_t v);
    void writeUShort(uint16_t v);
    void writeShort(int16_t v);
    void writeUInt(uint32_t v);
    void writeInt(int32_t v);
    void writeString(const char* s);  // null = empty; over 65535 bytes cut at a whole character
    void writeString(const WyString& s);
    void writeData(const void* data, uint32_t len);  // raw bytes, no length

    WyDataTransStream& operator<<(uint8_t v) {
        writeByte(v);
        return *this;
    }
    WyDataTransStream& operator<<(int8_t v) {
        writeChar(v);
        return *this;
    }
    WyDataTransStream& operator<<(uint16_t v) {
        writeUShort(v);
        return *this;
    }
    WyDataTransStream& operator<<(int16_t v) {
        writeShort(v);
        return *this;
    }
    WyDataTransStream& operator<<(uint32_t v) {
        writeUInt(v);
        return *this;
    }
    WyDataTransStream& operator<<(int32_t v) {
        writeInt(v);
        return *this;
    }
    WyDataTransStream& operator<<(const char* s) {
        writeString(s);
        return *this;
    }
    WyDataTransStream& operator<<(const WyString& s) {
        writeString(s);
        return *this;
    }

    uint8_t readByte() { return static_cast<uint8_t>(readNumber<1>()); }
    int8_t readChar() { return static_cast<int8_t>(readByte()); }
    uint16_t readUShort() { return static_cast<uint16_t>(readNumber<2>()); }
    int16_t readShort() { return static_cast<int16_t>(readUShort()); }
    uint32_t readUInt() { return readNumber<4>(); }
    int32_t readInt() { return static_cast<int32_t>(readUInt()); }
    WyString readString();
    bool readString(WyString& out) {  // false when missing or truncated
        const std::vector<uint8_t>& b = *bytes_;
        const std::size_t left = b.size() - pos_;
        if (left >= 2) {
            const uint8_t* p = b.data() + pos_;
            const std::size_t n = std::size_t(p[0]) << 8 | p[1];
            if (left - 2 >= n) {
                out.assign(reinterpret_cast<const char*>(p + 2), static_cast<int>(n));
                pos_ += 2 + n;
                return true;
            }
        }
        return readStringShort(out);
    }
    // The rest of the payload (owned by the stream; null when nothing is left).
    const uint8_t* readData(uint32_t& size);

    WyDataTransStream& operator>>(uint8_t& v) {
        v = readByte();
        return *this;
    }
    WyDataTransStream& operator>>(int8_t& v) {
        v = readChar();
        return *this;
    }
    WyDataTransStream& operator>>(uint16_t& v) {
        v = readUShort();
        return *this;
    }
    WyDataTransStream& operator>>(int16_t& v) {
        v = readShort();
        return *this;
    }
    WyDataTransStream& operator>>(uint32_t& v) {
        v = readUInt();
        return *this;
    }
    WyDataTransStream& operator>>(int32_t& v) {
        v = readInt();
        return *this;
    }
    WyDataTransStream& operator>>(WyString& v) {
        readString(v);
        return *this;
    }

    const std::vector<WyField>& writtenFields() const { return fields_; }
    const std::vector<uint8_t>& payload() const { return *bytes_; }
    // The frame bytes (length, id, payload); empty for a failed stream, which is never sent.
    std::vector<uint8_t> toFrame() const;

    // An incoming stream holding the encoding of the fields; count 1, the caller releases it.
    static WyDataTransStream* fromFields(uint16_t id, const std::vector<WyField>& fields,
                                         WyMessageSource source = WyMessageSource());

private:
    // Big-endian; a read that does not fit yields 0, moves the cursor to the end and fails the stream.
    template <std::size_t N>
    uint32_t readNumber() {
        const std::vector<uint8_t>& b = *bytes_;
        if (b.size() - pos_ < N) {
            failed_ = true;
            pos_ = b.size();
            return 0;
        }
        const uint8_t* p = b.data() + pos_;
        pos_ += N;
        uint32_t v = 0;
        for (std::size_t i = 0; i < N; ++i) v = (v << 8) | p[i];
        return v;
    }
    bool readStringShort(WyString& out);  // the length or the bytes are not all there
    bool reserve(uint32_t n);
    // The owned bytes, first copied out of a shared buffer when writing to one.
    std::vector<uint8_t>& writable();
    void writeNumber(WyFieldType type, int64_t v, int bytes);

    uint16_t id_;
    WyMessageSource source_;
    std::vector<uint8_t> payload_;                        // written or taken bytes
    std::shared_ptr<const std::vector<uint8_t>> shared_;  // a shared incoming buffer
    const std::vector<uint8_t>* bytes_ = &payload_;       // the bytes read: payload_ or *shared_
    std::vector<WyField> fields_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
