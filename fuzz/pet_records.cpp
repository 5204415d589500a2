// The pet records: the first byte picks the pet record of 1127, the changes of 1134, a look change,
// another player's pet card, the detail attributes, the strengthen state or the active magic list;
// each is read whole or reported cut.
#include <cstdint>

#include "Pets/EudemonInfo.h"
#include "Pets/PetTalentController.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    WyDataTransStream* stream = new WyDataTransStream(1130, data + 1, static_cast<uint32_t>(size - 1));
    switch (data[0] % 7) {
        case 0: {
            __SRV_EUDEMON_INFO__ info(stream);
            if (!info.failed && info.mapEquip.size() > info.ucEquipAmount) __builtin_trap();
            break;
        }
        case 1: {
            __EudemonAttrNum__ changes(stream);
            if (!changes.failed && changes.attrs.size() != changes.count) __builtin_trap();
            break;
        }
        case 2: {
            __EudLookfaceChg__ change(stream);
            if (!change.failed && change.roleDat.mapEquip.size() > change.roleDat.ucAmount) __builtin_trap();
            break;
        }
        case 3: {
            _MSG_ChatEudInfo_ card(stream);
            if (card.failed != stream->failed()) __builtin_trap();
            break;
        }
        case 4: {
            __EudBasicInfo__ info(stream);
            if (info.failed != stream->failed()) __builtin_trap();
            break;
        }
        case 5: {
            _EudStrengthenCD_ state(stream);
            _EudStrengthenAttr_ attr(stream);
            if (attr.failed != stream->failed()) __builtin_trap();
            break;
        }
        default: {
            _stEudActiveMagicList_ list(stream);
            if (list.failed != stream->failed()) __builtin_trap();
            break;
        }
    }
    stream->release();
    return 0;
}
