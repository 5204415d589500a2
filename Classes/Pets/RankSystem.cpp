/*
 * Links the ranking message to the ranking window. The object registers its handler while it
 * lives, sends page queries, and for an answer reads only the action before passing the rest of
 * the stream to the window.
 */
#include "Pets/RankSystem.h"

#include "Pets/RankUI.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

RankSystem::RankSystem() {
    WyMessageCenter::getInstance()->registCommand(_MSG_RANK, this, WY_MSGFN(RankSystem::processRankInfoCmd));
}

RankSystem::~RankSystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void RankSystem::queryRankList(uint16_t code, uint8_t page, uint8_t rows) {
    WyDataTransStream stream(_MSG_RANK);
    stream << uint16_t(kActionQuery) << code << page << rows;
    WyDataTransThread::getInstance()->transData(&stream);
}

RankUI* RankSystem::openWindow() { return dynamic_cast<RankUI*>(getCurentSceneWindowController(RankUI::kTag)); }

void RankSystem::showRankWnd() {
    if (openWindow()) return;
    WyEngine::WyWindowController* window = ControllerFactory::getSingleton()->generateControllerByTag(RankUI::kTag);
    if (window) pushWindowControllerToCurentScene(window);
}

void RankSystem::processRankInfoCmd(WyDataTransStream* stream) {
    if (!stream) return;
    uint16_t action = 0;
    *stream >> action;
    RankUI* window = openWindow();
    if (action == kActionOpen && !window) {
        showRankWnd();
        // The push can fail to produce a window, so it is looked up again and tested below.
        window = openWindow();
    } else if (action != kActionPage && action != kActionOpen) {
        // Action 2 with the window already open passes this test and is shown like action 3.
        return;
    }
    if (window) window->showRankList(stream);
}
