/*
 * Sends the mail requests of message 1500 and applies the replies to the cached lists, the totals
 * and the open mail. A request raises the busy indicator; its reply comes back through
 * processMailMsg, which lowers the indicator and passes the rest of the stream to the handler for
 * that action. The handlers read what they need before they touch the cache, then tell the
 * MailWindow, which reads lists, totals and open mail back from here. The order of updates
 * therefore matters: a total must be right before the window decides whether to ask for another
 * page.
 */
#include "Social/MailSystem.h"

#include <algorithm>

#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Social/MailWindow.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// Values 2 to 5 must stay together, because processMailMsg closes the busy indicator by testing
// that range. 9 lies outside it: no request here sends it, so it has no indicator to close.
enum : int16_t {
    kActionList = 2,
    kActionDetail = 3,
    kActionDelete = 4,
    kActionAccept = 5,
    kActionNewMail = 9,
};

void sendBusy(WyDataTransStream& stream) {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransThread::getInstance()->transData(&stream);
}

void closeBusy() {
    // Tests the raw instance pointer, so a reply that arrives when no indicator exists changes
    // nothing.
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
}

std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

}  // namespace

// The reads follow the wire order and the member types pick the overloads, so moving a read or
// changing a type shifts every field after it. Failure is tested once at the end; a false result
// can leave the entry half filled, and the caller drops it.
bool __stMailInfo__::read(WyDataTransStream* stream) {
    *stream >> id >> state;
    first = readText(stream);
    second = readText(stream);
    return !stream->failed();
}

// The unused fields must still be read, or the next field would start at the wrong byte.
bool __stReviceMailInfo__::read(WyDataTransStream* stream) {
    *stream >> id >> unused1;
    sender = readText(stream);
    unused2 = readText(stream);
    body = readText(stream);
    *stream >> unused3 >> attachmentId;
    attachmentText = readText(stream);
    *stream >> attachmentIcon >> attachmentAmount >> unused4 >> unused5;
    return !stream->failed();
}

MailSystem::MailSystem() {
    auto* window = new MailWindow();
    m_pWindow.reset(window);
    // The RefPtr has its own reference by now, so this drops the one that came from new and leaves
    // the pointer as the owner. Releasing first could destroy the window before it was stored.
    window->release();
    WyMessageCenter::getInstance()->registCommand(kMailMessage, this, WY_MSGFN(MailSystem::processMailMsg));
}

MailSystem::~MailSystem() {
    // Unregistering comes first so that no message reaches a mail system that is being taken down.
    // The windows go next, while the MailWindow their buttons call is still alive.
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    MailWindow::removeWindows();
    m_pWindow = nullptr;
}

void MailSystem::sendQueryMailList(int page, int kind) {
    WyDataTransStream stream(kMailMessage);
    // On the wire the kind precedes the page, the reverse of the parameters. Both are cut to one
    // byte, so a page must not exceed 255; nextPage counts from 1.
    stream << int16_t(kActionList) << uint8_t(kind) << uint8_t(page) << uint8_t(kPageSize);
    sendBusy(stream);
}

void MailSystem::sendQueryMail(int id) {
    WyDataTransStream stream(kMailMessage);
    stream << int16_t(kActionDetail) << int32_t(id);
    sendBusy(stream);
}

void MailSystem::sendDeleteMail(int id) {
    WyDataTransStream stream(kMailMessage);
    stream << int16_t(kActionDelete) << int32_t(id);
    sendBusy(stream);
}

void MailSystem::sendAcceptMail(int id) {
    WyDataTransStream stream(kMailMessage);
    stream << int16_t(kActionAccept) << int32_t(id);
    sendBusy(stream);
}

// Gives the server's total, not the number of entries cached. It is kPageSize until the first page
// arrives, which lets the first request through requestMailList.
int MailSystem::getMailCount(int kind) const {
    if (kind == kPlayerMail) return m_nPlayerTotal;
    if (kind == kAwardMail) return m_nAwardTotal;
    return 0;
}

std::vector<__stMailInfo__>& MailSystem::getMailList(int kind) {
    return kind == kAwardMail ? m_awardMails : m_playerMails;
}

// The result points into the vector, so it is valid only until that list next grows or loses an
// entry.
const __stMailInfo__* MailSystem::findMail(int kind, int id) const {
    if (kind != kPlayerMail && kind != kAwardMail) return nullptr;
    const auto& list = kind == kAwardMail ? m_awardMails : m_playerMails;
    for (const __stMailInfo__& e : list)
        if (e.id == id) return &e;
    return nullptr;
}

bool MailSystem::isAwardMail(int id) const { return findMail(kAwardMail, id) != nullptr; }

void MailSystem::addMail(std::vector<__stMailInfo__>& list, const __stMailInfo__& entry, int kind) {
    // Pages can overlap: after a deletion the window asks again for a page it partly shows, and
    // this test drops the entries already listed.
    for (const __stMailInfo__& e : list)
        if (e.id == entry.id) return;
    if (m_pWindow) m_pWindow->addMailListItem(kind, entry);
    list.push_back(entry);
}

void MailSystem::showMailMainWindow() {
    m_record.note("showMailMainWindow");
    if (m_pWindow) m_pWindow->showMailWin();
}

void MailSystem::showSendMailToPlayer(const char* name) {
    // A null name is recorded as an empty one, leaving the trailing space in the note.
    m_record.note(std::string("showSendMailToPlayer ") + (name ? name : ""));
    if (m_pWindow) m_pWindow->showSendMailWin(name ? name : "");
}

void MailSystem::showReceiveMailWin() {
    if (m_pWindow) m_pWindow->showReceiveMailWin();
}

void MailSystem::showPlayerMailList() {
    if (m_pWindow) m_pWindow->showCheckMailWin(kPlayerMail);
}

void MailSystem::showRewardMailList() {
    if (m_pWindow) m_pWindow->showCheckMailWin(kAwardMail);
}

void MailSystem::showOtherMailList() {
    if (m_pWindow) m_pWindow->showCheckMailWin(kOtherMail);
}

void MailSystem::processMailMsg(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t action = 0;
    *stream >> action;
    if (stream->failed()) return;
    // Closed before the body is parsed, so a reply that proves to be cut short does not leave the
    // indicator showing.
    if (action >= kActionList && action <= kActionAccept) closeBusy();
    switch (action) {
        case kActionList:
            onMsgMailList(stream);
            break;
        case kActionDetail:
            onMsgMailInfo(stream);
            break;
        case kActionDelete:
            onMsgMailDelete(stream);
            break;
        case kActionAccept:
            onMsgMailAccept(stream);
            break;
        case kActionNewMail:
            m_bNewMail = 1;
            break;
        default:
            break;
    }
}

void MailSystem::onMsgMailList(WyDataTransStream* stream) {
    uint8_t kind = 0;
    int16_t total = 0;
    *stream >> kind >> total;
    if (stream->failed()) {
        wyLog("1500 mail page cut short: dropped");
        return;
    }
    if (kind == kPlayerMail || kind == kAwardMail) {
        uint8_t count = 0;
        *stream >> count;
        // Entries are collected here first, so a page that breaks off halfway changes neither the
        // cache, the total nor the window.
        std::vector<__stMailInfo__> entries;
        for (unsigned i = 0; i < count && !stream->failed(); ++i) {
            __stMailInfo__ entry;
            if (entry.read(stream)) entries.push_back(std::move(entry));
        }
        if (stream->failed()) {
            wyLog("1500 mail page cut short: dropped");
            return;
        }
        // The window first, so the rows of this page are added as the entries are.
        if (m_pWindow) m_pWindow->showCheckMailWin(kind);
        std::vector<__stMailInfo__>& list = getMailList(kind);
        for (const __stMailInfo__& entry : entries) addMail(list, entry, kind);
        (kind == kPlayerMail ? m_nPlayerTotal : m_nAwardTotal) = std::max<int>(total, 0);
        return;
    }
    // For a kind without a cached list no entries are read; the window is just asked to open, and
    // it ignores kinds above kOtherMail.
    if (m_pWindow) m_pWindow->showCheckMailWin(kind);
}

void MailSystem::onMsgMailInfo(WyDataTransStream* stream) {
    __stReviceMailInfo__ mail;
    if (!mail.read(stream)) {
        wyLog("1500 mail detail cut short: dropped");
        return;
    }
    // Replaced only after a complete read, so a short reply leaves the previous open mail in
    // place.
    m_openMail = std::move(mail);
    showReceiveMailWin();
}

void MailSystem::onMsgMailDelete(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    for (int kind : {int(kPlayerMail), int(kAwardMail)}) {
        std::vector<__stMailInfo__>& list = getMailList(kind);
        auto it = std::find_if(list.begin(), list.end(), [id](const __stMailInfo__& e) { return e.id == id; });
        if (it == list.end()) continue;
        // Copied because erase destroys the element, while the window still needs its id to find
        // the row.
        const __stMailInfo__ entry = *it;
        list.erase(it);
        int& total = kind == kPlayerMail ? m_nPlayerTotal : m_nAwardTotal;
        // Lowered before the window is told, since deleteMailListItem compares its remaining rows
        // with this total to decide on a new request.
        if (total > 0) --total;
        if (m_pWindow) m_pWindow->deleteMailListItem(kind, entry);
        return;
    }
}

void MailSystem::onMsgMailAccept(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    // An id of 0 means there is no attachment. The redraw below then empties the picture slot and
    // disables the receive button, so the icon and amount can keep their old values.
    m_openMail.attachmentId = 0;
    m_openMail.attachmentText.clear();
    showReceiveMailWin();
}
