// The chat window itself: building it, its pages, editing and sending, the sub-panels and the
// two menus.
#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Pets/PetSystem.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "Social/SynMessageProcessor.h"
#include "Social/TeamSystem.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyPath.h"
#include "scene2d/Action.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"

namespace {

// The two menus are built from these texts, and a choice is recognised by comparing against them
// again, so a key has to give the same text at both moments.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kPanelBackground(0, 0, 0, 160);
const scene2d::Color4B kNickBackground(100, 100, 100, 255);

// A resource's resolved path, "" when it is missing.
std::string resourcePath(const char* name) {
    WyString path = WyPath::getInstance()->getResourceFile(WyString(""), WyString(name));
    return std::string(path.getData(), size_t(path.length()));
}

// A null root gives a null node, so a lookup in a panel that could not be opened simply finds
// nothing and callers need no check of their own for it.
WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, int tag) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root) : nullptr;
}

// The dynamic cast makes a node of another class look the same as a missing one, so one null test
// covers both cases.
template <typename T>
T* nodeAs(WyEngine::WyNode* root, int tag) {
    return dynamic_cast<T*>(nodeAt(root, tag));
}

// A tag that is missing or is not a button is passed over without a word; init checks its required
// tags itself before it relies on this.
void wire(WyEngine::WyNode* root, int tag, scene2d::Ref* target, scene2d::NodeFn selector) {
    if (auto* button = nodeAs<WyEngine::WyButton>(root, tag)) button->setSelectorOnButtonClicked(target, selector);
}

const __SRV_USER_INFO__* heroInfo() { return Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr; }
bool heroOnMap() { return Hero::_singleton && Hero::_singleton->getTitleAttribute(); }
std::string heroName() {
    const __SRV_USER_INFO__* info = heroInfo();
    return info ? info->strName.str() : std::string();
}

WyString toWyString(const std::string& s) { return WyString(s.c_str(), static_cast<int>(s.size())); }

// Channel pictures: the toggle's bar and the state mark.
const char* barImage(bool closed) { return closed ? "img/channelSetBarClose.png" : "img/channelSetBarOpen.png"; }
const char* markImage(bool closed) { return closed ? "img/channelSetClose.png" : "img/channelSetOpen.png"; }

}  // namespace

// Indexed by channel number, so the order has to stay that of the cache: world, private, team,
// guild, system.
const char* const ChatController::chatPageTitleKeys[kPageCount] = {"shi jie world", "si rende", "dui wude",
                                                                   "gong huide", "System"};

// The position in this table is the number written after the star in the colour prefix: row 3 of
// the font panel is painted with entry 3 and stores "*3". Moving an entry changes what an existing
// number shows in the panel.
const scene2d::Color4B ChatController::chatFontColors[kFontColourCount] = {
    {255, 255, 255, 255}, {103, 103, 103, 255}, {255, 0, 0, 255},     {0, 255, 0, 255},
    {0, 255, 252, 255},   {255, 113, 8, 255},   {255, 255, 0, 255},   {255, 0, 192, 255},
    {0, 60, 255, 255},    {252, 255, 180, 255}, {168, 168, 168, 255},
};

// The same keys are repeated in runInsertMenuChoice, which tells the choices apart by their text.
// A key changed in one place has to be changed in the other, or its entry does nothing.
const char* const ChatController::kInsertMenuKeys[6] = {"wu pin",  "taskle", "chengjiu",
                                                        "chongwu", "Skills", "chenghao"};
const char* const ChatController::kNameMenuKeys[7] = {"copy",        "Chat Private", "View",   "zu dui",
                                                      "jia hao you", "hei ming",     "jin yan"};

ChatController::ChatController() = default;

// The friend list, the item picker and the menus may each hold this window as their delegate, so
// all three are detached before the object goes.
ChatController::~ChatController() {
    FriendSystem::forgetDelegate(this);
    leavePicker();
    closeMenus();
}

// An item picker opened from here must not call back into a window that has gone.
void ChatController::leavePicker() {
    // The delegate is cleared if it is still this window; a picker that has since been given to
    // somebody else keeps its new delegate.
    if (m_pPicker && m_pPicker->getTempBagDelegate() == this) m_pPicker->setTempBagDelegate(nullptr);
    m_pPicker = nullptr;
}

// Device type 6 takes the size as given. Elsewhere it is multiplied by both scales and cut to a
// whole number: 15 with a UI scale of 1.5 and a content scale of 1 gives 22.5, returned as 22.
float ChatController::scaledFontSize(float size) {
    if (currentDeviceType() == 6) return size;
    return float(int(size * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor()));
}

// Building

bool ChatController::init() {
    // Everything the window cannot do without is looked up and checked before the base class is
    // given the window, so an incomplete window file makes init fail with nothing wired yet.
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("ChatController: window file %d is missing", int(kWindowTag));
        return false;
    }
    auto* pages = nodeAs<WyEngine::WyMultiPage>(window, kPages);
    auto* edit = nodeAs<WyEngine::WyEdit>(window, kEdit);
    auto* target = nodeAs<WyEngine::WyButton>(window, kTargetButton);
    // These nodes are tested one by one so that the log can name the tag that is missing.
    for (int tag : {kChannelSetButton, kExpressionButton, kVoiceButton, kInsertButton, kFontButton, kSendButton}) {
        if (!nodeAt(window, tag)) {
            wyLog("ChatController: node %d of window %d is missing", tag, int(kWindowTag));
            return false;
        }
    }
    if (!pages || !edit || !target) {
        wyLog("ChatController: the pages, the edit box or the target button of window %d is missing", int(kWindowTag));
        return false;
    }
    if (!WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kPanelBackground);
    window->setSelectorOnTouched(this, S2D_NODEFN(ChatController::onWindowTouched));

    m_pMultiPage.reset(pages);
    pages->setDelegate(this);
    wire(window, kExpressionButton, this, S2D_NODEFN(ChatController::onSelectExpressionClicked));
    wire(window, kVoiceButton, this, S2D_NODEFN(ChatController::onVoiceClicked));
    wire(window, kInsertButton, this, S2D_NODEFN(ChatController::onInsertClicked));
    wire(window, kFontButton, this, S2D_NODEFN(ChatController::onSelectFontClicked));
    wire(window, kChannelSetButton, this, S2D_NODEFN(ChatController::onChannelSetClicked));
    wire(window, kSendButton, this, S2D_NODEFN(ChatController::onSendClicked));
    m_pTargetButton.reset(target);
    target->setSelectorOnButtonClicked(this, S2D_NODEFN(ChatController::onSelectChatTarGetClicked));
    target->setIsVisible(false);

    m_pEdit.reset(edit);
    edit->setMaxCharCount(kMaxEditChars);
    edit->setBottomColor(scene2d::Color4B(0, 0, 0, 0));
    edit->setFontColor(kWhite);
    edit->setReturnKeyType(WyReturnKeySend);
    edit->setDelegate(this);
    // Text given through setEditText before the box existed was kept in m_editText and is put in
    // here.
    if (m_editText.length() > 0) edit->setContentText(m_editText.getData());

    const scene2d::Size size = pages->getContentSize();
    // The text boxes are 8 lower than the page area. The floor of 0 matters because the height is
    // cast to unsigned below: 300 gives 292, while 5 gives 0 instead of a negative value.
    const float height = size.height > 8 ? size.height - 8 : 0;
    // Pages are added in channel order, so that page index, title key, text box and channel number
    // are all the same number.
    for (int channel = 0; channel < kPageCount; ++channel) {
        WyEngine::WyTextBox* box = WyEngine::WyTextBox::boxWithWidthHeightFont(unsigned(size.width), unsigned(height),
                                                                               "Arial", scaledFontSize(16));
        if (!box) return false;
        box->setParserDelegate(TextParser::getSingleton());
        pages->addPage(box);
        pages->setTitleAtPage(text(chatPageTitleKeys[channel]), "Arial", scaledFontSize(18), unsigned(channel));
        m_pTextBoxes[channel].reset(box);
    }
    // The current channel lives in the cache, so a reopened window comes back on the page where
    // the last one was left.
    const int current = ChatDataCache::getSingleton()->currentChannel;
    if (current >= 0 && current < kPageCount) pages->selectPageWithIndex(unsigned(current));
    target->setIsVisible(current == kPrivatePage);
    return true;
}

// The boxes made in init are empty, and onPageSelected redraws only when the channel changes, so
// the page that is current from the start has to be filled here. The others are filled when the
// player turns to them.
void ChatController::onPushEnded() { redrawPage(ChatDataCache::getSingleton()->currentChannel); }

void ChatController::cleanup() {
    closeMenus();
    leavePicker();
    WyEngine::WyWindowController::cleanup();
}

// Handles both menus alike and may be called when neither is open. The delegate is taken off
// before the list leaves its parent, so that the removal cannot report back here, and our
// reference is dropped last, since the list is used until then.
void ChatController::closeMenus() {
    for (scene2d::RefPtr<StringList>* menu : {&m_pInsertMenu, &m_pNameMenu}) {
        if (!*menu) continue;
        if ((*menu)->getDelegate() == this) (*menu)->setDelegate(nullptr);
        if ((*menu)->getParent()) (*menu)->removeFromParentAndCleanup(true);
        *menu = nullptr;
    }
}

// Null for a channel outside the pages and for a page whose box is not built yet; the callers then
// do nothing.
WyEngine::WyTextBox* ChatController::getPageTextBox(int channel) const {
    return channel >= 0 && channel < kPageCount ? m_pTextBoxes[channel].get() : nullptr;
}

// Pages

void ChatController::addTextWithIndex(int channel, const char* line) {
    WyEngine::WyTextBox* box = getPageTextBox(channel);
    if (!box || !line) return;
    if (box->getPlainText().length() == 0)
        box->addText(line, kWhite);
    else
        box->addLine(line, kWhite);
    // Asking for an offset as large as the content height brings the newest line, at the end, into
    // view.
    box->relocateOffset(scene2d::Point(0, box->getContentSize().height));
    box->setOffset(box->getOffset(), false);
}

void ChatController::setTextWithIndex(int channel, const std::deque<std::string>& lines) {
    WyEngine::WyTextBox* box = getPageTextBox(channel);
    if (!box) return;
    box->setText(lines.empty() ? "" : lines.front().c_str(), kWhite);
    for (size_t i = 1; i < lines.size(); ++i) box->addLine(lines[i].c_str(), kWhite);
    box->relocateOffset(scene2d::Point(0, box->getContentSize().height));
    box->setOffset(box->getOffset(), false);
}

void ChatController::redrawPage(int channel) {
    if (channel < 0 || channel >= kPageCount) return;
    setTextWithIndex(channel, ChatDataCache::getSingleton()->channelLines[channel]);
}

// With all five pages in place the page control makes the change. Before that, onPageSelected is
// called directly, so the cache's current channel still changes even when no window has been
// built.
void ChatController::setSelecteWithIndex(int channel) {
    if (channel < 0 || channel >= kPageCount) return;
    if (m_pMultiPage && m_pMultiPage->getPageCount() == unsigned(kPageCount)) {
        m_pMultiPage->selectPageWithIndex(unsigned(channel));
    } else {
        onPageSelected(nullptr, channel);
    }
}

// Selecting the page that is already current leaves its text and scroll position alone, but the
// target button is still refreshed: it shows on the private page and is hidden on the others.
void ChatController::onPageSelected(WyEngine::WyMultiPage*, int index) {
    if (index < 0 || index >= kPageCount) return;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    if (index != cache->currentChannel) {
        cache->currentChannel = index;
        redrawPage(index);
    }
    if (m_pTargetButton) m_pTargetButton->setIsVisible(index == kPrivatePage);
}

// m_friendName is what sendChatMsg uses as the private target; the button merely displays it. The
// name may therefore be set before the button exists, and null clears it.
void ChatController::setTargetName(const char* name) {
    m_friendName = WyString(name ? name : "");
    if (m_pTargetButton) m_pTargetButton->setTitle(m_friendName.getData(), "Arial", scaledFontSize(15), kWhite);
}

void ChatController::setFriendName(const WyString& name) { setTargetName(name.getData()); }

// Editing

WyString ChatController::getEditText() const { return m_pEdit ? WyString(m_pEdit->getContentText()) : m_editText; }

// The kept copy and the box are both written. Once the box exists getEditText reads the box, so
// m_editText matters only until then.
void ChatController::setEditText(const WyString& value) {
    m_editText = value;
    if (m_pEdit) m_pEdit->setContentText(value.getData());
}

void ChatController::appendEditText(const std::string& more) { setEditText(toWyString(getEditText().str() + more)); }

// The edit box keeps no caret apart from its end.
void ChatController::insertAtCaret(const std::string& more) { appendEditText(more); }

// The label goes into the visible text while the link waits in the queue of its kind. Queues keep
// the order of insertion, so two "[skill]" labels have their links waiting first in, first out. An
// empty link adds the label alone, and a link under any other label is not kept.
void ChatController::insertOtherData(const WyString& label, const WyString& link) {
    if (label.length() > 0) appendEditText(label.str());
    if (link.length() == 0) return;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    if (label == "[skill]")
        cache->skillLinks.push(link.str());
    else if (label == "[task]")
        cache->taskLinks.push(link.str());
    else if (label == "[title]")
        cache->titleLinks.push(link.str());
    else if (label == "[achievement]")
        cache->achievementLinks.push(link.str());
}

// Raises the whole window by kEditLift while the player types; onEditEndInput brings it back to
// the origin. Both stop running actions first, or a quick open and close would leave two moves
// pulling the window to different places.
void ChatController::onEditBeginInput(WyEngine::WyEdit*) {
    if (WyEngine::WyWindow* window = getWindow()) {
        window->stopAllActions();
        window->runAction(scene2d::MoveTo::create(kEditMoveSeconds, setPoint(0, kEditLift)));
    }
}

void ChatController::onEditEndInput(WyEngine::WyEdit*) {
    if (WyEngine::WyWindow* window = getWindow()) {
        window->stopAllActions();
        window->runAction(scene2d::MoveTo::create(kEditMoveSeconds, scene2d::Point(0, 0)));
    }
}

// The return key arrives as a single line break and sends the message. Longer insertions do not
// send, even if they contain a line break.
bool ChatController::onEditInsertText(WyEngine::WyEdit*, const char* inserted, int length) {
    if (inserted && length == 1 && inserted[0] == '\n') onSendClicked(nullptr);
    return false;
}

void ChatController::onWindowTouched(scene2d::Node*) {
    if (m_pEdit && m_pEdit->getIsInputing()) m_pEdit->detachWithIME();
}

// Sending

void ChatController::onSendClicked(scene2d::Node*) {
    if (m_pEdit && m_pEdit->getIsInputing()) m_pEdit->detachWithIME();
    const int page = ChatDataCache::getSingleton()->currentChannel;
    // Refused before the edit box is touched, so what the player typed stays there. The same holds
    // for the missing hero and the missing private target below.
    if (page == kSystemPage) {
        showMessage(text("xi tong pin dao wu fa fa song"));
        return;
    }
    if (!heroInfo()) return;
    if (page == kPrivatePage && m_friendName.length() == 0) {
        showMessage(text("hai wei xuanz e si liao"));
        return;
    }
    sendChatMsg(getEditText(), page);
    setEditText(WyString(""));
}

// Adds the colour prefix, expands the text, checks its length, echoes a command, checks the
// channel and then sends. The order counts: a text that is too long is refused before anything is
// shown on the page, and a command is echoed even when its channel turns out to be closed.
void ChatController::sendChatMsg(const WyString& given, int index) {
    if (index < 0 || index >= kPageCount) {
        wyLog("ChatController: no page %d to send on", index);
        return;
    }
    ChatDataCache* cache = ChatDataCache::getSingleton();
    const WyString colour = cache->colourPrefix;
    // The player's own text is kept apart because the test for a command looks at its first
    // character, which after prefixing would be the star.
    const std::string own = given.str();
    const std::string prefixed = colour.str() + own;
    // The chosen friend stays set when the player turns to another page, so the name is left out
    // everywhere but on the private page.
    const WyString target = index == kPrivatePage ? m_friendName : WyString("");
    std::string expanded = parseEditText(colour, prefixed.c_str()).str();
    // The limit counts the bytes of the expanded text, prefix included, not the characters typed.
    // A short line can therefore still go over it once its placeholders are filled in.
    if (expanded.size() > size_t(kMaxSentBytes)) {
        showMessage(text("over input limit"));
        return;
    }
    if (!heroOnMap()) return;
    const WyString speaker = toWyString(heroName());
    ChatProcessor* chat = ChatProcessor::getSingleton();
    // A command is shown to the player first and goes out without the colour prefix.
    if (!own.empty() && own[0] == '/') {
        // The echo must be made before the prefix is cut off below, since it shows the text with
        // its colour.
        const std::string line = chat->getChatStr(index, speaker, target, true, false).str() + expanded;
        chat->addMessage(static_cast<ChatType>(index), line.c_str());
        // Two characters are the length of a prefix such as "*0", so "*0/abc" goes out as "/abc".
        if (expanded.size() > 1) expanded.erase(0, 2);
    }
    // On a closed channel the player gets a notice on that page and no packet is sent.
    if (cache->isClosedChannel(static_cast<uint8_t>(index))) {
        chat->addMessage(static_cast<ChatType>(index), text("pindao yibei pingbi"));
        return;
    }
    chat->sendTalkPacket(ChatProcessor::sendTypeOfPage(index), toWyString(expanded), target, speaker);
}

// Expression panel

WyEngine::WyNode* ChatController::getPanel(int tag) const {
    WyEngine::WyWindow* window = getWindow();
    return window ? window->getChildByTag(tag) : nullptr;
}

// Builds the panel afresh at each opening and hangs it under the window, so callers have to wire
// and fill it every time. Null means there is no window or the panel could not be loaded.
WyEngine::WyNode* ChatController::openPanel(int tag, const char* titleKey, const scene2d::Color4B& background) {
    WyEngine::WyWindow* window = getWindow();
    if (!window) return nullptr;
    // A panel still open under this tag is removed first, so pressing the button twice does not
    // stack two of them.
    closePanel(tag);
    WyEngine::WyNode* panel = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, tag);
    if (!panel) {
        wyLog("ChatController: panel %d is missing", tag);
        return nullptr;
    }
    // getPanel and closePanel find the panel by this tag among the window's children.
    panel->setTag(tag);
    if (auto* frame = dynamic_cast<WyEngine::WyWindow*>(panel)) frame->setTitle(text(titleKey));
    panel->setBackgroundColor(background);
    window->addChild(panel);
    return panel;
}

// Does nothing when the panel is not open. It destroys the panel's children too, so a handler run
// by a button inside the panel should take what it needs from that button first.
void ChatController::closePanel(int tag) {
    if (WyEngine::WyWindow* window = getWindow()) {
        if (window->getChildByTag(tag)) window->removeChildByTag(tag, true);
    }
}

void ChatController::onSelectExpressionClicked(scene2d::Node* button) { onSelectImageClicked(button); }

void ChatController::onVoiceClicked(scene2d::Node*) { showMessage(text("Not open Yet")); }

// Puts one button into each numbered cell of the table. A cell is found by its number, used as its
// tag, and the button takes the same tag so that onImageSelected knows which picture was pressed.
void ChatController::onSelectImageClicked(scene2d::Node*) {
    WyEngine::WyNode* panel = openPanel(kExpressionPanel, "select image", kPanelBackground);
    auto* box = nodeAs<WyEngine::WyTableBox>(panel, kExpressionTable);
    WyEngine::WyTable* table = box ? box->getTableByIndex(0) : nullptr;
    if (!table) return;
    const std::string first = resourcePath("icon/5861616.png"), second = resourcePath("icon/5871616.png");
    const unsigned columns = table->getNumberOfColumns();
    for (unsigned i = 0; i < table->getNumberOfRows(); ++i) {
        for (unsigned j = 0; j < columns; ++j) {
            // Cells are counted row by row: with 6 columns, row 2 and column 3 give 3 + 2 * 6 =
            // 15.
            const int n = int(j + i * columns);
            // This leaves only the inner loop, but later rows begin with still higher numbers and
            // stop at once as well.
            if (n > kLastExpression) break;
            WyEngine::WyNode* cell = table->getChildByTag(n);
            WyEngine::WyButton* button = cell ? WyEngine::WyButton::button() : nullptr;
            if (!button) continue;
            // The pictures lie side by side, 16 wide, in two strips of which the first holds
            // numbers 0 to 11. Number 5 starts at x = 80 in the first strip; number 13 starts at
            // 16 * 13 - 192 = 16 in the second.
            const bool low = n < 12;
            const std::string& strip = low ? first : second;
            if (!strip.empty())
                button->setTitle(strip.c_str(), setRealRect(float(low ? 16 * n : 16 * n - 192), 0, 16, 16));
            const scene2d::Size cellSize(float(table->getWidthForColumn(j)), float(table->getHeightForRow(i)));
            button->setContentSize(cellSize);
            // With the anchor in its middle the button is placed at half the cell's size, so in a
            // cell of 40 by 30 it sits at (20, 15) and fills the cell.
            button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            button->setPosition(scene2d::Point(cellSize.width / 2, cellSize.height / 2));
            button->setTag(n);
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(ChatController::onImageSelected));
            cell->addChild(button);
        }
    }
}

void ChatController::onImageSelected(scene2d::Node* button) {
    if (!button) return;
    // Picture 7 is written into the text as "b7". The tag is read before the panel closes, because
    // the button goes with it.
    insertAtCaret("b" + std::to_string(button->getTag()));
    closePanel(kExpressionPanel);
}

// Font colour panel

void ChatController::onSelectFontClicked(scene2d::Node*) {
    WyEngine::WyNode* panel = openPanel(kFontPanel, "select font color", kPanelBackground);
    auto* list = nodeAs<WyEngine::WyListBox>(panel, kFontList);
    if (!list) return;
    list->setDelegate(this);
    // A row is a tenth of the list's height, so ten rows fill it: a list 200 high has rows of 20.
    const float width = float(list->getWidth()), height = float(list->getHeight()) / 10;
    // Rows are added in table order, and the row index is what comes back in
    // onListBoxItemSelected. kOfferedColours must not exceed the size of chatFontColors.
    for (int i = 0; i < kOfferedColours; ++i) {
        WyEngine::WyNode* row = WyEngine::WyNode::node();
        if (!row) continue;
        row->setContentSize(scene2d::Size(width, height));
        row->setBackgroundColor(chatFontColors[i]);
        list->addItem(row);
    }
}

// Choosing row 3 stores the prefix "*3" in the cache, so the colour holds for later messages and
// for a reopened window. The text in the edit box is not changed; sendChatMsg puts the prefix in
// front.
void ChatController::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned index) {
    if (index >= unsigned(kOfferedColours)) return;
    ChatDataCache::getSingleton()->colourPrefix = toWyString("*" + std::to_string(index));
    closePanel(kFontPanel);
}

// Channel settings panel

void ChatController::onChannelSetClicked(scene2d::Node*) {
    WyEngine::WyNode* panel = openPanel(kChannelSetPanel, "pin dao set", kPanelBackground);
    if (!panel) return;
    // The toggles carry consecutive tags from kFirstChannelToggle on, one for each channel;
    // onChannelChoiceSetClicked subtracts that base to get the channel back.
    for (int i = 0; i < kPageCount; ++i)
        wire(panel, kFirstChannelToggle + i, this, S2D_NODEFN(ChatController::onChannelChoiceSetClicked));
    wire(panel, kChannelDefaultButton, this, S2D_NODEFN(ChatController::onDefaultSetClicked));
    showChannelSet();
}

bool ChatController::getChannelSet() { return ChatDataCache::getSingleton()->getChannelSet(); }

bool ChatController::saveChannelSet() { return ChatDataCache::getSingleton()->saveChannelSet(); }

// Expects kPageCount flags, of which the value 1 means closed. A panel that is not open is no
// error, and a picture that cannot be found leaves the node's present one in place.
void ChatController::showChannelFlags(const uint8_t* flags) {
    WyEngine::WyNode* panel = getPanel(kChannelSetPanel);
    if (!panel) return;
    for (int i = 0; i < kPageCount; ++i) {
        const bool closed = flags[i] == 1;
        if (auto* toggle = nodeAs<WyEngine::WyButton>(panel, kFirstChannelToggle + i)) {
            const std::string bar = resourcePath(barImage(closed));
            if (!bar.empty()) toggle->setBackgroundImage(bar.c_str());
        }
        if (auto* mark = nodeAs<WyEngine::WyImage>(panel, kFirstChannelMark + i)) {
            const std::string picture = resourcePath(markImage(closed));
            if (!picture.empty()) mark->setImage(picture.c_str());
        }
    }
}

// Without the file the cache's flags are drawn: they are what sending obeys.
void ChatController::showChannelSet() {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // The result is not needed, because a failed read leaves the cache's flags untouched.
    getChannelSet();
    showChannelFlags(cache->closedFlags);
}

// Flips one flag in the cache, redraws and then saves. Sending reads the cache, so the change
// takes effect at once, even if the file cannot be written.
void ChatController::onChannelChoiceSetClicked(scene2d::Node* button) {
    if (!button) return;
    const int channel = button->getTag() - kFirstChannelToggle;
    if (channel < 0 || channel >= kPageCount) return;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    cache->closedFlags[channel] = cache->closedFlags[channel] == 1 ? 0 : 1;
    showChannelFlags(cache->closedFlags);
    saveChannelSet();
}

void ChatController::onDefaultSetClicked(scene2d::Node*) {
    ChatDataCache* cache = ChatDataCache::getSingleton();
    for (uint8_t& flag : cache->closedFlags) flag = 0;
    // Saving has to come before showChannelSet, which reads the file again: the other way round,
    // the old flags would be loaded over the cleared ones.
    saveChannelSet();
    showChannelSet();
}

// Target choice

void ChatController::onSelectChatTarGetClicked(scene2d::Node*) {
    WyEngine::WyNode* panel = openPanel(kTargetPanel, "select chatp", kPanelBackground);
    if (!panel) return;
    const std::deque<std::string>& contacts = ChatDataCache::getSingleton()->recentContacts;
    // Tags below kFirstContactButton are fixed choices and are only wired. The rest stand for
    // recent contacts, newest first, and a button without a name to show is hidden.
    for (int tag = 0; tag < kTargetButtons; ++tag) {
        auto* button = nodeAs<WyEngine::WyButton>(panel, tag);
        if (!button) continue;
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(ChatController::onChooseChatTarGetClicked));
        if (tag < kFirstContactButton) continue;
        const size_t entry = size_t(tag - kFirstContactButton);
        const bool named = entry < contacts.size() && !contacts[entry].empty();
        button->setIsVisible(named);
        if (named) button->setTitle(contacts[entry].c_str(), "Arial", scaledFontSize(15), kWhite);
    }
}

void ChatController::onChooseChatTarGetClicked(scene2d::Node* button) {
    if (!button) return;
    // The tag is copied before closePanel, which removes the pressed button along with its panel.
    const int tag = button->getTag();
    closePanel(kTargetPanel);
    if (tag == kNickTargetButton) {
        showWindowOfInputNick();
    } else if (tag == kFriendTargetButton) {
        onSelectFriendClicked(nullptr);
    } else if (tag >= kFirstContactButton) {
        const std::deque<std::string>& contacts = ChatDataCache::getSingleton()->recentContacts;
        const size_t entry = size_t(tag - kFirstContactButton);
        // The name is looked up by position at the moment of the click, so the bound is checked
        // again here.
        if (entry < contacts.size()) setTargetName(contacts[entry].c_str());
    }
}

// The friend that is picked comes back through onSelectFirend, which sets it as the private
// target.
void ChatController::onSelectFriendClicked(scene2d::Node*) { FriendSystem::getSingleton()->showWithDelegate(this); }

void ChatController::onSelectFirend(__Friend_info__* info, int) {
    if (!info) return;
    setTargetName(info->name.c_str());
}

void ChatController::showWindowOfInputNick() {
    WyEngine::WyNode* panel = openPanel(kNickPanel, "shu ru nicheng", kNickBackground);
    if (!panel) return;
    if (auto* edit = nodeAs<WyEngine::WyEdit>(panel, kNickEdit)) edit->setPlaceHolder(text("qing shuru nicheng"));
    wire(panel, kNickConfirm, this, S2D_NODEFN(ChatController::onNickInputEnded));
}

void ChatController::onNickInputEnded(scene2d::Node*) {
    auto* edit = nodeAs<WyEngine::WyEdit>(getPanel(kNickPanel), kNickEdit);
    const char* nick = edit ? edit->getContentText() : nullptr;
    // An empty name leaves the panel open after the message, so the player can type one and
    // confirm again.
    if (!nick || !*nick) {
        showMessage(text("qing shuru siliao nicheng"));
        return;
    }
    // The name is taken over before the panel closes, because nick may point at text held by the
    // edit box inside it.
    setTargetName(nick);
    closePanel(kNickPanel);
}

// Insert menu and name menu

void ChatController::onInsertClicked(scene2d::Node*) {
    std::vector<WyString> items;
    for (const char* key : kInsertMenuKeys) items.emplace_back(text(key));
    // An open menu of either kind is closed first, so at most one of the two is up at a time.
    closeMenus();
    m_pInsertMenu.reset(createStringList(items, 2, text("select send"), this));
}

// Keeps its own copy of the record, because the choice is made later, in runNameMenuChoice. The
// player's own lines and the system page offer copying alone, as the other entries act on another
// player.
void ChatController::addChatContentMenu(const WyEngine::stringObj& record) {
    m_contentRecord = record;
    // The name is read as a C string here and again when a choice is run, so the last byte is
    // forced to zero in case the buffer came in full.
    m_contentRecord.nameText[sizeof m_contentRecord.nameText - 1] = '\0';
    if (!heroOnMap()) return;
    const std::string name = m_contentRecord.nameText;
    std::vector<WyString> items;
    if (name != heroName() && ChatDataCache::getSingleton()->currentChannel != kSystemPage) {
        for (const char* key : kNameMenuKeys) items.emplace_back(text(key));
    } else {
        items.emplace_back(text("copy"));
    }
    closeMenus();
    m_pNameMenu.reset(createStringList(items, 1, text("operate"), this));
}

void ChatController::onStringListSelected(StringList* list, int, const char* chosen) {
    if (list && list == m_pInsertMenu.get()) m_pInsertMenu = nullptr;
    if (list && list == m_pNameMenu.get()) m_pNameMenu = nullptr;
    if (!chosen) return;
    const std::string choice = chosen;
    // Both handlers see every choice, whichever menu it came from; the text alone decides. A label
    // used in both menus would therefore run both actions.
    runInsertMenuChoice(choice);
    runNameMenuChoice(choice);
}

void ChatController::runInsertMenuChoice(const std::string& choice) {
    if (choice == text("wu pin")) {
        ItemCtrl* items = ItemCtrl::getSingleton();
        const ItemList bag = items->bagItems;
        // The previous picker is let go first, otherwise it could still report its items to this
        // window after m_pPicker points at the new one.
        leavePicker();
        // The new picker is not returned by createTmpBag, so it is fetched from the current scene.
        // It is kept so that leavePicker can detach it when this window closes.
        if (items->createTmpBag(kTempBagKind, this, "", "", true, bag, true))
            m_pPicker.reset(dynamic_cast<TempBag*>(getCurentSceneWindowController(TempBag::kWindowTag)));
    } else if (choice == text("taskle")) {
        TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
    } else if (choice == text("chengjiu")) {
        WyDataTransStream stream(kAchieveQuery);
        // The casts fix the width of each field in the message: 16 bits for the kind, then 32 for
        // the hero's id, which is 0 when there is no hero.
        stream << uint16_t(kAchieveQueryAll) << int32_t(Hero::_singleton ? Hero::_singleton->getID() : 0);
        WyDataTransThread::getInstance()->transData(&stream);
    } else if (choice == text("chongwu")) {
        PetSystem::getSingleton()->showPetListWnd();
    } else if (choice == text("Skills")) {
        SkillSystem::getSingleton()->queryStudySkillList(0, 1, 6);
    } else if (choice == text("chenghao")) {
        WyDataTransStream stream(1103);
        stream << int16_t(kTitleListQuery);
        WyDataTransThread::getInstance()->transData(&stream);
    }
}

// Acts on the player named in the record kept by addChatContentMenu, and does nothing for a text
// that is none of its entries.
void ChatController::runNameMenuChoice(const std::string& choice) {
    const std::string name = m_contentRecord.nameText;
    if (choice == text("Chat Private")) {
        ChatProcessor::getSingleton()->talkToFriend(name.c_str());
    } else if (choice == text("View")) {
        if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine()) {
            engine->runGlobal(ScriptGlobals::createViewPlayerWnd);
            engine->runGlobal(ScriptGlobals::sendViewOtherPlayer);
        }
    } else if (choice == text("zu dui")) {
        TeamSystem::getSingleton()->sendDealTeamOnOtherUI(toWyString(name));
    } else if (choice == text("jia hao you")) {
        FriendSystem::getSingleton()->sendAddFriend(0, name.c_str());
    } else if (choice == text("hei ming")) {
        FriendSystem::getSingleton()->sendAddBlack(toWyString(name));
    } else if (choice == text("jin yan")) {
        SynMessageProcessor::prohibitTalk(name.c_str());
    } else if (choice == text("copy")) {
        // The mark is a line number in the channel that is current at this moment; a number
        // outside its lines yields an empty text.
        appendEditText(copiedText(ChatDataCache::getSingleton()->getMsgWithIndex(m_contentRecord.copyMark)));
    }
}

void ChatController::onTempBagItemChoose(ItemEx* item) {
    if (!item) return;
    // An item in grid 12 is written as "a12", in the same way as pictures are written with a "b".
    insertAtCaret("a" + std::to_string(item->gridIndex));
}
