// The records of the skill windows: the first byte picks a study page, a skill detail (with the
// detail texts built from it) or a highest-level preview; each is read whole or reports failed.
#include <cstdint>

#include "Skills/SkillDetailUI.h"
#include "Skills/SkillRecords.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1103, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 3) {
        case 0: {
            _stMagicList_ page(stream);
            if (!page.failed && page.skills.size() != page.count) __builtin_trap();
            if (page.failed != stream->failed()) __builtin_trap();
            break;
        }
        case 1: {
            _stMagicDetail_ detail(stream);
            if (detail.failed != stream->failed()) __builtin_trap();
            if (!detail.failed) {
                SkillDetailUI::costText(detail, nullptr);
                SkillDetailUI::levelText(detail, nullptr);
                SkillDetailUI::effectText(detail);
                SkillDetailUI::requirementText(detail, nullptr);
                SkillDetailUI::prerequisiteText(detail, nullptr);
            }
            break;
        }
        default: {
            _stMaxLevView_ view(stream);
            if (view.failed != stream->failed()) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
