// The nearby-player window (tag 3695): the other players of the map, last to first, each row a
// button holding the player's id; a row opens the script's menu, whose choice runs the script
// handler with that id.
#pragma once
#include <vector>

#include "Game/src/WyHandler.h"
#include "Game/src/WyWindowController.h"
#include "World/StringList.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class AroundPlayerList : public WyEngine::WyWindowController, public StringListDelegate {
public:
    enum : int {
        kWindowTag = 3695,
        kListBox = 1,  // node of the window
        kRowFile = 104,
        kNameLabel = 1,  // labels of the row
        kLevelLabel = 2,
        kMenuColumns = 2,
    };

    ~AroundPlayerList() override;

    // Binds window file 3695 and fills its list; false when the file or its list is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void setMenu(const char* text);
    // A row: the menu in two columns with the row's player id as its data.
    void onPlayerMenuClick(scene2d::Node* row);
    void onStringListSelected(StringList* list, int index, const char* text) override;
    // Takes over the script handler (one int: the chosen player's id).
    void luasetAroundPlayeSelector(int handler) { m_selection.setScriptHandler(handler); }
    int getSelectPlayerId() const { return m_nSelectPlayerId; }

    const std::vector<WyString>& getMenu() const { return m_menu; }
    int getSelectionHandler() const { return m_selection.getScriptHandler(); }

private:
    std::vector<WyString> m_menu;
    int m_nSelectPlayerId = 0;
    WyEngine::WyHandler m_selection;
    // The menus opened, so that none reports to this list once it is gone.
    std::vector<scene2d::RefPtr<StringList>> m_menus;
};

// The nearby-player window with the menu entries of `menu` split at "-", pushed on the running
// scene; null when it cannot be made or is already open.
AroundPlayerList* createAroundPlayerList(const char* menu);
