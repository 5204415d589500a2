// The records of the skill and title messages, each read field by field from its stream; `failed`
// tells that the stream ended before the record did.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// One skill of a skill list.
struct _stMagicInfo_ {
    WyString name;
    uint32_t idMagic = 0;
    uint8_t second = 0;  // sent in the battle command
    uint8_t unused1 = 0;
    int32_t unused2 = 0;
    uint8_t costKind = 0;  // 0 mana, 1 hit points, 2 battle SP
    int32_t costCode = 0;  // amount * 10 + 2 (absolute) or + 4 (per mille)
    uint8_t targetRule = 0;
    uint8_t targetType = 0;
    uint8_t unused3[3] = {0, 0, 0};
    uint32_t third = 0;  // sent in the battle command
    bool failed = false;

    _stMagicInfo_() = default;
    explicit _stMagicInfo_(WyDataTransStream* stream);
};

// One skill of the study table.
struct _stMagicListInfo_ {
    uint32_t idMagic = 0;  // the skill's type in its thousands
    WyString name;
    uint32_t icon = 0;
    int16_t level = 0;  // 0 or less: not learnt
    uint16_t maxLevel = 0;
    uint8_t canStudy = 0;  // 0: the study button is grey (it still sends)
    bool failed = false;

    _stMagicListInfo_() = default;
    explicit _stMagicListInfo_(WyDataTransStream* stream);
};

// One page of the study table.
struct _stMagicList_ {
    uint8_t total = 0;  // skills in the whole tab
    uint8_t count = 0;
    std::vector<_stMagicListInfo_> skills;
    bool failed = false;

    explicit _stMagicList_(WyDataTransStream* stream);
};

// One skill's details; the attribute texts are sent only when hasAttributes is not 0.
struct _stMagicDetail_ {
    uint32_t idMagic = 0;
    int16_t level = 0;  // 0: not learnt
    WyString name;
    int16_t manaCost = 0;
    int16_t lifeCost = 0;
    int16_t unused1 = 0;
    uint8_t coolDown = 0;
    uint8_t hasAttributes = 0;
    WyString attribute1;
    WyString attribute2;
    WyString attribute3;
    WyString currentEffect;
    WyString nextEffect;
    int16_t maxLevel = 0;
    int16_t needLevel = 0;
    WyString prerequisite;
    uint32_t needMoney = 0;
    uint32_t needExp = 0;
    uint32_t unused2 = 0;
    uint32_t unused3 = 0;
    uint32_t needRenown = 0;
    uint32_t ownRenown = 0;
    uint32_t itemLinkB = 0;
    WyString itemName;
    uint32_t itemLinkA = 0;
    int16_t needItems = 0;
    int16_t ownItems = 0;
    bool failed = false;

    explicit _stMagicDetail_(WyDataTransStream* stream);
};

// The preview of a skill at its highest level.
struct _stMaxLevView_ {
    WyString name;
    int16_t needLevel = 0;
    WyString description;
    bool failed = false;

    explicit _stMaxLevView_(WyDataTransStream* stream);
};

// One title of the hero.
struct _stTitleAmendInfo_ {
    uint32_t idTitle = 0;
    int32_t unused = 0;
    uint8_t owned = 0;
    WyString name;
    WyString description;
    WyString attributes;
    WyString timeLeft;
    bool failed = false;

    _stTitleAmendInfo_() = default;
    explicit _stTitleAmendInfo_(WyDataTransStream* stream);
};

// One page of the title list.
struct _stTitleAmendList_ {
    uint8_t total = 0;
    uint8_t count = 0;
    std::vector<_stTitleAmendInfo_> titles;
    bool failed = false;

    explicit _stTitleAmendList_(WyDataTransStream* stream);
};

// One learnable pet magic.
struct _stEudMagicInfo_ {
    uint32_t idMagic = 0;
    WyString name;
    uint32_t icon = 0;
    uint16_t level = 0;  // 0 = not learned
    uint8_t inUse = 0;
    bool failed = false;

    _stEudMagicInfo_() = default;
    explicit _stEudMagicInfo_(WyDataTransStream* stream);
};

struct _stEudMagicList_ {
    uint8_t count = 0;  // the sum of the counts of the pages merged in (8 bits)
    std::vector<_stEudMagicInfo_> magics;
    bool failed = false;

    _stEudMagicList_() = default;
    explicit _stEudMagicList_(WyDataTransStream* stream);
};

struct _stEudMagicDetailInfo_ {
    uint32_t idMagic = 0;
    WyString name;
    uint32_t icon = 0;
    WyString description;
    uint8_t state = 0;
    bool failed = false;

    explicit _stEudMagicDetailInfo_(WyDataTransStream* stream);
};

struct _stEudTalentDetailInfo_ {
    uint32_t idTalent = 0;
    WyString name;
    uint32_t icon = 0;
    WyString description;
    bool failed = false;

    explicit _stEudTalentDetailInfo_(WyDataTransStream* stream);
};

// A skill opened from a chat link.
struct _MSG_CHATMAGICINFO_ {
    uint32_t unused1 = 0;
    uint32_t icon = 0;
    uint8_t unused2 = 0;
    WyString name;
    WyString description;
    bool failed = false;

    explicit _MSG_CHATMAGICINFO_(WyDataTransStream* stream);
};
