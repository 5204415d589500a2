// One item record of message 1008: any payload read field by field.
#include <cstdint>

#include "Items/ItemRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1008, data, static_cast<uint32_t>(size));
    _ITEMINFO_SHWOTO_ record(stream);
    (void)record.failed;
    stream->release();
    return 0;
}
