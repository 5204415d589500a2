// The records of the pet cultivation window's 1130 answers, read field by field in wire order;
// `failed` tells that the message ended before the record did (nothing of it is then applied).
#pragma once
#include <cstdint>
#include <vector>

#include "Pets/EudemonInfo.h"
#include "Pets/PetMaterial.h"
#include "WyString.h"

class WyDataTransStream;

// Action 82 is `__EudBasicInfo__` of the pet records.

// Action 83: the three aptitudes, their costs and materials.
struct _EudQualInfo_ {
    uint32_t idEudemon = 0;
    WyString strReserve;
    int32_t nQual[3] = {};
    int32_t nQualMax[3] = {};
    uint32_t uMoney = 0;
    uint32_t uExp = 0;
    int32_t nThird = 0;
    uint32_t uPoints = 0;
    uint16_t usRate = 0;
    uint8_t ucMaterialCount = 0;
    std::vector<_EudPromoteQualMaterial_> materials;  // only the first is shown
    _EudPromoteQualMaterial_ second;
    WyString strDescription;
    int32_t nThirdHeld = 0;

    bool failed = false;

    explicit _EudQualInfo_(WyDataTransStream* stream);
};

// Action 78: the growth value, its costs and materials.
struct _EudGrowUpInfo_ {
    uint32_t idEudemon = 0;
    WyString strReserve1;
    WyString strReserve2;
    uint32_t idIcon = 0;
    uint16_t usGrowth = 0;
    uint16_t usGrowthLimit = 0;
    WyString strFirstText;
    WyString strSecondText;
    uint32_t uMoney = 0;
    uint32_t uExp = 0;
    int32_t nThird = 0;
    uint32_t uPoints = 0;
    uint16_t usFirstRate = 0;
    uint16_t usSecondRate = 0;
    uint8_t ucMaterialCount = 0;
    std::vector<__EudGrowUpMaterial__> materials;  // only the first is shown
    WyString strDescription;
    int32_t nThirdHeld = 0;

    bool failed = false;

    explicit _EudGrowUpInfo_(WyDataTransStream* stream);
};

// One strengthen star: its text shows when the star is tapped.
struct _EudStarInfo_ {
    uint8_t ucReserve = 0;
    WyString strText;
};

// Action 81: the level and the two star lists.
struct _EudGrowthStarInfo_ {
    uint8_t ucLevel = 0;
    std::vector<_EudStarInfo_> first;
    std::vector<_EudStarInfo_> second;

    bool failed = false;

    explicit _EudGrowthStarInfo_(WyDataTransStream* stream);
};

// Action 87: the remodel values, percentages, cost and material.
struct __EudRemodeInfo__ {
    uint32_t idEudemon = 0;
    uint32_t uAttack = 0;
    uint32_t uDefence = 0;
    uint32_t uPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
    WyString strText;
    uint32_t uMoney = 0;
    __EudGrowUpMaterial__ material;
    WyString strDescription;

    bool failed = false;

    explicit __EudRemodeInfo__(WyDataTransStream* stream);
};
