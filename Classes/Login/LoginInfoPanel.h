// The drop-down panel of saved accounts on the login window (window file 3030, one row from file
// 3030/101 per account: pick or delete it), and the refresh of the login window's account field,
// password field and server button from saved account 0.
//
// The login window's controller forwards to these: its addLoginInfoList to
// LoginInfoPanel::addLoginInfoList (window), its setUserInfoToShow to setUserInfoToShow (window).
#pragma once
#include "Game/src/WyNode.h"
#include "Login/UserLoginInfo.h"
#include "WyString.h"

// Lives inside the panel, so its selectors go as the panel goes.
class LoginInfoPanel : public WyEngine::WyNode {
public:
    enum : int {
        kPanelWindow = 3030,   // window file of the panel; also its tag on the login window
        kRowFile = 101,        // file 3030/101: one row
        kRowPickButton = 1,    // node "1" of a row: its account, picks it
        kRowDeleteButton = 2,  // node "2" of a row: deletes it
        kPanelTarget = 3031,   // tag of this object inside the panel
    };
    // Nodes of the login window that the panel and the refresh use.
    enum : int {
        kAccountField = 2,   // WyEdit
        kPasswordField = 4,  // WyEdit
        kServerButton = 6,   // WyButton, title "server N<line>" or "--"
        kOpenButton = 11,    // WyButton that opens the panel
    };

    // Loads the panel onto the login window and lists the saved accounts (the panel shows even
    // with none). False when the panel's window file or the accounts file is missing or the file
    // is empty; the result is not needed.
    static bool addLoginInfoList(WyEngine::WyNode* loginWindow);

    // A row's pick (tag 1) or delete (tag 2) button; the row's tag is the record index. Then the
    // panel goes.
    void onLoginInfoListClicked(scene2d::Node* node);
    // The panel's close button: the open button takes its closed image again.
    void loginInfoListOnClose(scene2d::Node* node);

    // Row y in design units: panel height - i x row height - the device type's margin.
    static float rowY(float panelHeight, int i, float rowHeight, int deviceType);

private:
    static LoginInfoPanel* node();  // hides WyNode::node
    WyEngine::WyNode* loginWindow() const;
};

// Fills the login window's fields from saved account 0 (also into m_loginInfo); nothing changes
// when no record is saved.
void setUserInfoToShow(WyEngine::WyNode* loginWindow);
// Puts the three texts into the account field, the password field and the server button, when
// all three exist.
void getUserInfoToShow(WyEngine::WyNode* loginWindow, const WyString& account, const WyString& password,
                       const WyString& serverText);
// The server button's text for a login: "--" without a server, else server + " " + (line + 1) +
// the text of "xian".
WyString serverTextOf(const _UserLoginInfo_& info);
