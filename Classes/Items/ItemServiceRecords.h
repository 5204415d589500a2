// Records of the bag's services: equipment level-up recipes and gem level-up costs (1521), a gem's
// carving state and a carve result (1619), and the treasure and gift boxes (1148). Each is read in
// wire order; `failed` tells that the message ended before the record did.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// One material line of a recipe or of a gem's level-up costs.
struct _stConsumeEquipLevUp_ {
    int32_t typeId = 0;
    WyString name;
    int16_t requiredCount = 0;
    int16_t ownedCount = 0;
    int32_t iconId = 0;

    _stConsumeEquipLevUp_() = default;
    explicit _stConsumeEquipLevUp_(WyDataTransStream& s);
};

// An equipment level-up recipe.
struct _stEquipLevUp_ {
    WyString name;
    WyString text;  // kept, not shown
    int32_t productTypeId = 0;
    int32_t productIconId = 0;
    int32_t replyA = 0, replyB = 0, replyC = 0;
    std::vector<_stConsumeEquipLevUp_> materials;
    uint8_t unused = 0;

    bool failed = false;
    explicit _stEquipLevUp_(WyDataTransStream* stream);
};

// A gem's level-up costs.
struct _stGemLevUp_ {
    enum : int { kAmounts = 6 };  // money, experience, proffer, god experience, second currency, gem digest
    WyString name;
    uint32_t iconId = 0;
    std::vector<_stConsumeEquipLevUp_> materials;
    uint16_t requiredLevel = 0;
    uint32_t owned[kAmounts] = {};
    uint32_t costs[kAmounts] = {};
    uint32_t gemItemId = 0;

    bool failed = false;
    explicit _stGemLevUp_(WyDataTransStream* stream);
};

// A gem's carving state.
struct __Msg_PreciousStoneInfo__ {
    enum : int { kLines = 3 };
    int32_t gemItemId = 0;
    uint32_t iconId = 0;
    uint32_t essencePerCarve = 0;
    uint32_t essenceOwned = 0;
    WyString name;
    uint32_t moneyPerCarve = 0;
    uint32_t emoneyPerCarve = 0;
    int8_t lockFactorOne = 0;
    int8_t lockFactorTwo = 0;
    int8_t activated[kLines] = {};
    WyString effectText[kLines];

    bool failed = false;
    __Msg_PreciousStoneInfo__() = default;
    explicit __Msg_PreciousStoneInfo__(WyDataTransStream* stream);
};

// A carve result.
struct _gempolish_ {
    enum : int { kLines = 3 };
    WyString name;
    uint32_t iconId = 0;
    int8_t flags[kLines] = {};  // not used
    WyString effectText[kLines];

    bool failed = false;
    explicit _gempolish_(WyDataTransStream* stream);
};

// One entry of a box: its item type, icon and count.
struct AwardEntry {
    uint32_t typeId = 0;
    uint32_t iconId = 0;
    uint32_t count = 0;
};

// A treasure box: the awards every opener gets and the possible contents, one per closed box.
struct Drop_Item_Name_Bag {
    uint8_t unused = 0;
    std::vector<AwardEntry> extras;
    std::vector<AwardEntry> contents;

    bool failed = false;
    explicit Drop_Item_Name_Bag(WyDataTransStream* stream);
};

// A gift box: kind 10 simply opens, any other kind lets the player choose one entry.
struct GiftBoxRecord {
    enum : int { kKindOpens = 10 };
    uint8_t giftKind = 0;
    std::vector<AwardEntry> entries;

    bool failed = false;
    explicit GiftBoxRecord(WyDataTransStream* stream);
};
