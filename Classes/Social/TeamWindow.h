// The team window (tag 2001): page 0 lists the other players on the hero's map with a filter and an
// operate menu; page 1 shows the team's three rows with bars, roles and buttons, a member popup and
// drag-and-drop to change positions. The apply list (tag 2023) lists the players asking to join.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyDragNode.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"
#include "Social/TeamSystem.h"
#include "World/StringList.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class Player;

namespace WyEngine {
class WyButton;
class WyNode;
}  // namespace WyEngine

class TeamWindow : public WyEngine::WyWindowController,
                   public WyEngine::WyDragNodeDelegate,
                   public WyEngine::WyListBoxDelegate,
                   public WyEngine::WyMultiPageDelegate,
                   public StringListDelegate {
public:
    enum : int {
        kWindowTag = 2001,
        kPages = 10,        // the multipage
        kPlayerPage = 107,  // page 0: nearby players
        kTeamPage = 103,    // page 1: the team
        kPlayerHeader = 1,  // page 0's header, holding the filter button
        kFilterButton = 2,  // in the header
        kPlayerList = 3,    // page 0's list
        kPlayerRow = 105,   // file 2001 part of a nearby-player row
        kRowName = 2,       // labels of a nearby-player row
        kRowLevel = 3,      // carries the player's id
        kRowState = 4,
        kTeamList = 1,         // page 1's list
        kTeamButtonFirst = 2,  // page 1's team buttons 2, 3, 4; 2 is also dismiss-or-leave
        kTeamButtonLast = 4,
        kMemberRow = 101,    // file 2001 part of a team row
        kMemberPopup = 102,  // file 2001 part of the member popup
        kRoleNode = 1024,    // the member's role in a team row
        kKickButton = 2,     // children of a team row
        kPromoteButton = 3,
        kHiddenMark = 8,
        kNameLabel = 10,
        kLevelLabel = 11,
        kHpNode = 20,
        kHpBar = 21,
        kMpNode = 30,
        kMpBar = 31,
        kMemberButton = 50,
        kInviteButton = 60,
        kCreateButton = 70,
        kHpLabel = 80,
        kMpLabel = 81,
        kPopupWhisper = 10,  // buttons of the member popup
        kPopupView = 11,
        kPopupMail = 12,
        kPopupCallMaster = 13,
        kPopupFriend = 14,
        kPopupShield = 15,
        kGuideStep = 9,  // the tutorial step that points at the team tab
        kBarLength = 30,
        kRows = 3,
        kEscortMenuItem = 8,
    };

    TeamWindow();
    ~TeamWindow() override;

    // Builds file 2001 and pushes it; false while a team window is on the scene or the file is missing.
    bool init();
    using WyEngine::WyWindowController::init;

    // Page 1 redrawn from the team system's slots (nothing while the window is not on the scene).
    virtual void refresh();
    // Page 0's list for a filter: 0 all, 1 in no team, 2 leaders, 3 members who do not lead.
    virtual void refreshSurroundingPlayerList(int filter);
    void buildSurroundingPlayer(int filter);
    // The three team buttons by the hero's team state.
    virtual void refreshTeamButtons();
    virtual void showTeamUISelectPage(unsigned page);
    void buildTeamUI();
    void setItemInfo(__TeamMemberInfo_Type& member);
    void clearLastShow();
    void forInviteBtn();
    void forCreateTeamBtn();
    void showUserInfo(int row);
    void showOperatePlayerWindow(WyEngine::WyNode* list, unsigned row);
    void switchItem(int row, int newRow);

    // Button handlers, each given the clicked node.
    void onClickSiftBtn(scene2d::Node* button);
    void onClickDisOrLeave(scene2d::Node* button);
    void onClickInvite(scene2d::Node* button);
    void onClickKickOut(scene2d::Node* button);
    void onClickPromoteLeader(scene2d::Node* button);
    void onClickCreateTeam(scene2d::Node* button);
    void onClickMember(scene2d::Node* button);
    void onClickApplyList(scene2d::Node* button);
    void onClickAutoRefuse(scene2d::Node* button);
    void onClickAutoAccept(scene2d::Node* button);
    void onClickAutoInvite(scene2d::Node* button);
    void onClickLeaveTemporarily(scene2d::Node* button);
    void onClickJionTeam(scene2d::Node* button);
    void onClickWhisper(scene2d::Node* button);
    void onClickGetUserInfo(scene2d::Node* button);
    void onClickSendMail(scene2d::Node* button);
    void onClickCallMaster(scene2d::Node* button);
    void onClickAddfrend(scene2d::Node* button);
    void onClickShiesld(scene2d::Node* button);

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onStringListSelected(StringList* list, int index, const char* text) override;
    // A drag's release also ends the list's touch: the row under it is not taken as chosen.
    void onNodeBeginDrag(WyEngine::WyDragNode* node) override;
    void onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& drop) override;
    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;

    // Takes away the popup and menus it put on the UI node.
    void cleanup() override;

    // A member's bar length: trunc(30 x value / max) in 64 bits, within 0..30 (max 0 counts as 1).
    static unsigned barValue(int64_t value, int64_t max);
    // The operate menu's texts for a player (the escort item last).
    std::vector<WyString> operateMenuItems(const Player& player) const;

    const scene2d::Rect& rowRect(int row) const { return m_rowRects[row]; }
    int getPopupRow() const { return m_nPopupRow; }
    unsigned getMenuRow() const { return m_nMenuRow; }
    bool getLeaveRequested() const { return leaveRequested; }
    bool getQuitRequested() const { return quitRequested; }

    // Nodes of the window (null when missing).
    WyEngine::WyMultiPage* pages() const;
    WyEngine::WyListBox* playerList() const;
    WyEngine::WyListBox* teamList() const;
    WyEngine::WyNode* teamRow(int row) const;
    WyEngine::WyButton* teamButton(int tag) const;
    WyEngine::WyNode* memberPopup() const { return m_pPopup.get(); }

private:
    WyEngine::WyNode* windowNode(const std::string& path) const;
    // The player a nearby-player row names, or null when he has left the map.
    Player* playerOfRow(unsigned row) const;
    void closePopup();
    void forgetMenus();
    void setTitle(WyEngine::WyButton* button, const char* key, const scene2d::Color4B& colour);
    int heroId() const;
    bool heroLeads() const;
    void endDragGuard(float dt);

    // Fields in their order.
    scene2d::Rect m_rowRects[kRows];
    int m_nPopupRow = 0;
    unsigned m_nMenuRow = 0;
    bool leaveRequested = false;
    bool quitRequested = false;

    bool m_bDragging = false;  // from a drag's start to the frame after its release
    scene2d::RefPtr<WyEngine::WyNode> m_pPopup;
    std::vector<scene2d::RefPtr<StringList>> m_menus;
};

// The players asking to join, with an allow/refuse menu.
class TeamInvitorListController : public WyEngine::WyWindowController,
                                  public WyEngine::WyListBoxDelegate,
                                  public StringListDelegate {
public:
    enum : int {
        kWindowTag = 2023,
        kListPath = 202,  // "202-1" the list, "202-5" the clear button
        kList = 1,
        kClearButton = 5,
        kRowPart = 1,  // file 2023 part of a row
        kRowName = 11,
        kRowJob = 10,
        kMaxJob = 8,
    };

    ~TeamInvitorListController() override;

    bool init();
    using WyEngine::WyWindowController::init;

    // Appends the records and a row for each; earlier rows stay, so row k is record k.
    virtual void setApplyListData(const st_TeamApplyList& list);
    void createItem(const __TeamMemberInfo_Type& record);
    void onClickClear(scene2d::Node* button);

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onStringListSelected(StringList* list, int index, const char* text) override;

    void cleanup() override;

    WyEngine::WyListBox* getList() const { return m_pList; }
    const std::vector<__TeamMemberInfo_Type>& getRecords() const { return m_records; }
    int getSelectedIndex() const { return m_nSelected; }

private:
    void forgetMenus();

    WyEngine::WyListBox* m_pList = nullptr;  // a node of the window, which holds it
    std::vector<__TeamMemberInfo_Type> m_records;
    int m_nSelected = -1;
    std::vector<scene2d::RefPtr<StringList>> m_menus;
};
