// The records of the batch remodel, double talent and evolution windows: the first byte picks the
// batch remodel data (89), its ten results (90), the two talents (92) or the four evolution forms
// (85); each is read whole or reported cut, and the form that a window uses is never above 3.
#include <cstdint>

#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetDoubleTalentController.h"
#include "Pets/PetEvolution.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1130, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 4) {
        case 0: {
            const __EudRemodeInfo2__ info(stream);
            if (info.failed != stream->failed()) __builtin_trap();
            break;
        }
        case 1: {
            const __EudRemodeBatch__ batch(stream);
            if (batch.failed != stream->failed()) __builtin_trap();
            break;
        }
        case 2: {
            const __EudTalentSwitch__ talents(stream);
            if (talents.failed != stream->failed()) __builtin_trap();
            break;
        }
        default: {
            const __EudEvolutionInfo__ info(stream);
            if (info.failed != stream->failed()) __builtin_trap();
            if (info.currentForm() < 0 || info.currentForm() > 3) __builtin_trap();
            for (const __EudTempInfo__& form : info.forms)
                if (form.look.mapEquip.size() > form.look.ucAmount) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
