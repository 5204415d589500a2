// The equipment look record of message 1603: any payload read field by field; a record cut short
// reports failed.
#include <cstdint>
#include <cstdlib>

#include "Items/EquipPhoto.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1603, data, static_cast<uint32_t>(size));
    _equipPhoto_ record(stream);
    // Whole: the header and every counted entry fit in the payload.
    const bool whole = size >= 6 && size >= 6 + 5 * static_cast<size_t>(data[5]);
    if (record.failed == whole || record.mapEquip.size() > record.ucAmount) abort();
    stream->release();
    return 0;
}
