// The world-map point list of message 1618 sub-code 1: any payload read as a count and points.
#include <cstdint>

#include "World/WorldRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1618, data, static_cast<uint32_t>(size));
    __World_Map_Info__ record(stream);
    (void)record.failed;
    stream->release();
    return 0;
}
