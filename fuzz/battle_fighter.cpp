// The fighter record of message 1048: any payload read field by field; a whole record holds every
// counted look, a record cut short reports failed.
#include <cstdint>
#include <cstdlib>

#include "Battle/BattleRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1048, data, static_cast<uint32_t>(size));
    __MSG_FIGHTER__ record(stream);
    if (record.failed != stream->failed()) abort();
    if (record.vecEquip.size() > 255 || record.vecPng.size() > 255) abort();
    if (!record.failed && stream->remaining() > size) abort();
    stream->release();
    return 0;
}
