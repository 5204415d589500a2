// Records of the item messages: one item as the server reports it (1008), the storage list
// (1008 kind 16) and an item detail answer (1032). Each is read field by field in wire order;
// `failed` tells that the message ended before the record did.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

struct _ITEMINFO_SHWOTO_ {
    uint32_t itemId = 0;
    uint32_t ownerId = 0;
    uint16_t amount = 0;
    uint16_t amountLimit = 0;
    uint8_t position = 0;  // 0 bag, 1..15 equipped, 51..58 special, 201 storage
    uint16_t gridIndex = 0;
    uint16_t auxValue = 0;  // kept, not used
    uint32_t bindState = 0;
    uint32_t price = 0;
    uint32_t typeId = 0;
    WyString name;
    uint16_t flagBits = 0;  // bit 0 precious, bit 2 cannot be sold
    uint16_t kindCode = 0;
    uint8_t requiredLevel = 0;
    uint32_t iconId = 0;
    int16_t plusLevel = 0;
    WyString extraText;     // kept, not shown
    uint8_t menuFlags = 0;  // bit 0 inlay, bit 1 suit, bit 2 extraction
    WyString infoText1;
    WyString infoText2;
    WyString displayName;
    uint8_t upgradeable = 0;

    bool failed = false;

    _ITEMINFO_SHWOTO_() = default;
    explicit _ITEMINFO_SHWOTO_(WyDataTransStream* stream);
};

struct _ITEMSHOW_STORAGE_ITEMS_ {
    uint8_t n = 0;
    std::vector<_ITEMINFO_SHWOTO_> items;

    bool failed = false;  // any record cut short fails the whole list

    explicit _ITEMSHOW_STORAGE_ITEMS_(WyDataTransStream* stream);
};

struct _ITEMDETAILINFO_ {
    WyString text1;
    WyString text2;
    int32_t detailId = 0;  // carried by the item view's gem-info button
    WyString title;
    int32_t iconId = 0;

    bool failed = false;

    _ITEMDETAILINFO_() = default;
    explicit _ITEMDETAILINFO_(WyDataTransStream* stream);
};
