// The equipment level-up recipe and the gem level-up costs of message 1521: the first byte picks the
// record, the rest is its payload.
#include <cstdint>

#include "Items/ItemServiceRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1521, data + 1, static_cast<uint32_t>(size - 1));
    if (data[0] & 1) {
        _stGemLevUp_ costs(stream);
        if (!costs.failed && costs.materials.size() > 255) __builtin_trap();
    } else {
        _stEquipLevUp_ recipe(stream);
        if (!recipe.failed && recipe.materials.size() > 255) __builtin_trap();
    }
    stream->release();
    return 0;
}
