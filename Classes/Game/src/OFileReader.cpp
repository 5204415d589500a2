/*
 * Walks a record file from front to back without seeking. Construction reads the record count; the
 * caller then alternates hasMoreLine, which reads the next record's length, with readInt and
 * readString, which subtract what they consumed from m_nBytesLeft. Once a read fails, hasMoreLine
 * gives false, readInt gives -1 and readString gives an empty string.
 */
#include "Game/src/OFileReader.h"

#include <cstdint>

#include "WyInputStream.h"

OFileReader::OFileReader(const char* path)
    : m_pStream(scene2d::adoptRef(path ? WyInputStream::streamWithFile(path) : nullptr)) {
    reset();
}

OFileReader::OFileReader(WyInputStream* stream) : m_pStream(stream) { reset(); }

OFileReader::~OFileReader() = default;

void OFileReader::reset() {
    m_nLineCount = 0;
    m_nLinesStarted = 0;
    m_nBytesLeft = 0;
    if (!m_pStream) return;
    // The count is read from wherever the stream stands, so the stream must be positioned at it.
    unsigned char first = m_pStream->readByte();
    int count = readIntWithFirst(first);
    if (m_pStream->failed()) {
        stopOnFailure();
        return;
    }
    m_nLineCount = count;
}

void OFileReader::stopOnFailure() {
    m_nLinesStarted = m_nLineCount;
    m_nBytesLeft = 0;
}

bool OFileReader::hasMoreLine() {
    if (!m_pStream || m_nLinesStarted >= m_nLineCount) return false;
    // Unread bytes mean the current record is still open, so repeated calls do not skip ahead. A
    // record of length 0 still returns true, but reads in it give the defaults.
    if (m_nBytesLeft > 0) return true;
    unsigned char first = m_pStream->readByte();
    int length = readIntWithFirst(first);
    if (m_pStream->failed()) {
        stopOnFailure();
        return false;
    }
    ++m_nLinesStarted;
    m_nBytesLeft = length > 0 ? length : 0;
    return true;
}

// The top two bits of the first byte select a form of 1, 2, 4 or 5 bytes. The shorter forms flip
// the sign bit and subtract it to extend the sign: 0x3F becomes 0x1F - 0x20 = -1, and 0x40 0x64
// gives 100. The 5-byte form ignores the first byte's low six bits.
int OFileReader::readIntWithFirst(unsigned char first) {
    uint32_t high = first & 0x3Fu;
    switch (first >> 6) {
        case 0:  // six bits, bit 5 the sign
            return static_cast<int>(high ^ 0x20u) - 0x20;
        case 1: {
            uint32_t v = (high << 8) | m_pStream->readByte();
            return static_cast<int>(v ^ 0x2000u) - 0x2000;
        }
        case 2: {
            uint32_t v = high << 24;
            v |= static_cast<uint32_t>(m_pStream->readByte()) << 16;
            v |= static_cast<uint32_t>(m_pStream->readByte()) << 8;
            v |= m_pStream->readByte();
            return static_cast<int>(v ^ 0x20000000u) - 0x20000000;
        }
        default: {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v = (v << 8) | m_pStream->readByte();
            return static_cast<int>(v);
        }
    }
}

int OFileReader::readInt() {
    // -1 is also a valid stored value, so the result alone does not reveal the end of a record.
    if (!m_pStream || m_nBytesLeft <= 0) return -1;
    int value = readIntWithFirst(m_pStream->readByte());
    if (m_pStream->failed()) {
        stopOnFailure();
        return -1;
    }
    // Subtracts the shortest encoded length, which equals the bytes read only if the writer used
    // the shortest form.
    m_nBytesLeft -= size(value);
    if (m_nBytesLeft < 0) m_nBytesLeft = 0;
    return value;
}

WyString OFileReader::readString() {
    WyString result;
    if (!m_pStream || m_nBytesLeft <= 0) return result;
    unsigned char first = m_pStream->readByte();
    // Top bits 11 mark a string here, though readInt takes them as a 5-byte integer, so the caller
    // must know the field's type.
    if ((first >> 6) != 3) {
        // An integer where a string was expected reads as its decimal text.
        int value = readIntWithFirst(first);
        if (m_pStream->failed()) {
            stopOnFailure();
            return WyString();
        }
        m_nBytesLeft -= size(value);
        if (m_nBytesLeft < 0) m_nBytesLeft = 0;
        return WyString(value);
    }
    // The length has 14 bits, at most 16383. 0xC0 0x05 announces 5 bytes, and the field then uses
    // 7 of the record.
    int length = static_cast<int>(((first & 0x3Fu) << 8) | m_pStream->readByte());
    std::string text;
    bool ended = false;
    for (int i = 0; i < length; ++i) {
        char c = static_cast<char>(m_pStream->readByte());
        if (c == '\0') ended = true;  // the text stops at a zero byte; the field's bytes are still consumed
        if (!ended) text.push_back(c);
    }
    if (m_pStream->failed()) {
        stopOnFailure();
        return WyString();
    }
    m_nBytesLeft -= length + 2;
    if (m_nBytesLeft < 0) m_nBytesLeft = 0;
    return WyString(text.c_str(), static_cast<int>(text.size()));
}

int OFileReader::size(int value) {
    if (value >= -32 && value <= 31) return 1;
    if (value >= -8192 && value <= 8191) return 2;
    if (value >= -(1 << 29) && value <= (1 << 29) - 1) return 4;
    return 5;
}
