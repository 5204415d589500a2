// The user record of message 1006 sub-code 2: any payload read field by field.
#include <cstdint>

#include "World/WorldRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1006, data, static_cast<uint32_t>(size));
    __SRV_USER_INFO__ record(stream);
    (void)record.failed;
    stream->release();
    return 0;
}
