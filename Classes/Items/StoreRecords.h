// Records of the shop message 1033: the goods list header, one good, a bought entry, and a whole
// goods message read at once, so that a list cut short or with an impossible count is dropped whole.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// Header of a goods list.
struct _stGoodInfo_MSG_TYPE {
    int32_t shopKey = 0;      // echoed in buy and sell requests
    uint32_t shopSerial = 0;  // echoed in buy and sell requests
    int16_t shopType = 0;
    WyString title;  // kept, not shown
    int16_t goodsCount = 0;

    bool failed = false;

    _stGoodInfo_MSG_TYPE() = default;
    explicit _stGoodInfo_MSG_TYPE(WyDataTransStream* stream);
};

// One good of a shop.
struct __stShopGood_Type_ {
    uint32_t goodsId = 0;
    WyString name;
    uint32_t iconId = 0;
    int16_t requiredLevel = 0;
    uint32_t professionDigits = 0;  // the digits of this / 10 name the professions
    uint32_t unused = 0;
    int16_t gridPosition = 0;  // 1-based cell on the goods pages
    uint32_t price = 0;        // one piece, in the shop's currency
    uint8_t multiBuy = 0;      // non-zero: buy 1/5/10/50
    WyString description;

    bool failed = false;

    __stShopGood_Type_() = default;
    explicit __stShopGood_Type_(WyDataTransStream* stream);
};

// One entry of what was bought during a visit.
struct stBuyItemInfo {
    int32_t goodsId = 0;
    int16_t count = 0;
};

// Sub-code 4: the header and its goods. Failed when the stream ends early or the count is negative
// or more than the bytes left can hold.
struct StoreGoodsMessage {
    enum : uint32_t { kMinGoodBytes = 29 };  // a good with two empty strings

    _stGoodInfo_MSG_TYPE header;
    std::vector<__stShopGood_Type_> goods;
    bool failed = false;

    explicit StoreGoodsMessage(WyDataTransStream* stream);
};
