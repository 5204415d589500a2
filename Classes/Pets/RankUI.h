// The ranking window: four tabs (level, wealth, power, pets), the tab's list filled twelve rows a
// page from the server's answers, the hero's own place, and a tapped player row opening that
// player's view through the scripts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyWindowController.h"
#include "Pets/RankRecords.h"

class WyDataTransStream;

namespace WyEngine {
class WyTextBox;
}  // namespace WyEngine

class RankUI : public WyEngine::WyWindowController, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kTag = 4026,           // the window's tag and definition file
        kTabFile = 601,        // one tab, built into a cell of the tab table
        kRowFile = 602,        // one list row
        kFirstListFile = 300,  // the list box of kind k is file and tag 300 + k
        kTabs = 1,             // the paged table of the tabs
        kListArea = 3,         // the parent of the list boxes
        kOwnPlace = 20,        // holds the own-place box
        kValueHeader = 10,     // the value column's title
        kNameHeader = 10747,   // the name column's title
        kOwnerHeader = 10669,  // the owner column's title, shown for pets only
        kTabButton = 1,        // the tab's button
        kRowPlace = 1,
        kRowName = 2,
        kRowValue = 3,
        kRowOwner = 4,
        kPageRows = 12,  // rows asked per page
        kKinds = 4,
    };
    enum Kind : int { kLevel = 0, kWealth = 1, kPower = 2, kPets = 3 };

    // The text key (tab and column title) and the ranking code of a kind 0-3.
    static const char* kindKey(int kind);
    static uint16_t kindCode(int kind);
    // The page that follows a list of `items` rows: ceil(items / 12) + 1, at most 255.
    static uint8_t nextPage(unsigned items);
    // The own-place text of a pet ranking: one line per own pet, names stripped of markup.
    static std::string ownPetsText(const std::vector<_stMyEudData_>& own);
    // The own-place text of a player ranking.
    static std::string ownPlaceText(int place);

    using WyEngine::WyWindowController::init;
    // Binds file 4026 and builds the tabs and the own-place box; false without the list area, the
    // own-place node, the tab table or its cells, or when a tab cannot be built.
    bool init();

    // An answer's body after its action.
    void showRankList(WyDataTransStream* stream);
    void loadRankToList(const std::vector<_stUserData_>& rows);
    void loadPetRankToLsit(const std::vector<_stEudData_>& rows);
    // A tab's button: its kind from the bytes it carries.
    void onClickBtn(scene2d::Node* button);

    void onListBoxScrollToEnd(WyEngine::WyListBox* list) override;
    void onListBoxItemSelected(WyEngine::WyListBox* list, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) override {}

    int getKind() const { return m_kind; }
    bool isPagePending() const { return m_bPagePending; }
    const std::vector<_stUserData_>& getPlayerRows() const { return m_playerRows; }
    WyEngine::WyNode* getListArea() const { return m_pListArea; }
    WyEngine::WyTextBox* getOwnPlaceBox() const { return m_pOwnPlace; }
    // The list box of the kind in the list area, or null.
    WyEngine::WyListBox* getListBox(int kind) const;

private:
    // The kind's list box, taken from the list area or built into it; null when it cannot be.
    WyEngine::WyListBox* listOfKind(int kind);
    void moveHeaders(float nameX, float valueX);
    void request(uint8_t page);

    WyEngine::WyNode* m_pListArea = nullptr;     // held by the window
    WyEngine::WyTextBox* m_pOwnPlace = nullptr;  // held by the window
    int m_kind = kLevel;
    bool m_bPagePending = false;
    std::vector<_stUserData_> m_playerRows;
};
