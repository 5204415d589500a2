// The records of a ranking answer (message 1151): a page of the player rankings (level, wealth,
// power) or of the pet ranking, each read whole or marked failed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class WyDataTransStream;

// One row of a player ranking.
struct _stUserData_ {
    uint16_t place = 0;
    uint32_t userId = 0;
    uint32_t wealth = 0;
    int32_t power = 0;
    std::string name;
    uint16_t level = 0;
    std::string carried;

    explicit _stUserData_(WyDataTransStream* stream);
};

// A page of a player ranking with the hero's own place (0: not ranked).
struct _stUserRank_ {
    uint8_t ownPlace = 0;
    uint8_t carried = 0;
    uint8_t count = 0;
    std::vector<_stUserData_> rows;
    bool failed = false;

    explicit _stUserRank_(WyDataTransStream* stream);
};

// One of the hero's own ranked pets.
struct _stMyEudData_ {
    uint8_t place = 0;
    std::string name;

    explicit _stMyEudData_(WyDataTransStream* stream);
};

// One row of the pet ranking.
struct _stEudData_ {
    uint16_t place = 0;
    uint32_t petId = 0;
    int32_t score = 0;
    std::string name;
    std::string owner;

    explicit _stEudData_(WyDataTransStream* stream);
};

// A page of the pet ranking with the hero's own ranked pets.
struct _stEudRank_ {
    uint8_t ownCount = 0;
    std::vector<_stMyEudData_> own;
    uint8_t carried = 0;
    uint8_t count = 0;
    std::vector<_stEudData_> rows;
    bool failed = false;

    explicit _stEudRank_(WyDataTransStream* stream);
};
