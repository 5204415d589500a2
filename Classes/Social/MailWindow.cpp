/*
 * Builds the mail windows from UI files, fills them from MailSystem and turns clicks, row picks
 * and scrolling into mail requests. Picking a mailbox in the menu does not open the list window
 * directly: it requests a page, and the reply makes MailSystem call showCheckMailWin. Picking a
 * mail works the same way through showReceiveMailWin. No window pointers are kept; nodes are
 * looked up by path whenever they are needed, so a closed window shows up as null. Rows carry an
 * int32 as script content whose meaning depends on the list box they sit in.
 */
#include "Social/MailWindow.h"

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Action.h"
#include "scene2d/MessageBox.h"

namespace {

const scene2d::Color4B kWindowColour(165, 177, 191, 244);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kClear(0, 0, 0, 0);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// The path is relative to the root, so "15" here names the same text box that MailWindow::node
// finds as "2010-15" from the UI node.
WyEngine::WyNode* childAt(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

template <typename T>
T* nodeAs(const char* path) {
    // A missing node and a node of another type both give null, so callers need a single test.
    return dynamic_cast<T*>(MailWindow::node(path));
}

void setLabel(WyEngine::WyNode* root, const char* path, const std::string& text) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(childAt(root, path))) label->setText(text.c_str());
}

void setBarImage(WyEngine::WyNode* row, const char* name) {
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(row)) {
        const WyString path = resourceImagePath(name);
        // When the image has no path the row keeps the picture it has.
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

// The callers cast a MailWindow method to the general NodeFn type, so the target passed with it
// must be a MailWindow.
void bindButton(WyEngine::WyNode* root, const char* path, scene2d::Ref* target, scene2d::NodeFn fn) {
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(childAt(root, path)))
        button->setSelectorOnButtonClicked(target, fn);
}

// Loads a window file as a coloured, titled window on the UI node; null when it does not load.
WyEngine::WyWindow* openWindow(int file, const char* titleKey) {
    // The parent is checked before the file is loaded, so no window is built without a node to
    // hold it.
    WyEngine::WyNode* ui = uiNode();
    if (!ui) return nullptr;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(file));
    if (!window) {
        wyLog("MailWindow: window file %d is missing", file);
        return nullptr;
    }
    window->setTitle(textOf(titleKey));
    window->setBackgroundColor(kWindowColour);
    ui->addChild(window);
    return window;
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes, which have the form
// 10xxxxxx. For the bytes C3 A9 (one accented letter), C3 & C0 is C0 and counts, A9 & C0 is 80 and
// does not, giving 1. Null counts as empty.
size_t utf8Length(const char* text) {
    size_t count = 0;
    for (const char* p = text ? text : ""; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++count;
    return count;
}

void removeFromUi(int tag) {
    WyEngine::WyNode* ui = uiNode();
    if (!ui) return;
    if (scene2d::Node* child = ui->getChildByTag(tag)) child->removeFromParentAndCleanup(true);
}

}  // namespace

// This object is a FriendSystemDelegate, so it withdraws itself from the friend system before it
// goes away.
MailWindow::~MailWindow() { FriendSystem::forgetDelegate(this); }

WyEngine::WyNode* MailWindow::node(const char* path) {
    return UIEditorParser::getSingleton()->getNodeByID(path, uiNode());
}

void MailWindow::removeWindows() {
    for (int tag : {int(kListWindow), int(kWriteWindow), int(kReadWindow), int(kPopupPart)}) removeFromUi(tag);
}

WyEngine::WyNode* MailWindow::createTitle(const char* key) {
    WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kFriendWindowTag, kTitleRowPart);
    if (!row) return nullptr;
    // The marker tells a heading from a normal menu row, which gets no content. The list box
    // callbacks test it so that a heading neither reacts to a pick nor changes its bar image.
    const int32_t marker = kTitleMarker;
    row->setScriptContent(&marker, sizeof marker);
    setLabel(row, "10", textOf(key));
    return row;
}

WyEngine::WyNode* MailWindow::createNormalItem(const char* key, const char* second) {
    WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kFriendWindowTag, kItemRowPart);
    if (!row) return nullptr;
    setLabel(row, "10", textOf(key));
    setLabel(row, "11", textOf(second));
    return row;
}

namespace {

// The menu belongs to the friend window, so it is reached through that window's controller rather
// than by a path from the UI node. Null when the friend window is not there.
WyEngine::WyListBox* menuList() {
    auto* window = getCurentSceneWindowController(MailWindow::kFriendWindowTag);
    return window ? dynamic_cast<WyEngine::WyListBox*>(childAt(window->getWindow(), "1-2008-1")) : nullptr;
}

}  // namespace

void MailWindow::showMailWin() {
    WyEngine::WyListBox* box = menuList();
    if (!box) return;
    box->setDelegate(this);
    // The menu is rebuilt from scratch on each call, so repeated calls do not pile up rows.
    box->removeAllItems();
    // The order is fixed by onListBoxItemSelected, which goes by index: 1 writes a mail, 3 asks
    // for player mails and 4 for award mails, while 0 and 2 are headings.
    WyEngine::WyNode* rows[] = {
        createTitle("Send Box"),
        createNormalItem("Connect Player", "Write Email"),
        createTitle("Recv Box"),
        createNormalItem("Player Emails", "View"),
        createNormalItem("Task AwardEmail", "View"),
    };
    for (WyEngine::WyNode* row : rows)
        if (row) box->addItem(row);
}

void MailWindow::showCheckMailWin(int kind) {
    // An open list window is left as it is, even if it shows another kind; m_nShownKind then still
    // names the kind on screen. The range test also guards the index into kTitles.
    if (node("2009") || kind < 0 || kind > MailSystem::kOtherMail) return;
    static const char* const kTitles[] = {"Player Emails", "Task AwardEmail", "others email"};
    m_nShownKind = kind;
    WyEngine::WyWindow* window = openWindow(kListWindow, kTitles[kind]);
    if (!window) return;
    auto* box = dynamic_cast<WyEngine::WyListBox*>(childAt(window, "1"));
    if (!box) return;
    box->setDelegate(this);
    // There is no list for this kind, and getMailList would hand back the player mails for it, so
    // the window stays empty.
    if (kind == MailSystem::kOtherMail) return;
    for (const __stMailInfo__& entry : MailSystem::getSingleton()->getMailList(kind)) addMailListItem(entry, box);
}

// Called for each new entry of either list, so entries of a kind that is not on screen are passed
// over here. They stay in the cache and appear when showCheckMailWin next opens that kind.
void MailWindow::addMailListItem(int kind, const __stMailInfo__& entry) {
    if (kind != m_nShownKind) return;
    if (auto* box = nodeAs<WyEngine::WyListBox>("2009-1")) addMailListItem(entry, box);
}

void MailWindow::addMailListItem(const __stMailInfo__& entry, WyEngine::WyListBox* box) {
    if (!box) return;
    WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kFriendWindowTag, kItemRowPart);
    if (!row) return;
    setLabel(row, "10", entry.first);
    setLabel(row, "11", entry.second);
    // The row carries the mail's id, not its position, so it still names the right mail after
    // other rows are removed. Selection and deletion both read it back.
    const int32_t id = entry.id;
    row->setScriptContent(&id, sizeof id);
    box->addItem(row);
}

// Rows are matched by the id in their script content. The search ends with the first match,
// because removing a row shifts the indexes behind it.
void MailWindow::deleteMailListItem(int kind, const __stMailInfo__& entry) {
    auto* box = nodeAs<WyEngine::WyListBox>("2009-1");
    if (!box || kind != m_nShownKind) return;
    for (unsigned i = 0; i < box->itemCount(); ++i) {
        int32_t id = 0;
        if (getScriptContentInt(box->itemAt(i), id) && id == entry.id) {
            box->removeItemAtIndex(i);
            // The next page counts the rows that are left.
            requestMailList(m_nShownKind);
            return;
        }
    }
}

unsigned MailWindow::getListItemCount() const {
    auto* box = nodeAs<WyEngine::WyListBox>("2009-1");
    return box ? box->itemCount() : 0;
}

// With 9 rows of 20 the next page is 9 / 9 + 1 = 2; with 20 rows nothing is sent. After one of 9
// rows is deleted, 8 rows of 19 give 8 / 9 + 1 = 1, so page 1 is fetched again and addMail keeps
// just the entry that moved up.
void MailWindow::requestMailList(int kind) {
    const unsigned rows = getListItemCount();
    int total = MailSystem::getSingleton()->getMailCount(kind);
    // A total of 0 still lets a request through when no rows are shown. Without this an empty
    // mailbox could not be opened from the menu, as it is the reply that opens the window.
    if (total == 0) total = MailSystem::kPageSize;
    if (int(rows) >= total) return;
    MailSystem::getSingleton()->sendQueryMailList(nextPage(rows), kind);
}

void MailWindow::showReceiveMailWin() {
    // An open read window is reused and refilled, which is how an accepted attachment disappears
    // from view. The buttons are therefore bound only when the window is created.
    WyEngine::WyNode* window = node("2011");
    if (!window) {
        window = openWindow(kReadWindow, "Connect Player");
        if (!window) return;
        bindButton(window, "9", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickViewItem));
        bindButton(window, "16", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickReply));
        bindButton(window, "17", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickRefuse));
        bindButton(window, "18", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickReceive));
    }
    MailSystem* mails = MailSystem::getSingleton();
    const __stReviceMailInfo__& mail = mails->getOpenMail();
    // A mail counts as an award mail only if its id is in the cached award list; one that is not
    // listed there goes through the filter.
    if (auto* body = dynamic_cast<WyEngine::WyTextBox*>(childAt(window, "15"))) {
        // Award mails are the server's own; a player's body keeps only the client's links.
        const std::string text =
            mails->isAwardMail(mail.id) ? mail.body : TextParser::filterPlayerText(mail.body.c_str());
        body->setText(text.c_str(), kWhite);
    }
    setLabel(window, "19-20", mail.sender);
    setLabel(window, "10-21", mail.attachmentText);
    if (WyEngine::WyNode* slot = childAt(window, "7")) {
        // Emptied on each refill, so pictures do not stack up and an accepted attachment leaves an
        // empty slot.
        slot->removeAllChildrenWithCleanup(true);
        if (mail.attachmentId != 0) {
            if (WyEngine::WyImage* picture =
                    ItemCtrl::getSingleton()->getItemImage(int(mail.attachmentIcon), mail.attachmentAmount)) {
                picture->setPosition(scene2d::Point(5, 5));
                slot->addChild(picture);
            }
        }
    }
    // The node is switched both ways because the same window can show a mail with an attachment
    // after one without.
    if (WyEngine::WyNode* receive = childAt(window, "18")) receive->setIsTouchEnabled(mail.attachmentId != 0);
}

void MailWindow::showSendMailWin(const char* receiver) {
    // An open write window keeps its text and its receiver; the name passed in is then ignored.
    if (node("2010")) return;
    WyEngine::WyWindow* window = openWindow(kWriteWindow, "Connect Player");
    if (!window) return;
    window->setAutoCloseOnTouchSpace(false);
    // A touch on the window ends text entry through onWindowTouched.
    window->setSelectorOnTouched(this, static_cast<scene2d::NodeFn>(&MailWindow::onWindowTouched));
    const char* hidden[] = {"5", "10588", "7", "8", "10"};
    // The five nodes are hidden together or not at all. The first loop proves that each one
    // exists, which is why the second can use the lookups without testing them.
    bool all = true;
    for (const char* path : hidden) all = all && childAt(window, path);
    if (all)
        for (const char* path : hidden) childAt(window, path)->setIsVisible(false);
    if (auto* edit = dynamic_cast<WyEngine::WyEdit*>(childAt(window, "2"))) {
        edit->setBottomColor(kClear);
        edit->setFontColor(kWhite);
        edit->setContentText(receiver ? receiver : "");
    }
    bindButton(window, "3", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickClear));
    bindButton(window, "4", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickFriendList));
    bindButton(window, "16", this, static_cast<scene2d::NodeFn>(&MailWindow::onClickSend));
    if (auto* body = dynamic_cast<WyEngine::WyTextBox*>(childAt(window, "15"))) {
        body->setInputEnabled(true);
        // Through this delegate the box reports the start and end of input, which move the scene,
        // and asks before text is inserted, which applies the length limit.
        body->setInputDelegate(this);
    }
    const WyString image = resourceImagePath("kernal/input.png");
    const WyString description = resourceImagePath("kernal/input.txt");
    for (const char* path : {"25", "32"}) {
        if (auto* frame = dynamic_cast<WyEngine::WyDragNode*>(childAt(window, path))) {
            frame->setFrameWithFile(image.getData(), description.getData());
            frame->setFrameVisibled(true);
        }
    }
}

void MailWindow::onWindowTouched(scene2d::Node*) {
    for (const char* path : {"2010-2", "2010-11-13"})
        if (auto* edit = nodeAs<WyEngine::WyEdit>(path)) edit->detachWithIME();
    if (auto* body = nodeAs<WyEngine::WyTextBox>("2010-15")) body->stopInput();
}

void MailWindow::moveScene(float y) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene) return;
    // A move still in progress would compete with the new one, for example when input ends during
    // the lift. This stops whatever other actions run on the scene node too.
    scene->stopAllActions();
    // MoveTo aims at an absolute position, so repeated calls end at the same height instead of
    // adding up.
    scene->runAction(scene2d::MoveTo::create(kKeyboardSeconds, scene2d::Point(0, y)));
}

void MailWindow::onTextBoxBeginInput(WyEngine::WyTextBox*) { moveScene(kKeyboardLift); }

void MailWindow::onTextBoxEndInput(WyEngine::WyTextBox*) { moveScene(0); }

bool MailWindow::onTextBoxInsertText(WyEngine::WyTextBox* box, const char*, int) {
    // Looks at the text already in the box: with 99 characters the insertion goes through, with
    // 100 it is refused and the player gets a message. Because characters are counted, text in a
    // multi-byte script gets the same allowance as plain ASCII.
    if (box && utf8Length(box->getText()) >= size_t(kMaxBodyChars)) {
        scene2d::MessageBox::show(textOf("input out of max character count!!!"), "");
        return false;
    }
    return true;
}

void MailWindow::onClickSend(scene2d::Node*) {
    auto* receiver = nodeAs<WyEngine::WyEdit>("2010-2");
    auto* body = nodeAs<WyEngine::WyTextBox>("2010-15");
    // Both texts are copied into strings here because the fields they come from are cleared
    // further down.
    const std::string to = receiver ? receiver->getContentText() : "";
    const std::string text = m_extraBody + (body ? body->getText() : "");
    WyDataTransStream stream(MailSystem::kMailMessage);
    // Action 1 is sent without the busy indicator. processMailMsg closes it only for actions 2 to
    // 5, so an indicator raised here would not be taken down by a reply to this action.
    stream << int16_t(1) << uint8_t(1) << WyString(to.c_str()) << uint32_t(0) << uint32_t(0) << uint16_t(0)
           << WyString("") << WyString(text.c_str());
    WyDataTransThread::getInstance()->transData(&stream);
    m_extraBody.clear();
    m_nItemId = 0;
    // The window stays open after sending, so its fields are emptied for the next mail.
    for (const char* path : {"2010-2", "2010-11-13"})
        if (auto* edit = nodeAs<WyEngine::WyEdit>(path)) edit->setContentText("");
    if (body) body->clear();
    if (auto* attach = nodeAs<WyEngine::WyButton>("2010-7")) {
        attach->setTitle("", "Arial", float(gFontSizeMake(15)), kWhite);
        attach->removeAllChildrenWithCleanup(true);
    }
    if (auto* label = nodeAs<WyEngine::WyLabel>("2010-10-17")) label->setText("");
}

void MailWindow::onClickClear(scene2d::Node*) {
    if (auto* edit = nodeAs<WyEngine::WyEdit>("2010-2")) edit->setContentText("");
}

void MailWindow::onClickFriendList(scene2d::Node*) { openFriendList(); }

void MailWindow::openFriendList() {
    WyEngine::WyNode* ui = uiNode();
    // Besides preventing a second popup, this keeps m_friends unchanged while a popup is open,
    // since its rows hold indexes into that copy.
    if (!ui || ui->getChildByTag(kPopupPart)) return;
    // A copy is taken so that the row indexes stay right even if the friend system's own list
    // changes while the popup is open.
    m_friends = FriendSystem::getSingleton()->getFriendInfoList();
    if (m_friends.empty()) {
        scene2d::MessageBox::show(textOf("nin zanshi hai meiyou haoyou"), "");
        return;
    }
    WyEngine::WyNode* popup = UIEditorParser::getSingleton()->getUIWithFile(kFriendWindowTag, kPopupPart);
    if (!popup) return;
    auto* box = dynamic_cast<WyEngine::WyListBox*>(childAt(popup, "1"));
    if (box) {
        box->setDelegate(this);
        for (size_t i = 0; i < m_friends.size(); ++i) {
            WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kFriendWindowTag, kFriendRowPart);
            if (!row) continue;
            setLabel(row, "20", m_friends[i].name);
            // Friend rows carry their index in m_friends, unlike mail rows, which carry a mail id.
            const int32_t index = int32_t(i);
            row->setScriptContent(&index, sizeof index);
            box->addItem(row);
        }
    }
    ui->addChild(popup);
}

void MailWindow::onSelectFirend(__Friend_info__* info, int) {
    if (!info) return;
    // Writes to the same receiver field as a pick in the popup, and does nothing when the write
    // window is closed.
    if (auto* edit = nodeAs<WyEngine::WyEdit>("2010-2")) edit->setContentText(info->name.c_str());
}

void MailWindow::onClickReply(scene2d::Node*) {
    // Copied so that the name does not depend on the open mail, which the next detail reply
    // replaces.
    const std::string sender = MailSystem::getSingleton()->getOpenMail().sender;
    showSendMailWin(sender.c_str());
}

// The read window closes at once, but the list row and the cached entry stay until the server's
// delete reply reaches onMsgMailDelete.
void MailWindow::onClickRefuse(scene2d::Node*) {
    MailSystem::getSingleton()->sendDeleteMail(MailSystem::getSingleton()->getOpenMail().id);
    removeFromUi(kReadWindow);
}

void MailWindow::onClickReceive(scene2d::Node*) {
    const __stReviceMailInfo__& mail = MailSystem::getSingleton()->getOpenMail();
    // Nothing is cleared here. The attachment remains shown until the accept reply sets its id to
    // 0, after which this test stops further requests.
    if (mail.attachmentId == 0) return;
    MailSystem::getSingleton()->sendAcceptMail(mail.id);
}

void MailWindow::onClickViewItem(scene2d::Node*) {
    const __stReviceMailInfo__& mail = MailSystem::getSingleton()->getOpenMail();
    // The details are looked up by the attachment id, while the picture in the slot is chosen by
    // the separate icon value.
    if (mail.attachmentId != 0) ItemCtrl::getSingleton()->seeItemDetailInfoByItemId(mail.attachmentId);
}

// One delegate serves three list boxes, so the box is identified first and the row's content is
// read accordingly: heading marker in the menu, mail id in the list window, friend index in the
// popup. A mail whose id is 1 is thus not taken for a heading.
void MailWindow::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) {
    if (!box || !item) return;
    int32_t content = 0;
    const bool hasContent = getScriptContentInt(item, content);
    if (box == menuList()) {
        if (hasContent && content == kTitleMarker) return;
        if (index == 1)
            showSendMailWin("");
        else if (index == 3)
            requestMailList(MailSystem::kPlayerMail);
        else if (index == 4)
            requestMailList(MailSystem::kAwardMail);
    } else if (box == node("2009-1")) {
        if (hasContent) MailSystem::getSingleton()->sendQueryMail(content);
    } else if (box == node("600-1")) {
        // The row's index names an entry of the copy taken when the popup opened.
        if (!hasContent || content < 0 || size_t(content) >= m_friends.size()) return;
        // The popup is removed next, and the selected row goes with it. That is also why this
        // branch returns instead of going on to set the row's bar image.
        const std::string name = m_friends[size_t(content)].name;
        removeFromUi(kPopupPart);
        if (auto* edit = nodeAs<WyEngine::WyEdit>("2010-2")) edit->setContentText(name.c_str());
        return;
    } else {
        return;
    }
    setBarImage(item, "img/missionSelectBar.png");
}

void MailWindow::onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned) {
    int32_t content = 0;
    // The null test on the box matters because menuList gives null when the friend window is
    // closed, and two nulls would compare equal.
    if (box && box == menuList() && getScriptContentInt(item, content) && content == kTitleMarker) return;
    setBarImage(item, "img/missionNormalBar.png");
}

void MailWindow::onListBoxScrollToEnd(WyEngine::WyListBox* box) {
    // Reaching the end asks for the following page; requestMailList sends nothing once the rows
    // match the total. A null box is ruled out first, since node also gives null for a closed
    // window.
    if (box && box == node("2009-1")) requestMailList(m_nShownKind);
}
