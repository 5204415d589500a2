// The pet record of messages 1127 and 1130, read field by field in wire order; `failed` tells
// that the message ended before the record did.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

struct __SRV_EUDEMON_INFO__ {
    uint32_t idEudemon = 0;
    uint32_t idLookface = 0;  // also set by attribute code 1 of 1134
    uint32_t idOwner = 0;
    WyString strName;
    uint16_t usLevel = 0;
    uint32_t uFightFlag = 0;  // 0 none, 1 vanguard, 2 middle, 3 general
    uint16_t usReserve1 = 0;
    uint8_t ucViewFlag = 0;  // 1: walks beside its owner on the map
    uint32_t uReserve2 = 0;
    uint32_t uReserve3 = 0;
    uint16_t usType = 0;  // 1 mount, any other value pet
    uint32_t uReserve4 = 0;
    uint8_t ucReserve5 = 0;
    int32_t nReserve6 = 0;
    uint32_t idIcon = 0;
    uint16_t usLife = 0;
    uint16_t usMana = 0;
    uint32_t uReserve7 = 0;
    uint8_t ucEquipAmount = 0;
    std::map<uint8_t, int32_t> mapEquip;  // position -> item type, a repeated position keeps its last value

    bool failed = false;

    __SRV_EUDEMON_INFO__() = default;
    explicit __SRV_EUDEMON_INFO__(WyDataTransStream* stream);
};

// The record's name as scripts know it.
using SRV_EUDEMON_INFO = __SRV_EUDEMON_INFO__;

// One attribute change of message 1134.
struct __EudemonAttr__ {
    uint32_t code = 0;
    uint32_t value = 0;
};

// Message 1134: the pet and its changes. The count never exceeds what the bytes left can hold.
struct __EudemonAttrNum__ {
    uint32_t idEudemon = 0;
    uint32_t count = 0;
    std::vector<__EudemonAttr__> attrs;

    bool failed = false;

    explicit __EudemonAttrNum__(WyDataTransStream* stream);
};

// An equipment look list: position -> item type, a repeated position keeps its last value.
struct __RoleDat__ {
    uint32_t uReserve = 0;
    uint8_t ucAmount = 0;
    std::map<uint8_t, int32_t> mapEquip;

    bool failed = false;

    __RoleDat__() = default;
    explicit __RoleDat__(WyDataTransStream* stream);
};

// 1127 action 50: a pet's new look.
struct __EudLookfaceChg__ {
    uint32_t idEudemon = 0;
    uint32_t idLookface = 0;
    __RoleDat__ roleDat;

    bool failed = false;

    explicit __EudLookfaceChg__(WyDataTransStream* stream);
};

// 1130 action 99: another player's pet card.
struct _MSG_ChatEudInfo_ {
    uint32_t idEudemon = 0;
    uint32_t idLookface = 0;
    WyString strName;
    uint8_t ucLevel = 0;
    int32_t nAttack = 0;
    int32_t nDefence = 0;
    int32_t nPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
    uint16_t usAttackQual = 0;
    uint16_t usDefenceQual = 0;
    uint16_t usPhysiqueQual = 0;
    uint16_t usAttackQualMax = 0;
    uint16_t usDefenceQualMax = 0;
    uint16_t usPhysiqueQualMax = 0;
    uint8_t ucStrengthenLevel = 0;
    uint32_t uReserve = 0;
    uint8_t ucEquipAmount = 0;
    std::map<uint8_t, int32_t> mapEquip;

    bool failed = false;

    explicit _MSG_ChatEudInfo_(WyDataTransStream* stream);
};

// 1130 actions 82 and 96: a pet's basic attributes and two markup texts.
struct __EudBasicInfo__ {
    uint32_t idEudemon = 0;
    uint32_t uAttack = 0;
    uint32_t uDefence = 0;
    uint32_t uPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
    WyString strText;
    WyString strDescription;

    bool failed = false;

    explicit __EudBasicInfo__(WyDataTransStream* stream);
};

// 1130 action 103: strengthen level, remaining and total cool-down seconds, maximum level.
struct _EudStrengthenCD_ {
    int32_t level = 0;
    int32_t remaining = 0;
    int32_t total = 0;
    int32_t maxLevel = 0;

    bool failed = false;

    explicit _EudStrengthenCD_(WyDataTransStream* stream);
};

// 1130 actions 104 and 106: the strengthen attributes.
struct _EudStrengthenAttr_ {
    int32_t level = 0;
    int32_t attack = 0;
    int32_t defence = 0;
    int32_t damage = 0;
    int32_t life = 0;
    int32_t physicalResist = 0;
    int32_t magicResist = 0;

    bool failed = false;

    explicit _EudStrengthenAttr_(WyDataTransStream* stream);
};

// 1130 action 95: a pet's fight attributes as markup.
struct _EudFightAttr_ {
    uint32_t idEudemon = 0;
    WyString strText;

    bool failed = false;

    explicit _EudFightAttr_(WyDataTransStream* stream);
};
