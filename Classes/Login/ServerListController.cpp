/*
 * Shows the received servers as a two-column list and carries a pick through to the account
 * server. init copies the list and fills the cells, giving each button its server's index;
 * onServerSelectClick turns that index into a pop-up of lines and remembers the server's key. The
 * pop-up answers later through onStringListSelected, which posts the request with that key and
 * saves the choice in the shared m_loginInfo. The pop-up points back at this controller as its
 * delegate, so the link is cut when the controller goes or another pop-up takes over.
 */
#include "Login/ServerListController.h"

#include <cstring>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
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
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(id).c_str(), root) : nullptr;
}

const scene2d::Color4B kMaintenanceColour(123, 123, 123, 100);

// A label centred in its holder.
void addCentredLabel(WyEngine::WyNode* holder, const char* line, int size, const scene2d::Color4B& colour) {
    WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(line, "Arial", float(gFontSizeMake(size)));
    if (!label) return;
    label->setColor(colour);
    label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size2 = holder->getContentSize();
    label->setPosition(scene2d::Point(size2.width / 2, size2.height / 2));
    holder->addChild(label);
}

}  // namespace

ServerListController::~ServerListController() {
    // The pop-up may outlive this window and would then call a destroyed delegate; one that has
    // since been given another delegate is left alone.
    if (m_lines && m_lines->getDelegate() == this) m_lines->setDelegate(nullptr);
}

void ServerListController::getServerStatueStrAndColor(uint8_t status, WyString& line, scene2d::Color4B& colour) {
    switch (status) {
        case 0:
            line = WyString(text("weihu"));
            colour = kMaintenanceColour;
            break;
        case 1:
            line = WyString(text("lianghao"));
            colour = scene2d::Color4B(123, 0, 123, 100);
            break;
        case 2:
            line = WyString(text("fan mang"));
            colour = scene2d::Color4B(123, 123, 0, 100);
            break;
        case 3:
            line = WyString(text("bao man"));
            colour = scene2d::Color4B(123, 255, 0, 100);
            break;
        default:
            break;
    }
}

bool ServerListController::init(const __SERVER_LIST_INFO__& list) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    m_count = list.count;
    m_servers = list.servers;
    window->setTitle(text("fuwuqiliebiao"));
    window->setBackgroundColor(scene2d::Color4B(165, 177, 191, 255));
    auto* box = dynamic_cast<WyEngine::WyListBox*>(nodeOf(window, kListBox));
    if (!box) return false;

    // A list cut short can declare more servers than it holds.
    const int count = std::min<int>(m_count, static_cast<int>(m_servers.size()));
    for (int i = 0; i < count; ++i) {
        // Even indexes open a new row and odd ones fill its right half. Five servers make three
        // rows: 0 and 1, 2 and 3, then 4 alone with its right cell hidden.
        const bool left = i % 2 == 0;
        WyEngine::WyNode* row = nullptr;
        if (left) {
            row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowFile);
            // A missing row or node ends the filling, yet init still succeeds with the cells made
            // so far.
            if (!row) break;
            box->addItem(row);
            if (i == count - 1)
                if (WyEngine::WyNode* right = nodeOf(row, kRightCell)) right->setIsVisible(false);
        } else {
            // Finds the row added one step earlier, so row tags must match the order of adding:
            // server 3 looks for tag 1.
            row = box->getChildByTag(i / 2);
            if (!row) break;
        }
        auto* cell = dynamic_cast<WyEngine::WyButton*>(nodeOf(row, left ? kLeftCell : kRightCell));
        if (!cell) break;
        const int32_t index = i;
        cell->setScriptContent(&index, sizeof index);
        cell->setSelectorOnButtonClicked(this, S2D_NODEFN(ServerListController::onServerSelectClick));
        WyEngine::WyNode* nameHolder = nodeOf(cell, left ? kLeftName : kRightName);
        WyEngine::WyNode* statusHolder = nodeOf(cell, left ? kLeftStatus : kRightStatus);
        if (!nameHolder || !statusHolder) break;
        // Defaults for a status outside 0-3, which the call below leaves untouched; a status of
        // -1, for example, arrives there as 255.
        WyString status(text("weihu"));
        scene2d::Color4B colour = kMaintenanceColour;
        getServerStatueStrAndColor(static_cast<uint8_t>(m_servers[i].status), status, colour);
        addCentredLabel(nameHolder, m_servers[i].name.getData(), 20, colour);
        addCentredLabel(statusHolder, status.getData(), 12, colour);
    }

    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (auto* login = dynamic_cast<LoginController*>(stack ? stack->rootWindowController() : nullptr))
        login->bindConnectionSelectors();
    return true;
}

void ServerListController::onServerSelectClick(scene2d::Node* node) {
    int32_t i = 0;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(node), i)) return;
    if (i < 0 || i >= m_count || i >= static_cast<int>(m_servers.size())) return;
    std::vector<WyString> lines;
    for (int n = 1; n <= m_servers[i].lineCount; ++n) lines.emplace_back((std::to_string(n) + text("xian")).c_str());
    // The old pop-up is detached first, or a late pick from it would be sent with the new server's
    // key.
    if (m_lines && m_lines->getDelegate() == this) m_lines->setDelegate(nullptr);
    m_lines.reset(createStringList(lines, 1, "", this));
    m_selectedKey = m_servers[i].key;
}

void ServerListController::onStringListSelected(StringList*, int index, const char*) {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransStream request(_MSG_ACCOUNTNEW);
    request << m_loginInfo.account << m_loginInfo.password << m_selectedKey << int32_t(1)
            << LoginController::directByte() << int32_t(LoginController::kClientVersion) << getAppName();
    LoginController::postToAccountServer(&request);
    // Saved without waiting for the answer, so the choice is on file even if the connect fails.
    // The server button shows the line as index + 1.
    m_loginInfo.server = m_selectedKey;
    m_loginInfo.line = index;
    saveUserLoginInfo(m_loginInfo);
}
