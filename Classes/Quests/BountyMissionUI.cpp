/*
 * Runs the bounty task board: it builds the window, fills it from the server's task list, and
 * turns a tapped row into a menu of four actions. A menu choice or the refresh button either sends
 * its request at once or puts up a confirmation whose OK button carries the kind of request to
 * send. Task requests name the task at m_nSelected in m_tasks, so the tasks must stay in step with
 * the list's rows. Confirmations and task sheets hang on the scene's UI node, not on the window,
 * and m_dialogs keeps references to them so that cleanup can take them down.
 */
#include "Quests/BountyMissionUI.h"

#include <algorithm>
#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kBackground(0, 0, 0, 160);
const scene2d::Color4B kNode3(13, 13, 14, 255);
const scene2d::Color4B kPopupColour(30, 43, 55, 255);
const scene2d::Color4B kRowColour(51, 109, 79, 255);
const scene2d::Color4B kRowSelected(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

template <typename T>
T* nodeAs(WyEngine::WyNode* root, const char* path) {
    return dynamic_cast<T*>(nodeAt(root, path));
}

// Copies a T out of the bytes a node carries. It fails, leaving out untouched, when the node is no
// WyNode, has no data or holds fewer bytes than T needs. The size is the only check, so T must
// match the type that was stored on the button.
template <typename T>
bool readContent(scene2d::Node* node, T& out) {
    auto* wy = dynamic_cast<WyEngine::WyNode*>(node);
    void* data = nullptr;
    unsigned size = 0;
    if (!wy) return false;
    wy->getScriptContent(&data, size);
    if (!data || size < sizeof(T)) return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// Every button under a dialog forgets the board.
void clearButtons(scene2d::Node* node, scene2d::Ref* target) {
    // Handles the node itself and then its children, so buttons at any depth are reached. The node
    // must not be null.
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(node)) button->clearSelectorForTarget(target);
    if (scene2d::NodeArray* children = node->getChildren())
        for (scene2d::Node* child : *children) clearButtons(child, target);
}

// The colour goes to the row's background child, not to the row; a null row or a missing
// background is passed over.
void setRowColour(WyEngine::WyNode* row, const scene2d::Color4B& colour) {
    if (!row) return;
    if (auto* background = dynamic_cast<WyEngine::WyNode*>(row->getChildByTag(BountyMissionUI::kRowBackground)))
        background->setBackgroundColor(colour);
}

// The text box of a node by tag, made at the given size when it is missing.
WyEngine::WyTextBox* textBoxIn(WyEngine::WyNode* node, int tag, float width, float height) {
    // A box that is already there keeps its size; width and height count only for a new one.
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(node->getChildByTag(tag))) return box;
    // The floor of 1 keeps a negative size away from the unsigned cast: a holder 30 high, less the
    // 50 that oneMoreConfirm takes off, gives -20 and so 1.
    WyEngine::WyTextBox* box =
        WyEngine::WyTextBox::boxWithWidthHeight(unsigned(std::max(width, 1.0f)), unsigned(std::max(height, 1.0f)));
    if (!box) return nullptr;
    box->setAnchorPoint(scene2d::Point(0, 0));
    box->setPosition(0, 0);
    node->addChild(box, 0, tag);
    return box;
}

}  // namespace

// After an earlier cleanup there are no dialogs and no menu left, so a repeat finds only the base
// class's part to do.
BountyMissionUI::~BountyMissionUI() { cleanup(); }

bool BountyMissionUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("BountyMissionUI: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    window->setTitle(textOf("bounty task"));
    m_pList = nodeAs<WyEngine::WyListBox>(window, "8");
    if (m_pList) {
        m_pList->setDelegate(this);
        m_pList->setScrollVertical(false);
    }
    WyEngine::WyNode* node3 = nodeAt(window, "3");
    if (node3) node3->setBackgroundColor(kNode3);
    WyEngine::WyNode* node10 = nodeAt(window, "10");
    if (node10) node10->setIsVisible(false);
    // The pieces that were found are set up even when another is missing; the lack of any of the
    // three is reported only here.
    return m_pList && node3 && node10;
}

void BountyMissionUI::cleanup() {
    // Dialogs are detached directly and not through closeDialogOf, which would erase from
    // m_dialogs while this loop walks it.
    for (const scene2d::RefPtr<WyEngine::WyNode>& dialog : m_dialogs) {
        // A dialog may still be held elsewhere after it leaves the scene, and its buttons must not
        // call a board that is gone.
        clearButtons(dialog.get(), this);
        if (dialog->getParent()) dialog->removeFromParentAndCleanup(true);
    }
    m_dialogs.clear();
    if (m_pMenu) {
        // Unhooked before the menu is removed, so the menu has no way back into this object while
        // it closes or if it lives on.
        m_pMenu->setDelegate(nullptr);
        if (m_pMenu->getParent()) m_pMenu->removeFromParentAndCleanup(true);
        m_pMenu = nullptr;
    }
    WyEngine::WyWindowController::cleanup();
}

std::vector<WyEngine::WyNode*> BountyMissionUI::openDialogs() const {
    std::vector<WyEngine::WyNode*> out;
    for (const scene2d::RefPtr<WyEngine::WyNode>& dialog : m_dialogs)
        if (dialog->getParent()) out.push_back(dialog.get());
    return out;
}

bool BountyMissionUI::qualityColour(int quality, scene2d::Color4B& out) {
    static const scene2d::Color4B kColours[] = {
        {255, 255, 255, 255}, {145, 221, 12, 255}, {41, 176, 255, 255}, {249, 104, 227, 255}, {247, 213, 76, 255}};
    // Qualities 1-5 map to entries 0-4, so quality 3 takes the third colour. Any other value
    // leaves out unchanged, and the caller then keeps the label's own colour.
    if (quality < 1 || quality > 5) return false;
    out = kColours[quality - 1];
    return true;
}

const char* BountyMissionUI::stateKey(int state) {
    switch (state) {
        case 2:
            return "yi jie";
        case 3:
            return "ke jiaohuan";
        default:
            return "wei jie";
    }
}

// Replaces the board's content with a new list. The old tasks, rows and selection are dropped
// before the first label lookup that can return early, so a half-filled board never offers tasks
// of the previous list.
void BountyMissionUI::createTaskWnd(const _stBountyTaskList_& list) {
    WyEngine::WyWindow* window = getWindow();
    if (!window || !m_pList) return;
    m_finishPrice = list.finishPrice;
    m_tasks.clear();
    // -1 means nothing is selected; the menu handler and sendTaskRequest both refuse it.
    m_nSelected = -1;
    m_pList->removeAllItems();
    auto* times = nodeAs<WyEngine::WyLabel>(window, "1");
    if (!times) return;
    times->setText((std::to_string(list.times) + textOf("times")).c_str());
    auto* minutes = nodeAs<WyEngine::WyLabel>(window, "10668-2");
    if (!minutes) return;
    minutes->setText((std::to_string(list.minutes) + textOf("minutes")).c_str());
    if (auto* refresh = nodeAs<WyEngine::WyButton>(window, "5")) {
        const std::string title = list.freeRefreshes != 0
                                      ? std::string(textOf("free reflash")) + std::to_string(list.freeRefreshes)
                                      : std::string(textOf("money reflash"));
        refresh->setTitle(title.c_str(), "Arial", float(gFontSizeMake(15)), kWhite);
        // The free count and the price travel on the button, so onClickRefresh decides from the
        // same list that gave the button its title.
        RefreshContent content;
        content.freeRefreshes = list.freeRefreshes;
        content.price = list.refreshPrice;
        refresh->setScriptContent(&content, sizeof content);
        refresh->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onClickRefresh));
    }
    for (const _stBountyTask_& task : list.tasks) {
        // Stored before its row is built: if a row fails and the loop stops, the rows already
        // shown still match m_tasks by index.
        m_tasks.push_back(task);
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart);
        if (!row) break;
        setRowColour(row, kRowColour);
        auto* name = nodeAs<WyEngine::WyLabel>(row, "1");
        auto* state = nodeAs<WyEngine::WyLabel>(row, "2");
        if (!name || !state) break;
        name->setText(task.name.c_str());
        scene2d::Color4B colour;
        if (qualityColour(task.quality, colour)) name->setColor(colour);
        state->setText(textOf(stateKey(task.state)));
        m_pList->addItem(row);
    }
}

void BountyMissionUI::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned index) {
    setRowColour(item, kRowSelected);
    // Stored even when it lies past the tasks; the handlers that use it test the range again.
    m_nSelected = int(index);
    if (index >= m_tasks.size()) return;
    // The order of these entries fixes the indexes 0-3 that onStringListSelected switches on, so
    // both must change together.
    std::vector<WyString> entries;
    for (const char* key : {"View", "jieshou or wancheng", "fangqi", "zhijie wancheng"})
        entries.emplace_back(textOf(key));
    // The previous menu loses its delegate before it is replaced, so a late choice in it cannot
    // act on the newly selected task.
    if (m_pMenu) m_pMenu->setDelegate(nullptr);
    m_pMenu.reset(createStringList(entries, 1, m_tasks[index].name.c_str(), this));
}

void BountyMissionUI::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setRowColour(item, kRowColour);
}

void BountyMissionUI::onStringListSelected(StringList* list, int index, const char*) {
    // This may drop the last reference to the menu, so the list pointer is not used again below. A
    // different list leaves the current menu in place.
    if (list == m_pMenu.get()) m_pMenu = nullptr;
    // A new task list may have reset the selection while the menu was open.
    if (m_nSelected < 0 || size_t(m_nSelected) >= m_tasks.size()) return;
    // Entries 0 and 1 send their request at once; 2 and 3 ask first, and the request follows from
    // onConfirmOk.
    switch (index) {
        case 0:
            sendTaskRequest(MSG_CALENDAR_BOUNTY_VIEW);
            return;
        case 1:
            sendTaskRequest(MSG_CALENDAR_BOUNTY_RECEIVE);
            return;
        case 2:
            oneMoreConfirm(kGiveUpKind, textOf("que ding fang qi gai renwu"));
            return;
        case 3:
            oneMoreConfirm(kFinishKind, std::string(textOf("ni que ding hua feo")) + std::to_string(m_finishPrice) +
                                            textOf("dian quan") + textOf("zhijie wancheng") + "?");
            return;
        default:
            return;
    }
}

// The body is a 16-bit code and the task's id. The task is taken from the selection at the moment
// of sending, so if a new list has reset the selection to -1, a confirmation left open sends
// nothing.
void BountyMissionUI::sendTaskRequest(int code) {
    if (m_nSelected < 0 || size_t(m_nSelected) >= m_tasks.size()) return;
    WyDataTransStream request(TaskEventSystem::kMsgCalendar);
    request << int16_t(code) << m_tasks[size_t(m_nSelected)].idTask;
    WyDataTransThread::getInstance()->transData(&request);
}

void BountyMissionUI::sendRefreshRequest() {
    WyDataTransStream request(TaskEventSystem::kMsgCalendar);
    request << int16_t(MSG_CALENDAR_BOUNTY_REFLASH) << uint8_t(kRefreshMode);
    WyDataTransThread::getInstance()->transData(&request);
}

void BountyMissionUI::onClickRefresh(scene2d::Node* button) {
    RefreshContent content;
    if (!readContent(button, content)) return;
    // With free refreshes left the request goes out at once; at 0 the price is put to the player
    // first, and onConfirmOk sends the same request.
    if (content.freeRefreshes != 0) {
        sendRefreshRequest();
        return;
    }
    oneMoreConfirm(kRefreshKind, std::string(textOf("que ding huafei")) + std::to_string(content.price) +
                                     textOf("dian quan shua xin"));
}

// Shows a confirmation and returns it, or null when it cannot be built. The kind is stored on the
// OK button, so one pair of handlers serves refresh, give-up and finish alike.
WyEngine::WyNode* BountyMissionUI::oneMoreConfirm(int kind, const std::string& text) {
    WyEngine::WyNode* ui = uiNode();
    WyEngine::WyNode* confirm = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kConfirmPart);
    if (!ui || !confirm) return nullptr;
    confirm->setBackgroundColor(kPopupColour);
    WyEngine::WyNode* holder = nodeAt(confirm, "3");
    auto* ok = nodeAs<WyEngine::WyButton>(confirm, "1");
    auto* cancel = nodeAs<WyEngine::WyButton>(confirm, "2");
    // Checked before the dialog joins the scene, so one that lacks its text holder or a button is
    // never shown.
    if (!holder || !ok || !cancel) return nullptr;
    const scene2d::Size& area = holder->getContentSize();
    // Has to be worked out before textBoxIn, which adds the missing box; afterwards a new box
    // could not be told from an old one. Only a new box is given the parser.
    const bool made = !dynamic_cast<WyEngine::WyTextBox*>(holder->getChildByTag(kConfirmTextBox));
    WyEngine::WyTextBox* box = textBoxIn(holder, kConfirmTextBox, area.width, area.height - 50);
    if (!box) return nullptr;
    if (made) box->setParserDelegate(TextParser::getSingleton());
    box->setText(text.c_str(), kWhite);
    // Stored as exactly 32 bits, because onConfirmOk reads an int32_t back.
    const int32_t content = kind;
    ok->setScriptContent(&content, sizeof content);
    ok->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onConfirmOk));
    cancel->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onConfirmCancel));
    ui->addChild(confirm);
    // Without this entry cleanup would not find the dialog, and its buttons would keep pointing at
    // this board.
    m_dialogs.emplace_back(confirm);
    return confirm;
}

void BountyMissionUI::onConfirmOk(scene2d::Node* button) {
    int32_t kind = 0;
    if (!readContent(button, kind)) return;
    // The request goes first, then the confirmation, so a second tap cannot pay again.
    switch (kind) {
        case kRefreshKind:
            sendRefreshRequest();
            break;
        case kGiveUpKind:
            sendTaskRequest(MSG_CALENDAR_BOUNTY_GIVEUP);
            break;
        case kFinishKind:
            sendTaskRequest(MSG_CALENDAR_BOUNTY_COMPLATE);
            break;
        default:
            // An unknown kind sends nothing and leaves the dialog open.
            return;
    }
    closeDialogOf(button);
}

void BountyMissionUI::onConfirmCancel(scene2d::Node* button) { closeDialogOf(button); }

void BountyMissionUI::closeDialogOf(scene2d::Node* button) {
    // The button's direct parent is taken as the dialog, so this suits only buttons placed
    // straight under the dialog's root.
    scene2d::Node* dialog = button ? button->getParent() : nullptr;
    // A dialog without a parent is already off the scene, so a repeated tap ends here.
    if (!dialog || !dialog->getParent()) return;
    // The scene and m_dialogs may hold the last references; this one keeps the dialog valid until
    // forget has compared its pointer.
    scene2d::RefPtr<scene2d::Node> hold(dialog);
    dialog->removeFromParentAndCleanup(true);
    forget(dynamic_cast<WyEngine::WyNode*>(dialog));
}

void BountyMissionUI::forget(WyEngine::WyNode* dialog) {
    // Compares by pointer, so a dialog that is not in the list erases nothing.
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [&](const scene2d::RefPtr<WyEngine::WyNode>& d) { return d.get() == dialog; }),
                    m_dialogs.end());
}

std::vector<std::string> BountyMissionUI::rewardLines(const _stTaskView_& view) {
    // The order of this table is the order of the lines on the sheet, and it decides which rewards
    // come first when places are short.
    const std::pair<const char*, int32_t> rewards[] = {
        {"jin qian", view.money}, {"tong bao", view.tongbao},         {"jingyan1", view.experience},
        {"xueshi1", view.xueshi}, {"chu bei jin", view.reserveMoney}, {"dian quan", view.points},
        {"yue li", view.yueli}};
    std::vector<std::string> lines;
    for (const auto& reward : rewards)
        if (reward.second != 0) lines.push_back(std::string(textOf(reward.first)) + std::to_string(reward.second));
    return lines;
}

// Builds the sheet of one task in full before adding it to the scene, so each early return leaves
// the screen as it was.
void BountyMissionUI::onView(const _stTaskView_& view) {
    WyEngine::WyNode* ui = uiNode();
    if (!getWindow() || !ui) return;
    WyEngine::WyNode* sheet = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kSheetPart);
    if (!sheet) return;
    sheet->setBackgroundColor(kPopupColour);
    if (auto* frame = dynamic_cast<WyEngine::WyWindow*>(sheet)) frame->setTitle(view.name.c_str());
    if (WyEngine::WyNode* holder = nodeAt(sheet, "38")) {
        const scene2d::Size& area = holder->getContentSize();
        if (WyEngine::WyTextBox* box = textBoxIn(holder, kSheetTextBox, area.width, area.height)) {
            box->setParserDelegate(TextParser::getSingleton());
            box->setText(view.description.c_str());
        }
    }
    auto* icon = nodeAs<WyEngine::WyButton>(sheet, "5");
    if (!icon) return;
    // Label "2" has two uses: the item's amount when an icon is shown, otherwise the first reward
    // line. This flag records which one applies.
    bool amountShown = false;
    if (view.idIcon != 0) {
        const WyString path = ItemCtrl::getSingleton()->getItemImagePath(int(view.idIcon), scene2d::Rect());
        if (!path.isEmpty()) {
            // Saved and set again after the image changes, so the icon keeps the size the
            // definition file gave it.
            const scene2d::Size size = icon->getContentSize();
            icon->setBackgroundImage(path.getData());
            icon->setContentSize(size);
            // Only a type in this range makes the icon clickable; others still show their image.
            // The upper bound also keeps the later cast to int in onItemIconClicked from
            // overflowing.
            if (view.idItemType >= 1 && view.idItemType <= 1999999998u) {
                icon->setScriptContent(&view.idItemType, sizeof view.idItemType);
                icon->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onItemIconClicked));
            }
            if (auto* amount = nodeAs<WyEngine::WyLabel>(sheet, "2")) {
                amount->setText(std::to_string(view.itemAmount).c_str());
                amountShown = true;
            }
        }
    }
    auto* label2 = nodeAs<WyEngine::WyLabel>(sheet, "2");
    auto* label4 = nodeAs<WyEngine::WyLabel>(sheet, "4");
    auto* label6 = nodeAs<WyEngine::WyLabel>(sheet, "6");
    auto* giveUp = nodeAs<WyEngine::WyButton>(sheet, "10");
    auto* accept = nodeAs<WyEngine::WyButton>(sheet, "12");
    if (!label2 || !label4 || !label6 || !giveUp || !accept) return;
    // With the amount in label "2" two places remain for rewards, otherwise three.
    std::vector<WyEngine::WyLabel*> places = amountShown ? std::vector<WyEngine::WyLabel*>{label4, label6}
                                                         : std::vector<WyEngine::WyLabel*>{label2, label4, label6};
    const std::vector<std::string> lines = rewardLines(view);
    // Stops at the shorter of the two: with an item shown and three rewards, the first two appear.
    for (size_t i = 0; i < places.size() && i < lines.size(); ++i) places[i]->setText(lines[i].c_str());

    // State 1 is the one in which the task can be accepted; in any other state the give-up button
    // is the live one.
    WyEngine::WyButton* on = view.state == 1 ? accept : giveUp;
    WyEngine::WyButton* off = view.state == 1 ? giveUp : accept;
    for (WyEngine::WyButton* button : {on, off}) {
        const scene2d::Size size = button->getContentSize();
        const WyString image = resourceImagePath(button == on ? "img/SetBtn.png" : "img/SetBtnGraySelect.png");
        // When no path is found the button keeps the image it has.
        if (!image.isEmpty()) button->setBackgroundImage(image.getData());
        if (button == on) {
            const WyString selected = resourceImagePath("img/SetBtnSelect.png");
            if (!selected.isEmpty()) button->setSelectedImage(selected.getData());
        }
        button->setContentSize(size);
        // The grey button takes no touches, which is why both buttons can be given their handlers
        // below whatever the state.
        button->setIsTouchEnabled(button == on);
    }
    giveUp->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onSheetGiveUp));
    accept->setSelectorOnButtonClicked(this, S2D_NODEFN(BountyMissionUI::onSheetAccept));
    ui->addChild(sheet);
    m_dialogs.emplace_back(sheet);
}

// The sheet stays open beneath the confirmation, since confirming or cancelling closes only the
// confirmation's own dialog.
void BountyMissionUI::onSheetGiveUp(scene2d::Node*) {
    oneMoreConfirm(kGiveUpKind, textOf("que ding fang qi gai renwu"));
}

void BountyMissionUI::onSheetAccept(scene2d::Node* button) {
    // Sent before the close, which may release the sheet and the button that was tapped.
    sendTaskRequest(MSG_CALENDAR_BOUNTY_RECEIVE);
    closeDialogOf(button);
}

void BountyMissionUI::onItemIconClicked(scene2d::Node* button) {
    uint32_t type = 0;
    // Reads back the 32-bit type that onView stored on the icon; a button without it does nothing.
    if (readContent(button, type)) ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(int(type));
}
