// Records of the trade message 1056: the trade request and the partner's locked offer, each read
// whole; a record cut short is failed and applies nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// Sub-code 1: another player asks for a trade.
struct __stTradeRequest__ {
    uint32_t requesterId = 0;
    uint16_t unused = 0;
    WyString name;
    uint8_t flag = 0;

    bool failed = false;

    explicit __stTradeRequest__(WyDataTransStream* stream);
};

// One item of the partner's offer.
struct __stLockObj__ {
    uint32_t itemId = 0;
    uint8_t amount = 0;
    WyString name;
    uint32_t iconId = 0;

    bool failed = false;

    __stLockObj__() = default;
    explicit __stLockObj__(WyDataTransStream* stream);
};

// Sub-code 4: the partner's locked offer.
struct __stLockObjList__ {
    uint8_t offerSide = 0;  // 0: the partner's offer, shown
    uint32_t money = 0;
    uint8_t count = 0;
    std::vector<__stLockObj__> items;

    bool failed = false;

    explicit __stLockObjList__(WyDataTransStream* stream);
};
