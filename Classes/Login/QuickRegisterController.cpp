/*
 * Runs quick registration from the typed fields to the saved login. init loads the window and
 * looks up its three edit fields; the button's click checks them in turn and then posts the
 * request through LoginController. The answer comes in separately through the static onRegistered,
 * which has no controller at hand and finds the window again by its tag on the current scene's
 * stack. What it stores is the text in the fields at that moment, not a copy kept from the
 * request.
 */
#include "Login/QuickRegisterController.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Login/LoginController.h"
#include "Login/LoginMessages.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int id) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(id).c_str(), root);
}

}  // namespace

// A file that yields no WyWindow fails here, but a missing button, label or field does not: the
// field pointer stays null and the methods below test for it.
bool QuickRegisterController::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    window->setTitle(text("kuaishu zhuce"));
    window->setBackgroundColor(scene2d::Color4B(30, 43, 55, 255));
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(kRegisterButton)))
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(QuickRegisterController::quickRegisterOnClick));
    for (int id : {kPasswordNote, kSuperPasswordNote})
        if (auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeOf(window, id)))
            label->setColor(scene2d::Color4B(165, 177, 191, 255));
    m_pAccount = dynamic_cast<WyEngine::WyEdit*>(nodeOf(window, kAccountField));
    m_pPassword = dynamic_cast<WyEngine::WyEdit*>(nodeOf(window, kPasswordField));
    m_pSuperPassword = dynamic_cast<WyEngine::WyEdit*>(nodeOf(window, kSuperPasswordField));
    for (WyEngine::WyEdit* field : {m_pAccount, m_pPassword, m_pSuperPassword}) {
        if (!field) continue;
        field->setBottomColor(scene2d::Color4B(0, 0, 0, 0));
        field->setFontColor(scene2d::Color4B(247, 213, 76, 255));
    }
    return true;
}

void QuickRegisterController::quickRegisterOnClick(scene2d::Node*) {
    // The order of the table decides which prompt comes first: with account and password both
    // empty, the user is asked for the account. A field that is absent from the window stops the
    // click without a message.
    const struct {
        WyEngine::WyEdit* field;
        const char* missing;
    } fields[] = {
        {m_pAccount, "qing shuru zhanghao"}, {m_pPassword, "qing shuru mima"}, {m_pSuperPassword, "qing shuru chaomi"}};
    for (const auto& f : fields) {
        if (!f.field) return;
        if (!*f.field->getContentText()) {
            showMessage(text(f.missing));
            return;
        }
    }
    WyEngine::WyActivityIndicator::getSingleton()->show();
    sendQuickRegMsg();
}

void QuickRegisterController::sendQuickRegMsg() {
    WyDataTransStream request(_MSG_CONNECT_EX);
    // The values carry no names, so their order is the message format; the empty string after the
    // super password has its place in it too.
    request << uint8_t(kActionQuickRegister) << getAccount() << getPassword()
            << WyString(m_pSuperPassword ? m_pSuperPassword->getContentText() : "") << WyString("")
            << int32_t(getFenBaoID()) << int32_t(getBaoUserID()) << LoginController::directByte();
    LoginController::postToAccountServer(&request);
    WyEngine::WyActivityIndicator::getSingleton()->show();
}

WyString QuickRegisterController::getAccount() const {
    return WyString(m_pAccount ? m_pAccount->getContentText() : "");
}

WyString QuickRegisterController::getPassword() const {
    return WyString(m_pPassword ? m_pPassword->getContentText() : "");
}

void QuickRegisterController::onRegistered() {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (auto* window =
            dynamic_cast<QuickRegisterController*>(stack ? stack->getWindowControllerByTag(kWindowTag) : nullptr)) {
        // Read before the window is removed, since the texts live in its edit fields.
        m_loginInfo.account = window->getAccount();
        m_loginInfo.password = window->getPassword();
        // The earlier login's server and line must not be saved with the new account.
        m_loginInfo.line = -1;
        m_loginInfo.server = WyString();
        saveUserLoginInfo(m_loginInfo);
        stack->removeWindowController(window);
    }
    showMessage(text("rigistre succ"));
}
