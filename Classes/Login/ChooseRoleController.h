// The role choice window (tag and window file 3700): up to three roles on a turning carousel of
// three slots, the front role's name, level, race and class, "enter" (1081) and "delete" (1081 with
// the delete flag after the account password); an empty slot opens role creation for it.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Login/LoginRecords.h"
#include "WyHttpClient.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class ConfirmationEditUI;
class WyDataTransStream;

class ChooseRoleController : public WyEngine::WyWindowController, public WyHttpClientDelegate {
public:
    enum : int {
        kWindowTag = 3700,
        kDeleteButton = 3,
        kEnterButton = 6,
        kNameLabel = 11,  // holders of the front role's labels, found as "3700-11" and on
        kLevelLabel = 12,
        kProfessionLabel = 13,
        kServerHolder = 14,  // the saved server and line
        kFirstSlot = 23,     // slot j's node is 23 + j
        kFrontArea = 33,     // touch areas of the positions 0 (front), 1 (left) and 2 (right)
        kLeftArea = 34,
        kRightArea = 35,
        kEmptySlotTag = 500,  // the empty-slot picture in a slot node
        kShadowZOrder = -5,
        kCreateRoleTag = 3800,
        kServerListTag = 3500,
        kSlots = 3,
    };
    static constexpr const char* kEmptySlotImage = "img/createRole.png";
    static constexpr const char* kShadowImage = "img/shadow.png";
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr float kAreaWidth = 60, kAreaHeight = 70;  // design units

    ChooseRoleController();
    ~ChooseRoleController() override;

    using WyWindowController::init;
    bool init();
    // Keeps the first role of each slot 0-2 (a dropped role is logged) and dresses them.
    void setRoleInfos(const __SRV_ROLE_INFOS__& list);
    void showRoleInfo();
    void lockRoleFocus(int position);
    void setDefaultFocusPos();
    void runToChooseRole(bool forward);
    // The id of the first role whose slot + 1 is slotPlusOne; 0 for none.
    int getCurPositionIdActor(int slotPlusOne) const;
    void onButtonClicked(scene2d::Node* node);
    void onEnterGameCicked();
    void onDelRoleClikced();
    void matchPassword(scene2d::Node* dialog);
    void processDelRole(WyDataTransStream* stream);
    void delCurRoleNodeAndRoleInfo(__SRV_ROLE_INFO__& role);
    void openCreateRoleWindow(const char* text, int slot);
    void moveEnd(scene2d::Node*) {}

    int getFocus() const { return m_focus; }
    int getTurn() const { return m_turn; }
    const std::vector<__SRV_ROLE_INFO__>& getRoles() const { return m_roles; }
    ConfirmationEditUI* getDeleteDialog() const { return m_dialog.get(); }
    // Carousel position p (0 front, 1 left, 2 right) in design units on a device type.
    static scene2d::Point positionFor(int deviceType, int p);

private:
    const __SRV_ROLE_INFO__* roleInSlot(int slot) const;
    void putEmptySlotPicture(scene2d::Node* slotNode);
    void setFrontTouchable(bool on);

    uint8_t m_count = 0;
    std::vector<__SRV_ROLE_INFO__> m_roles;
    int m_focus = -1;
    int m_turn = 0;
    scene2d::RefPtr<ConfirmationEditUI> m_dialog;  // the delete dialog, closed with this window
};
