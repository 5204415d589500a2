/*
 * Shows the saved accounts in a panel over the login window and writes the current one into the
 * window's fields. Each row of the panel carries its record's index as its tag; a click reads that
 * tag, changes the saved records, refreshes the fields and removes the panel. An invisible node
 * inside the panel receives the clicks and the close event and finds the login window by climbing
 * its parents. The free functions at the end fill the fields and also serve the login controller.
 */
#include "Login/LoginInfoPanel.h"

#include <climits>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyInputStream.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

using WyEngine::WyButton;
using WyEngine::WyEdit;
using WyEngine::WyNode;

namespace {

constexpr const char* kFontName = "Arial";
constexpr const char* kOpenImage = "img/accountEditBgUp.png";      // the open button while the panel shows
constexpr const char* kClosedImage = "img/accountEditBgDown.png";  // and once it is gone
constexpr const char* kNoServerText = "--";
const scene2d::Color4B kPanelColour{0, 0, 0, 160};
const scene2d::Color4B kWhite{255, 255, 255, 255};

WyButton* buttonOf(WyNode* parent, int tag) {
    return parent ? dynamic_cast<WyButton*>(parent->getChildByTag(tag)) : nullptr;
}

WyEdit* editOf(WyNode* parent, int tag) { return parent ? dynamic_cast<WyEdit*>(parent->getChildByTag(tag)) : nullptr; }

void setTitle(WyButton* button, const char* text) {
    button->setTitle(text, kFontName, static_cast<float>(gFontSizeMake(15)), kWhite);
}

// A missing button or picture file leaves things as they are.
void setImage(WyButton* button, const char* name) {
    if (!button) return;
    const WyString path = WyPath::getInstance()->getResourceFile("", name);
    if (!path.isEmpty()) button->setBackgroundImage(path.getData());
}

// The accounts of the file's whole records, newest first; false when the file is missing or empty.
bool savedAccounts(std::vector<WyString>& accounts) {
    const WyString path = getUserLoginInfoPath();
    WyInputStream in(path.getData());
    if (in.getSize() == 0) return false;
    std::vector<_UserLoginInfo_> records;
    // INT_MAX sets no practical limit on the number of records read.
    readUserLoginInfoRecords(in, INT_MAX, records);
    for (const _UserLoginInfo_& record : records) accounts.push_back(record.account);
    return true;
}

}  // namespace

LoginInfoPanel* LoginInfoPanel::node() {
    auto* panel = new LoginInfoPanel();
    panel->autorelease();
    // The panel is already autoreleased, so a failed one is left to the pool.
    if (!panel->init()) return nullptr;
    panel->setContentSize(scene2d::Size(0, 0));  // holds the selectors, shows nothing
    return panel;
}

// Gives the bottom edge of row i, counted from 1 at the top. For a panel 300 high, rows of 40 and
// device type 0, row 1 is at 300 - 40 - 2 = 258 and row 2 at 218; on type 2 row 1 is at 250.
float LoginInfoPanel::rowY(float panelHeight, int i, float rowHeight, int deviceType) {
    const float margin = deviceType == 2 ? 10 : deviceType == 1 ? 8 : 2;
    return panelHeight - static_cast<float>(i) * rowHeight - margin;
}

bool LoginInfoPanel::addLoginInfoList(WyNode* loginWindow) {
    if (!loginWindow) return false;
    setImage(buttonOf(loginWindow, kOpenButton), kOpenImage);
    auto* panel = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kPanelWindow));
    LoginInfoPanel* target = node();
    if (!panel || !target) return false;
    panel->setBackgroundColor(kPanelColour);
    panel->setFrameVisibled(false);
    panel->setBackButtonVisibled(false);
    // The target must be a direct child of the panel, and the panel of the login window, because
    // loginWindow climbs exactly these two steps.
    panel->addChild(target, 0, kPanelTarget);
    panel->setSelectorOnClose(target, S2D_NODEFN(LoginInfoPanel::loginInfoListOnClose));
    panel->setTag(kPanelWindow);
    loginWindow->addChild(panel);

    std::vector<WyString> accounts;
    // The panel is already attached here, so without saved accounts it shows no rows and the
    // result is false.
    if (!savedAccounts(accounts)) return false;
    const float panelHeight = getNodeContentSize(panel).height;
    for (size_t i = 1; i <= accounts.size(); ++i) {
        WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kPanelWindow, kRowFile);
        WyButton* pick = buttonOf(row, kRowPickButton);
        if (!pick) continue;
        setTitle(pick, accounts[i - 1].getData());
        pick->setSelectorOnButtonClicked(target, S2D_NODEFN(LoginInfoPanel::onLoginInfoListClicked));
        row->setAnchorPoint(scene2d::Point(0, 0));
        setNodePostion(row, 0,
                       rowY(panelHeight, static_cast<int>(i), getNodeContentSize(row).height, currentDeviceType()));
        // Zero-based, unlike i: the first row gets tag 0, the index onLoginInfoListClicked passes
        // on to read or delete the record. A skipped row does not shift the others.
        row->setTag(static_cast<int>(i) - 1);
        panel->addChild(row);
        if (WyButton* remove = buttonOf(row, kRowDeleteButton))
            remove->setSelectorOnButtonClicked(target, S2D_NODEFN(LoginInfoPanel::onLoginInfoListClicked));
    }
    return true;
}

WyNode* LoginInfoPanel::loginWindow() const {
    scene2d::Node* panel = getParent();
    return panel ? dynamic_cast<WyNode*>(panel->getParent()) : nullptr;
}

void LoginInfoPanel::onLoginInfoListClicked(scene2d::Node* node) {
    // Removing the panel at the end releases this node while its method is still running; the
    // reference keeps it alive until the return.
    scene2d::RefPtr<LoginInfoPanel> hold(this);
    WyNode* window = loginWindow();
    if (!node || !node->getParent()) return;
    const int index = node->getParent()->getTag();
    switch (node->getTag()) {
        case kRowPickButton:
            if (getUserLoginInfo(index, m_loginInfo)) {
                // Deleting and saving again makes the picked account the newest record, so that
                // setUserInfoToShow, which reads record 0, shows it.
                delUserLoginInfo(index);
                saveUserLoginInfo(m_loginInfo);
                setUserInfoToShow(window);
            }
            break;
        case kRowDeleteButton:
            // On a result of 0 the fields are emptied and the server button shows \"--\"; on
            // another result they keep their text.
            if (delUserLoginInfo(index) == 0) getUserInfoToShow(window, WyString(), WyString(), kNoServerText);
            break;
        default:
            break;
    }
    // The panel goes after every click, since the tags of its rows may no longer match the changed
    // records.
    if (window) window->removeChildByTag(kPanelWindow, true);
}

void LoginInfoPanel::loginInfoListOnClose(scene2d::Node*) {
    setImage(buttonOf(loginWindow(), kOpenButton), kClosedImage);
}

WyString serverTextOf(const _UserLoginInfo_& info) {
    if (info.server.isEmpty()) return WyString(kNoServerText);
    WyString text(info.server);
    text.append(" ");
    text.append(info.line + 1);
    text.append(LanguageTextParser::getSingleton()->valueOfKey("xian"));
    return text;
}

void setUserInfoToShow(WyNode* loginWindow) {
    // Record 0 is read into the shared m_loginInfo, so later requests use its server too. With
    // nothing saved the fields are left alone.
    if (!getUserLoginInfo(0, m_loginInfo)) return;
    getUserInfoToShow(loginWindow, m_loginInfo.account, m_loginInfo.password, serverTextOf(m_loginInfo));
}

void getUserInfoToShow(WyNode* loginWindow, const WyString& account, const WyString& password,
                       const WyString& serverText) {
    WyEdit* accountField = editOf(loginWindow, LoginInfoPanel::kAccountField);
    WyEdit* passwordField = editOf(loginWindow, LoginInfoPanel::kPasswordField);
    WyButton* serverButton = buttonOf(loginWindow, LoginInfoPanel::kServerButton);
    // All three are needed before the first is written, so the fields never show parts of two
    // accounts.
    if (!accountField || !passwordField || !serverButton) return;
    accountField->setContentText(account.getData());
    passwordField->setContentText(password.getData());
    setTitle(serverButton, serverText.getData());
}
