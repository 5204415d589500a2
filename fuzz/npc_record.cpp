// The NPC record of message 2030: any payload read field by field.
#include <cstdint>

#include "World/NpcInfo.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(2030, data, static_cast<uint32_t>(size));
    __SRV_NPC_INFO__ record(stream);
    (void)record.failed;
    stream->release();
    return 0;
}
