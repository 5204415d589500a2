// The gem carving state and the carve result of message 1619: the first byte picks the record.
#include <cstdint>

#include "Items/ItemServiceRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1619, data + 1, static_cast<uint32_t>(size - 1));
    if (data[0] & 1) {
        _gempolish_ result(stream);
        if (result.failed != stream->failed()) __builtin_trap();
    } else {
        __Msg_PreciousStoneInfo__ info(stream);
        if (info.failed != stream->failed()) __builtin_trap();
    }
    stream->release();
    return 0;
}
