// The records of the battle messages, fields in wire order. Each reads itself from a message stream
// and keeps `failed` when the stream ran out before its end; a count of 0 or less is an empty list.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

// Message 1040 after its sub-code.
struct __MSG_BATTLE__ {
    uint32_t idFighter = 0;  // sub-code 6: the fighter that leaves
    uint8_t ucReserve1 = 0;
    uint32_t uReserve2 = 0;
    uint32_t uReserve3 = 0;
    uint32_t uReserve4 = 0;
    uint32_t uReserve5 = 0;
    uint8_t ucBattleType = 0;  // the item filter of the battle
    bool failed = false;

    __MSG_BATTLE__() = default;
    explicit __MSG_BATTLE__(WyDataTransStream* stream);
};
using MsgBattle = __MSG_BATTLE__;

// An equipment image laid on a fighter's figure.
struct stEquipPhoto {
    uint8_t ucPart = 0;
    uint32_t idImage = 0;
};

// An appearance part of a pet or monster figure.
struct stPngIndex {
    uint8_t ucPart = 0;
    uint32_t idImage = 0;
};

// One fighter (message 1048).
struct __MSG_FIGHTER__ {
    enum : uint16_t {
        kKindPlayer = 1,
        kKindPet = 2,
        kKindMonster = 4,
    };
    uint32_t uReserve1 = 0;
    uint32_t uLookface = 0;
    uint32_t uReserve3 = 0;
    uint32_t uReserve4 = 0;
    int32_t nLife = 0;
    uint8_t ucLevel = 0;
    uint16_t usReserve7 = 0;
    uint16_t usCamp = 0;
    uint32_t uReserve9 = 0;
    uint16_t usReserve10 = 0;
    WyString strName;
    uint16_t usSp = 0;
    uint16_t usKind = 0;
    uint16_t usPos = 0;  // 1 to 10 on its side
    uint32_t idFighter = 0;
    int32_t nMana = 0;
    int32_t nMaxLife = 0;
    int32_t nMaxMana = 0;
    uint8_t ucWeaponEffect = 0;
    uint32_t uReserve20 = 0;
    std::vector<stEquipPhoto> vecEquip;
    uint32_t uReserve22 = 0;
    uint32_t uReserve23 = 0;
    std::vector<stPngIndex> vecPng;
    bool failed = false;

    __MSG_FIGHTER__() = default;
    explicit __MSG_FIGHTER__(WyDataTransStream* stream);
};

// One action of a turn (message 1042).
struct __MSG_ACTION_INFO__ {
    uint32_t uReserve1 = 0;
    uint32_t idAttacker = 0;
    uint32_t idTarget = 0;
    uint32_t uReserve4 = 0;
    uint32_t uReserve5 = 0;
    int32_t nType = 0;  // 0 and 6 close the show, 3 and 99 skills, 4 an item, else an attack
    uint32_t uReserve7 = 0;
    uint8_t ucReserve8 = 0;
    uint32_t uAttackEffect = 0;
    uint32_t uHitEffect = 0;
    uint16_t usGroup = 0;  // binds the action to its effects
    WyString strSkill;
    bool failed = false;

    __MSG_ACTION_INFO__() = default;
    explicit __MSG_ACTION_INFO__(WyDataTransStream* stream);
};

enum EFECETTYPE : int16_t {
    EFFECT_REVIVE = 7,
    EFFECT_HP = 22,
    EFFECT_MP = 31,
    EFFECT_SP = 33,
    EFFECT_MESSAGE = 36,
    EFFECT_SKILL_COOL = 37,
    EFFECT_BUFF = 50,
};

// One effect of an action (inside message 1059).
struct __MSG_EFFECT_INFO__ {
    uint32_t idTarget = 0;
    uint32_t uReserve2 = 0;
    uint32_t uStatus = 0;  // cooldowns: the skill code
    int16_t sType = 0;     // EFECETTYPE
    int32_t nData = 0;
    WyString strText;
    uint8_t ucReserve7 = 0;
    uint32_t uPhoto = 0;  // a buff's icon
    uint32_t uSort = 0;   // a buff's slot class
    bool failed = false;

    __MSG_EFFECT_INFO__() = default;
    explicit __MSG_EFFECT_INFO__(WyDataTransStream* stream);
};
using __MSGSKILLSTATUSEFFECT_INFO__ = __MSG_EFFECT_INFO__;

// Message 1059: the effects of one effect group.
struct __MSG_EFFECT__ {
    uint16_t usGroup = 0;
    int16_t sCount = 0;
    std::vector<__MSG_EFFECT_INFO__> vecEffect;
    bool failed = false;

    __MSG_EFFECT__() = default;
    explicit __MSG_EFFECT__(WyDataTransStream* stream);
};

// Message 1060: skill status effects, filed for the turn.
struct __MSG_SKILLEFFECT__ {
    uint32_t uReserve1 = 0;
    int16_t sCount = 0;
    std::vector<__MSGSKILLSTATUSEFFECT_INFO__> vecEffect;
    bool failed = false;

    __MSG_SKILLEFFECT__() = default;
    explicit __MSG_SKILLEFFECT__(WyDataTransStream* stream);
};

// One line of a battle dialogue.
struct __stDialogInfo__ {
    uint32_t uReserve1 = 0;
    uint32_t uLookface = 0;  // 0: the hero speaks
    uint8_t ucReserve3 = 0;
    WyString strText;
};

// One queued battle event: a dialogue, or (with a fighter id) that fighter's entrance.
struct __MSG_TALK_INFO__ {
    uint8_t ucCount = 0;
    std::vector<__stDialogInfo__> vecDialog;
    uint32_t idFighter = 0;  // not on the wire
    bool failed = false;

    __MSG_TALK_INFO__() = default;
    explicit __MSG_TALK_INFO__(WyDataTransStream* stream);
};

struct _stCurrency_ {
    WyString strName;
    uint16_t usAmount = 0;
};

// The award of a won battle (message 1049 sub-code 3).
struct _stAwardInfo_ {
    uint32_t uExp = 0;
    uint32_t uPetExp = 0;
    uint32_t uMountExp = 0;
    uint32_t uSilver = 0;
    uint32_t uCultivation = 0;
    uint32_t uXueshi = 0;
    int32_t nLingneng = 0;  // shown only above 0
    WyString strExtra1;
    uint8_t ucCount = 0;
    std::vector<_stCurrency_> vecCurrency;
    WyString strExtra2;
    WyString strExtra3;
    bool failed = false;

    _stAwardInfo_() = default;
    explicit _stAwardInfo_(WyDataTransStream* stream);
};
