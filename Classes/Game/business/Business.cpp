/*
 * Handles the trade messages between two players, from the first request to the end of the trade
 * window. Incoming messages are told apart by a leading subcommand: a request raises a
 * confirmation dialog, and later ones open, fill, confirm or close the trade window. The
 * requester's id is kept in the dialog itself, so several requests can be open at once and each
 * answer goes to the right player. The dialogs are held in m_requests, while the trade window is
 * looked up anew whenever it is needed.
 */
#include "Game/business/Business.h"

#include <algorithm>
#include <string>

#include "Game/business/BusinessController.h"
#include "Game/business/BusinessRecords.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Items/ConfirmationWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/SystemSet.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

Business::Business() {
    WyMessageCenter::getInstance()->registCommand(kTradeMessage, this, WY_MSGFN(Business::processBusinessCmd));
}

// The message center and the dialogs both hold pointers to this object, so both must drop them
// before it goes. Dialogs still on screen are then taken down; those without a parent are closed
// already.
Business::~Business() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    ConfirmationWindow::clearSelectorsOfTarget(this);
    for (auto& dialog : m_requests)
        if (dialog->getParent()) dialog->removeFromParentAndCleanup(true);
}

// Null when the trade window is not open, so each caller has to test it.
BusinessController* Business::getTradeWindow() {
    return dynamic_cast<BusinessController*>(getCurentSceneWindowController(kTradeWindowTag));
}

// Closed dialogs stay in m_requests until the next request comes, hence the check for a parent.
// The pointers handed out are kept alive by that list, not by the caller.
std::vector<ConfirmationWindow*> Business::getRequestDialogs() const {
    std::vector<ConfirmationWindow*> shown;
    for (const auto& dialog : m_requests)
        if (dialog->getParent()) shown.push_back(dialog.get());
    return shown;
}

void Business::processBusinessCmd(WyDataTransStream* stream) {
    if (!stream) return;
    // The subcommand must be read first, because each case goes on reading its own fields from the
    // same stream.
    const int16_t sub = stream->readShort();
    if (stream->failed()) return;
    switch (sub) {
        case kSubRequest: {
            const __stTradeRequest__ request(stream);
            if (request.failed) {
                wyLog("Business: trade request cut short");
                return;
            }
            // The name goes into markup: it must not carry any.
            const std::string name = stripMarkup(request.name.getData());
            const char* pattern = LanguageTextParser::getSingleton()->valueOfKey("wan jia qingqiu jiao yi");
            showBusinessWnd(request.requesterId, TextFormat::format(pattern, {name}).c_str());
            break;
        }
        case kSubOpen: {
            const uint8_t flag = stream->readByte();
            if (!stream->failed()) openBusinessWindow(flag);
            break;
        }
        case kSubLock:
            // An offer is read only while the partner's money node can be found; otherwise the
            // message is dropped unread.
            if (UIEditorParser::getSingleton()->getNodeByID(
                    (std::to_string(kTradeWindowTag) + "-" + std::to_string(kPartnerMoneyPath)).c_str()))
                fillToLockedBag(stream);
            break;
        case kSubConfirm:
            if (BusinessController* window = getTradeWindow()) window->showPartnerConfirmed();
            break;
        case kSubEnd:
            removeCurentSceneWindowController(kTradeWindowTag);
            break;
        case kSubTradeSwitch: {
            const uint8_t value = stream->readByte();
            if (!stream->failed()) systemSet[kSystemSetTradeSwitch] = value;
            break;
        }
        default:
            break;
    }
}

// The casts fix the width of each field, and the order of the fields is part of the message.
void Business::sendBusinessInfo(int roleId) {
    WyDataTransStream request(kTradeMessage);
    request << static_cast<int16_t>(kSubRequest) << static_cast<int32_t>(roleId) << static_cast<uint8_t>(0);
    WyDataTransThread::getInstance()->transData(&request);
}

void Business::showBusinessWnd(uint32_t requesterId, const char* text) {
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    dialog->setText(text);
    // Stored with the dialog so that answer can tell whom to reply to.
    dialog->setScriptContent(&requesterId, sizeof requesterId);
    dialog->setSureSelector(this, S2D_NODEFN(Business::onClickedAccept));
    dialog->setReturnSelector(this, S2D_NODEFN(Business::onClickedRefuse));
    dialog->addToCurScene();
    // Dialogs gone meanwhile are forgotten.
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [](const scene2d::RefPtr<ConfirmationWindow>& d) { return !d->getParent(); }),
                     m_requests.end());
    // The reference keeps a closed dialog valid, so dialogOf can still match it until a later
    // request drops it.
    m_requests.emplace_back(dialog);
}

// Compares addresses without touching the argument, so null or a foreign node just gives null.
ConfirmationWindow* Business::dialogOf(scene2d::Node* dialog) const {
    for (const auto& request : m_requests)
        if (request.get() == dialog) return request.get();
    return nullptr;
}

// Accepting sends kSubOpen, the requester and a zero byte; refusing sends kSubRefuse and the
// requester without that byte. Nothing is sent for a dialog that is not in m_requests or has no
// readable id.
void Business::answer(scene2d::Node* dialog, bool accept) {
    ConfirmationWindow* request = dialogOf(dialog);
    int32_t requester = 0;
    if (!request || !getScriptContentInt(request, requester)) return;
    WyDataTransStream reply(kTradeMessage);
    reply << static_cast<int16_t>(accept ? kSubOpen : kSubRefuse) << requester;
    if (accept) reply << static_cast<uint8_t>(0);
    WyDataTransThread::getInstance()->transData(&reply);
}

void Business::onClickedAccept(scene2d::Node* dialog) { answer(dialog, true); }

void Business::onClickedRefuse(scene2d::Node* dialog) { answer(dialog, false); }

void Business::openBusinessWindow(uint8_t flag) {
    // Zero means the trade may open; any other flag leaves the screen as it is.
    if (flag != 0) return;
    auto* window =
        dynamic_cast<BusinessController*>(ControllerFactory::getSingleton()->generateControllerByTag(kTradeWindowTag));
    if (!window) return;
    pushWindowControllerToCurentScene(window);
    window->reFlushBagScreen("1002-10");
}

// The whole offer is read before anything is shown, so one cut short leaves the window's present
// contents alone.
void Business::fillToLockedBag(WyDataTransStream* stream) {
    const __stLockObjList__ offer(stream);
    if (offer.failed) {
        wyLog("Business: partner offer cut short");
        return;
    }
    // Offers with another side value are read but not shown.
    if (offer.offerSide == 0) fillItemBusiness(offer);
}

void Business::fillItemBusiness(const __stLockObjList__& offer) {
    // The window is looked up again here, and without one the offer is dropped.
    if (BusinessController* window = getTradeWindow()) window->showPartnerOffer(offer);
}
