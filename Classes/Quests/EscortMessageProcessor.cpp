/*
 * Sends the escort requests and turns incoming 1703 messages into objects on the map. Each request
 * is a small stream handed to the transfer thread, and the quest requests also show the busy
 * indicator until an answer is handled. A 1703 record is read whole before the map is touched, so
 * a cut one changes nothing there. Escort objects are looked up by their escorter's id, both to
 * refuse a second one and to remove one.
 */
#include "Quests/EscortMessageProcessor.h"

#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Scenes/MapLayer.h"
#include "World/Hero.h"
#include "World/MapObject.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyAnimation.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

namespace {

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

void busy() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

void closeBusy() { WyEngine::WyActivityIndicator::getSingleton()->close(); }

// A hero whose id is still -1 matches nobody; without that test, a role id of 0xFFFFFFFF would
// count as the hero.
bool isHero(uint32_t idRole) {
    return Hero::_singleton && Hero::_singleton->getID() != -1 && uint32_t(Hero::_singleton->getID()) == idRole;
}

}  // namespace

std::map<uint8_t, int32_t> readEscortEquipment(WyDataTransStream* stream) {
    std::map<uint8_t, int32_t> pairs;
    uint8_t count = 0;
    *stream >> count;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        uint8_t slot = 0;
        int32_t item = 0;
        *stream >> slot >> item;
        // A half-read pair is not stored, but the pairs before it stay in the map, so the caller
        // has to ask the stream whether it failed.
        if (!stream->failed()) pairs[slot] = item;
    }
    return pairs;
}

_stGrilInfo_::_stGrilInfo_(WyDataTransStream* stream) {
    WyString text;
    *stream >> idEscorter >> idObject >> look >> text >> carried;
    name = text.str();
    equipment = readEscortEquipment(stream);
    // Taken after the equipment, so that a cut anywhere in the record is noticed.
    failed = stream->failed();
}

EscortMessageProcessor::EscortMessageProcessor() {
    WyMessageCenter::getInstance()->registCommand(kMsgGrilInfo, this, WY_MSGFN(EscortMessageProcessor::escortObjMsg));
}

// The message center was given this object as the handler's target, so it has to forget it before
// the object goes.
EscortMessageProcessor::~EscortMessageProcessor() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void EscortMessageProcessor::openEscorUI() {
    WyDataTransStream request(kMsgActQuest);
    request << int16_t(kCodeOpen);
    send(request);
    busy();
}

void EscortMessageProcessor::reFushEscortQuest(uint8_t kind) {
    WyDataTransStream request(kMsgActQuest);
    request << int16_t(kCodeRefresh) << kind;
    send(request);
    busy();
}

void EscortMessageProcessor::acceptEscortQuest(uint32_t idQuest) {
    WyDataTransStream request(kMsgActQuest);
    request << int16_t(kCodeAccept) << idQuest;
    send(request);
    busy();
}

void EscortMessageProcessor::escortBattle(uint8_t kind, uint32_t target) {
    WyDataTransStream request(kMsgBattle);
    // The casts fix the width of each field on the wire. Without a hero, -1 goes out as the hero
    // id.
    request << uint16_t(kBattleAction) << kind << int32_t(Hero::_singleton ? Hero::_singleton->getID() : -1) << target;
    send(request);
}

void EscortMessageProcessor::escortObjMsg(WyDataTransStream* stream) {
    int16_t action = 0;
    *stream >> action;
    if (stream->failed()) return;
    if (action == kActionAdd) {
        const _stGrilInfo_ info(stream);
        if (info.failed) {
            wyLog("1703 escort object cut short: dropped");
            // The cut record may be the answer the hero is waiting for, and addEscortObj is not
            // reached, so the indicator is closed here.
            closeBusy();
            return;
        }
        addEscortObj(info);
    } else if (action == kActionRemove) {
        int32_t idEscorter = 0;
        *stream >> idEscorter;
        if (stream->failed()) {
            wyLog("1703 escort removal cut short: dropped");
            return;
        }
        removeEscortObj(idEscorter);
    }
}

void EscortMessageProcessor::addEscortObj(const _stGrilInfo_& info) {
    // Done before the map checks, so the hero's window and indicator close even when no object can
    // be placed.
    if (isHero(info.idEscorter)) {
        removeCurentSceneWindowController(kEscortWindowTag);
        closeBusy();
    }
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer || layer->getPrincess(int(info.idEscorter))) return;
    Player* escorter = getEscorter(info.idEscorter);
    if (!escorter) {
        wyLog("1703 escort object %u: escorter %u is not on the map", info.idObject, info.idEscorter);
        return;
    }
    // The RefPtr takes over the reference from new, so the early return for an unknown look
    // releases the object.
    scene2d::RefPtr<MapObject> object = scene2d::RefPtr<MapObject>::adopt(new MapObject());
    if (!object->initWithLookfaceObject(int(info.look), false)) {
        wyLog("1703 escort object %u: look %u unknown", info.idObject, info.look);
        return;
    }
    for (const auto& [slot, item] : info.equipment) object->setEquipment(slot, item);
    if (escorter->getDirect() == MapObject::kDirectionLeft)
        if (WyAnimation* animation = object->getAnimation()) animation->setMirror(true);
    // Position, flag, tag and owner are all set before the layer receives the object; idObject
    // serves as both its tag and its element id.
    object->setPosition(escorter->getPosition());
    object->setFlag(MapLayer::kPrincessFlag);
    object->setTag(int(info.idObject));
    object->setOwnerID(info.idEscorter);
    layer->addElement(object.get(), int(info.idObject));
}

void EscortMessageProcessor::removeEscortObj(int32_t idEscorter) {
    if (MapLayer* layer = WyMsgRecive::getMapLayer())
        if (MapObject* object = layer->getPrincess(idEscorter)) layer->removeElement(object);
}

Player* EscortMessageProcessor::getEscorter(uint32_t idRole) {
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer) return nullptr;
    if (isHero(idRole)) return Hero::_singleton;
    return layer->getPlayer(idRole);
}
