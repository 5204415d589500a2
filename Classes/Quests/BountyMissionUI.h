// The bounty board (tag 4025): the day's bounty tasks with their quality colour and state, the
// tasks and minutes left, and a refresh that is free while free refreshes last and else costs
// points. A chosen task opens a menu: view, accept or complete, give up, finish at once. The view
// is a task sheet with the text, the rewards and an accept or give-up button. Sheets and
// confirmations are nodes on the scene's UI node; the board takes them away when it goes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyWindowController.h"
#include "Quests/TaskEventSystem.h"
#include "World/StringList.h"
#include "scene2d/RefPtr.h"

class BountyMissionUI : public WyEngine::WyWindowController,
                        public WyEngine::WyListBoxDelegate,
                        public StringListDelegate {
public:
    enum : int {
        kWindowTag = 4025,
        kRowPart = 100,
        kSheetPart = 101,
        kConfirmPart = 600,
        kRowBackground = 200,
        kConfirmTextBox = 10,
        kSheetTextBox = 99,
        kRefreshKind = 1,
        kGiveUpKind = 2,
        kFinishKind = 3,
        kRefreshMode = 2,
    };

    // The refresh button's content.
    struct RefreshContent {
        uint8_t freeRefreshes = 0;
        uint8_t unused = 0;
        uint16_t price = 0;
    };
    static_assert(sizeof(RefreshContent) == 4, "the refresh button carries 4 bytes");

    ~BountyMissionUI() override;

    // Loads file 4025; false when it or one of the nodes "8", "3" and "10" is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    // Takes the sheets, confirmations and the menu away with the board.
    void cleanup() override;

    // A bounty list (2402 answer 2): the board rebuilt.
    void createTaskWnd(const _stBountyTaskList_& list);
    // A task's view (2402 answer 3): a task sheet on the scene's UI node.
    void onView(const _stTaskView_& view);

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onStringListSelected(StringList* list, int index, const char* text) override;

    void onClickRefresh(scene2d::Node* button);
    void onConfirmOk(scene2d::Node* button);
    void onConfirmCancel(scene2d::Node* button);
    void onSheetGiveUp(scene2d::Node* button);
    void onSheetAccept(scene2d::Node* button);
    void onItemIconClicked(scene2d::Node* button);

    // A confirmation of a kind with its text; null when file 4025/600 or one of its nodes is missing.
    WyEngine::WyNode* oneMoreConfirm(int kind, const std::string& text);
    // The reward lines of a view, in the board's order.
    static std::vector<std::string> rewardLines(const _stTaskView_& view);
    static bool qualityColour(int quality, scene2d::Color4B& out);
    static const char* stateKey(int state);

    WyEngine::WyListBox* getList() const { return m_pList; }
    const std::vector<_stBountyTask_>& tasks() const { return m_tasks; }
    // The sheets and confirmations this board has open.
    std::vector<WyEngine::WyNode*> openDialogs() const;

private:
    void sendTaskRequest(int code);
    void sendRefreshRequest();
    void closeDialogOf(scene2d::Node* button);
    void forget(WyEngine::WyNode* dialog);

    WyEngine::WyListBox* m_pList = nullptr;  // inside the window
    int m_nSelected = -1;
    std::vector<_stBountyTask_> m_tasks;
    uint8_t m_finishPrice = 0;
    std::vector<scene2d::RefPtr<WyEngine::WyNode>> m_dialogs;
    scene2d::RefPtr<StringList> m_pMenu;
};
