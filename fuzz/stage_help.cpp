// The load window's help text of message 1037: any payload, on a window that was never laid out.
#include <cstdint>

#include "World/LoadWin.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* window = new LoadWin();
    WyDataTransStream* stream = new WyDataTransStream(1037, data, static_cast<uint32_t>(size));
    window->processStageHelpInfo(stream);
    // A text is taken only from a whole record: the u8, the u16 length and that many bytes.
    if (!window->getHelpText().isEmpty() && size < 3u + unsigned(window->getHelpText().length())) __builtin_trap();
    stream->release();
    window->release();
    return 0;
}
