/*
 * Lists the players of the current map and offers a script-defined menu for the one clicked. init
 * fills the list box and stores a player id in each row; a click reads that id back, opens a
 * StringList with the menu entries and gives it the id as its data. When an entry is chosen, the
 * id comes back from the StringList and goes to the script handler. The entries come from setMenu,
 * which createAroundPlayerList calls before pushing the window.
 */
#include "World/AroundPlayerList.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyWindow.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Array.h"

namespace {

WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

void setLabel(WyEngine::WyNode* row, int tag, const std::string& text) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeOf(row, tag))) label->setText(text.c_str());
}

}  // namespace

AroundPlayerList::~AroundPlayerList() {
    for (const scene2d::RefPtr<StringList>& menu : m_menus) {
        // A menu that has since been given another delegate is left alone.
        if (menu->getDelegate() == this) menu->setDelegate(nullptr);
    }
}

bool AroundPlayerList::init() {
    // Drops earlier entries, so setMenu has to be called after init or its entries are lost.
    m_menu.clear();
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("AroundPlayerList: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(scene2d::Color4B(30, 43, 55, 255));
    auto* box = dynamic_cast<WyEngine::WyListBox*>(nodeOf(window, kListBox));
    if (!box) return false;

    MapLayer* layer = WyMsgRecive::getMapLayer();
    scene2d::Array* players = layer ? layer->getArrayOfPlayer() : nullptr;
    // Having no map layer or no player array is not a failure: the window opens with an empty
    // list.
    if (!players) return true;
    const std::string grade = LanguageTextParser::getSingleton()->valueOfKey("grade");
    // An empty array starts i at -1, so the loop body does not run.
    for (int i = players->count() - 1; i >= 0; --i) {
        auto* player = dynamic_cast<Player*>(players->at(i));
        const __SRV_PLAYER_INFO__* info = player ? player->getPlayerInfo() : nullptr;
        if (!info) continue;
        auto* row =
            dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowFile));
        if (!row) continue;
        setLabel(row, kNameLabel, info->strName.getData());
        setLabel(row, kLevelLabel, std::to_string(info->ucStrengthLevel) + grade);
        row->setSelectorOnButtonClicked(this, static_cast<scene2d::NodeFn>(&AroundPlayerList::onPlayerMenuClick));
        // Stored as a plain 32-bit integer, the form in which onPlayerMenuClick reads it back.
        const int32_t id = static_cast<int32_t>(info->id);
        row->setScriptContent(&id, sizeof id);
        box->addItem(row);
    }
    return true;
}

// A null text becomes an empty entry, which still takes a place in the menu.
void AroundPlayerList::setMenu(const char* text) { m_menu.emplace_back(text ? text : ""); }

void AroundPlayerList::onPlayerMenuClick(scene2d::Node* node) {
    // Without entries there is nothing to choose, so the click does nothing.
    if (m_menu.empty()) return;
    int32_t id = 0;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(node), id)) return;
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui) return;
    StringList* list = StringList::getStringListWindow();
    if (!list) return;
    list->createMenu(m_menu, kMenuColumns, "");
    list->setDelegate(this);
    list->setData(id);
    ui->addChild(list);
    // The held reference keeps the menu valid until the destructor has checked its delegate.
    m_menus.emplace_back(list);
}

void AroundPlayerList::onStringListSelected(StringList* list, int, const char*) {
    if (!list) return;
    // The script may close this window; the extra reference keeps the object alive until the
    // handler has returned.
    scene2d::RefPtr<AroundPlayerList> keep(this);
    // Set before the script runs, so that the handler can also ask for it through
    // getSelectPlayerId.
    m_nSelectPlayerId = list->getData();
    m_selection.runScript(m_nSelectPlayerId);
}

AroundPlayerList* createAroundPlayerList(const char* menu) {
    auto* controller = dynamic_cast<AroundPlayerList*>(
        ControllerFactory::getSingleton()->generateControllerByTag(AroundPlayerList::kWindowTag));
    if (!controller) return nullptr;
    std::vector<std::string> parts;
    // A menu text of "a-b" gives two entries, "a" and "b", which fill one row of the two columns.
    splitString(menu, "-", parts);
    for (const std::string& part : parts) controller->setMenu(part.c_str());
    pushWindowControllerToCurentScene(controller);
    return controller;
}
