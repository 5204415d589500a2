// The effects of message 1059 and the skill status effects of 1060: a count of 0 or less is an empty
// list, a whole record holds exactly its count, a cut one reports failed.
#include <cstdint>
#include <cstdlib>

#include "Battle/BattleRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1059, data, static_cast<uint32_t>(size));
    __MSG_EFFECT__ effects(stream);
    const size_t expected = effects.sCount > 0 ? static_cast<size_t>(effects.sCount) : 0;
    if (!effects.failed && effects.vecEffect.size() != expected) abort();
    if (effects.vecEffect.size() > expected) abort();
    stream->release();

    stream = new WyDataTransStream(1060, data, static_cast<uint32_t>(size));
    __MSG_SKILLEFFECT__ skills(stream);
    if (skills.vecEffect.size() > (skills.sCount > 0 ? static_cast<size_t>(skills.sCount) : 0)) abort();
    stream->release();
    return 0;
}
