// The escort records: the first byte picks a 1703 escort object, the escort window's record of
// 1403 answer 35 or its refresh answer 36; each is read whole or reported cut.
#include <cstdint>

#include "Quests/EscortMessageProcessor.h"
#include "Quests/EscortUiController.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1703, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 3) {
        case 0: {
            _stGrilInfo_ info(stream);
            if (info.failed != stream->failed() || info.equipment.size() > 255) __builtin_trap();
            break;
        }
        case 1: {
            _stEscortInfo_ info(stream);
            if (info.failed != stream->failed() || info.objects.size() > 255) __builtin_trap();
            for (const _stEscortObj_& object : info.objects)
                if (object.failed || object.equipment.size() > 255) __builtin_trap();
            break;
        }
        default: {
            _stEscortRefresh_ answer(stream);
            if (answer.failed != stream->failed()) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
