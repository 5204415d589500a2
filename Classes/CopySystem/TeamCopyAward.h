// The team result of a cleared copy (window 3100): each member's figure, a waiting mark until the
// member's box result comes, then what the member won from the free and the paid box, and the
// button that leaves the copy.
#pragma once
#include <cstdint>

#include "CopySystem/CopySystem.h"
#include "Game/src/WyWindowController.h"

namespace WyEngine {
class WyNode;
}  // namespace WyEngine

class TeamCopyAward : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3100,
        kLeaveButton = 6,
        kWaitingPart = 101,  // part of file 3100 over a member's panel, and its tag
        kWaitingAnimation = 1,
        kWaitingGroup = 100,
        kCellsPerMember = 10,  // member i: figure (i + 1) * 10 + 1, free reward + 2, paid reward + 3
        kFigureCell = 1,
        kFreeCell = 2,
        kPaidCell = 3,
        kCurrencyKinds = 108,
    };

    ~TeamCopyAward() override;

    // Loads file 3100, reads the team record and shows the members; false without the leave button
    // or for a record cut short.
    bool init(WyDataTransStream* stream);
    using WyEngine::WyWindowController::init;
    // The leave confirmation forgets the window.
    void cleanup() override;

    void showTeamMemberLook();
    // A member's box result into his cells.
    void showTeamAwardItem(const _awardSuc_& result);
    // A currency amount as a label in the cell.
    static void showAwardMoney(uint32_t kind, WyEngine::WyNode* cell, uint32_t amount);
    // The key of a currency kind's name; null for a kind without one.
    static const char* currencyKey(uint32_t kind);

    void onLeaveCopyBtnClick(scene2d::Node* button);
    void onSureLeaveCopy(scene2d::Node* dialog);
    void seeAwardItemInfo(scene2d::Node* button);

    const _awardStart_& getAwardStart() const { return m_start; }
    // The member's cell (member index from 0), or null.
    WyEngine::WyNode* memberCell(int index, int cell) const;
    WyEngine::WyNode* memberPanel(int index) const;

private:
    _awardStart_ m_start;
};
