/*
 * Fills the society window's three lists from FriendSystem's vectors and turns clicks on rows and
 * panel buttons into requests to the friend, team, chat and mail systems. init must succeed first,
 * because the list builders and page lookups start from the root it stores. Rows and info panels
 * carry an id and a list kind rather than a pointer, so each click looks the entry up again in the
 * list's present state. Selecting a row either answers a waiting picker and closes the window, or
 * opens a panel whose buttons find their entry through entryOf.
 */
#include "Social/FriendWindow.h"

#include <cmath>
#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyWindow.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/SocialText.h"
#include "Social/TeamSystem.h"
#include "World/ConfirmationEditUI.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kWindowColour(13, 27, 38, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kOffline(247, 213, 76, 255);
const scene2d::Color4B kOfflineBlack(255, 233, 180, 255);

// A limit in bytes, not characters: a text of three-byte characters has room for 42 of them, 126
// bytes.
constexpr std::size_t kRowTextBytes = 127;

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The path is child tags joined by "-", starting below the root: "1-201-2" is the multipage, the
// friend page, then its add button. A null root gives null, so lookups before init find nothing.
WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const std::string& path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), root) : nullptr;
}

// A node found from the scene's UI node.
WyEngine::WyNode* sceneNode(const std::string& path) {
    // Without a root the path has to begin with the window's own tag, as in "2004-205" for an open
    // friend panel.
    return UIEditorParser::getSingleton()->getNodeByID(path.c_str());
}

// The row node is itself the bar image. A row of another type, or a name that resolves to an empty
// path, keeps its present look.
void setBarImage(WyEngine::WyNode* row, const char* name) {
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(row)) {
        const WyString path = resourceImagePath(name);
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

void runScript(const char* function) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(function);
}

// Leaves out untouched unless the node holds at least 8 bytes of content; entryOf relies on this
// to keep its fallback values.
bool readContent(const WyEngine::WyNode* node, FriendRowContent& out) {
    void* data = nullptr;
    unsigned size = 0;
    if (!node) return false;
    node->getScriptContent(&data, size);
    if (!data || size < sizeof out) return false;
    // Copying the bytes avoids assuming that the stored block is aligned for the struct.
    std::memcpy(&out, data, sizeof out);
    return true;
}

// What differs between the lists when rows are built: the page and row tags, the tag of the label
// showing the entry's value, and the name colour of offline entries.
struct ListLayout {
    int page;
    int row;
    int second;  // 0: none
    scene2d::Color4B offline;
};

const ListLayout& layoutOf(int kind) {
    // Indexed by kind, so the order must stay friend 0, black 1, temporary 2. Black rows have no
    // second label.
    static const ListLayout kLayouts[] = {
        {FriendWindow::kFriendPage, FriendWindow::kFriendRow, FriendWindow::kRowFriendValue, kOffline},
        {FriendWindow::kBlackPage, FriendWindow::kBlackRow, 0, kOfflineBlack},
        {FriendWindow::kTempPage, FriendWindow::kTempRow, FriendWindow::kRowTempValue, kOffline},
    };
    // A kind outside 0 to 2 falls back to the friend layout, so the index cannot leave the table.
    return kLayouts[kind >= 0 && kind <= 2 ? kind : 0];
}

// One button of an info panel: its title key, its handler, its column and row.
struct PanelButton {
    const char* key;
    scene2d::NodeFn handler;
    // Column 0 lies left of the panel's centre and column 1 right of it; row 0 gets the highest y.
    int column;
    int row;
};

int panelOf(int kind) {
    return kind == FriendWindow::kListBlack  ? FriendWindow::kBlackPanel
           : kind == FriendWindow::kListTemp ? FriendWindow::kTempPanel
                                             : FriendWindow::kFriendPanel;
}

}  // namespace

FriendWindow::FriendWindow() = default;

FriendWindow::~FriendWindow() = default;

std::string FriendWindow::rowText(const __Friend_info__& info) {
    // The format string is itself the language key, so a translation can reorder or reword it but
    // has to accept the name and the level. Unchanged, "Ann" at level 12 gives "Ann(lv 12)".
    return cutUtf8(TextFormat::format(textOf("%s(lv %d)"), {info.name, info.level}), kRowTextBytes);
}

bool FriendWindow::init() {
    // A controller that already has its window refuses a second build and keeps the first.
    if (m_pRoot) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("FriendWindow: window file %d is missing", kWindowTag);
        return false;
    }
    if (!WyEngine::WyWindowController::init(window)) return false;
    // Must be set before the lists are built: buildList returns at once without it, and listOf
    // searches from it.
    m_pRoot = window;
    window->setBackgroundColor(kWindowColour);
    auto* add = dynamic_cast<WyEngine::WyButton*>(
        nodeAt(window, std::to_string(kPages) + "-" + std::to_string(kFriendPage) + "-" + std::to_string(kAddButton)));
    if (!add) return false;
    add->setSelectorOnButtonClicked(this, S2D_NODEFN(FriendWindow::onClickAddFriend));
    buildUserList();
    buildBlackList();
    buildTempList();
    if (WyEngine::WyMultiPage* control = pages()) {
        control->setDelegate(this);
        // The tab has index 4, so the guide needs at least five pages before it can point there.
        if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton && control->getPageCount() > kRequestPage)
            Hero::_singleton->showGuide(0, control->getTabWithIndex(kRequestPage), "");
    }
    return true;
}

void FriendWindow::close() {
    // Leaving the stack may drop the last reference, so this one keeps the object alive until the
    // call returns. It ends with this method, so callers must not touch members after close().
    scene2d::RefPtr<FriendWindow> hold(this);
    removeCurentSceneWindowController(this);
}

WyEngine::WyMultiPage* FriendWindow::pages() const {
    return dynamic_cast<WyEngine::WyMultiPage*>(nodeAt(m_pRoot, std::to_string(kPages)));
}

WyEngine::WyListBox* FriendWindow::listOf(int kind) const {
    // Kind 1, for example, gives the path "1-202-1": multipage, black page, list box.
    return dynamic_cast<WyEngine::WyListBox*>(
        nodeAt(m_pRoot,
               std::to_string(kPages) + "-" + std::to_string(layoutOf(kind).page) + "-" + std::to_string(kListChild)));
}

void FriendWindow::selectPage(int page) {
    // The check for negatives comes before the cast, which would turn -1 into a huge unsigned
    // index.
    if (WyEngine::WyMultiPage* control = pages(); control && page >= 0) control->selectPageWithIndex(unsigned(page));
}

// ---- lists

void FriendWindow::buildUserList() { buildList(kListFriend); }
void FriendWindow::buildBlackList() { buildList(kListBlack); }
void FriendWindow::buildTempList() { buildList(kListTemp); }

// Rebuilds the list from scratch, which is why the refresh methods can simply call it again. A
// missing row part or label ends the build, leaving the rows added so far.
void FriendWindow::buildList(int kind) {
    if (!m_pRoot) return;
    WyEngine::WyListBox* box = listOf(kind);
    if (!box) return;
    box->removeAllItems();
    box->setDelegate(this);
    FriendSystem* friends = FriendSystem::getSingleton();
    std::vector<__Friend_info__>& entries = kind == kListFriend  ? friends->getFriendInfoList()
                                            : kind == kListBlack ? friends->getBlackPlayerList()
                                                                 : friends->getTempPlayerList();
    const ListLayout& layout = layoutOf(kind);
    for (const __Friend_info__& info : entries) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, layout.row);
        if (!row) return;
        auto* name = dynamic_cast<WyEngine::WyLabel*>(row->getChildByTag(kRowName));
        if (!name) return;
        const scene2d::Color4B colour = info.online ? kWhite : layout.offline;
        name->setText(rowText(info).c_str());
        name->setColor(colour);
        if (layout.second != 0) {
            auto* second = dynamic_cast<WyEngine::WyLabel*>(row->getChildByTag(layout.second));
            if (!second) return;
            second->setText(std::to_string(info.value).c_str());
            second->setColor(colour);
        }
        // The id is stored instead of the entry's address, since the vector's elements can move or
        // vanish when the list changes.
        const FriendRowContent content{info.id, kind};
        row->setScriptContent(&content, sizeof content);
        box->addItem(row);
    }
}

void FriendWindow::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    // Only tab 4 acts, and it works like a button: it sends the request and then returns to page
    // 0. Should that selection be reported here too, its index 0 stops at this line.
    if (index != kRequestPage) return;
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton) Hero::_singleton->delGuide();
    WyDataTransStream request(kRequestMessage);
    request << kRequestCode;
    WyDataTransThread::getInstance()->transData(&request);
    if (control) control->selectPageWithIndex(0);
}

void FriendWindow::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setBarImage(item, "img/missionSelectBar.png");
    FriendRowContent content;
    if (!readContent(item, content)) return;
    // Set before the picker check, so the team system learns the id in both modes.
    TeamSystem::getSingleton()->selectedPlayerId = content.id;
    FriendSystem* friends = FriendSystem::getSingleton();
    if (friends->isOtherAction()) {
        // The pick has to be delivered before close(): cleanup answers a delegate that is still
        // waiting with kind -1, and the choice would be lost.
        friends->onSelectFirend(content.kind, content.id);
        close();
        return;
    }
    showInfo(content.kind, content.id);
}

void FriendWindow::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setBarImage(item, "img/missionNormalBar.png");
}

// ---- panels

__Friend_info__* FriendWindow::lookup(int kind, int id) const {
    // The result points into FriendSystem's vector and is good only until that list changes;
    // handlers that need the name copy it first.
    FriendSystem* friends = FriendSystem::getSingleton();
    switch (kind) {
        case kListFriend:
            return friends->getFriendInfo(id);
        case kListBlack:
            return friends->getBlackInfo(id);
        case kListTemp:
            return friends->getTempInfo(id);
        default:
            return nullptr;
    }
}

void FriendWindow::showFriendInfo(int id) { showInfo(kListFriend, id); }
void FriendWindow::showBlackInfo(int id) { showInfo(kListBlack, id); }
void FriendWindow::showTempInfo(int id) { showInfo(kListTemp, id); }

void FriendWindow::showInfo(int kind, int id) {
    if (kind < kListFriend || kind > kListTemp) return;
    // The holder is searched from the scene's UI node, so no panel opens while the window is not
    // there.
    WyEngine::WyNode* holder = sceneNode(std::to_string(kWindowTag));
    const __Friend_info__* info = lookup(kind, id);
    if (!holder || !info) return;
    WyEngine::WyNode* panel = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, panelOf(kind));
    if (!panel) return;
    // Kept as the fallback for entryOf, for when a button's parent yields no content.
    m_nSelectedId = id;
    m_nPanelList = kind;
    const FriendRowContent content{id, kind};
    panel->setScriptContent(&content, sizeof content);
    auto* name = dynamic_cast<WyEngine::WyLabel*>(panel->getChildByTag(kPanelName));
    if (name) name->setText(info->name.c_str());
    // Black and temporary panels show the name as the window title and hide the label; the friend
    // panel keeps the label.
    if (kind != kListFriend) {
        if (auto* window = dynamic_cast<WyEngine::WyWindow*>(panel)) window->setTitle(info->name.c_str());
        if (name) name->setIsVisible(false);
    }

    static const PanelButton kFriendButtons[] = {
        {"Chat Private", S2D_NODEFN(FriendWindow::onClickTalk), 0, 0},
        {"View Data", S2D_NODEFN(FriendWindow::onClickViewInfo), 1, 0},
        {"Send email", S2D_NODEFN(FriendWindow::onClickSendMail), 0, 1},
        {"Delete Friend", S2D_NODEFN(FriendWindow::onClickDeleteFriend), 1, 1},
        {"Shield It", S2D_NODEFN(FriendWindow::onClickShield), 0, 2},
        {"Visit for Team", S2D_NODEFN(FriendWindow::onClickInviteJoinTeam), 1, 2},
    };
    static const PanelButton kBlackButtons[] = {
        {"Chat Private", S2D_NODEFN(FriendWindow::onClickTalk), 0, 0},
        {"View Data", S2D_NODEFN(FriendWindow::onClickViewInfo), 1, 0},
        {"Cancel Shied", S2D_NODEFN(FriendWindow::onClickCancelShield), 0, 1},
        {"Be Friend", S2D_NODEFN(FriendWindow::onClickAddBlackFriend), 1, 1},
    };
    static const PanelButton kTempButtons[] = {
        {"Chat Private", S2D_NODEFN(FriendWindow::onClickTalk), 0, 0},
        {"View Data", S2D_NODEFN(FriendWindow::onClickViewInfo), 1, 0},
        {"Be Friend", S2D_NODEFN(FriendWindow::onClickAddTempFriend), 0, 1},
        {"Delete", S2D_NODEFN(FriendWindow::onClickDeleteTempFriend), 1, 1},
    };
    const PanelButton* buttons = kind == kListFriend  ? kFriendButtons
                                 : kind == kListBlack ? kBlackButtons
                                                      : kTempButtons;
    // The pointer has lost the array's length, so adding or removing a button above means changing
    // this count as well.
    const int count = kind == kListFriend ? 6 : 4;

    const scene2d::Size size = getNodeContentSize(panel);
    float cx = size.width / 2;
    const float cy = (size.height - 30) / 2;
    // Only the black and temporary panels round the centre down: a width of 301 gives 150 there
    // but 150.5 on the friend panel.
    if (kind != kListFriend) cx = std::trunc(cx);
    for (int i = 0; i < count; ++i) {
        const PanelButton& b = buttons[i];
        auto* button =
            dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kPanelButton));
        // A missing button part ends the loop, but the panel is still added with the buttons made
        // so far.
        if (!button) break;
        button->setTitle(textOf(b.key), "Arial", float(gFontSizeMake(15)), kWhite);
        button->setSelectorOnButtonClicked(this, b.handler);
        const scene2d::Size bs = getNodeContentSize(button);
        // The columns keep 5 units off the centre on each side. With a centre of 150 and buttons
        // 100 wide, x is 45 on the left and 155 on the right.
        const float x = b.column == 0 ? cx - 5 - bs.width : cx + 5;
        float y = 0;
        if (kind == kListFriend) {
            // Three rows, one button height apart. A panel 330 high gives base 150, and buttons 40
            // high land at y 173, 133 and 93.
            const float base = std::trunc(cy);
            y = b.row == 0   ? base + bs.height / 2 + 3
                : b.row == 1 ? base - bs.height / 2 + 3
                             : base - 3 * bs.height / 2 + 3;
        } else {
            // Two rows around the middle: with cy 150 and buttons 40 high, y is 153 and 107, which
            // is the button height plus 6 apart.
            y = b.row == 0 ? cy + 3 : cy - 3 - bs.height;
        }
        setNodePostion(button, x, y);
        panel->addChild(button);
    }
    holder->addChild(panel);
}

void FriendWindow::removePanel(int panel) {
    // The part number a panel was built from also serves as its tag here. A panel that is not open
    // is skipped, so callers need not check.
    if (WyEngine::WyNode* node = sceneNode(std::to_string(kWindowTag) + "-" + std::to_string(panel)))
        node->removeFromParentAndCleanup(true);
}

void FriendWindow::reomveFriendInfo() { removePanel(kFriendPanel); }
void FriendWindow::reomveBlackInfo() { removePanel(kBlackPanel); }
void FriendWindow::reomveTempInfo() { removePanel(kTempPanel); }

bool FriendWindow::entryOf(scene2d::Node* button, FriendRowContent& content) const {
    // Starts from the last opened panel, then lets the content of the button's parent panel
    // override it. The content is therefore filled even when the result is false, and handlers
    // that need only the id use it without checking the result.
    content = FriendRowContent{m_nSelectedId, m_nPanelList};
    if (button) readContent(dynamic_cast<WyEngine::WyNode*>(button->getParent()), content);
    return lookup(content.kind, content.id) != nullptr;
}

// ---- handlers

void FriendWindow::onClickTalk(scene2d::Node* button) {
    // While a pick is awaited, this closes the window without choosing, and cleanup then releases
    // the waiting delegate.
    if (FriendSystem::getSingleton()->isOtherAction()) {
        close();
        return;
    }
    FriendRowContent content;
    if (!entryOf(button, content)) return;
    const std::string name = lookup(content.kind, content.id)->name;
    ChatProcessor::getSingleton()->talkToFriend(name.c_str());
    // This handler is in all three button tables, so it removes whichever panel is open.
    reomveFriendInfo();
    reomveBlackInfo();
    reomveTempInfo();
}

void FriendWindow::onClickViewInfo(scene2d::Node*) {
    runScript(ScriptGlobals::createViewPlayerWnd);
    runScript(ScriptGlobals::sendViewOtherPlayer);
}

void FriendWindow::onClickSendMail(scene2d::Node* button) {
    FriendRowContent content;
    // An entry that has left its list opens no mail, but the panel and the window still close.
    const bool listed = entryOf(button, content);
    const std::string name = listed ? lookup(content.kind, content.id)->name : std::string();
    reomveFriendInfo();
    if (listed) MailSystem::getSingleton()->showSendMailToPlayer(name.c_str());
    // Must stay last, since the window may be destroyed once close() returns.
    close();
}

void FriendWindow::onClickDeleteFriend(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    FriendSystem::getSingleton()->sendDeleteFriend(content.id);
    reomveFriendInfo();
}

void FriendWindow::onClickShield(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    // Only the request goes out here; the rows change when a refresh rebuilds the lists.
    FriendSystem::getSingleton()->sendAddBlack(content.id);
    reomveFriendInfo();
}

void FriendWindow::onClickInviteJoinTeam(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    TeamSystem::getSingleton()->sendInviteJoinTeam(content.id);
    reomveFriendInfo();
}

void FriendWindow::onClickCancelShield(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    FriendSystem::getSingleton()->sendDeleteBlack(content.id);
    reomveBlackInfo();
}

void FriendWindow::onClickAddBlackFriend(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    // The id identifies the player here, unlike the add dialog, which knows only a typed name.
    FriendSystem::getSingleton()->sendAddFriend(content.id, "");
    reomveBlackInfo();
}

void FriendWindow::onClickAddTempFriend(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    FriendSystem::getSingleton()->sendAddFriend(content.id, "");
    reomveTempInfo();
}

void FriendWindow::onClickDeleteTempFriend(scene2d::Node* button) {
    FriendRowContent content;
    entryOf(button, content);
    FriendSystem::getSingleton()->sendDeleteTemp(content.id);
    reomveTempInfo();
}

void FriendWindow::onClickAddFriend(scene2d::Node*) {
    WyEngine::WyNode* holder = sceneNode(std::to_string(kWindowTag));
    if (!holder) return;
    // The longest length, 20, is passed before the shortest, 1. The texts are language keys, so
    // the trailing space in the last one belongs to the key.
    ConfirmationEditUI* dialog = ConfirmationEditUI::getConfirmationEditUI(
        WyString(textOf("hao you")), WyString(textOf("qing shu ru hao you ming zi")), false, kNameMaxChars,
        kNameMinChars, WyString(textOf("que ding")), WyString(textOf("return ")));
    if (!dialog) return;
    dialog->setSureSelector(this, S2D_NODEFN(FriendWindow::onClickSureAddFreind));
    dialog->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    // Both the confirm handler and cleanup find the dialog by this tag.
    dialog->setTag(kAddDialog);
    const scene2d::Size size = getNodeContentSize(holder);
    setNodePostion(dialog, size.width / 2, size.height / 2);
    holder->addChild(dialog);
}

void FriendWindow::onClickSureAddFreind(scene2d::Node*) {
    auto* dialog =
        dynamic_cast<ConfirmationEditUI*>(sceneNode(std::to_string(kWindowTag) + "-" + std::to_string(kAddDialog)));
    if (!dialog) return;
    const WyString name = dialog->getText();
    // The dialog yields a name and no id, so 0 is sent in the id's place.
    FriendSystem::getSingleton()->sendAddFriend(0, name.getData());
}

void FriendWindow::cleanup() {
    if (FriendSystem* friends = FriendSystem::_singleton; friends && friends->isOtherAction())
        friends->onSelectFirend(-1, 0);
    // The dialog's confirm button calls back into this controller, so it is taken down before the
    // base class cleans up.
    if (m_pRoot && m_pRoot->getChildByTag(kAddDialog)) m_pRoot->removeChildByTag(kAddDialog, true);
    WyEngine::WyWindowController::cleanup();
}
