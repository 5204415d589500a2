// The server's confirmation of message 1605: any payload read field by field.
#include <cstdint>

#include "Items/ConfirmationWindow.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1605, data, static_cast<uint32_t>(size));
    __stTwiceAffirm_Type record(stream);
    if (!record.failed && record.values.size() > 255) __builtin_trap();
    stream->release();
    return 0;
}
