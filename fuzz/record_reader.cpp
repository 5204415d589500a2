// Reads record fields and lines from arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "WyInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyInputStream in(data, static_cast<int>(size));
    // Each turn spends a byte on the choice of reader, so the loop stops when the data runs out or
    // a read fails.
    while (!in.failed() && !in.isEnd()) {
        switch (in.readByte() % 5) {
            case 0:
                in.readShort();
                break;
            case 1:
                in.readInt();
                break;
            case 2:
                in.readString();
                break;
            case 3: {
                WyString s;
                in.readString(s);
                break;
            }
            default: {
                // One byte more than the limit passed below, which leaves room for a terminator
                // after 16 characters.
                char line[17];
                in.readLine(line, 16);
                break;
            }
        }
    }
    // A second stream starts again at the first byte and reads nothing but lines; the loop relies
    // on readLine returning false at the end.
    WyInputStream lines(data, static_cast<int>(size));
    char buf[9];
    while (lines.readLine(buf, 8)) {
    }
    return 0;
}
