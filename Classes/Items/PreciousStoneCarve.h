// The gem carving window (tag 4600): the gem's three effect lines with their activate and lock
// buttons, the cost of a carve under the locks chosen, and the carve button; and the window that
// compares a carve's rolled lines with the current ones (tag 4200), keeping or discarding them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemServiceRecords.h"

class PreciousStoneCarve : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4600,
        kIconNode = 2,
        kNameLabel = 3,
        kCostText = 4,
        kFirstLineButton = 8,  // 8, 9, 10: lines 1-3
        kCarveButton = 15,
        kGuideStep = 12,
        kGuideSide = 0,
    };
    // Per line: not active, active and open, locked.
    enum : int8_t { kLineInactive = 0, kLineOpen = 1, kLineLocked = 2 };
    static constexpr const char* kLineImages[3] = {"img/nonAct.png", "img/gemCarvelockNormal.png",
                                                   "img/gemCarvelocked.png"};

    // The line states, kept across carving windows for the gem they belong to.
    static int8_t lineStates[__Msg_PreciousStoneInfo__::kLines];
    static int32_t lineStatesGemId;

    // Loads file 4600 and shows the record; false without the file or one of its nodes.
    bool init(const __Msg_PreciousStoneInfo__& info);
    using WyEngine::WyWindowController::init;

    // Takes a new record (another gem's resets the line states) and redraws the lines and costs.
    void refreshCarveEffect(const __Msg_PreciousStoneInfo__& info);
    void setEffectIcon();
    void showCarveCost(int factor);
    // The cost-sheet markup for a factor, as showCarveCost shows it.
    std::string carveCostText(int factor) const;

    void onLockOrActiveClicked(scene2d::Node* button);
    void onCarveClick(scene2d::Node* button);

    const __Msg_PreciousStoneInfo__* getStoneInfo() const { return stoneInfo.get(); }

private:
    WyEngine::WyNode* node(const std::string& path) const;
    void takeRecord(const __Msg_PreciousStoneInfo__& info);

    std::unique_ptr<__Msg_PreciousStoneInfo__> stoneInfo;
};

class PreciousStoneCarveComPare : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4200,
        kIconNode = 2,
        kNameLabel = 3,
        kKeepButton = 13,
        kDiscardButton = 14,
        kGuideStep = 12,
        kStepAfterGuide = 100,
        kBagWindowTag = 3000,
        kGuideSide = 0,
    };

    // Loads file 4200 and shows the rolled lines beside the open carving window's; false without the
    // file or one of its nodes.
    bool init(const _gempolish_& result);
    using WyEngine::WyWindowController::init;

    void onKeepClick(scene2d::Node* button);
    void onDiscardClick(scene2d::Node* button);

private:
    WyEngine::WyNode* node(const std::string& path) const;
};
