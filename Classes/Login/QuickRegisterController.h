// The quick registration window (tag and window file 3010): account, password and super password;
// the register button sends 1055 (action 4) to the account server, whose "ACCOK" makes the typed
// account the current login and takes the window away.
#pragma once
#include "Game/src/WyWindowController.h"
#include "WyString.h"

namespace WyEngine {
class WyEdit;
}  // namespace WyEngine

class QuickRegisterController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3010,
        kAccountField = 2,  // WyEdit
        kPasswordField = 4,
        kPasswordNote = 5,  // label
        kSuperPasswordField = 7,
        kSuperPasswordNote = 8,  // label
        kRegisterButton = 12,
        kActionQuickRegister = 4,
    };

    using WyWindowController::init;
    bool init();
    void quickRegisterOnClick(scene2d::Node* node);
    void sendQuickRegMsg();
    WyString getAccount() const;
    WyString getPassword() const;

    // The account server's "ACCOK": with the window open, its account and password become the
    // current login (saved, no server, line -1) and the window goes; the success text either way.
    static void onRegistered();

private:
    WyEngine::WyEdit* m_pAccount = nullptr;
    WyEngine::WyEdit* m_pPassword = nullptr;
    WyEngine::WyEdit* m_pSuperPassword = nullptr;
};
