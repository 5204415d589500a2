// The item detail of message 1032: any payload read field by field.
#include <cstdint>

#include "Items/ItemRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1032, data, static_cast<uint32_t>(size));
    _ITEMDETAILINFO_ detail(stream);
    (void)detail.failed;
    stream->release();
    return 0;
}
