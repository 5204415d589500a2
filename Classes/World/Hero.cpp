/*
 * Keeps one player object fed by the server's user record and ties its movement to the map, the
 * network and the UI. updateWithServerInfo has to store a record before init can succeed, because
 * look, race and profession are taken from it. During a walk setPosition moves the map view and
 * the scheduled sendWalkMsg compares positions; doEndMove then closes the walk with a click on the
 * NPC at m_endPos. The level-up animation and the guide arrow are not held in members but found
 * again by tag on the running scene's UI node.
 */
#include "World/Hero.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNode.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Skills/NameAct.h"
#include "World/Action.h"
#include "World/AutoFindRoad.h"
#include "World/LookfaceParser.h"
#include "World/NPCDialog.h"
#include "World/TitleAttribute.h"
#include "World/WyMsgRecive.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMainScene.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"

namespace {

const scene2d::Color4B kHeroNameColour(255, 221, 60, 255);
const scene2d::Color4B kHeroOutlineColour(107, 42, 15, 255);

const char* textOfKey(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Falls back to 1 for a zero or negative factor, so that the reported coordinates cannot collapse
// to 0 or change sign.
float contentScale() {
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}

// Null while no scene runs or when the running one is not a WyBaseScene, so each caller tests the
// result.
WyEngine::WyNode* runningUINode() {
    auto* scene = dynamic_cast<WyEngine::WyBaseScene*>(scene2d::Director::getInstance()->getRunningScene());
    return scene ? scene->getUINode() : nullptr;
}

// keepPrePos and cancelSendWalkTimer both take the selector from here, so the timer taken off is
// the one that was scheduled.
scene2d::ScheduleFn walkReport() { return static_cast<scene2d::ScheduleFn>(&Hero::sendWalkMsg); }

}  // namespace

Hero* Hero::_singleton = nullptr;

Hero* Hero::getSingleton() {
    if (!_singleton) _singleton = new Hero();
    return _singleton;
}

// The pointer is switched before the old hero is torn down, so getSingleton no longer returns it
// during clear. Passing the current hero changes nothing; without that early return it would be
// cleared and released while still in use. clear runs before release because other holders may
// keep the old hero alive for longer.
void Hero::replaceSingleton(Hero* hero) {
    Hero* old = _singleton;
    _singleton = hero;
    if (!old || old == hero) return;
    // The map holds its own reference: the hero leaves it before the singleton's goes.
    if (WyMainScene* map = old->getMainScene()) map->removeElement(old);
    old->clear();
    old->release();
}

Hero::Hero() = default;

Hero::~Hero() {
    // A replaced hero may be deleted after its successor is in place, so only the current one may
    // null the pointer.
    if (_singleton == this) _singleton = nullptr;
    clear();
}

bool Hero::updateWithServerInfo(WyDataTransStream* stream) {
    // Parsed into a separate object, so a failed read leaves m_pUserInfo untouched.
    auto info = std::make_unique<__SRV_USER_INFO__>(stream);
    if (info->failed) {
        wyLog("Hero: user record cut short, kept the old one");
        return false;
    }
    // The previous record is deleted here: a pointer taken earlier from getUserInfo or userInfo is
    // dead after this line.
    m_pUserInfo = std::move(info);
    setRoleID(m_pUserInfo->idRole);
    // Written straight to the field, so the showTeamShortCut call in setKeepEfect does not run for
    // a new record.
    m_uStatus = m_pUserInfo->uKeepEffect;

    TitleAttribute* title = getTitleAttribute();
    title->setName(m_pUserInfo->strName.getData());
    if (WyEngine::WyLabel* name = title->getNameLab()) {
        name->setColor(kHeroNameColour);
        name->setDoubleRenderWithColor(kHeroOutlineColour);
    }
    if (WyAnimation* mark =
            WyAnimationFactory::getInstance()->generateAnimationById(kTopAnimationGroup, kTopAnimationKey)) {
        title->setTopAnimation(mark);
        setSynName();
    }
    if (!m_pUserInfo->strTitle.isEmpty()) {
        _nameAct_ entry;
        entry.idOwner = m_pUserInfo->idRole;
        entry.strTitle = m_pUserInfo->strTitle;
        entry.nKind = 0;
        appendNameAct(entry);
    }
    return true;
}

bool Hero::init() {
    if (m_bInitialised) return true;
    // Returns before the flag is set, so init can be called again once a record has arrived.
    if (!m_pUserInfo) return false;
    m_bInitialised = true;
    m_endPos = scene2d::Point(0, 0);
    if (!initWithLookfaceObject(static_cast<int>(m_pUserInfo->idLookface), false)) return false;
    if (LookfaceObject* look = getLookfaceObject()) {
        // One number carries both values: the units digit is the race and the rest is the
        // profession. A value of 32 gives race 2 and profession 3.
        look->setRoleRace(m_pUserInfo->ucProfession % 10);
        look->setRoleProfession(m_pUserInfo->ucProfession / 10);
    }
    return true;
}

void Hero::clear() {
    cleanup();
    // The walk report is among these timers; one left behind would fire into a deleted hero.
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // A level-up animation still running must not call back into a hero that is gone.
    if (WyEngine::WyNode* ui = runningUINode()) {
        if (auto* node = dynamic_cast<WyEngine::WyAnimationNode*>(ui->getChildByTag(UITagLevelUpEffect))) {
            if (WyAnimation* a = node->getAnimation()) a->setCompletionSelector(nullptr, nullptr);
        }
    }
    // Deleted last, so the getters still answer from the record during the steps above; afterwards
    // they return their defaults.
    m_pUserInfo.reset();
}

// Getters

int Hero::getID() const { return m_pUserInfo ? static_cast<int>(m_pUserInfo->idRole) : -1; }
int Hero::getLevel() const { return m_pUserInfo ? m_pUserInfo->ucLevel : 255; }
uint32_t Hero::getMoney() const { return m_pUserInfo ? m_pUserInfo->uMoney : 0xFFFFFFFFu; }
uint32_t Hero::getEmoney() const { return m_pUserInfo ? m_pUserInfo->uEmoney : 0; }
int Hero::getVipLevel() const { return m_pUserInfo ? m_pUserInfo->ucVipLevel : -1; }
uint32_t Hero::getIdSyn() const { return m_pUserInfo ? m_pUserInfo->idSyn : 0; }
int Hero::getMaxMapLine() const { return m_pUserInfo ? m_pUserInfo->ucMaxLine : 0; }
uint32_t Hero::getCoupon() const { return m_pUserInfo ? static_cast<uint32_t>(m_pUserInfo->nCoupon) : 0; }
int Hero::getServerID() const { return m_pUserInfo ? m_pUserInfo->nServerId : 0; }
WyString Hero::getHeroName() const { return m_pUserInfo ? m_pUserInfo->strName : WyString(""); }
// This and isInCopyMap read static members of MapLayer, so they answer without a user record.
int Hero::getCurMapLine() const { return MapLayer::serverLine; }
bool Hero::isInCopyMap() const { return (MapLayer::nType & MapLayer::MAPTYPE_COPYMAP) != 0; }

int Hero::getGuideValue() const { return WyMsgRecive::guideValue; }

MapLayer* Hero::mapLayer() const {
    // The cast gives null both when the hero is on no map and when that map is not a MapLayer;
    // either case takes the fallback.
    if (auto* layer = dynamic_cast<MapLayer*>(getMainScene())) return layer;
    return WyMsgRecive::getMapLayer();
}

// The walk report

void Hero::keepPrePos(bool start) {
    // Stored before the timer starts, so a hero that then stands still sends nothing at the first
    // tick.
    m_prePoint = getPosition();
    if (start)
        scene2d::Director::getInstance()->getScheduler()->schedule(walkReport(), this, kWalkReportInterval, false);
}

void Hero::sendWalkMsg(float /*dt*/) {
    if (!m_pUserInfo) return;
    const scene2d::Point& p = getPosition();
    // An exact comparison is enough, because m_prePoint is a plain copy of an earlier position.
    if (p.x == m_prePoint.x && p.y == m_prePoint.y) return;
    m_prePoint = p;
    float cs = contentScale();
    WyDataTransStream walk(kMsgWalk);
    // The order and width of the fields form the message layout. Coordinates go out multiplied by
    // the content scale and truncated: x = 120.75 at scale 2 is 241.5 and is sent as 241. The step
    // through int matters for a negative value, whose direct conversion from float to an unsigned
    // type is undefined. The hang-up code replaces the normal walk code whenever it is not 0.
    walk << static_cast<int32_t>(getID()) << getDirect() << static_cast<uint16_t>(static_cast<int>(p.x * cs))
         << static_cast<uint16_t>(static_cast<int>(p.y * cs))
         << (m_ucHangUpWalkCode != 0 ? m_ucHangUpWalkCode : m_ucWalkCode);
    WyDataTransThread::getInstance()->transData(&walk);
}

void Hero::cancelSendWalkTimer() { scene2d::Director::getInstance()->getScheduler()->unschedule(walkReport(), this); }

void Hero::setWalkCode(int normal, int hangUp, int radius) {
    m_ucWalkCode = static_cast<uint8_t>(normal);
    m_ucHangUpWalkCode = static_cast<uint8_t>(hangUp);
    MapLayer* layer = mapLayer();
    if (!layer) return;
    // Tests the stored byte, not the argument: a hangUp of 256 is kept as 0 and ends the hunt.
    // Both codes are stored even when there is no layer to tell.
    if (m_ucHangUpWalkCode != 0) {
        layer->startAutoHangUp(radius);
    } else {
        layer->endAutoHangUp();
    }
}

// Moving

void Hero::setPosition(const scene2d::Point& point) {
    Player::setPosition(point);
    // Before its map has loaded there is no view to move.
    WyMainScene* map = getMainScene();
    if (map && map->isMapLoaded()) map->setMapAnchorPoint(point);
}

void Hero::stopMove() {
    // An interrupted walk is not an arrival: with the flag down, a doEndMove that follows clicks
    // no NPC.
    m_bMoving = false;
    WyRole::stopMove();
}

void Hero::endMove() { doEndMove(); }

void Hero::doEndMove() {
    wyLog("--------------------doEndMove------------------------------------");
    setStandAnimation();
    if (auto* game = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene()))
        game->removeFindRoadImgFlag();
    // The follower's stand animation is chosen by the group of its current animation and the
    // hero's direction; if either animation is missing, it keeps what it shows.
    if (MapObject* follower = princess()) {
        if (WyAnimation* a = follower->getAnimation()) {
            if (WyAnimation* stand = Action::getPrincessAnimationWithNomal(a->getGroupId(), getDirect()))
                follower->setAnimation(stand);
        }
    }
    MapLayer* layer = mapLayer();
    if (layer) {
        layer->removeOnTouchAtMapAnimation();
        layer->removeStopFindRoadTitleWindow();
        layer->findNearestMonster();
    }
    // Only a walk still marked as moving clicks its target. m_endPos is passed by reference and
    // must keep its value until the click is done, so it is reset at the very end.
    if (m_bMoving) {
        sendMsgNpc(m_endPos);
        m_bMoving = false;
    }
    AutoFindRoad::getSingleton()->destroyCurRoad();
    m_endPos = scene2d::Point(0, 0);
}

void Hero::sendMsgNpc(const scene2d::Point& point) {
    MapLayer* layer = mapLayer();
    if (!layer) return;
    MapObject* npc = layer->getNpcByPos(point);
    if (!npc) return;
    wyLog("--------------------clickNpc------------------------------------");
    layer->clickNpc(npc);
}

// Decorations

void Hero::setKeepEfect(uint32_t bits) {
    // The base call comes first, so showTeamShortCut runs with the new status in place.
    Player::setKeepEfect(bits);
    scene2d::Scene* running = scene2d::Director::getInstance()->getRunningScene();
    if (auto* game = dynamic_cast<GameScene*>(running); game && game->getTag() == GameScene::SceneTagGame)
        game->showTeamShortCut();
}

void Hero::setTitle() {
    Player::setTitle();
    // Set after the base call, so that the base's titles cannot replace it.
    if (isEscortEffect()) getTitleAttribute()->setSpecialTitle(textOfKey("hu"));
}

void Hero::setSynName() {
    // Without a record or with an idSyn of 0 no faction title is set; otherwise it is the name
    // directly followed by the rank text.
    if (!m_pUserInfo || m_pUserInfo->idSyn == 0) return;
    std::string text = m_pUserInfo->strSynName.getData();
    text += synRankText(m_pUserInfo->ucSynRank);
    getTitleAttribute()->setFactionTitle(text.c_str());
}

void Hero::showLevUpEffect() {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return;
    WyAnimation* animation =
        WyAnimationFactory::getInstance()->generateAnimationFormPlist(kLevelUpAnimation, kLevelUpAnimation);
    if (!animation) return;
    WyEngine::WyAnimationNode* node = WyEngine::WyAnimationNode::nodeWithAnimation(animation);
    if (!node) return;
    // The animation now points back at this hero, which is why clear finds the node by the same
    // tag and takes the callback off.
    animation->setCompletionSelector(this, static_cast<scene2d::ObjectFn>(&Hero::removeOnComplete));
    node->setTag(UITagLevelUpEffect);
    node->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    // The centre of the window, shifted by 10 in y: a 480 x 320 window gives (240, 170).
    node->setPosition(scene2d::Point(win.width / 2, win.height / 2 + 10));
    ui->addChild(node);
}

void Hero::removeOnComplete(scene2d::Ref* /*sender*/) {
    // Looks in the scene running now; if the scene has changed since the effect began, its UI node
    // has no such child and nothing happens.
    if (WyEngine::WyNode* ui = runningUINode()) {
        if (scene2d::Node* node = ui->getChildByTag(UITagLevelUpEffect)) node->removeFromParentAndCleanup(true);
    }
}

// Guides

void Hero::showGuide(int side, scene2d::Node* node, const char* text) {
    // Null and empty text both select the default sentence, so a caller such as InterFace can pass
    // "".
    if (!text || !*text) text = textOfKey("qingdianjijiantousuozhiquyu");
    WyEngine::WyNode* ui = runningUINode();
    if (!ui || !node) return;
    // Old and new arrow share one tag, so the old one goes first. This comes after the checks
    // above: a call without a UI node or target leaves the present arrow alone.
    delGuide();
    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    if (!filter) return;
    filter->setTag(UITagGuide);
    const scene2d::Point& scale = getUIScale();
    scene2d::Point world = node->toWorld(scene2d::Point(0, 0));
    const scene2d::Size& size = node->getContentSize();
    // The world position is divided by the UI scale to get UI units, while the content size is
    // passed unchanged. At scale 2 a node at world (300, 200) gives a rectangle at (150, 100).
    scene2d::Rect rect(world.x / scale.x, world.y / scale.y, size.width, size.height);
    filter->showGuideTitle(text, rect, static_cast<uint8_t>(side));
    ui->addChild(filter, kGuideZOrder);
}

void Hero::showCopyGuide(int side, scene2d::Node* node, const char* text) {
    if (isCopyMapGuide()) showGuide(side, node, text);
}

void Hero::showNewPlayerGuide(int side, scene2d::Node* node, const char* text) {
    // Only sides 0, 1 and 2 are accepted.
    if (!node || side < 0 || side > 2) return;
    bool copyGuide = false;
    // The second way to an arrow: the copy-map status is set, the hero is still outside a copy map
    // and the current dialog belongs to a tutorial NPC. NPC 20252 qualifies, 20255 does not. The
    // new-player status needs none of this.
    if (isCopyMapGuide() && !isInCopyMap()) {
        int npc = NPCDialog::getSingleton()->getCurNpcId();
        copyGuide = npc >= kGuideNpcFirst && npc <= kGuideNpcLast;
    }
    if (isNewPlayerGuide() || copyGuide) showGuide(side, node, text);
}

void Hero::delGuide() {
    if (WyEngine::WyNode* ui = runningUINode()) {
        if (scene2d::Node* guide = ui->getChildByTag(UITagGuide)) guide->removeFromParentAndCleanup(true);
    }
}

void Hero::reGuideValue() {
    delGuide();
    WyMsgRecive::guideValue = -1;
}
