// The pet record of messages 1127 and 1130, read field by field in wire order; `failed` tells
// that the message ended before the record did.
#pragma once
#include <cstdint>
#include <map>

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
