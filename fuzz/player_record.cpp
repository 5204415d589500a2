// The other-player record of message 1014: any payload read field by field.
#include <cstdint>

#include "World/WorldRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1014, data, static_cast<uint32_t>(size));
    __SRV_PLAYER_INFO__ record(stream);
    (void)record.failed;
    stream->release();
    return 0;
}
