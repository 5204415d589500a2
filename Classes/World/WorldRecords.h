// Records of the world messages that the message receiver reads: the player's own data (1006
// sub-code 2) and the world-map point list (1618 sub-code 1). Each is read field by field in wire
// order; `failed` tells that the message ended before the record did.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// The user record; each field's user attribute code (1..70) is its position in the record.
struct __SRV_USER_INFO__ {
    uint16_t usHair = 0;
    uint32_t idRole = 0;
    uint32_t idLookface = 0;
    WyString strName;
    uint8_t ucLevel = 0;
    uint8_t ucProfession = 0;
    uint8_t ucExpBallUseTimes = 0;
    uint16_t usPk = 0;
    uint16_t usGridAmount = 0;
    int32_t nLife = 0;
    int32_t nMaxLife = 0;
    int32_t nMana = 0;
    int32_t nMaxMana = 0;
    uint16_t usSp = 0;
    uint32_t uMoney = 0;
    uint32_t uMoneySaved = 0;
    uint32_t uEmoney = 0;
    uint32_t uExp = 0;
    uint32_t uMaxExp = 0;
    WyString strMate;
    uint8_t ucGodStatus = 0;
    uint8_t ucSynRank = 0;
    uint32_t idEnemySyn[5] = {};
    uint32_t idAllySyn[5] = {};
    uint32_t uKeepEffect = 0;
    uint32_t uWeapon = 0;
    uint16_t usMapX = 0;
    uint16_t usMapY = 0;
    uint32_t idSyn = 0;
    WyString strSynName;
    uint8_t ucStrengthLevel = 0;
    uint32_t uReserve = 0;
    uint8_t ucAutoJoin = 0;
    WyString strTitle;
    uint16_t usMaxLevel = 0;
    uint8_t ucGroupFlag = 0;
    uint8_t ucStorageLv = 0;
    uint8_t ucFamily = 0;
    uint8_t ucMaxLine = 0;
    uint8_t ucEudBackpackSize = 0;
    uint8_t ucPkMode = 0;
    int32_t nStrengthVal = 0;
    uint32_t idChallenger[5] = {};
    uint32_t idAntiChallenger[5] = {};
    uint32_t idInviteSyn[3] = {};
    uint32_t idBeInviteSyn[3] = {};
    uint32_t uEquipAddSuitInfo = 0;
    int32_t nGameId = 0;
    uint8_t ucHorseBackpackSize = 0;
    uint32_t idTribe = 0;
    // After the numbered attributes.
    uint8_t ucVipLevel = 0;
    int32_t nTitleKind = 0;  // 1: the title shows as the special title, else as the general one
    int32_t nServerId = 0;
    int32_t nCoupon = 0;

    bool failed = false;

    explicit __SRV_USER_INFO__(WyDataTransStream* stream);
};

// The world-map points: x and y in pixels of the world-map image from its top-left corner.
struct __World_Map_Info__ {
    struct Point {
        uint16_t x = 0;
        uint16_t y = 0;
        uint32_t idArea = 0;
    };
    uint8_t count = 0;
    std::vector<Point> points;

    bool failed = false;

    explicit __World_Map_Info__(WyDataTransStream* stream);
};
