// The activity window (tag 2800): the day's activities in two lists, one per tab, each row with
// its name, a number and a time of day or a count. A row's click starts what its activity needs:
// its details, the bounty board, an arena or challenge message, the online gift or a script window.
// The tab before the lists opens the quest window; the last tab is not open yet.
#pragma once
#include <cstdint>
#include <string>

#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"
#include "scene2d/Types.h"

class WyDataTransStream;
struct SvMSG;

class EventUI : public WyEngine::WyWindowController,
                public WyEngine::WyMultiPageDelegate,
                public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kWindowTag = 2800,
        kRowPart = 100,
        kGuideStep = 17,
        kQuestTab = 0,
        kFirstTab = 1,
        kSecondTab = 2,
        kClosedTab = 3,
        kFirstList = 102,
        kSecondList = 103,
    };

    // What a row's click does, by its type.
    enum class Click { Detail, Bounty, OnlineGift, Boss, Message2402, Challenge, Arena };

    // Loads file 2800; false when it or the column title is missing.
    bool init();
    using WyEngine::WyWindowController::init;

    // An activity list (2402 answer 0): rows appended to the lists their types pick.
    void loadEvent(WyDataTransStream* stream);
    void onEventClick(scene2d::Node* row);
    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;

    // The list of a type: the second list (103) for type 2, the first (102) for every other.
    static int listOfType(uint8_t type);
    // Whether a type's third column is a count (else a time of day).
    static bool showsCount(uint8_t type);
    static Click clickOfType(uint8_t type);
    // A time of day given as hours x 100 + minutes, "HH:MM"; a negative one is "00:00".
    static std::string timeText(int value);
    static scene2d::Color4B getEventColor(int state, int type);

    WyEngine::WyMultiPage* getPages() const { return m_pPages; }
    WyEngine::WyListBox* listBox(int list) const;
    WyEngine::WyListBox* currentListBox() const { return m_pCurrentList; }
    int currentTab() const { return m_nCurrentTab; }

private:
    WyEngine::WyMultiPage* m_pPages = nullptr;
    WyEngine::WyListBox* m_pCurrentList = nullptr;  // inside the window
    int m_nCurrentTab = kFirstTab;
};
