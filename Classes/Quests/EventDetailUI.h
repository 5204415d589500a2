// The details of one activity (tag 2450): its text, its reward items and a find-road button, with
// a mop-up button when the activity allows one. Two kinds of activity have no window: a PK game
// answers with its entry request and a devil activity opens its script window.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"

class WyDataTransStream;
struct _stListDetail_;

class EventDetailUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 2450,
        kMsgPkGame = 1518,
        kMsgFindRoad = 1145,
    };

    // The content of the find-road button.
    struct FindRoadContent {
        int32_t target = 0;
        uint8_t byte1 = 0;
        uint8_t byte2 = 0;
        uint8_t unused[2] = {};
    };
    static_assert(sizeof(FindRoadContent) == 8, "the find-road button carries 8 bytes");

    // A detail answer (2402 answer 1). True when the hub is to show it: a window was built, or the
    // activity has none (then getWindow() stays null). False for a cut record or a missing node.
    bool init(WyDataTransStream* stream);
    using WyEngine::WyWindowController::init;

    void loadDropItem(const _stListDetail_& detail);
    void onAutoFindRoadClick(scene2d::Node* button);
    void onMopUpBtnClick(scene2d::Node* button);
    void onDropItemClick(scene2d::Node* button);
};
