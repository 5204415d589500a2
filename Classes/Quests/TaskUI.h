// The quest window (tag 2700): the current and the acceptable quests, two sub-tabs each, loaded
// page by page as a list is scrolled to its end; a quest's details in a popup (2710) whose buttons
// send the player to the target, give the quest up or ask for the week-daily list. While the chat
// window is open a chosen quest becomes a link in the chat input instead.
#pragma once
#include <cstdint>

#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"

class WyDataTransStream;
struct _stQuestDetails_;

// The script content of a quest row.
struct TaskRowContent {
    static constexpr unsigned kNameBytes = 56;
    int32_t kind = 0;  // 400 the bounty row
    uint32_t idQuest = 0;
    char name[kNameBytes] = {};  // zero-terminated, cut on a character boundary
};
static_assert(sizeof(TaskRowContent) == 64, "a quest row carries 64 bytes");

// The script content of a popup button.
struct TaskButtonContent {
    int32_t kind = 0;  // 1 accept, 3 continue or hand in, 4 give up, 10 the week-daily list
    int32_t idQuest = 0;
    uint8_t unused[56] = {};
};
static_assert(sizeof(TaskButtonContent) == 64, "a popup button carries 64 bytes");

class TaskUI : public WyEngine::WyWindowController,
               public WyEngine::WyListBoxDelegate,
               public WyEngine::WyMultiPageDelegate {
public:
    enum : int {
        kWindowTag = 2700,
        kRowPart = 105,
        kPopupTag = 2710,
        kMainPages = 1,
        kCurrentPages = 102,
        kAcceptablePages = 103,
        kFirstTab = 99,
        kHeaderButtonChild = 33,
        kRowName = 1,
        kRowSecond = 2,
        kRowButton = 3,
        kPopupText = 1,
        kCurrentCode = 23,
        kAcceptableCode = 22,
        kTaskLinkCommand = 1403015,
        kChatWindowTag = 9000,
    };

    // Loads file 2700; false when it does not load.
    bool init();
    using WyEngine::WyWindowController::init;

    // A page of a quest list (answers 22 and 23): rows appended to the tab's list.
    void loadTaskListData(WyDataTransStream* stream, int code);
    // After a quest action: the selected row goes, the other kind is loaded anew when next shown.
    void refreshTaskList(int idQuest);
    // The detail popup, replacing one already open.
    void showTaskDetail(const _stQuestDetails_& details);
    void onTaskBtnClick(scene2d::Node* button);
    int getPageAmount() const { return m_nPageAmount; }

    virtual void onListBoxScrollToEnd(WyEngine::WyListBox* box) override;
    virtual void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    virtual void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    virtual void onPageSelected(WyEngine::WyMultiPage* control, int index) override;

    WyEngine::WyMultiPage* getMainPage() const { return m_pMainPage; }
    // The list box of a kind (102 or 103) and a tab (99 or 100); null when missing.
    WyEngine::WyListBox* listBox(int pages, int tab) const;

    // The name cut to at most 55 bytes, ending on a whole UTF-8 character.
    static void cutName(const std::string& name, char (&out)[TaskRowContent::kNameBytes]);

private:
    int currentCode() const;

    WyEngine::WyMultiPage* m_pMainPage = nullptr;
    const int m_nPageAmount = 13;
};
