#include "Scenes/MapLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "Battle/BattleLayer.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNode.h"
#include "Items/ConfirmationWindow.h"
#include "Items/EquipPhoto.h"
#include "Items/HeroBagController.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/EudemonInfo.h"
#include "Pets/PetSystem.h"
#include "Scenes/GameScene.h"
#include "Script/LuaData.h"
#include "Script/ScriptGlobals.h"
#include "Social/RoleInfoWindow.h"
#include "Social/SystemSet.h"
#include "Social/SystemSetFile.h"
#include "Social/TeamSystem.h"
#include "Update/NoticeUpdate.h"
#include "World/AutoFindRoad.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/HeroFaceBar.h"
#include "World/MapObject.h"
#include "World/NPCDialog.h"
#include "World/Npc.h"
#include "World/Pet.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "World/WorldRecords.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyMessageCenter.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"

int m_radius = 0;

uint32_t MapLayer::idMap = 0;
uint32_t MapLayer::idMapDoc = 0;
uint32_t MapLayer::nType = 0;
uint32_t MapLayer::nVersion = 0;
uint8_t MapLayer::idMapArea = 0;
unsigned char MapLayer::serverLine = 0;

namespace {

constexpr const char* kTracePath = "Classes/Scenes/MapLayer";
constexpr int kPortalTagBase = -10000;  // portal elements: kPortalTagBase - portal id
constexpr int kTapMarkerTag = -7520;
constexpr int kStrengthIcon = 14;
constexpr const char* kStrengthSheet = "icon/5863636.png";

scene2d::ScheduleFn updateSelector() { return static_cast<scene2d::ScheduleFn>(&MapLayer::upDate); }

GameScene* runningGameScene() {
    auto* scene = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
    return scene && scene->getTag() == GameScene::SceneTagGame ? scene : nullptr;
}

Hero* hero() { return Hero::_singleton; }

void runScript(const char* function) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(function);
}

float contentScale() {
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}

// A point in 1/100 cell.
scene2d::Point hundredths(int x, int y) {
    const float cell = getMapCellSize();
    return scene2d::Point(float(static_cast<int>((x * cell + 50) / 100)),
                          float(static_cast<int>((y * cell + 50) / 100)));
}

// Every element of the list whose type is T, from the last to the first.
template <typename T, typename Test>
T* findLastToFirst(scene2d::Array* list, Test test) {
    if (!list) return nullptr;
    for (int i = list->count() - 1; i >= 0; --i) {
        if (T* found = dynamic_cast<T*>(list->at(i)); found && test(found)) return found;
    }
    return nullptr;
}

}  // namespace

MapLayer* MapLayer::create() {
    MapLayer* layer = new MapLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MapLayer::MapLayer()
    : m_pPets(scene2d::Array::create()),
      m_pPlayers(scene2d::Array::create()),
      m_pNpcs(scene2d::Array::create()),
      m_pPrincesses(scene2d::Array::create()) {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(kMsgNpcInfo, this, WY_MSGFN(MapLayer::processNpcInfo));
    centre->registCommand(kMsgTaskNpc, this, WY_MSGFN(MapLayer::processTaskNpc));
    centre->registCommand(kMsgPlayer, this, WY_MSGFN(MapLayer::processPlayer));
    centre->registCommand(kMsgUserAttrib, this, WY_MSGFN(MapLayer::processUserAttriCmd));
    centre->registCommand(kMsgWalk, this, WY_MSGFN(MapLayer::processWalkCmd));
    centre->registCommand(kMsgMapPortal, this, WY_MSGFN(MapLayer::processMapPortalCmd));
    centre->registCommand(kMsgTeamWalk, this, WY_MSGFN(MapLayer::processTeamWalk));
    centre->registCommand(kMsgActNpc, this, WY_MSGFN(MapLayer::processUpdataNpcInfo));
    centre->registCommand(kMsgEquipPhoto, this, WY_MSGFN(MapLayer::processEquipPhoto));
    centre->registCommand(kMsgEudemonInfo, this, WY_MSGFN(MapLayer::processPetInfoCmd));
    getSystemSet();
}

MapLayer::~MapLayer() {
    // The bubbles go while the layer is whole: an NPC outliving it never reaches back into it.
    for (scene2d::Ref* o : m_pNpcs->items()) {
        if (auto* npc = dynamic_cast<Npc*>(o)) npc->removeTalkNode();
    }
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
}

// The hero and its team

bool MapLayer::heroFollows() {
    Hero* h = hero();
    return h && h->isATeamMember() && !h->iSATeamLeader() && !h->isTempLeaveTeam();
}

bool MapLayer::inBattle() {
    GameScene* game = runningGameScene();
    return game && game->isBattleing();
}

bool MapLayer::isFar(const scene2d::Point& point) const {
    Hero* h = hero();
    if (!h) return false;
    const float cell = getMapCellSize();
    const scene2d::Point& pre = h->getPrePoint();
    return std::fabs(point.x / cell - pre.x / cell) > kDropCells ||
           std::fabs(point.y / cell - pre.y / cell) > kDropCells;
}

// Elements and their lists

scene2d::Array* MapLayer::arrayOfFlag(int flag) const {
    switch (flag) {
        case kPetFlag:
            return m_pPets.get();
        case kPlayerFlag:
            return m_pPlayers.get();
        case kNpcFlag:
            return m_pNpcs.get();
        case kPrincessFlag:
            return m_pPrincesses.get();
        default:
            return nullptr;
    }
}

bool MapLayer::launchMap(const char* name) {
    removeAllElements();
    return WyMainScene::launchMap(name);
}

void MapLayer::addElement(WySceneElement* element) { WyMainScene::addElement(element); }

void MapLayer::addElement(WySceneElement* element, int tag) {
    if (!element) return;
    const bool already = element->getMainScene() != nullptr;
    WyMainScene::addElement(element, tag);
    if (already || element->getMainScene() != this) return;
    if (scene2d::Array* list = arrayOfFlag(element->getFlag())) list->add(element);
}

void MapLayer::unfile(WySceneElement* element) {
    if (!element) return;
    // An NPC leaving takes its talk bubble, and its bubble timer with it.
    if (auto* npc = dynamic_cast<Npc*>(element)) npc->removeTalkNode();
    if (scene2d::Array* list = arrayOfFlag(element->getFlag())) list->remove(element);
    if (element == m_pTapMarker) m_pTapMarker = nullptr;
}

void MapLayer::removeElement(WySceneElement* element) {
    if (!element) return;
    scene2d::RefPtr<WySceneElement> hold(element);
    unfile(element);
    WyMainScene::removeElement(element);
}

void MapLayer::removeElementWithTag(int tag) { removeElement(getElementByTag(tag)); }

void MapLayer::removeAllElements() {
    for (scene2d::Ref* o : m_pNpcs->items()) {
        if (auto* npc = dynamic_cast<Npc*>(o)) npc->removeTalkNode();
    }
    WyMainScene::removeAllElements();
    for (scene2d::Array* list : {m_pPets.get(), m_pPlayers.get(), m_pNpcs.get(), m_pPrincesses.get()}) list->clear();
    m_pTapMarker = nullptr;
}

// Lookups

Player* MapLayer::getPlayer(uint32_t roleId) {
    return findLastToFirst<Player>(m_pPlayers.get(),
                                   [roleId](Player* p) { return static_cast<uint32_t>(p->getID()) == roleId; });
}

Pet* MapLayer::getPet(int ownerId) {
    return findLastToFirst<Pet>(m_pPets.get(),
                                [ownerId](Pet* p) { return p->getOwnerID() == static_cast<uint32_t>(ownerId); });
}

Npc* MapLayer::getNpc(int npcId) {
    return findLastToFirst<Npc>(m_pNpcs.get(), [npcId](Npc* n) { return n->getNpcID() == npcId; });
}

MapObject* MapLayer::getPrincess(int ownerId) {
    return findLastToFirst<MapObject>(m_pPrincesses.get(), [ownerId](MapObject* m) {
        return m->MapObject::getOwnerID() == static_cast<uint32_t>(ownerId);
    });
}

MapObject* MapLayer::getNpcByPos(const scene2d::Point& point) {
    return findLastToFirst<Npc>(
        m_pNpcs.get(), [&point](Npc* n) { return n->getPosition().x == point.x && n->getPosition().y == point.y; });
}

void MapLayer::leaveMap(uint32_t roleId) {
    removeElementWithTag(static_cast<int>(roleId));
    if (Pet* pet = getPet(static_cast<int>(roleId))) removeElement(pet);
    if (MapObject* follower = getPrincess(static_cast<int>(roleId))) removeElement(follower);
}

void MapLayer::callBackEudemon(int ownerId) {
    if (Pet* pet = getPet(ownerId)) removeElement(pet);
}

void MapLayer::showPlayer() {
    for (scene2d::Ref* o : m_pPlayers->items()) static_cast<WySceneElement*>(o)->setIsVisibled(true);
}

void MapLayer::shieldPlayer() {
    for (scene2d::Ref* o : m_pPlayers->items()) static_cast<WySceneElement*>(o)->setIsVisibled(false);
}

void MapLayer::onStringListSelected(StringList*, int, const char*) {}

// The map file

void MapLayer::didFinishLaunching() {
    WyAnimationFactory::getInstance()->forceRemoveUnusedAnimation();
    WyEngine::WyActivityIndicator::getSingleton()->close();
    Hero* h = hero();
    if (h) setMapAnchorPoint(h->getPosition());
    if (h && h->isInitialised() && h->getMainScene() != this) addElement(h);
    if (h) h->keepPrePos(true);
    if (GameScene* game = runningGameScene()) {
        if (h) game->upDateNewHeroPos(h->getPrePoint(), true);
        game->showCopyMapLeaveNode();
        game->initHeroInfoBar();
        game->closeLoadWin();
        game->setTaskFindRoadVis(true);
        game->setCopyMapFindRoadFlag(true);
        game->setActivityMessageFlag(true);
        game->showTeamShortCut();
        game->startChatRemoveBottomLineInterval();
    }
    AutoFindRoad::getSingleton()->autoFindRoadCtrl();
    scene2d::Director::getInstance()->getScheduler()->schedule(updateSelector(), this, kUpdateInterval, false);
    NoticeUpdate::getSingleton()->buildwindow();
    runScript(ScriptGlobals::showTotalGain);
    PetSystem::getSingleton()->showPet();
}

void MapLayer::didLaunchingError(const char* text) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    wyLog("MapLayer: the map does not load: %s", text ? text : "");
}

void MapLayer::readySwitchMap() {
    if (Hero* h = hero()) h->cancelSendWalkTimer();
    if (GameScene* game = runningGameScene()) {
        game->clearWyWindow();
        game->setActivityMessageFlag(false);
        game->showLoadWin();
    }
    scene2d::Director::getInstance()->getScheduler()->unschedule(updateSelector(), this);
    AutoFindRoad::getSingleton()->clearNpcFindRoad();
    endAutoHangUp();
}

// The update

void MapLayer::upDate(float) {
    Hero* h = hero();
    if (!h) return;
    if (GameScene* game = runningGameScene()) game->upDateNewHeroPos(h->getPrePoint(), h->isMove());
    switchMap();
    // Far roles go; each list is walked from its end, so a removal never skips an entry.
    for (int i = m_pPlayers->count() - 1; i >= 0; --i) {
        auto* player = static_cast<WySceneElement*>(m_pPlayers->at(i));
        if (player && isFar(player->getPosition())) removeElement(player);
    }
    const int heroId = h->getID();
    const bool hideOthers = systemSet[kSystemSetOtherPlayers] == 1;
    for (int i = m_pPets->count() - 1; i >= 0; --i) {
        auto* pet = dynamic_cast<Pet*>(m_pPets->at(i));
        if (!pet) continue;
        if (isFar(pet->getPosition())) {
            removeElement(pet);
            continue;
        }
        const bool heroPet = static_cast<int>(pet->getOwnerID()) == heroId;
        Player* owner = heroPet ? h : getPlayer(pet->getOwnerID());
        bool visible = !(owner && owner->isATeamMember());
        // Other players' pets stay hidden while the settings hide other players.
        if (!heroPet && hideOthers) visible = false;
        pet->setIsVisibled(visible);
    }
    if (heroFollows()) return;
    for (int i = m_pNpcs->count() - 1; i >= 0; --i) {
        auto* npc = dynamic_cast<Npc*>(m_pNpcs->at(i));
        if (!npc) continue;
        scene2d::RefPtr<Npc> hold(npc);
        npc->nearTalk();
        if (npc->isNearMonsterNpc(kMonsterNearCells)) clickNpc(npc);
        npc->nearMove();
        if (npc->getMainScene() == this && isFar(npc->getPosition())) removeElement(npc);
    }
    for (int i = m_pPrincesses->count() - 1; i >= 0; --i) {
        auto* follower = static_cast<WySceneElement*>(m_pPrincesses->at(i));
        if (follower && isFar(follower->getPosition())) removeElement(follower);
    }
}

void MapLayer::switchMap() {
    Hero* h = hero();
    if (!h || switchPointsList.empty() || heroFollows() || m_radius != 0) return;
    const float cell = getMapCellSize();
    const int cx = static_cast<int>(h->getPosition().x / cell);
    const int cy = static_cast<int>(h->getPosition().y / cell);
    for (auto it = switchPointsList.rbegin(); it != switchPointsList.rend(); ++it) {
        if (std::abs(it->ux - cx) > 1 || std::abs(it->uy - cy) > 1) continue;
        const int portal = it->chgIndex;
        sendActionPacket(kActionChangeMap, static_cast<uint32_t>(h->getID()), static_cast<uint16_t>(cx),
                         static_cast<uint16_t>(cy), h->getDirect(), static_cast<uint32_t>(portal));
        switchPointsList.clear();
        h->stopMove();
        return;
    }
}

// Taps

void MapLayer::onTouchAtMap(const scene2d::Point& mapPoint) {
    if (isMaskPos(mapPoint)) return;
    if (inBattle()) return;
    if (heroFollows()) return;
    if (AutoFindRoad::getSingleton()->isFindRoading()) {
        if (ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow()) {
            confirm->setText(LanguageTextParser::getSingleton()->valueOfKey("stopMove"));
            confirm->setTag(UITagStopMoveConfirm);
            confirm->setSureSelector(this, static_cast<scene2d::NodeFn>(&MapLayer::stopAutoFindRoad));
            confirm->addToCurScene();
        }
        return;
    }
    Hero* h = hero();
    if (!h) return;
    // The hunt ends first: its end stops the hero, which would end this walk at once.
    endAutoHangUp();
    h->moveToPoint(mapPoint);
    if (!m_pTapMarker) {
        WyAnimation* animation =
            WyAnimationFactory::getInstance()->generateAnimationFormPlist(kTapMarkerAnimation, kTapMarkerAnimation);
        if (animation) {
            auto* marker = new MapObject();
            marker->setAnimationUseOringinTexture(true);
            marker->setAnimation(animation);
            marker->setPosition(mapPoint);
            addElement(marker, kTapMarkerTag);
            marker->release();
            if (marker->getMainScene() == this) m_pTapMarker = marker;
        }
    } else {
        m_pTapMarker->setPosition(mapPoint);
    }
}

void MapLayer::stopAutoFindRoad(scene2d::Node*) {
    if (Hero* h = hero()) h->stopMove();
    AutoFindRoad::getSingleton()->destroyAllRoad();
}

void MapLayer::removeOnTouchAtMapAnimation() {
    if (m_pTapMarker) removeElement(m_pTapMarker);
    m_pTapMarker = nullptr;
}

void MapLayer::removeStopFindRoadTitleWindow() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene || !scene->getUINode()) return;
    if (scene2d::Node* node = scene->getUINode()->getChildByTag(UITagStopMoveConfirm))
        node->removeFromParentAndCleanup(true);
}

// The monster hunt

void MapLayer::startAutoHangUp(int radius) {
    m_radius = radius;
    findNearestMonster();
}

void MapLayer::endAutoHangUp() {
    if (m_radius <= 0) return;
    m_radius = 0;
    if (Hero* h = hero()) h->stopMove();
    runScript(ScriptGlobals::stopHangup);
}

void MapLayer::findNearestMonster() {
    Hero* h = hero();
    if (!h || m_radius == 0 || isMaskPos(h->getPosition()) || inBattle()) return;
    const float cell = getMapCellSize();
    const scene2d::Point& at = h->getPosition();
    for (scene2d::Ref* o : m_pNpcs->items()) {
        auto* npc = dynamic_cast<Npc*>(o);
        if (!npc || npc->getNpcType() != Npc::kTypeMonster) continue;
        const scene2d::Point& p = npc->getPosition();
        if (std::fabs(at.x - p.x) / cell < m_radius && std::fabs(at.y - p.y) / cell < m_radius && !isMaskPos(p)) {
            h->WyRole::moveToPosition(p);
            return;
        }
    }
    const long range = cell == 60 ? 600 : 300;
    const long half = range / 2;
    // A bounded number of draws: on a map with few free points the next walk end tries again.
    for (int draw = 0; draw < kMaxHuntDraws; ++draw) {
        const long dx = lrand48() % range - half;
        const long dy = lrand48() % range - half;
        const scene2d::Point target(float(static_cast<long>(at.x) + dx), float(static_cast<long>(at.y) + dy));
        if (isMaskPos(target)) continue;
        h->moveToPoint(target);
        return;
    }
    wyLog("MapLayer: no free hunt point after %d draws", static_cast<int>(kMaxHuntDraws));
}

// NPC clicks

void MapLayer::clickNpc(MapObject* object) {
    auto* npc = dynamic_cast<Npc*>(object);
    if (!npc || heroFollows()) return;
    const std::string title = std::string(npc->getNpcName().getData()) + ":" + std::to_string(npc->getNpcID());
    NPCDialog::getSingleton()->addNpcDlgTitle(title.c_str(), npc->getNpcID());
    const int type = npc->getNpcType();
    switch (type) {
        case 2:
        case 3:
        case 9:
        case 10:
        case 38:
        case 200:
        case 201:
            break;
        default:
            return;
    }
    const float cell = getMapCellSize();
    WyDataTransStream cast(kMsgCastTime);
    cast << static_cast<uint8_t>(1) << static_cast<int32_t>(npc->getNpcID()) << static_cast<int32_t>(0)
         << static_cast<uint16_t>(static_cast<int>(npc->getPosition().x / cell))
         << static_cast<uint16_t>(static_cast<int>(npc->getPosition().y / cell))
         << static_cast<uint16_t>(type == Npc::kTypeMonster ? 6 : 0) << static_cast<uint16_t>(0);
    WyDataTransThread::getInstance()->transData(&cast);
    if (!inBattle()) WyEngine::WyActivityIndicator::getSingleton()->show();
}

void MapLayer::clickNpcElement(scene2d::Ref* npc) { clickNpc(dynamic_cast<MapObject*>(npc)); }

void MapLayer::clickPet(scene2d::Ref*) {}

void MapLayer::clickPlayer(scene2d::Ref*) { WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__); }

// The map messages: each reads its whole record first and drops a message cut short with one line.

namespace {

bool dropped(WyDataTransStream* stream, const char* what) {
    if (stream && !stream->failed()) return false;
    wyLog("MapLayer: %s cut short, dropped", what);
    return true;
}

}  // namespace

void MapLayer::processNpcInfo(WyDataTransStream* stream) {
    if (!stream) return;
    __SRV_NPC_INFO__ info(stream);
    if (info.failed) {
        dropped(nullptr, "2030 NPC record");
        return;
    }
    WySceneElement* element = getElementByTag(static_cast<int>(info.idNpc));
    if (element && element->getFlag() == kNpcFlag) {
        if (auto* npc = dynamic_cast<Npc*>(element)) npc->updateWithServerInfo(info);
        return;
    }
    auto* npc = new Npc();
    npc->updateWithServerInfo(info);
    // An NPC without look still stands on the map, as a name.
    if (!npc->init()) wyLog("MapLayer: NPC %u has no look %u", info.idNpc, info.idLookface);
    npc->setTag(static_cast<int>(info.idNpc));
    npc->setClickSelector(this, static_cast<scene2d::ObjectFn>(&MapLayer::clickNpcElement));
    npc->setFlag(kNpcFlag);
    addElement(npc);
    npc->release();
}

void MapLayer::processTaskNpc(WyDataTransStream* stream) {
    if (!stream) return;
    uint32_t id = 0, reserve = 0;
    uint16_t a = 0, b = 0, state = 0, c = 0;
    *stream >> id >> reserve >> a >> b >> state >> c;
    if (dropped(stream, "2031 task NPC")) return;
    if (state == 2) removeElementWithTag(static_cast<int>(id));
}

void MapLayer::processPlayer(WyDataTransStream* stream) {
    if (!stream) return;
    __SRV_PLAYER_INFO__ info(stream);
    if (info.failed) {
        dropped(nullptr, "1014 player record");
        return;
    }
    WySceneElement* element = getElementByTag(static_cast<int>(info.id));
    if (element && element->getFlag() == kPlayerFlag) {
        if (auto* player = dynamic_cast<Player*>(element)) player->updateWithServerInfo(info);
        return;
    }
    Hero* h = hero();
    if (h && (static_cast<uint32_t>(h->getID()) == info.id || h->getHeroName().str() == info.strName.str())) return;
    auto* player = new Player();
    player->updateWithServerInfo(info);
    player->setTag(static_cast<int>(info.id));
    player->setFlag(kPlayerFlag);
    addElement(player);
    if (systemSet[kSystemSetOtherPlayers] == 1) player->setIsVisibled(false);
    player->release();
}

void MapLayer::processWalkCmd(WyDataTransStream* stream) {
    if (!stream) return;
    int32_t id = 0;
    int16_t x = 0, y = 0;
    *stream >> id >> x >> y;
    if (dropped(stream, "1005 walk")) return;
    if (Player* player = getPlayer(static_cast<uint32_t>(id))) {
        player->moveToPoint(hundredths(x, y));
        return;
    }
    WyDataTransStream ask(kMsgPlayer);
    ask << id;
    WyDataTransThread::getInstance()->transData(&ask);
}

void MapLayer::processMapPortalCmd(WyDataTransStream* stream) {
    if (!stream) return;
    uint8_t mode = 0;
    *stream >> mode;
    if (dropped(stream, "1126 portals")) return;
    if (mode != 0) return;
    uint8_t count = 0;
    *stream >> count;
    std::vector<_MAPPORTAL_> portals;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _MAPPORTAL_ portal;
        *stream >> portal.chgIndex >> portal.ux >> portal.uy >> portal.chgMapName;
        if (!stream->failed()) portals.push_back(std::move(portal));
    }
    if (dropped(stream, "1126 portals")) return;
    switchPointsList.clear();
    const float cell = getMapCellSize();
    for (const _MAPPORTAL_& portal : portals) {
        switchPointsList.push_back(portal);
        WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(kPortalAnimationGroup, 0);
        if (!animation) continue;
        auto* element = new MapObject();
        element->setAnimationUseOringinTexture(true);
        element->setAnimation(animation);
        element->setPosition(scene2d::Point(portal.ux * cell, portal.uy * cell));
        if (TitleAttribute* title = element->getTitleAttribute()) title->setName(portal.chgMapName.getData());
        addElement(element, kPortalTagBase - portal.chgIndex);
        element->release();
    }
}

void MapLayer::processTeamWalk(WyDataTransStream* stream) {
    if (!stream) return;
    int32_t leader = 0;
    uint8_t direction = 0, kind = 0, count = 0;
    uint16_t x = 0, y = 0;
    *stream >> leader >> direction >> kind >> x >> y >> count;
    std::vector<uint32_t> members;
    members.reserve(std::min<size_t>(count, stream->remaining() / 4));
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        uint32_t id = 0;
        *stream >> id;
        if (!stream->failed()) members.push_back(id);
    }
    if (dropped(stream, "1038 team walk")) return;
    scene2d::Point point = hundredths(x, y);
    Hero* h = hero();
    const uint32_t heroId = h ? static_cast<uint32_t>(h->getID()) : 0;
    if (kind == 3) {
        for (uint32_t id : members) {
            if (h && id == heroId) {
                h->setPosition(point);
                setMapAnchorPoint(point);
            } else if (Player* member = getPlayer(id); member && !member->isTempLeaveTeam()) {
                member->setDirect(direction);
                member->setPosition(point);
            }
        }
        return;
    }
    if (Player* head = getPlayer(static_cast<uint32_t>(leader))) {
        head->setDirect(direction);
        head->WyRole::moveToPosition(point);
    }
    const float step = 20 * contentScale();
    for (uint32_t id : members) {
        switch (direction) {
            case 1:
                point.x -= step;
                break;
            case 0:
                point.y -= step;
                break;
            case 2:
                point.y += step;
                break;
            case 3:
                point.x += step;
                break;
            default:
                point.x -= step;
                point.y -= step;
                break;
        }
        if (h && id == heroId) {
            if (!h->isTempLeaveTeam()) {
                h->setDirect(direction);
                h->WyRole::moveToPosition(point);
            }
        } else if (Player* member = getPlayer(id); member && !member->isTempLeaveTeam()) {
            member->setDirect(direction);
            member->WyRole::moveToPosition(point);
        }
    }
}

void MapLayer::processUpdataNpcInfo(WyDataTransStream* stream) {
    if (!stream) return;
    uint8_t count = 0;
    *stream >> count;
    std::vector<std::pair<int32_t, uint8_t>> marks;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        int32_t id = 0;
        uint8_t status = 0;
        *stream >> id >> status;
        if (!stream->failed()) marks.emplace_back(id, status);
    }
    if (dropped(stream, "1142 quest marks")) return;
    for (const auto& [id, status] : marks) {
        if (Npc* npc = getNpc(id)) npc->setTaskStatus(status);
    }
}

void MapLayer::processEquipPhoto(WyDataTransStream* stream) {
    if (!stream) return;
    uint8_t ignored = 0;
    *stream >> ignored;
    _equipPhoto_ record(stream);
    if (record.failed) {
        dropped(nullptr, "1603 equipment look");
        return;
    }
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (scene && scene->getUINode() && scene->getUINode()->getChildByTag(UITagBattleLayer)) {
        if (auto* battle = dynamic_cast<BattleLayer*>(scene->getUINode()->getChildByTag(UITagBattleLayer)))
            battle->addEquipPhoto(record);
        return;
    }
    Hero* h = hero();
    Player* role = h && h->getID() == record.idRole ? h : getPlayer(static_cast<uint32_t>(record.idRole));
    if (role) {
        SetEquipmentCtrl* equipment = SetEquipmentCtrl::getSingleton();
        for (const auto& [slot, item] : record.mapEquip) {
            equipment->setEquipsImg(slot, item, role);
            if (slot == 19) equipment->setWeaponEffect(role, item);
        }
    }
    SetEquipmentCtrl::getSingleton()->processEquipPhoto(record);
}

void MapLayer::processPetInfoCmd(WyDataTransStream* stream) {
    if (!stream) return;
    int16_t action = 0;
    *stream >> action;
    if (dropped(stream, "1127 pet message")) return;
    switch (action) {
        case 1:
            PetSystem::getSingleton()->onMsgAddPet(stream);
            break;
        case 13:
            showPet(stream);
            break;
        case 15:
            LuaData::getSingleton()->setDataTransStream(15, stream);
            break;
        case 50:
            PetSystem::getSingleton()->onMsgLookface(stream);
            PetSystem::getSingleton()->refresh();
            break;
        default:
            break;
    }
}

void MapLayer::showPet(WyDataTransStream* stream) {
    if (!stream) return;
    __SRV_EUDEMON_INFO__ info;
    int32_t id = 0, look = 0, owner = 0, reserve = 0;
    int16_t level = 0, a = 0, b = 0, life = 0, c = 0, mana = 0, d = 0;
    *stream >> id >> look >> owner >> info.strName >> reserve >> level >> a >> b >> life >> c >> mana >> d;
    if (dropped(stream, "1127 pet placement")) return;
    info.idEudemon = static_cast<uint32_t>(id);
    info.idLookface = static_cast<uint32_t>(look);
    info.idOwner = static_cast<uint32_t>(owner);
    info.uReserve2 = static_cast<uint32_t>(reserve);
    info.usLevel = static_cast<uint16_t>(level);
    info.usReserve1 = static_cast<uint16_t>(a);
    info.usLife = static_cast<uint16_t>(life);
    info.usMana = static_cast<uint16_t>(mana);
    WySceneElement* element = getElementByTag(id);
    if (element && element->getFlag() == kPetFlag) {
        if (auto* pet = dynamic_cast<Pet*>(element)) pet->updateWithServerInfo(info);
        return;
    }
    int32_t ignored = 0;
    uint8_t count = 0;
    *stream >> ignored >> count;
    std::vector<std::pair<uint8_t, int32_t>> equipment;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        uint8_t slot = 0;
        int32_t item = 0;
        *stream >> slot >> item;
        if (!stream->failed()) equipment.emplace_back(slot, item);
    }
    if (dropped(stream, "1127 pet equipment")) return;
    auto* pet = new Pet();
    pet->updateWithServerInfo(info);
    pet->setTag(id);
    pet->setFlag(kPetFlag);
    addElement(pet);
    pet->release();
    Hero* h = hero();
    const bool heroPet = h && h->getID() == owner;
    Player* master = heroPet ? h : getPlayer(static_cast<uint32_t>(owner));
    // An owner not on the map leaves the pet where it is.
    if (master) {
        pet->setPosition(master->getPosition());
        if (master->isMove()) master->follow();
    }
    if (systemSet[kSystemSetOtherPlayers] == 1 && !heroPet) pet->setIsVisibled(false);
    pet->setClickSelector(this, static_cast<scene2d::ObjectFn>(&MapLayer::clickPet));
    pet->clearEquipments();
    for (const auto& [slot, item] : equipment) pet->setEquipment(slot, item);
}

void MapLayer::updateSynName(WyDataTransStream* stream) {
    if (!stream) return;
    int32_t id = 0;
    WyString name;
    *stream >> id >> name;
    if (dropped(stream, "syndicate name")) return;
    Hero* h = hero();
    if (h && h->getID() == id) {
        if (__SRV_USER_INFO__* user = h->userInfo()) user->strSynName = name;
        h->setSynName();
    } else if (Player* player = getPlayer(static_cast<uint32_t>(id))) {
        if (__SRV_PLAYER_INFO__* record = player->playerInfo()) record->strSynName = name;
        player->setSynName();
    }
}

namespace {

// The role info window on the scene, made and pushed when it is not there yet.
RoleInfoWindow* roleInfoWindow() {
    if (auto* open = dynamic_cast<RoleInfoWindow*>(getCurentSceneWindowController(MapLayer::UITagRoleInfo)))
        return open;
    WyEngine::WyWindowController* made =
        ControllerFactory::getSingleton()->generateControllerByTag(MapLayer::UITagRoleInfo);
    auto* window = dynamic_cast<RoleInfoWindow*>(made);
    if (!window) return nullptr;
    pushWindowControllerToCurentScene(window);
    return window;
}

}  // namespace

void MapLayer::onMsgHeroAttriueInfo(WyDataTransStream* stream) {
    if (!stream) return;
    WyString text;
    *stream >> text;
    if (dropped(stream, "role base info")) return;
    if (RoleInfoWindow* window = roleInfoWindow()) window->setBaseInfoData(text.getData());
}

void MapLayer::onMsgHeroBaseInfo(WyDataTransStream* stream) {
    if (!stream) return;
    WyString attributes, equipment;
    *stream >> attributes >> equipment;
    if (dropped(stream, "role attributes")) return;
    if (RoleInfoWindow* window = roleInfoWindow()) {
        window->setAttributeInfo(attributes.getData());
        window->setEquipmemtInfo(equipment.getData());
        window->refreshAttribute();
    }
}

void MapLayer::processUserAttriCmd(WyDataTransStream* stream) {
    if (!stream) return;
    uint8_t ignored = 0;
    int32_t id = 0, count = 0;
    *stream >> ignored >> id >> count;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    // Each pair is 8 bytes: a count the message cannot hold stops at its end.
    if (count > 0) pairs.reserve(std::min<size_t>(size_t(count), stream->remaining() / 8));
    for (int32_t i = 0; i < count && !stream->failed(); ++i) {
        int32_t code = 0, value = 0;
        *stream >> code >> value;
        if (!stream->failed()) pairs.emplace_back(code, value);
    }
    if (dropped(stream, "1017 attributes")) return;
    Hero* h = hero();
    const bool isHero = h && h->getID() == id;
    Player* player = isHero ? nullptr : getPlayer(static_cast<uint32_t>(id));
    __SRV_USER_INFO__* user = isHero ? h->userInfo() : nullptr;
    GameScene* game = runningGameScene();
    HeroFaceBar* bar = game ? game->getHeroFaceBar() : nullptr;
    TeamSystem* team = TeamSystem::getSingleton();
    for (const auto& [code, value] : pairs) {
        switch (code) {
            case 10:
                team->setUserBlood(id, value);
                break;
            case 11:
                team->setUserMaxBlood(id, value);
                break;
            case 12:
                team->setUserMana(id, value);
                break;
            case 13:
                team->setUserMaxMana(id, value);
                break;
            default:
                break;
        }
        if (isHero && user) {
            switch (code) {
                case 5:
                    if (value > user->ucLevel) h->showLevUpEffect();
                    user->ucLevel = static_cast<uint8_t>(value);
                    if (bar) bar->setLev();
                    break;
                case 10:
                    user->nLife = value;
                    if (bar) bar->setLife(value);
                    break;
                case 11:
                    user->nMaxLife = value;
                    break;
                case 12:
                    user->nMana = value;
                    if (bar) bar->setMana(value);
                    break;
                case 13:
                    user->nMaxMana = value;
                    break;
                case 15:
                    user->uMoney = static_cast<uint32_t>(value);
                    break;
                case 17:
                    user->uEmoney = static_cast<uint32_t>(value);
                    break;
                case 18:
                    user->uExp = static_cast<uint32_t>(value);
                    if (bar) bar->setExp(value);
                    break;
                case 19:
                    user->uMaxExp = static_cast<uint32_t>(value);
                    break;
                case 22:
                    user->ucSynRank = static_cast<uint8_t>(value);
                    h->setSynName();
                    break;
                case 33:
                    h->setKeepEfect(static_cast<uint32_t>(value));
                    h->setTitle();
                    if (game) game->showCopyMapLeaveNode();
                    break;
                case 37:
                    user->idSyn = static_cast<uint32_t>(value);
                    if (value < 1) h->getTitleAttribute()->removeFactionTitle();
                    break;
                case 40:
                    user->uReserve = static_cast<uint32_t>(value);
                    break;
                case 49:
                    user->ucPkMode = static_cast<uint8_t>(value);
                    break;
                case 72:
                    showStrength(h, value);
                    break;
                case 74:
                    user->nCoupon = value;
                    break;
                case 75:
                    h->setEquipEffect(value);
                    SetEquipmentCtrl::getSingleton()->setWeaponEffect(h, value);
                    break;
                default:
                    break;
            }
        } else if (player) {
            __SRV_PLAYER_INFO__* record = player->playerInfo();
            switch (code) {
                case 22:
                    if (record) record->ucSynRank = static_cast<uint8_t>(value);
                    player->setSynName();
                    break;
                case 33:
                    player->setKeepEfect(static_cast<uint32_t>(value));
                    player->setTitle();
                    player->battleEffect();
                    break;
                case 37:
                    if (record) record->idSyn = static_cast<uint32_t>(value);
                    if (value < 1) player->getTitleAttribute()->removeFactionTitle();
                    break;
                case 72:
                    showStrength(player, value);
                    break;
                case 75:
                    if (record) record->ucWeaponEffect = static_cast<uint8_t>(value);
                    SetEquipmentCtrl::getSingleton()->setWeaponEffect(player, value);
                    break;
                default:
                    break;
            }
        }
    }
    // An open store window and the shared bag grid show the money the list may have changed.
    if (StoreCtrl::_singleton) StoreCtrl::_singleton->refreshMoney();
    if (HeroBagController::s_bagNode) HeroBagController::s_bagNode->refreshMoney();
}

void MapLayer::showStrength(MapObject* role, int grade) {
    TitleAttribute* title = role ? role->getTitleAttribute() : nullptr;
    if (!title) return;
    if (grade > 2) {
        title->setImageStrength(kStrengthSheet, scene2d::Rect(float(grade * kStrengthIcon - 42), 0,
                                                              float(kStrengthIcon), float(kStrengthIcon)));
    } else {
        title->removeStrength();
    }
}
