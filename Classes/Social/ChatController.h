// The chat window (tag 9000): five channel pages drawn from the chat data cache, the edit box with
// its edit codes and links, the sub-panels (expressions, channel settings, font colour, nickname,
// target choice), the insert menu and the menu of a clicked name. Also the markup expansion of chat
// text and the private-chat prefix, which the chat processor uses without a window.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindowController.h"
#include "Game/src/stringObj.h"
#include "Items/TempBag.h"
#include "Social/FriendSystem.h"
#include "World/StringList.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class ChatController : public WyEngine::WyWindowController,
                       public WyEngine::WyMultiPageDelegate,
                       public WyEngine::WyListBoxDelegate,
                       public FriendSystemDelegate,
                       public TempBagDelegate,
                       public StringListDelegate,
                       public WyEngine::WyEditDelegate {
public:
    enum : int {
        kItemLinkCommand = 1032001,  // message 1032, sub-code 1: item details
        kPetLinkCommand = 1130099,   // message 1130, action 99: pet details
        kPetLinkKind = 4,
        kExpressionBase = 10000,
        kLastExpression = 23,
        kPrivatePage = 1,
        kSystemPage = 4,
        kPageCount = 5,
        kFontColourCount = 11,
        kOfferedColours = 10,  // colours 0-9 in the font colour panel
        kMaxEditChars = 100,
        kMaxSentBytes = 512,  // an expanded message longer than this is refused
    };
    // Nodes of window 9000.
    enum : int {
        kWindowTag = 9000,
        kPages = 1,             // the channel pages
        kChannelSetButton = 2,  // opens the channel settings panel
        kExpressionButton = 3,  // opens the expression panel
        kVoiceButton = 4,       // not open yet
        kInsertButton = 5,      // opens the insert menu
        kFontButton = 6,        // opens the font colour panel
        kEdit = 7,
        kTargetButton = 9,  // the private-chat target; shown on the private page
        kSendButton = 10,
    };
    // Sub-panels, loaded from file 9000/<n> and tagged n on the window's root.
    enum : int {
        kExpressionPanel = 9001,
        kChannelSetPanel = 9011,
        kFontPanel = 9012,
        kNickPanel = 9014,
        kTargetPanel = 9015,
        kExpressionTable = 1,        // 9001: the table box of expression buttons
        kFirstChannelToggle = 2,     // 9011: buttons 2-6 toggle channels 0-4
        kChannelDefaultButton = 19,  // 9011: opens every channel
        kFirstChannelMark = 14,      // 9011: nodes 14-18 show the state of channels 0-4
        kFontList = 2,               // 9012: the colour rows
        kNickEdit = 2,               // 9014
        kNickConfirm = 3,            // 9014
        kTargetButtons = 8,          // 9015: buttons 1-7 (a file has no node 0)
        kNickTargetButton = 1,       // 9015: opens the nickname input
        kFriendTargetButton = 2,     // 9015: opens the friend picker
        kFirstContactButton = 3,     // 9015: buttons 3-7 offer recent contacts, newest first
        kTempBagKind = 5,            // the item picker's kind
        kAchieveQuery = 1609,        // _MSG_ACHIEVE
        kAchieveQueryAll = 1,        // ACHIEVEMENT_ACTION_ALL_QUERY
        kTitleListQuery = 15,        // 1103 sub-code of the title list
    };
    static constexpr float kEditMoveSeconds = 0.2f;
    static constexpr float kEditLift = 245.0f;  // design units the window rises while editing

    // Page title keys by channel.
    static const char* const chatPageTitleKeys[kPageCount];
    // The chat font colours; 0-9 are named by the digit of a colour code.
    static const scene2d::Color4B chatFontColors[kFontColourCount];
    // Keys of the insert menu and of the name menu, in menu order.
    static const char* const kInsertMenuKeys[6];
    static const char* const kNameMenuKeys[7];

    ChatController();
    ~ChatController() override;

    // Builds the window from file 9000; false when the file or one of its nodes is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void onPushEnded() override;
    // Takes off what the window put on the UI node (its menus) and stops hearing from them.
    void cleanup() override;

    // The text with its edit codes expanded: "b" + 0-23 an expression, "a" + a bag grid number an
    // item link, "e" + a pet index a pet link (each followed by the colour code), then the
    // placeholders "[skill]", "[task]", "[title]", "[achievement]" replaced by their queued links.
    // With `expressionsOnly` (text from other players) only the expressions expand; items, pets and
    // placeholders stay text and the link queues are left alone.
    static WyString parseEditText(const WyString& colour, const char* text, bool expressionsOnly = false);
    // The colour code of an item type: "*" and a digit.
    static WyString colorStr(int32_t typeId);
    // Markup back to editable text: each link head becomes "&" and the ")" with a colour code right
    // after it goes; the pieces are joined in order.
    WyString reverseParse(const WyString& text);

    // The private-chat prefix: the "toward" text, the name, the "shuo" text.
    static int lengthOfSpeakTo(const char* text);
    static WyString removeSpeakTo(const char* text);
    static WyString insertOrReplaceSpeakTo(const char* text, const char* name);
    static WyString insertOrReplaceSpeakTo(const WyString& text, const WyString& name);
    // What "copy" takes of a channel line: the part after the first colon text (the whole line
    // without one), with other players' links made plain.
    static std::string copiedText(const std::string& line);

    // The menu of a clicked name: a copy of the link is kept; the player's name is its text.
    virtual void addChatContentMenu(const WyEngine::stringObj& record);
    const WyEngine::stringObj& getContentRecord() const { return m_contentRecord; }
    // Formats, checks and sends a message on a page (the horn sends on page 4).
    virtual void sendChatMsg(const WyString& text, int page);

    // Lines of the pages; channels above 4 are ignored.
    virtual void addTextWithIndex(int channel, const char* line);
    virtual void setTextWithIndex(int channel, const std::deque<std::string>& lines);
    virtual void setSelecteWithIndex(int channel);
    // The name on the target button and as the private-chat target.
    virtual void setFriendName(const WyString& name);
    const WyString& getFriendName() const { return m_friendName; }

    virtual WyString getEditText() const;
    virtual void setEditText(const WyString& text);
    // The label appended to the edit text (when not empty); the link text queued for the label's
    // placeholder ("[skill]", "[task]", "[title]", "[achievement]"; any other queues nothing).
    virtual void insertOtherData(const WyString& label, const WyString& link);

    // Delegates.
    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;
    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onSelectFirend(__Friend_info__* info, int context) override;
    void onTempBagItemChoose(ItemEx* item) override;
    void onStringListSelected(StringList* list, int index, const char* text) override;
    void onEditBeginInput(WyEngine::WyEdit* edit) override;
    void onEditEndInput(WyEngine::WyEdit* edit) override;
    bool onEditInsertText(WyEngine::WyEdit* edit, const char* text, int length) override;

    // Buttons and panels.
    void onSelectImageClicked(scene2d::Node* button);
    void onImageSelected(scene2d::Node* button);
    void onSelectExpressionClicked(scene2d::Node* button);
    void onInsertClicked(scene2d::Node* button);
    void onSelectFontClicked(scene2d::Node* button);
    void onChannelSetClicked(scene2d::Node* button);
    void onChannelChoiceSetClicked(scene2d::Node* button);
    void onDefaultSetClicked(scene2d::Node* button);
    void showChannelSet();
    bool saveChannelSet();
    bool getChannelSet();
    void onSelectChatTarGetClicked(scene2d::Node* button);
    void onChooseChatTarGetClicked(scene2d::Node* button);
    void showWindowOfInputNick();
    void onNickInputEnded(scene2d::Node* button);
    void onSelectFriendClicked(scene2d::Node* button);
    void onSendClicked(scene2d::Node* button);
    void onVoiceClicked(scene2d::Node* button);  // not open yet
    void onWindowTouched(scene2d::Node* window);

    // The pieces, for callers and tests; null before init.
    WyEngine::WyMultiPage* getMultiPage() const { return m_pMultiPage.get(); }
    WyEngine::WyTextBox* getPageTextBox(int channel) const;
    WyEngine::WyEdit* getEdit() const { return m_pEdit.get(); }
    WyEngine::WyButton* getTargetButton() const { return m_pTargetButton.get(); }
    // The open sub-panel of that number, or null.
    WyEngine::WyNode* getPanel(int tag) const;
    StringList* getInsertMenu() const { return m_pInsertMenu.get(); }
    StringList* getNameMenu() const { return m_pNameMenu.get(); }

    // Font sizes: unchanged on device type 6, else scaled by the design width and content scale.
    static float scaledFontSize(float size);

private:
    WyEngine::WyNode* openPanel(int tag, const char* titleKey, const scene2d::Color4B& background);
    void closePanel(int tag);
    void redrawPage(int channel);
    void setTargetName(const char* name);
    void appendEditText(const std::string& text);
    void insertAtCaret(const std::string& text);
    void closeMenus();
    void leavePicker();
    void showChannelFlags(const uint8_t* flags);
    void runNameMenuChoice(const std::string& choice);
    void runInsertMenuChoice(const std::string& choice);

    scene2d::RefPtr<WyEngine::WyMultiPage> m_pMultiPage;
    scene2d::RefPtr<WyEngine::WyTextBox> m_pTextBoxes[kPageCount];
    scene2d::RefPtr<WyEngine::WyEdit> m_pEdit;
    scene2d::RefPtr<WyEngine::WyButton> m_pTargetButton;
    WyEngine::stringObj m_contentRecord;
    WyString m_friendName;
    WyString m_editText;  // kept here when the window has no edit box
    scene2d::RefPtr<StringList> m_pInsertMenu;
    scene2d::RefPtr<StringList> m_pNameMenu;
    scene2d::RefPtr<TempBag> m_pPicker;  // the item picker opened from here, while it may call back
};
