// Sequential reader of compact record files (".o"): a record count, then records of variable-length
// integers and length-prefixed strings, each record led by its length in bytes.
#pragma once

#include "WyString.h"
#include "scene2d/RefPtr.h"

class WyInputStream;

class OFileReader {
public:
    explicit OFileReader(const char* path);
    // Reads from a stream the caller made; the reader keeps its own reference.
    explicit OFileReader(WyInputStream* stream);
    ~OFileReader();
    OFileReader(const OFileReader&) = delete;
    OFileReader& operator=(const OFileReader&) = delete;

    void reset();
    int getLineCount() const { return m_nLineCount; }
    bool hasMoreLine();
    int readInt();
    WyString readString();

    // Encoded length of a value in its shortest form: 1, 2, 4 or 5 bytes.
    static int size(int value);

private:
    // Decodes the integer whose first byte has already been read.
    int readIntWithFirst(unsigned char first);
    // A read ran past the end of the file: nothing more is read.
    void stopOnFailure();

    scene2d::RefPtr<WyInputStream> m_pStream;
    int m_nLineCount = 0;
    int m_nLinesStarted = 0;
    int m_nBytesLeft = 0;
};
