// The records of 1103 and 1015: the first byte picks a skill list, a title page, a pet magic page,
// a chat skill or a role's title; each is read whole or changes nothing.
#include <cstdint>
#include <vector>

#include "Skills/SkillRecords.h"
#include "Skills/SkillSystem.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1103, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 5) {
        case 0: {
            std::vector<_stMagicInfo_> list(1);
            list[0].idMagic = 7;
            if (!SkillSystem::saveSkill(stream, list) && list.size() != 1) __builtin_trap();
            break;
        }
        case 1: {
            _stTitleAmendList_ page(stream);
            if (!page.failed && page.titles.size() != page.count) __builtin_trap();
            break;
        }
        case 2: {
            _stEudMagicList_ page(stream);
            if (!page.failed && page.magics.size() != page.count) __builtin_trap();
            break;
        }
        case 3: {
            _MSG_CHATMAGICINFO_ record(stream);
            if (record.failed != stream->failed()) __builtin_trap();
            break;
        }
        default: {
            _stEudMagicDetailInfo_ detail(stream);
            _stEudTalentDetailInfo_ talent(stream);
            if (talent.failed && !stream->failed()) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
