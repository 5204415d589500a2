// The society window (tag 2004): the temporary, friend and black lists with an info panel of
// action buttons per entry, the mail page and a fifth tab that asks the server for its list. While
// a window waits for a picked name, a chosen entry goes to it and the society window closes.
#pragma once
#include <cstdint>
#include <string>

#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"

struct __Friend_info__;

namespace WyEngine {
class WyWindow;
}  // namespace WyEngine

// The script content of a list row and of an open info panel.
struct FriendRowContent {
    int32_t id = 0;
    int32_t kind = 0;  // 0 friend, 1 black, 2 temporary
};
static_assert(sizeof(FriendRowContent) == 8, "a row carries 8 bytes");

class FriendWindow : public WyEngine::WyWindowController,
                     public WyEngine::WyListBoxDelegate,
                     public WyEngine::WyMultiPageDelegate {
public:
    enum : int {
        kWindowTag = 2004,
        kPages = 1,         // the multipage
        kTempPage = 200,    // page 0
        kFriendPage = 201,  // page 1, the picker's page
        kBlackPage = 202,   // page 2
        kMailPage = 2008,   // page 3, filled by the mail system
        kListChild = 1,     // the list box of a list page
        kAddButton = 2,     // on the friend page
        kFriendRow = 203,   // file 2004 parts of the rows
        kBlackRow = 207,
        kTempRow = 210,
        kRowName = 2,  // labels of a row
        kRowFriendValue = 3,
        kRowTempValue = 4,
        kFriendPanel = 205,  // file 2004 parts of the info panels
        kBlackPanel = 208,
        kTempPanel = 211,
        kPanelButton = 206,  // file 2004 part of a panel button
        kPanelName = 1,      // the name label of a panel
        kAddDialog = 204,    // the add-friend dialog on the window
        kRequestPage = 4,    // the tab whose selection sends 1107
        kGuideStep = 13,     // the tutorial step that points at that tab
        kListFriend = 0,
        kListBlack = 1,
        kListTemp = 2,
        kNameMaxChars = 20,
        kNameMinChars = 1,
    };
    static constexpr uint16_t kRequestMessage = 1107;
    static constexpr int16_t kRequestCode = 106;

    FriendWindow();
    ~FriendWindow() override;

    // Builds file 2004 with its lists; false when the file or its add button is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    // Leaves the running scene's window stack.
    void close();

    void buildUserList();
    void buildBlackList();
    void buildTempList();
    virtual void refreshFriendInfo() { buildUserList(); }
    virtual void refreshBlackInfo() { buildBlackList(); }
    virtual void refreshTempInfo() { buildTempList(); }
    // Selects a page of the multipage "1".
    virtual void selectPage(int page);

    void showFriendInfo(int id);
    void showBlackInfo(int id);
    void showTempInfo(int id);
    void reomveFriendInfo();
    void reomveBlackInfo();
    void reomveTempInfo();

    // Button handlers, each given the clicked node.
    void onClickTalk(scene2d::Node* button);
    void onClickViewInfo(scene2d::Node* button);
    void onClickSendMail(scene2d::Node* button);
    void onClickDeleteFriend(scene2d::Node* button);
    void onClickShield(scene2d::Node* button);
    void onClickInviteJoinTeam(scene2d::Node* button);
    void onClickCancelShield(scene2d::Node* button);
    void onClickAddBlackFriend(scene2d::Node* button);
    void onClickAddTempFriend(scene2d::Node* button);
    void onClickDeleteTempFriend(scene2d::Node* button);
    void onClickAddFriend(scene2d::Node* button);
    void onClickSureAddFreind(scene2d::Node* button);

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;

    // A window still waiting for a pick gets none: closing without a choice forgets it.
    void cleanup() override;

    // The row text "%s(lv %d)", cut to 127 bytes on a character.
    static std::string rowText(const __Friend_info__& info);

    int getSelectedId() const { return m_nSelectedId; }
    int getPanelList() const { return m_nPanelList; }
    WyEngine::WyWindow* getRoot() const { return m_pRoot; }
    WyEngine::WyMultiPage* pages() const;
    // The list box of a list kind, null when missing.
    WyEngine::WyListBox* listOf(int kind) const;

private:
    void buildList(int kind);
    void showInfo(int kind, int id);
    void removePanel(int panel);
    // The entry a panel button belongs to; false when it has left its list.
    bool entryOf(scene2d::Node* button, FriendRowContent& content) const;
    __Friend_info__* lookup(int kind, int id) const;

    // Fields in their order.
    int m_nSelectedId = 0;
    int m_nPanelList = 0;
    WyEngine::WyWindow* m_pRoot = nullptr;  // the controller's window, held by it
};
