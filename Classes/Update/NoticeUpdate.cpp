/*
 * Parses system notices, queues them and passes one to the notice window. processNotice handles
 * the message registered in the constructor and hands over at once if the window is open;
 * otherwise the notice waits for buildwindow. Both take the oldest notice and empty the queue.
 */
#include "Update/NoticeUpdate.h"

#include "Game/src/WyNavigationController.h"
#include "Update/NoticeUpdateController.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"

_strNotice_::_strNotice_(WyDataTransStream* stream) {
    id = stream->readInt();
    text = stream->readString();
    linkCount = stream->readInt();
    // Links past the eighth are still read, so a cut in them also marks the notice failed, but the
    // test on i keeps them out of the array.
    for (int i = 0; !stream->failed() && stream->remaining() > 0; ++i) {
        _strNoticeLink_ link;
        link.text = stream->readString();
        link.id = stream->readInt();
        if (i < kMaxLinks) links[i] = link;
    }
    failed = stream->failed();
}

NoticeUpdate::NoticeUpdate() {
    WyMessageCenter::getInstance()->registCommand(_MSG_SYSTEM_NOTICE, this, WY_MSGFN(NoticeUpdate::processNotice));
}

NoticeUpdate::~NoticeUpdate() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

bool NoticeUpdate::init() { return true; }

void NoticeUpdate::processNotice(WyDataTransStream* stream) {
    stream->readShort();
    _strNotice_ notice(stream);
    if (notice.failed) {
        wyLog("1533: cut short, dropped");
        return;
    }
    m_notices.push_back(notice);
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    auto* open =
        dynamic_cast<NoticeUpdateController*>(stack ? stack->getWindowControllerByTag(kNoticeWindowTag) : nullptr);
    if (!open) return;
    // Copied before clear(), which destroys the element front() refers to.
    const _strNotice_ oldest = m_notices.front();
    m_notices.clear();
    open->refreshNotice(oldest);
}

void NoticeUpdate::buildwindow() {
    if (m_notices.empty()) return;
    auto* controller = dynamic_cast<NoticeUpdateController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kNoticeWindowTag));
    // Leaving here keeps the queue, so a later call can try again.
    if (!controller) return;
    const _strNotice_ oldest = m_notices.front();
    m_notices.clear();
    controller->initNotice(oldest);
    controller->show();
}
