/*
 * Builds the requests of the gem message and turns its answers into windows. The static senders
 * write a sub-code and then their fields into a stream, which goes out through the one local
 * helper. Answers come back through the message centre to the handler that the constructor
 * registers. A gem state fills the carving window, opened if need be, and a carve result opens the
 * comparison window.
 */
#include "Items/PreciouStoneSystem.h"

#include "Game/src/TraceLog.h"
#include "Game/src/WyNavigationController.h"
#include "Items/ItemServiceRecords.h"
#include "Items/PreciousStoneCarve.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// The returned system is not used; the call matters because making it runs the constructor, which
// registers the handler.
void send(WyDataTransStream& request) {
    PreciouStoneSystem::getSingleton();
    WyDataTransThread::getInstance()->transData(&request);
}

}  // namespace

PreciouStoneSystem::PreciouStoneSystem() {
    WyMessageCenter::getInstance()->registCommand(kGemMessage, this,
                                                  WY_MSGFN(PreciouStoneSystem::processPreciouStoneMsg));
}

PreciouStoneSystem::~PreciouStoneSystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void PreciouStoneSystem::sendQueryPreciouStoneInfo(int32_t itemId) {
    WyDataTransStream s(kGemMessage);
    s << static_cast<int16_t>(kQueryInfo) << itemId;
    send(s);
}

void PreciouStoneSystem::sendActivationAttributes(int32_t gemId, int32_t line) {
    WyDataTransStream s(kGemMessage);
    s << static_cast<int16_t>(kActivate) << static_cast<uint8_t>(0) << gemId << line;
    send(s);
}

void PreciouStoneSystem::sendCarve(int32_t gemId, int8_t mask) {
    WyDataTransStream s(kGemMessage);
    s << static_cast<int16_t>(kCarve) << gemId << mask;
    send(s);
}

void PreciouStoneSystem::onSendGemPolishSave(uint32_t gemId) {
    WyDataTransStream s(kGemMessage);
    s << static_cast<int16_t>(kKeep) << gemId;
    send(s);
}

void PreciouStoneSystem::onSendPreciousStoneResolve(uint32_t itemId) {
    WyDataTransStream s(kGemMessage);
    s << static_cast<int16_t>(kResolve) << static_cast<uint8_t>(0) << itemId;
    send(s);
}

// The sub-code must be read first, because the records go on reading from the same stream. Other
// sub-codes are ignored.
void PreciouStoneSystem::processPreciouStoneMsg(WyDataTransStream* stream) {
    if (!stream) return;
    const int16_t subCode = stream->readShort();
    if (subCode == kQueryInfo) {
        __Msg_PreciousStoneInfo__ info(stream);
        // A record cut short is dropped before a window is touched, so an open carving window
        // keeps its last full state.
        if (info.failed) {
            wyLog("PreciouStoneSystem: gem state cut short, dropped");
            return;
        }
        // An open carving window is refreshed in place, so that a second one is not pushed over
        // it.
        if (auto* carve = dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(kCarveWindowTag))) {
            carve->refreshCarveEffect(info);
        } else {
            auto* made = dynamic_cast<PreciousStoneCarve*>(
                ControllerFactory::getSingleton()->generateControllerByTag(kCarveWindowTag));
            if (!made || !made->init(info)) return;
            pushWindowControllerToCurentScene(made);
        }
        // These windows close only once the state is shown; the early returns above leave them
        // open.
        removeCurentSceneWindowController(kItemViewTag);
        removeCurentSceneWindowController(kItemInfoTag);
    } else if (subCode == kCarveResult) {
        _gempolish_ result(stream);
        if (result.failed) {
            wyLog("PreciouStoneSystem: carve result cut short, dropped");
            return;
        }
        auto* compare = dynamic_cast<PreciousStoneCarveComPare*>(
            ControllerFactory::getSingleton()->generateControllerByTag(kCompareWindowTag));
        if (compare && compare->init(result)) pushWindowControllerToCurentScene(compare);
    }
}
