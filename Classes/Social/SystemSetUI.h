// The settings window (tag and file 3230): the stored settings on a base and an advanced page, and
// the account actions of a running game: delete the role after a password check, back to login,
// version check, user centre, talk to the game master and change the map line.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "World/ConfirmationEditUI.h"
#include "World/StringList.h"

namespace WyEngine {
class WyButton;
class WyListBox;
class WyNode;
}  // namespace WyEngine

class SystemSetUI : public WyEngine::WyWindowController, public StringListDelegate {
public:
    enum : int {
        kWindowTag = 3230,
        kSwitchRowPart = 102,
        kOptionRowPart = 103,
        kPasswordChars = 13,
        kDeleteRoleAction = 149,
    };

    SystemSetUI() = default;
    ~SystemSetUI() override;

    bool init();
    using WyEngine::WyWindowController::init;

    // Rows: kind 0-2 of the base page and of the advanced page.
    void showFlowOrOthPlyModel(int kind);
    void switchBaseSet(int kind);
    void initBaseOrAdvancedSetWnd(bool base);
    void onSetBaseBtnClick(scene2d::Node* button);
    void onSetAdvancedBtnClick(scene2d::Node* button);

    void setFlowModel(scene2d::Node* button);
    void setOthPlyShowModel(scene2d::Node* button);
    void setChatLine(scene2d::Node* button);
    void setTitleShowMode(scene2d::Node* button);
    void setPkModel(scene2d::Node* button);
    void setTeamModel(scene2d::Node* button);
    void setSwitchBtnClick(WyEngine::WyNode* row, int kind);
    static void showOrShieldPlayer(int mode);

    void onDelRoleClick(scene2d::Node* button);
    void matchPassword(scene2d::Node* dialog);
    void delRole();
    void returnLoginScene(scene2d::Node* button);
    void versionUpdate(scene2d::Node* button);
    void onSetenterUserCenterBtnClick(scene2d::Node* button);
    void onConnectGMBtnClick(scene2d::Node* button);
    void onChangeLineBtnClick(scene2d::Node* button);
    void onStringListSelected(StringList* list, int index, const char* text) override;

    // The window's dialogs go with it.
    void cleanup() override;

    int getPageFlag() const { return m_nPageFlag; }
    WyEngine::WyListBox* getSettingsList() const { return m_pList; }
    ConfirmationEditUI* getDeleteDialog() const { return m_pDelRole.get(); }
    StringList* getLineList() const { return m_pLines.get(); }
    // The other map lines counted from 0, in increasing order.
    static std::vector<int> otherLines(int lines, int current);
    // True when both texts are non-empty and equal.
    static bool passwordMatches(const char* entered, const char* stored);

private:
    WyEngine::WyNode* rowOfKind(int kind) const;
    void removeRow(int kind);
    void closeDialogs();

    WyEngine::WyButton* m_pDelRoleButton = nullptr;
    WyEngine::WyButton* m_pButton5 = nullptr;
    WyEngine::WyButton* m_pBackButton = nullptr;
    WyEngine::WyButton* m_pVersionButton = nullptr;
    WyEngine::WyButton* m_pUserCenterButton = nullptr;
    WyEngine::WyButton* m_pBaseButton = nullptr;
    WyEngine::WyButton* m_pAdvancedButton = nullptr;
    WyEngine::WyListBox* m_pList = nullptr;
    int m_nPageFlag = 0;
    scene2d::RefPtr<ConfirmationEditUI> m_pDelRole;
    scene2d::RefPtr<StringList> m_pLines;
};
