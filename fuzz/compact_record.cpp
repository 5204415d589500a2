// Compact record files (".o"): any bytes read record by record as integers and strings.
#include <cstdint>

#include "Game/src/OFileReader.h"
#include "WyInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyInputStream* in = new WyInputStream(data, static_cast<int>(size));
    OFileReader reader(in);
    in->release();
    for (int records = 0; reader.hasMoreLine() && records < 100000; ++records) {
        bool text = size > 0 && (data[records % size] & 1);
        if (text) {
            reader.readString();
        } else {
            reader.readInt();
        }
    }
    return 0;
}
