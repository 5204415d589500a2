// The mail windows: the mail menu inside the friend window, the list window (file 2009), the write
// window (2010), the read window (2011) and the receiver popup (2004 part 600). They are nodes on the
// running scene's UI node found again by their tag paths; the lists and the open mail are the mail
// system's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBoxDelegate.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"

namespace WyEngine {
class WyNode;
class WyTextBox;
}  // namespace WyEngine

class MailWindow : public scene2d::Ref,
                   public WyEngine::WyListBoxDelegate,
                   public FriendSystemDelegate,
                   public WyEngine::WyTextBoxDelegate {
public:
    enum : int {
        kFriendWindowTag = 2004,
        kTitleRowPart = 1,
        kItemRowPart = 2,
        kFriendRowPart = 106,
        kPopupPart = 600,
        kListWindow = 2009,
        kWriteWindow = 2010,
        kReadWindow = 2011,
        kTitleMarker = 1,
        kMaxBodyChars = 100,
    };
    static constexpr float kKeyboardSeconds = 0.3f;
    static constexpr float kKeyboardLift = 200.0f;

    MailWindow() = default;
    ~MailWindow() override;

    void showMailWin();
    void showCheckMailWin(int kind);
    void showSendMailWin(const char* receiver);
    void showReceiveMailWin();
    // Asks for the page after the rows shown, unless every mail of the kind is shown.
    void requestMailList(int kind);
    // The page that follows `rows` shown rows.
    static int nextPage(unsigned rows) { return int(rows / MailSystem::kPageSize) + 1; }

    void addMailListItem(int kind, const __stMailInfo__& entry);
    void addMailListItem(const __stMailInfo__& entry, WyEngine::WyListBox* box);
    void deleteMailListItem(int kind, const __stMailInfo__& entry);
    // Rows of the list window; 0 when it is not open.
    unsigned getListItemCount() const;
    int getShownKind() const { return m_nShownKind; }

    void openFriendList();
    const std::vector<__Friend_info__>& getFriendCopy() const { return m_friends; }

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxScrollToEnd(WyEngine::WyListBox* box) override;
    void onSelectFirend(__Friend_info__* info, int context) override;
    void onTextBoxBeginInput(WyEngine::WyTextBox* box) override;
    void onTextBoxEndInput(WyEngine::WyTextBox* box) override;
    bool onTextBoxInsertText(WyEngine::WyTextBox* box, const char* text, int length) override;

    void onClickSend(scene2d::Node* button);
    void onClickClear(scene2d::Node* button);
    void onClickFriendList(scene2d::Node* button);
    void onClickReply(scene2d::Node* button);
    void onClickRefuse(scene2d::Node* button);
    void onClickReceive(scene2d::Node* button);
    void onClickViewItem(scene2d::Node* button);
    void onWindowTouched(scene2d::Node* window);

    // The windows' nodes, null when not open.
    static WyEngine::WyNode* node(const char* path);
    // Removes the list, write and read windows and the popup from the UI node.
    static void removeWindows();

private:
    WyEngine::WyNode* createTitle(const char* key);
    WyEngine::WyNode* createNormalItem(const char* key, const char* second);
    void moveScene(float y);

    std::vector<__Friend_info__> m_friends;
    int m_nItemId = 0;
    std::string m_extraBody;
    int m_nShownKind = 0;
};
