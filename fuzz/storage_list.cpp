// The storage list of message 1008 kind 16: a count and that many item records.
#include <cstdint>

#include "Items/ItemRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1008, data, static_cast<uint32_t>(size));
    _ITEMSHOW_STORAGE_ITEMS_ list(stream);
    if (!list.failed && list.items.size() != list.n) __builtin_trap();
    stream->release();
    return 0;
}
