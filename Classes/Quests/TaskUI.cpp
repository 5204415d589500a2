/*
 * Drives the quest window, which has two outer pages, current and acceptable quests, each with its
 * own tabs of lists. Selecting a page for the first time or scrolling a list to its end sends a
 * request through TaskEventSystem, and loadTaskListData appends the rows of an answer to the
 * matching list. Each row and popup button carries a small record as script content, and the
 * selection and click handlers read that record back to decide what to ask for. init must succeed
 * first, since it finds the main page and sets this controller as delegate of the page controls.
 */
#include "Quests/TaskUI.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Quests/TaskEventSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"

namespace {

const scene2d::Color4B kPopupColour(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const std::string& path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), root) : nullptr;
}

// Builds a path below the window such as main-pages-tab-leaf. Leaf 2 is the list box of a tab and
// leaf 1 the node that holds its header.
std::string listPath(int pages, int tab, int leaf) {
    return std::to_string(TaskUI::kMainPages) + "-" + std::to_string(pages) + "-" + std::to_string(tab) + "-" +
           std::to_string(leaf);
}

// Copies a record out of a node's script content and leaves `out` untouched on failure. A null
// node, absent data or a block shorter than T gives false; a longer block passes and only its
// leading bytes are used, so T must be the type that was stored.
template <typename T>
bool readContent(const WyEngine::WyNode* node, T& out) {
    void* data = nullptr;
    unsigned size = 0;
    if (!node) return false;
    node->getScriptContent(&data, size);
    if (!data || size < sizeof(T)) return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// A box with no stored total counts as 0, which makes onListBoxScrollToEnd ask for nothing.
int16_t storedTotal(const WyEngine::WyListBox* box) {
    int16_t total = 0;
    readContent(box, total);
    return total;
}

void setBarImage(WyEngine::WyNode* row, const char* name) {
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(row)) {
        const WyString path = resourceImagePath(name);
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

// One popup button of a quest state: the title's key and the kind, or hidden.
struct PopupButton {
    const char* key;
    int kind;
};

struct PopupState {
    int state;
    PopupButton buttons[3];
};

// The position in a row picks the button, tags 2 to 4 in the popup, and a null key hides it. State
// 2, for example, shows button 2 with kind 3 and button 3 with kind 4, and hides button 4. The
// kinds must match the cases of onTaskBtnClick.
const PopupState kPopupStates[] = {
    {1, {{nullptr, 0}, {nullptr, 0}, {"jiehsourenwu", 1}}},
    {4, {{nullptr, 0}, {nullptr, 0}, {"fangqirenwu", 4}}},
    {2, {{"jixurenwu", 3}, {"fangqirenwu", 4}, {nullptr, 0}}},
    {3, {{"jiaohuanrenwu", 3}, {"fangqirenwu", 4}, {nullptr, 0}}},
    {10, {{"jixurenwu", 10}, {"fangqirenwu", 4}, {nullptr, 0}}},
};

}  // namespace

// Cuts a UTF-8 name to at most kNameBytes - 1 bytes without splitting a character. If the limit
// falls on the second byte of a three-byte character, length steps back by one and the whole
// character is left out.
void TaskUI::cutName(const std::string& name, char (&out)[TaskRowContent::kNameBytes]) {
    size_t length = name.size() < TaskRowContent::kNameBytes - 1 ? name.size() : TaskRowContent::kNameBytes - 1;
    if (length < name.size()) {
        // Back off continuation bytes so the cut falls before a character's first byte.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    // Clearing the whole array first supplies the terminating zero, because length never reaches
    // kNameBytes.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, name.data(), length);
}

bool TaskUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("TaskUI: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kPopupColour);
    m_pMainPage = dynamic_cast<WyEngine::WyMultiPage*>(nodeAt(window, std::to_string(kMainPages)));
    const std::string main = std::to_string(kMainPages);
    // The outer control and both inner ones share this delegate, so onPageSelected has to tell
    // them apart by pointer.
    for (const std::string& path :
         {main, main + "-" + std::to_string(kCurrentPages), main + "-" + std::to_string(kAcceptablePages)}) {
        if (auto* pages = dynamic_cast<WyEngine::WyMultiPage*>(nodeAt(window, path))) pages->setDelegate(this);
    }
    return true;
}

// Without a main page this falls to the acceptable code, as it does for any selected page other
// than the first.
int TaskUI::currentCode() const {
    return m_pMainPage && m_pMainPage->selectedPageIndex() == 0 ? kCurrentCode : kAcceptableCode;
}

WyEngine::WyListBox* TaskUI::listBox(int pages, int tab) const {
    return dynamic_cast<WyEngine::WyListBox*>(nodeAt(getWindow(), listPath(pages, tab, 2)));
}

// Adds one page of rows to the end of a list; rows already there stay, so successive pages build
// up the full list.
void TaskUI::loadTaskListData(WyDataTransStream* stream, int code) {
    if (!getWindow()) return;
    // The whole page is parsed before the window is touched, so an answer cut short adds no
    // partial rows.
    _stQuestLabelList_ list(stream);
    if (list.failed) {
        wyLog("1403 quest list %d cut short: dropped", code);
        return;
    }
    const int pages = code == kCurrentCode ? kCurrentPages : kAcceptablePages;
    // The answer counts tabs from 0 while the layout counts from kFirstTab; onListBoxScrollToEnd
    // reverses this when it asks for more.
    const int tab = list.tab + kFirstTab;
    // Row buttons and their header appear only on the second tab of the current quests.
    const bool withButton = code == kCurrentCode && tab == kFirstTab + 1;
    if (WyEngine::WyListBox* box = listBox(pages, tab)) {
        box->setDelegate(this);
        for (const _stQuestLabelInfo_& info : list.rows) {
            WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart);
            if (!row) continue;
            if (auto* name = dynamic_cast<WyEngine::WyLabel*>(nodeAt(row, std::to_string(kRowName))))
                name->setText(info.name.c_str());
            if (auto* second = dynamic_cast<WyEngine::WyLabel*>(nodeAt(row, std::to_string(kRowSecond))))
                second->setText(info.secondColumn.c_str());
            TaskRowContent content;
            content.kind = info.kind;
            content.idQuest = info.idQuest;
            cutName(info.name, content.name);
            row->setScriptContent(&content, sizeof content);
            box->addItem(row);
            // The total is kept on the box for onListBoxScrollToEnd. It is set inside the row
            // loop, so a page without rows leaves the earlier total in place.
            box->setScriptContent(&list.total, sizeof list.total);
            if (auto* button = dynamic_cast<WyEngine::WyButton*>(nodeAt(row, std::to_string(kRowButton)))) {
                button->setIsVisible(withButton);
                if (withButton) button->setTitle(info.buttonText.c_str(), "Arial", float(gFontSizeMake(15)), kWhite);
            }
        }
    }
    if (WyEngine::WyNode* header =
            nodeAt(getWindow(), listPath(pages, tab, 1) + "-" + std::to_string(kHeaderButtonChild)))
        header->setIsVisible(withButton);
}

// Asks for the next page while fewer rows are loaded than the stored total. If m_nPageAmount is 13
// and 26 of 30 rows are loaded, the request is for page 26 / 13 + 1 = 3; at 30 rows it stops.
void TaskUI::onListBoxScrollToEnd(WyEngine::WyListBox* box) {
    if (!box) return;
    const unsigned rows = box->itemCount();
    if (rows == 0 || int(rows) >= storedTotal(box) || !box->getParent()) return;
    // The box's parent carries the tab number as its tag.
    const int tab = box->getParent()->getTag() - kFirstTab;
    TaskEventSystem::getSingleton()->queryQuestList(int16_t(currentCode()), uint8_t(tab),
                                                    uint8_t(rows / unsigned(m_nPageAmount) + 1));
}

// Only the first selection of a page sends a request, so returning to a loaded page does not
// append its rows again.
void TaskUI::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    if (!control || index < 0 || !control->isPageFirstTimeSelected(unsigned(index))) return;
    if (control == m_pMainPage) {
        // A newly opened outer page starts with the first page of its first tab.
        TaskEventSystem::getSingleton()->queryQuestList(int16_t(index == 0 ? kCurrentCode : kAcceptableCode), 0, 1);
        return;
    }
    TaskEventSystem::getSingleton()->queryQuestList(int16_t(currentCode()), uint8_t(index), 1);
}

// In chat mode a row becomes a task link in the chat window and this window closes. Otherwise a
// bounty row asks for the bounty list, and any other row asks for its quest details and takes the
// selected bar picture.
void TaskUI::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    TaskRowContent content;
    if (!readContent(item, content)) return;
    // The name comes from a raw copied block, so it is terminated again before being used as a C
    // string.
    content.name[TaskRowContent::kNameBytes - 1] = 0;
    if (ChatProcessor::getSingleton()->isChating()) {
        const std::string link = std::string("*2<") + textOf("Task") + ">*3#(2," + std::to_string(kTaskLinkCommand) +
                                 "," + std::to_string(content.idQuest) + ",0)" + stripMarkup(content.name) + "*0";
        if (auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(kChatWindowTag)))
            chat->insertOtherData(WyString("[task]"), WyString(link.c_str()));
        // Removing the controller may drop its last reference; the hold keeps this object alive
        // until the function returns.
        scene2d::RefPtr<TaskUI> hold(this);
        removeCurentSceneWindowController(this);
        return;
    }
    if (content.kind == _stQuestLabelInfo_::kBountyRow) {
        TaskEventSystem::getSingleton()->queryBountyMission();
        return;
    }
    TaskEventSystem::getSingleton()->queryTaskDetail(int(content.idQuest), 0);
    setBarImage(item, "img/missionSelectBar.png");
}

void TaskUI::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setBarImage(item, "img/missionNormalBar.png");
}

// Brings the lists up to date without a full reload: the selected row leaves the visible list, and
// the other outer page is emptied so it can be loaded afresh. The argument is ignored.
void TaskUI::refreshTaskList(int) {
    if (!m_pMainPage) return;
    const int current = m_pMainPage->selectedPageIndex();
    if (auto* pages = dynamic_cast<WyEngine::WyMultiPage*>(m_pMainPage->getCurrentPage())) {
        const std::string path = std::to_string(kFirstTab + pages->selectedPageIndex()) + "-2";
        if (auto* box = dynamic_cast<WyEngine::WyListBox*>(nodeAt(pages, path)))
            if (WyEngine::WyNode* selected = box->getSelectedItem()) box->removeItem(selected);
    }
    const int other = current == 0 ? 1 : 0;
    // Cancelling the flag goes together with emptying the lists below: the next visit should count
    // as a first selection in onPageSelected, or the emptied page would not be requested.
    m_pMainPage->canclePageSelectedFlag(unsigned(other));
    WyEngine::WyNode* otherPages = m_pMainPage->getPageWithIndex(unsigned(other));
    for (int tab : {int(kFirstTab), int(kFirstTab) + 1}) {
        auto* box = dynamic_cast<WyEngine::WyListBox*>(nodeAt(otherPages, std::to_string(tab) + "-2"));
        if (!box) break;
        box->removeAllItems();
    }
}

// Builds the detail popup and sets its buttons from kPopupStates. A state with no entry there
// leaves all three buttons hidden.
void TaskUI::showTaskDetail(const _stQuestDetails_& details) {
    WyEngine::WyWindow* window = getWindow();
    if (!window) return;
    WyEngine::WyNode* popup = UIEditorParser::getSingleton()->getUIWithFile(kPopupTag);
    if (!popup) return;
    if (auto* frame = dynamic_cast<WyEngine::WyWindow*>(popup)) frame->setTitle(details.name.c_str());
    popup->setBackgroundColor(kPopupColour);
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(nodeAt(popup, std::to_string(kPopupText)))) {
        box->setParserDelegate(TextParser::getSingleton());
        box->setText(questDetailText(details, QuestTextPlace::QuestWindow).c_str());
    }
    const PopupState* state = nullptr;
    for (const PopupState& row : kPopupStates)
        if (row.state == details.state) state = &row;
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(nodeAt(popup, std::to_string(i + 2)));
        if (!button) continue;
        const PopupButton* look = state ? &state->buttons[i] : nullptr;
        if (!look || !look->key) {
            button->setIsVisible(false);
            continue;
        }
        button->setIsVisible(true);
        button->setTitle(textOf(look->key), "Arial", float(gFontSizeMake(15)), kWhite);
        // The kind and quest id travel with the button, so onTaskBtnClick needs no record of which
        // quest is open.
        TaskButtonContent content;
        content.kind = look->kind;
        content.idQuest = int32_t(details.idQuest);
        button->setScriptContent(&content, sizeof content);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(TaskUI::onTaskBtnClick));
    }
    while (window->getChildByTag(kPopupTag)) window->removeChildByTag(kPopupTag, true);
    // The new popup is attached only after older ones with the same tag are gone, so the removal
    // loop cannot take it away too.
    window->addChild(popup, 10, kPopupTag);
}

// Kinds 1 to 3 all start find-road for the quest, 4 gives it up and 10 asks for the weekly
// mission. The popup closes in every case, even when the button's content cannot be read.
void TaskUI::onTaskBtnClick(scene2d::Node* node) {
    TaskButtonContent content;
    if (readContent(dynamic_cast<WyEngine::WyNode*>(node), content)) {
        TaskEventSystem* hub = TaskEventSystem::getSingleton();
        switch (content.kind) {
            case 1:
            case 2:
            case 3:
                hub->questFindRoadByTaskId(content.idQuest);
                break;
            case 4:
                hub->giveUpTask(content.idQuest, 0);
                break;
            case 10:
                hub->questWeekDailyMission();
                break;
            default:
                break;
        }
    }
    // The popup goes last because the clicked button belongs to it; its content has already been
    // copied by then.
    if (WyEngine::WyWindow* window = getWindow())
        while (window->getChildByTag(kPopupTag)) window->removeChildByTag(kPopupTag, true);
}
