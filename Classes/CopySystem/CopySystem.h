// The dungeon copy system on message 1170: opens the team result and the treasure-box windows when a
// copy is cleared, hands them the box contents and the results, and sends the copy requests (leave,
// mop-up, box opening). Made by the game singletons, deleted by finalization.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "World/GameSingleton.h"

class WyDataTransStream;

// The team result start (action 0).
struct _awardStart_ {
    uint32_t carried1 = 0;
    uint32_t carried2 = 0;
    std::vector<int32_t> members;  // role ids in member order
    bool failed = false;

    _awardStart_() = default;
    explicit _awardStart_(WyDataTransStream* stream);
};

// One possible reward of a box group.
struct _stTemplateDrop_ {
    uint32_t idIcon = 0;
    uint32_t kind = 0;  // below 108 a currency kind, else an item type id
    std::string name;
    uint32_t amount = 0;
    bool failed = false;

    _stTemplateDrop_() = default;
    explicit _stTemplateDrop_(WyDataTransStream* stream);
};

// The box contents (actions 3 and 7): the free and the paid group's possible rewards.
struct _stOpenBox_ {
    int32_t idRecord = 0;  // sent back with every box request
    std::vector<_stTemplateDrop_> freeDrops;
    std::vector<_stTemplateDrop_> paidDrops;
    uint32_t carried = 0;
    bool failed = false;

    _stOpenBox_() = default;
    explicit _stOpenBox_(WyDataTransStream* stream);
};

// One opened box (actions 1 and 8).
struct _awardSuc_ {
    uint32_t idRole = 0;
    uint32_t kind = 0;
    std::string name;
    uint32_t idIcon = 0;
    uint8_t paid = 0;  // 1 for a paid box
    uint32_t amount = 0;
    bool failed = false;

    _awardSuc_() = default;
    explicit _awardSuc_(WyDataTransStream* stream);
};

// The rewards every member gets (action 4).
struct _stCopySurelyGet_ {
    int32_t experience = 0;
    int32_t money = 0;
    int32_t reserveMoney = 0;
    int32_t points = 0;
    int32_t tongbao = 0;
    int32_t xueshi = 0;
    int32_t str00065 = 0;
    int32_t idItem = 0;
    int32_t itemCount = 0;
    bool failed = false;

    _stCopySurelyGet_() = default;
    explicit _stCopySurelyGet_(WyDataTransStream* stream);
};

class CopySystem : public GameSingleton<CopySystem> {
public:
    enum : int {
        kMsgCopy = 1170,
        kTeamOpenBoxCode = 1,  // a box request while the team window is open
        kLeaveCode = 5,
        kSoloOpenBoxCode = 8,
        kMopUpCode = 9,
        kTeamWindowTag = 3100,
        kBoxWindowTag = 3560,
        kTeamCountDown = 25,  // seconds of the box window opened with the team result
    };
    // The answers, by the action's low byte.
    enum : int {
        kActionTeamStart = 0,
        kActionResult = 1,
        kActionCloseBoxes = 2,
        kActionBoxContents = 3,
        kActionSurelyGet = 4,
        kActionSoloStart = 7,
        kActionSoloResult = 8,
    };

    CopySystem();
    ~CopySystem() override;

    void copyAwardMessage(WyDataTransStream* stream);

    // Shows the busy indicator, then asks to leave the copy ({i16 5}).
    void leaveCopyMap();
    // Asks for the mop-up award of a copy ({i16 9, u32 id}), then shows the busy indicator.
    void requestMopUpCopyAward(uint32_t idCopy);
    // Asks to open a box of the record ({i16 1 while the team window is open, else 8, i32, i8 paid}),
    // then shows the busy indicator.
    void requestOpenBox(int32_t idRecord, bool paid);
};
