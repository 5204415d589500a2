// Reads mixed fields from arbitrary bytes as an incoming message, then cuts the bytes into frames.
#include <cstddef>
#include <cstdint>

#include "WyDataTransStream.h"
#include "WyFrame.h"

// The first byte of each pass, taken modulo 8, picks the read that follows, so the input scripts
// its own mix of fields until the stream fails or runs out; the frame splitter then gets the same
// bytes again from the start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream in(1, data, static_cast<uint32_t>(size));
    while (!in.failed() && in.remaining() > 0) {
        uint8_t kind = in.readByte();
        // A byte of 13 gives 13 % 8 = 5, a string read; 7 falls to the default, the counted data
        // read.
        switch (kind % 8) {
            case 0:
                in.readChar();
                break;
            case 1:
                in.readUShort();
                break;
            case 2:
                in.readShort();
                break;
            case 3:
                in.readUInt();
                break;
            case 4:
                in.readInt();
                break;
            case 5:
                in.readString();
                break;
            case 6: {
                WyString s;
                in.readString(s);
                break;
            }
            default: {
                uint32_t n = 0;
                in.readData(n);
                break;
            }
        }
    }
    WyFrameSplitter splitter;
    splitter.feed(data, size);
    WyFrame frame;
    while (splitter.next(frame)) {
    }
    return 0;
}
