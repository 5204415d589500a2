// Records of the world messages: the player's own data (1006 sub-code 2), another player on the map
// (1014) and the world-map point list (1618 sub-code 1). Each is read field by field in wire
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

// Another player on the map. Positions are in 1/100 cell; the unnamed fields are kept as received.
struct __SRV_PLAYER_INFO__ {
    uint32_t id = 0;
    uint32_t idLookface = 0;
    uint32_t uStatus = 0;
    uint32_t uReserve1 = 0;
    uint16_t usReserve2 = 0;
    uint16_t usPosX = 0;
    uint16_t usPosY = 0;
    uint16_t usReserve3 = 0;
    uint8_t ucReserve4 = 0;
    uint16_t usReserve5 = 0;
    WyString strName;
    uint32_t uReserve6 = 0;
    uint8_t ucProfession = 0;  // profession x 10 + race
    uint8_t ucReserve7 = 0;
    uint8_t ucSynRank = 0;
    uint32_t idSyn = 0;
    WyString strSynName;
    uint32_t uReserve8 = 0;
    uint8_t ucStrengthLevel = 0;
    uint8_t ucReserve9 = 0;
    WyString strTitle;
    uint8_t ucReserve10 = 0;
    int32_t nReserve11[5] = {};
    uint32_t uReserve12 = 0;
    int32_t nTitleKind = 0;  // 1: the title shows as the special title, else as the general one
    uint8_t ucWeaponEffect = 0;

    bool failed = false;

    __SRV_PLAYER_INFO__() = default;
    explicit __SRV_PLAYER_INFO__(WyDataTransStream* stream);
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
