// The NPC record of message 2030, read field by field in wire order; `failed` tells that the message
// ended before the record did. The unnamed fields are kept as they came.
#pragma once
#include <cstdint>
#include <map>

#include "WyString.h"

class WyDataTransStream;

struct __SRV_NPC_INFO__ {
    uint32_t idNpc = 0;    // also the element tag
    uint16_t usCellX = 0;  // home cell
    uint16_t usCellY = 0;
    uint32_t idLookface = 0;
    uint16_t usAnimation = 0;  // animation index x 10 + mirror digit (1: mirrored)
    uint16_t usType = 0;       // 200: a monster
    WyString strName;
    int32_t nWanderRadius = 0;  // cells; 0: stays at home
    uint32_t uReserve1 = 0;
    uint32_t uReserve2 = 0;
    uint8_t ucTaskStatus = 0;  // the quest mark (message 1142 changes it)
    uint32_t uReserve3 = 0;
    uint32_t uReserve4 = 0;
    uint16_t usReserve5 = 0;
    WyString strReserve6;
    uint16_t usLevel = 0;
    int32_t nReserve7 = 0;
    std::map<uint8_t, int32_t> mapReserve8;  // by key; a repeated key keeps the last value
    uint32_t uReserve9 = 0;
    uint32_t uReserve10 = 0;
    uint8_t ucHpPixel = 0;
    WyString strTalk;                           // the talk bubble's text; empty: no bubble
    uint32_t idMonsterLook = 0;                 // the battle look of a monster x 100
    std::map<uint8_t, uint32_t> mapAppearance;  // item by appearance slot; a repeated slot keeps the last

    bool failed = false;

    __SRV_NPC_INFO__() = default;
    explicit __SRV_NPC_INFO__(WyDataTransStream* stream);
};
