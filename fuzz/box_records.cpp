// The treasure and gift boxes of message 1148: the first byte picks the record.
#include <cstdint>

#include "Items/ItemServiceRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1148, data + 1, static_cast<uint32_t>(size - 1));
    if (data[0] & 1) {
        GiftBoxRecord gift(stream);
        if (!gift.failed && gift.entries.size() > 255) __builtin_trap();
    } else {
        Drop_Item_Name_Bag box(stream);
        if (!box.failed && (box.extras.size() > 255 || box.contents.size() > 255)) __builtin_trap();
    }
    stream->release();
    return 0;
}
