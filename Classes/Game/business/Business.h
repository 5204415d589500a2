// Player trade on message 1056: shows trade requests and answers them, opens the trade window when
// the server says so, shows the partner's locked offer and closes the window at the end. The
// server pairs the players and carries out the exchange.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyDragNode.h"
#include "World/GameSingleton.h"
#include "scene2d/RefPtr.h"

class WyDataTransStream;
class ConfirmationWindow;
class BusinessController;
struct __stLockObjList__;

class Business : public GameSingleton<Business>, public WyEngine::WyDragNodeDelegate {
public:
    enum : int {
        kTradeMessage = 1056,
        kSubRequest = 1,
        kSubOpen = 2,  // answered: accept
        kSubRefuse = 3,
        kSubLock = 4,  // received: the partner's offer
        kSubConfirm = 5,
        kSubEnd = 6,
        kSubTradeSwitch = 31,
        kTradeWindowTag = 1002,
        kPartnerMoneyPath = 46,  // the trade window's node that must exist for a partner offer
    };

    Business();
    ~Business() override;

    void processBusinessCmd(WyDataTransStream* stream);
    // Asks the role for a trade.
    void sendBusinessInfo(int roleId);
    // A dialog with the text whose buttons answer the requester.
    void showBusinessWnd(uint32_t requesterId, const char* text);
    // The dialog's buttons; the dialog is handed in.
    void onClickedAccept(scene2d::Node* dialog);
    void onClickedRefuse(scene2d::Node* dialog);
    void openBusinessWindow(uint8_t flag);
    void fillToLockedBag(WyDataTransStream* stream);
    void fillItemBusiness(const __stLockObjList__& offer);

    // The trade window on the stack (tag 1002), or null.
    static BusinessController* getTradeWindow();
    // The request dialogs still shown.
    std::vector<ConfirmationWindow*> getRequestDialogs() const;

private:
    // One of this system's request dialogs, or null.
    ConfirmationWindow* dialogOf(scene2d::Node* dialog) const;
    void answer(scene2d::Node* dialog, bool accept);

    std::vector<scene2d::RefPtr<ConfirmationWindow>> m_requests;
};
