/*
 * Keeps the friend, black and temporary lists and carries requests and updates over one message
 * number. Incoming messages enter through processFriendMsg, whose leading code picks a handler;
 * the handler changes a list and then refreshes the friend window if it is open. The send methods
 * only write requests and leave the lists alone, so a change shows when the server's message
 * arrives. A single delegate can wait for the player's next selection and is dropped once it is
 * answered.
 */
#include "Social/FriendSystem.h"

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyNavigationController.h"
#include "Items/ConfirmationWindow.h"
#include "Social/FriendWindow.h"
#include "Social/MailSystem.h"
#include "Social/SocialText.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// Leading codes of outgoing requests, kept 16 bits wide because they are streamed as they are.
enum : int16_t {
    kActionAddFriend = 1,
    kActionRefuseFriend = 2,
    kActionAcceptFriend = 3,
    kActionDeleteFriend = 4,
    kActionAddBlack = 5,
    kActionDeleteBlack = 6,
    kActionDeleteTemp = 12,
};

// Leading codes of incoming messages. This is a separate set from the actions above, so a number
// has to be read by its direction.
enum : uint16_t {
    kMsgApplyFriend = 1,
    kMsgFriendBreak = 4,
    kMsgDelBlack = 6,
    kMsgFriendList = 7,
    kMsgUpdateValue = 8,
    kMsgUpdateValueToo = 9,
    kMsgBlackList = 10,
    kMsgTempList = 11,
    kMsgDelTemp = 12,
};

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

// The result points into the vector, so it must not be kept across an insertion or removal. Null
// when the id is not there.
__Friend_info__* findById(std::vector<__Friend_info__>& list, int id) {
    for (__Friend_info__& info : list)
        if (info.id == id) return &info;
    return nullptr;
}

__Friend_info__* atPosition(std::vector<__Friend_info__>& list, unsigned pos) {
    return pos < list.size() ? &list[pos] : nullptr;
}

bool eraseFirst(std::vector<__Friend_info__>& list, int id) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            // The erase invalidates the iterator, so the loop has to end here; a second entry with
            // the same id would stay.
            list.erase(it);
            return true;
        }
    }
    return false;
}

// The whole list of a record, or false (and nothing) when it is cut short.
bool readEntries(WyDataTransStream* stream, std::vector<__Friend_info__>& out) {
    // The count is one byte, so a record carries at most 255 entries.
    uint8_t count = 0;
    *stream >> count;
    if (stream->failed()) return false;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        __Friend_info__ info;
        if (!info.read(stream)) {
            // Entries read so far are thrown away, so callers merge a whole record or nothing.
            out.clear();
            return false;
        }
        out.push_back(std::move(info));
    }
    return true;
}

FriendWindow* openFriendWindow() {
    return dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendSystem::kFriendWindowTag));
}

}  // namespace

bool __Friend_info__::read(WyDataTransStream* stream) {
    // The stream delivers a WyString, while the entry keeps a std::string, so the name goes
    // through a local.
    WyString text;
    *stream >> id >> text >> online >> level >> value;
    name = text.str();
    return !stream->failed();
}

FriendSystem::~FriendSystem() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // A confirmation dialog may still be open with this object as its target; without this its
    // buttons would call a destroyed system.
    ConfirmationWindow::clearSelectorsOfTarget(this);
}

bool FriendSystem::init() {
    WyMessageCenter::getInstance()->registCommand(kFriendMessage, this, WY_MSGFN(FriendSystem::processFriendMsg));
    return true;
}

void FriendSystem::show() {
    WyEngine::WyWindowController* window = ControllerFactory::getSingleton()->generateControllerByTag(kFriendWindowTag);
    if (!window) return;
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        stack->pushWindowController(window, WyEngine::NavigateStyleRightToLeft);
}

void FriendSystem::showWithDelegate(FriendSystemDelegate* delegate, int context) {
    // A single slot: a second call before a selection replaces the first delegate and its context.
    m_pDelegate = delegate;
    m_nContext = context;
    show();
    MailSystem::getSingleton()->showMailMainWindow();
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (!stack) return;
    // Looked up again because show reports nothing; when no window was pushed the lookup fails and
    // the page is not selected.
    if (auto* window = dynamic_cast<FriendWindow*>(stack->getWindowControllerByTag(kFriendWindowTag)))
        window->selectPage(1);
}

// The kind names the list to search: 0 friends, 1 blacks, 2 temporaries. Other kinds find nothing.
void FriendSystem::onSelectFirend(int kind, int id) {
    __Friend_info__* info = nullptr;
    switch (kind) {
        case 0:
            info = getFriendInfo(id);
            break;
        case 1:
            info = getBlackInfo(id);
            break;
        case 2:
            info = getTempInfo(id);
            break;
        default:
            break;
    }
    FriendSystemDelegate* delegate = m_pDelegate;
    const int context = m_nContext;
    // Cleared before the call, so a delegate that calls showWithDelegate from its callback keeps
    // its new registration. It is also cleared when the id was not found, so each registration
    // serves one selection.
    m_pDelegate = nullptr;
    if (info && delegate) delegate->onSelectFirend(info, context);
}

void FriendSystem::forgetDelegate(FriendSystemDelegate* delegate) {
    // Only a raw pointer is held, so a delegate must call this before it is destroyed. It looks at
    // _singleton directly, so that forgetting does not create the system; another delegate's
    // registration is left in place.
    if (_singleton && delegate && _singleton->m_pDelegate == delegate) _singleton->m_pDelegate = nullptr;
}

__Friend_info__* FriendSystem::getFriendInfo(int id) { return findById(m_friends, id); }
__Friend_info__* FriendSystem::getBlackInfo(int id) { return findById(m_blacks, id); }
__Friend_info__* FriendSystem::getTempInfo(int id) { return findById(m_temps, id); }
__Friend_info__* FriendSystem::getFriendInfoByPos(unsigned pos) { return atPosition(m_friends, pos); }
__Friend_info__* FriendSystem::getBlackPlayerInfoByPos(unsigned pos) { return atPosition(m_blacks, pos); }
__Friend_info__* FriendSystem::getTempPlayerInfoByPos(unsigned pos) { return atPosition(m_temps, pos); }

bool FriendSystem::isBlackPlayer(const WyString& name) const {
    // Chat messages carry a sender name and no id, so the match is by exact name, over the whole
    // list for every channel line.
    for (const __Friend_info__& info : m_blacks)
        if (name.str() == info.name) return true;
    return false;
}

void FriendSystem::refreshFriendInfo() {
    // With the window closed there is nothing to refresh; the lists are already up to date.
    if (FriendWindow* window = openFriendWindow()) window->refreshFriendInfo();
}

void FriendSystem::refreshBlackInfo() {
    if (FriendWindow* window = openFriendWindow()) window->refreshBlackInfo();
}

void FriendSystem::refreshTempInfo() {
    if (FriendWindow* window = openFriendWindow()) window->refreshTempInfo();
}

// ---- requests

void FriendSystem::sendAddFriend(int id, const char* name) {
    WyDataTransStream stream(kFriendMessage);
    // This request has no filler byte between action and id, unlike the delete and black requests.
    // A null name is sent as an empty string.
    stream << int16_t(kActionAddFriend) << int32_t(id) << (name ? name : "");
    send(stream);
}

void FriendSystem::sendDeleteFriend(int id) {
    WyDataTransStream stream(kFriendMessage);
    stream << int16_t(kActionDeleteFriend) << uint8_t(0) << int32_t(id);
    send(stream);
}

void FriendSystem::sendAddBlack(int id) {
    WyDataTransStream stream(kFriendMessage);
    // Both forms share one layout: this one sends the id with an empty name, the other sends id 0
    // with the name.
    stream << int16_t(kActionAddBlack) << uint8_t(0) << int32_t(id) << "";
    send(stream);
}

void FriendSystem::sendAddBlack(const WyString& name) {
    WyDataTransStream stream(kFriendMessage);
    stream << int16_t(kActionAddBlack) << uint8_t(0) << int32_t(0) << name;
    send(stream);
}

void FriendSystem::sendDeleteBlack(int id) {
    WyDataTransStream stream(kFriendMessage);
    stream << int16_t(kActionDeleteBlack) << uint8_t(0) << int32_t(id);
    send(stream);
}

void FriendSystem::sendDeleteTemp(int id) {
    WyDataTransStream stream(kFriendMessage);
    stream << int16_t(kActionDeleteTemp) << uint8_t(0) << int32_t(id);
    send(stream);
}

void FriendSystem::sendDialogAnswer(int16_t action, scene2d::Node* dialog) {
    int32_t id = 0;
    // The id travels in the dialog's script content, put there by showApplyFriendWin. If it cannot
    // be read, no answer is sent.
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(dialog), id)) return;
    WyDataTransStream stream(kFriendMessage);
    // The action must stay an int16_t, as its type decides how many bytes are written.
    stream << action << id;
    send(stream);
}

void FriendSystem::onClickedAcceptInvite(scene2d::Node* dialog) { sendDialogAnswer(kActionAcceptFriend, dialog); }

void FriendSystem::onClickedRefuseInvite(scene2d::Node* dialog) { sendDialogAnswer(kActionRefuseFriend, dialog); }

// ---- 1019

void FriendSystem::processFriendMsg(WyDataTransStream* stream) {
    // Read as signed, then cast to match the unsigned code constants in the switch.
    int16_t code = 0;
    *stream >> code;
    if (stream->failed()) return;
    switch (static_cast<uint16_t>(code)) {
        case kMsgApplyFriend:
            onMsgApplyFriend(stream);
            break;
        case kMsgFriendBreak:
            onMsgFriendBreak(stream);
            break;
        case kMsgDelBlack:
            onMsgDelBalck(stream);
            break;
        case kMsgFriendList:
            onMsgFriendList(stream);
            break;
        case kMsgUpdateValue:
        case kMsgUpdateValueToo:
            onMsgUpdateFriendInfo(stream);
            break;
        case kMsgBlackList:
            onMsgBlackPalyerList(stream);
            break;
        case kMsgTempList:
            onMsgTempList(stream);
            break;
        case kMsgDelTemp:
            onMsgDelTemp(stream);
            break;
        default:
            break;
    }
}

void FriendSystem::onMsgApplyFriend(WyDataTransStream* stream) {
    int32_t id = 0;
    WyString name;
    uint16_t number = 0;
    // This and the number are not used further, but reading them lets the failed test cover the
    // whole record.
    uint32_t value = 0;
    *stream >> id >> name >> number >> value;
    if (stream->failed()) {
        return;  // the message centre logs the cut message
    }
    showApplyFriendWin(id, name.getData());
}

void FriendSystem::showApplyFriendWin(int id, const char* name) {
    // The name is stripped of markup first, because the dialog text is built around it.
    const std::string text =
        formatDialogText("Player %s request to be your friend", {stripMarkup(name)}, kRequestTextBytes);
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    dialog->setText(text.c_str());
    // An int32_t, so the stored size is the one sendDialogAnswer reads back.
    const int32_t content = id;
    dialog->setScriptContent(&content, sizeof content);
    dialog->setSureSelector(this, S2D_NODEFN(FriendSystem::onClickedAcceptInvite));
    dialog->setReturnSelector(this, S2D_NODEFN(FriendSystem::onClickedRefuseInvite));
    dialog->addToCurScene();
}

void FriendSystem::onMsgFriendBreak(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    // An id that is not in the list changes nothing; the refresh runs all the same.
    eraseFirst(m_friends, id);
    refreshFriendInfo();
}

void FriendSystem::onMsgDelBalck(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    eraseFirst(m_blacks, id);
    refreshBlackInfo();
}

void FriendSystem::onMsgDelTemp(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    eraseFirst(m_temps, id);
    refreshTempInfo();
}

void FriendSystem::onMsgFriendList(WyDataTransStream* stream) {
    std::vector<__Friend_info__> entries;
    if (!readEntries(stream, entries)) {
        return;  // the message centre logs the cut message
    }
    for (__Friend_info__& info : entries) {
        // Merges into the held list: an entry with a known id replaces the old one and moves to
        // the end. Holding ids 1 and 2, a new entry for 1 leaves 2, 1.
        eraseFirst(m_friends, info.id);
        m_friends.push_back(std::move(info));
    }
    refreshFriendInfo();
}

void FriendSystem::onMsgBlackPalyerList(WyDataTransStream* stream) {
    std::vector<__Friend_info__> entries;
    if (!readEntries(stream, entries)) {
        return;  // the message centre logs the cut message
    }
    // The entries are moved out of the local vector, which is not read again.
    for (__Friend_info__& info : entries) m_blacks.push_back(std::move(info));
    refreshBlackInfo();
}

void FriendSystem::onMsgTempList(WyDataTransStream* stream) {
    std::vector<__Friend_info__> entries;
    if (!readEntries(stream, entries)) {
        return;  // the message centre logs the cut message
    }
    for (__Friend_info__& info : entries) m_temps.push_back(std::move(info));
    refreshTempInfo();
}

void FriendSystem::onMsgUpdateFriendInfo(WyDataTransStream* stream) {
    int32_t id = 0;
    uint32_t value = 0;
    *stream >> id >> value;
    if (stream->failed()) return;
    // The black list is tried first and the friends only when it has no such id. An id in neither
    // list changes nothing, and only the list that changed is refreshed.
    if (__Friend_info__* black = getBlackInfo(id)) {
        black->value = value;
        refreshBlackInfo();
    } else if (__Friend_info__* friendInfo = getFriendInfo(id)) {
        friendInfo->value = value;
        refreshFriendInfo();
    }
}
