// The records of the pet cultivation window: the first byte picks a material entry (either price
// width) with its flat copy, the aptitude, growth, strengthen-star or remodel record; each is read
// whole or reported cut, and a whole one holds as many entries as it announced.
#include <cstdint>
#include <cstring>

#include "Pets/PetCultivationRecords.h"
#include "Pets/PetMaterial.h"
#include "WyDataTransStream.h"

namespace {

void checkCopy(const PetMaterialContent& copy) {
    if (std::memchr(copy.name, 0, sizeof copy.name) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1130, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 6) {
        case 0: {
            const __EudGrowUpMaterial__ m(stream);
            if (m.failed != stream->failed()) __builtin_trap();
            checkCopy(PetMaterialContent(m));
            break;
        }
        case 1: {
            const _EudPromoteQualMaterial_ m(stream);
            if (m.failed != stream->failed()) __builtin_trap();
            checkCopy(PetMaterialContent(m));
            break;
        }
        case 2: {
            const _EudQualInfo_ info(stream);
            if (!info.failed && info.materials.size() != info.ucMaterialCount) __builtin_trap();
            break;
        }
        case 3: {
            const _EudGrowUpInfo_ info(stream);
            if (!info.failed && info.materials.size() != info.ucMaterialCount) __builtin_trap();
            break;
        }
        case 4: {
            const _EudGrowthStarInfo_ info(stream);
            if (!info.failed && (info.first.size() > 255 || info.second.size() > 255)) __builtin_trap();
            break;
        }
        default: {
            const __EudRemodeInfo__ info(stream);
            if (info.failed != stream->failed()) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
