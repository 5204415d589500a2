/*
 * Runs a map NPC from its own copy of the server record. updateWithServerInfo() has to store that
 * record before init() can build the look, place the role in its home cell and set the name.
 * Placement creates the shadow and guide tiles when needed, and draw() puts them beneath the role.
 * The talk bubble is a child of the scene, controlled by a ready flag and a one-shot timer, while
 * wandering draws random cells and checks them against the home cell in the record.
 */
#include "World/Npc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Battle/BattleAnimation.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyText.h"
#include "Scenes/MapLayer.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyMainScene.h"
#include "WyPath.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"

WyTile* Npc::s_pTaskNpcFlagIcon = nullptr;

namespace {

const scene2d::Color4B kNpcNameColour(145, 221, 12, 255);
const scene2d::Color4B kNpcOutlineColour(114, 65, 9, 255);
const scene2d::Color4B kTalkColour(55, 22, 0, 255);

// Scheduling, checking and unscheduling must name the same function and target to meet the same
// timer, so they all take the pointer from here.
scene2d::ScheduleFn talkTimer() { return static_cast<scene2d::ScheduleFn>(&Npc::nearTalkTimer); }

float contentScale() {
    // A factor of zero or less becomes 1, so sizes and positions multiplied by it do not collapse.
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}

// The file of a resource image, empty when it is missing.
std::string resourceFile(const char* image) {
    scene2d::RefPtr<WyString> path = scene2d::RefPtr<WyString>::adopt(WyPath::getInstance()->getResourceFileR(image));
    return path ? std::string(path->getData()) : std::string();
}

// A tile of a resource image, null when the image is missing.
scene2d::RefPtr<WyTile> tileOf(const char* image) {
    const std::string path = resourceFile(image);
    if (path.empty()) return nullptr;
    return scene2d::RefPtr<WyTile>(WyTile::tileWithFile(path.c_str()));
}

// The bubble: the image with the talk text inside, placed over the NPC in the map scene.
scene2d::Node* makeBubble(const char* talk) {
    const std::string path = resourceFile(Npc::kTalkImage);
    WyEngine::WyImage* image = path.empty() ? nullptr : WyEngine::WyImage::imageWithFile(path.c_str());
    if (!image) return nullptr;
    image->setAnchorPoint(scene2d::Point(0, 0));
    const scene2d::Size size = image->getContentSize();
    const float cs = contentScale();
    // Device type 6 uses the plain size 15; elsewhere both scales apply, so a UI scale of 1.5 and
    // a content scale of 2 give 45.
    const float font = currentDeviceType() == 6 ? float(Npc::kTalkFontSize) : Npc::kTalkFontSize * getUIScale().x * cs;
    // Leaves 5 units on either side of the text, which starts at x = 5. The floor of 0 matters
    // because a negative width could not be converted to unsigned below.
    const float width = std::max(0.0f, size.width - 10);
    if (WyEngine::WyText* text = WyEngine::WyText::textWithWidthFont(static_cast<unsigned>(width), "Arial", font)) {
        text->addNormalText(talk, kTalkColour);
        text->setPosition(scene2d::Point(5, size.height - 5));
        image->addChild(text);
    }
    return image;
}

}  // namespace

Npc::Npc() { setMoveInterval(kMoveInterval); }

// A bubble outlives no NPC, and no timer reaches a freed one.
Npc::~Npc() {
    removeTalkNode();
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Npc::updateWithServerInfo(const __SRV_NPC_INFO__& info) {
    // The old record is freed here, so a pointer taken earlier from getNpcInfo() dangles after an
    // update. Look, home position and name are not refreshed until init() runs.
    m_pInfo = std::make_unique<__SRV_NPC_INFO__>(info);
    if (m_pInfo->mapAppearance.empty()) setAnimationUseOringinTexture(true);
}

bool Npc::init() {
    if (!m_pInfo) return false;
    const int lookface = static_cast<int>(m_pInfo->idLookface);
    if (!initWithLookfaceObject(lookface, false)) return false;
    LookfaceObject* look = getLookfaceObject();
    if (!look) return false;
    // Integer division picks out looks 500000 to 599999: 512345 / 100000 is 5.
    look->setRoleType(lookface / 100000 == 5 ? kRoleTypeNpcLook5 : kRoleTypeNpc);
    // The last digit is the mirror switch and the rest the index: 71 loads animation 7 mirrored,
    // while 70 leaves the animation that came with the look.
    if (m_pInfo->usAnimation % 10 == 1) {
        WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(
            look->getAnimationGroupId(), m_pInfo->usAnimation / 10);
        if (animation) {
            animation->setMirror(true);
            setAnimation(animation);
        }
    }
    if (!m_pInfo->mapAppearance.empty()) {
        // Clears first, so that the role wears just the slots listed in the record.
        clearEquipments();
        for (const auto& [slot, item] : m_pInfo->mapAppearance) setEquipment(slot, static_cast<int>(item));
    }
    const float cell = getMapCellSize();
    // This is the override below, which also makes the shadow and, where wanted, the guide tile.
    setPosition(scene2d::Point(m_pInfo->usCellX * cell, m_pInfo->usCellY * cell));
    if (TitleAttribute* title = getTitleAttribute()) {
        title->setName(m_pInfo->strName.getData());
        if (WyEngine::WyLabel* name = title->getNameLab()) {
            name->setColor(kNpcNameColour);
            name->setDoubleRenderWithColor(kNpcOutlineColour);
        }
    }
    drawTaskNpcStatus();
    return true;
}

int Npc::getNpcID() const { return m_pInfo ? static_cast<int>(m_pInfo->idNpc) : 0; }

int Npc::getNpcType() const { return m_pInfo ? m_pInfo->usType : 0; }

int Npc::getLevel() const { return m_pInfo ? m_pInfo->usLevel : 0; }

int Npc::getHpPixel() const { return m_pInfo ? m_pInfo->ucHpPixel : 0; }

int Npc::getAnimationIndex() const { return m_pInfo ? m_pInfo->usAnimation / 10 : 0; }

WyString Npc::getNpcName() const { return m_pInfo ? m_pInfo->strName : WyString(""); }

void Npc::setTaskStatus(uint8_t status) {
    if (!m_pInfo) return;
    m_pInfo->ucTaskStatus = status;
    drawTaskNpcStatus();
}

scene2d::Ref* Npc::copyWithZone(scene2d::Zone* zone) {
    // An Npc supplied in the zone is filled in place; otherwise a new one is made and
    // autoreleased, so a caller who wants to keep it must retain it.
    Npc* copy = zone && zone->copyObject ? dynamic_cast<Npc*>(zone->copyObject) : nullptr;
    if (!copy) {
        copy = new Npc();
        copy->autorelease();
    }
    scene2d::Zone inner;
    // Hands the object down so that the base class copies into it instead of creating another.
    inner.copyObject = copy;
    MapObject::copyWithZone(&inner);
    // Each copy owns its record, so a later setTaskStatus() on one does not change the other.
    // Tiles, bubble and talk state are not carried over here.
    if (m_pInfo) copy->m_pInfo = std::make_unique<__SRV_NPC_INFO__>(*m_pInfo);
    return copy;
}

// Quest marks

void Npc::drawTaskNpcStatus() {
    // An NPC of type 0 leaves before anything changes, so neither its mark nor its guide tile is
    // touched here.
    if (!m_pInfo || m_pInfo->usType == 0) return;
    TitleAttribute* title = getTitleAttribute();
    const int status = m_pInfo->ucTaskStatus;
    int index = -1;  // -1 keeps the mark, 0 removes it
    switch (status) {
        case 1:
            index = 3;
            break;
        case 2:
            index = 4;
            break;
        case 3:
            index = 2;
            break;
        case 4:
        case 7:
            index = 1;
            break;
        // These states leave index at -1, so neither branch below runs and the present mark stays.
        case 5:
        case 6:
        case 8:
            break;
        // Status 0 and values above 8 end here and clear the mark.
        default:
            index = 0;
            break;
    }
    if (title && index == 0) {
        title->removeTopAnimation();
    } else if (title && index > 0) {
        if (WyAnimation* mark = WyAnimationFactory::getInstance()->generateAnimationById(kTaskMarkAnimation, index))
            title->setTopAnimation(mark);
    }
    // Drops the guide tile for every status but 3. A later setPosition() makes it again if
    // wantsGuideTile() still holds because of the type or the map.
    if (status != 3) m_pGuideTile.reset();
}

// Placement and drawing

bool Npc::wantsGuideTile() const {
    Hero* hero = Hero::_singleton;
    // Outside the two guide modes no NPC gets the marker; inside them any one of the three
    // conditions below is enough.
    if (!m_pInfo || !hero || !(hero->isNewPlayerGuide() || hero->isCopyMapGuide())) return false;
    const int id = static_cast<int>(m_pInfo->idNpc);
    return m_pInfo->ucTaskStatus == 3 || m_pInfo->usType == kTypeMonster ||
           (MapLayer::idMap == kGuideMap && id >= kGuideNpcFirst && id <= kGuideNpcLast);
}

void Npc::setPosition(const scene2d::Point& point) {
    WyRole::setPosition(point);
    // While the image cannot be loaded the pointer stays null, and each later placement tries
    // again. The half sizes are kept so that draw() can centre the tile.
    if (!m_pShadowTile) {
        m_pShadowTile = tileOf(kShadowImage);
        if (m_pShadowTile) m_shadowHalf = scene2d::Size(m_pShadowTile->getWidth() / 2, m_pShadowTile->getHeight() / 2);
    }
    // Tested on each placement because guide mode and quest status can change after init().
    if (!m_pGuideTile && wantsGuideTile()) {
        m_pGuideTile = tileOf(kGuideImage);
        if (m_pGuideTile) m_guideHalf = scene2d::Size(m_pGuideTile->getWidth() / 2, m_pGuideTile->getHeight() / 2);
    }
}

void Npc::draw() {
    WyMainScene* scene = getMainScene();
    if (scene && getIsVisibled()) {
        const float cs = contentScale();
        const scene2d::Point& at = getPosition();
        if (m_pShadowTile) {
            m_pShadowTile->setMapSize(scene->getMapSizeInPixels());
            // Converts the position to pixels, then steps back half a tile to centre it: x 100,
            // scale 2 and half width 20 give a left edge of 180.
            m_pShadowTile->setPosition(scene2d::Point(at.x * cs - m_shadowHalf.width, at.y * cs - m_shadowHalf.height));
            m_pShadowTile->draw();
        }
        if (m_pGuideTile) {
            const scene2d::Size frame = getFrameRect().size;
            m_pGuideTile->setMapSize(scene->getMapSizeInPixels());
            // The marker's centre lies one frame width to the right and half a frame height lower
            // in y: position (100, 200) with a 60 by 80 frame at scale 1 gives (160, 160).
            m_pGuideTile->setPosition(scene2d::Point((at.x + frame.width) * cs - m_guideHalf.width,
                                                     (at.y - frame.height / 2) * cs - m_guideHalf.height));
            m_pGuideTile->draw();
        }
    }
    MapObject::draw();
}

// Walking

void Npc::moveToPoint(const scene2d::Point& point) {
    // Type 201 is not walked from here, although beginMove() and endMove() give it battle
    // animations too.
    if (getNpcType() == kTypeMonster) WyRole::moveToPosition(point);
}

void Npc::beginMove() {
    const int type = getNpcType();
    if (m_pInfo && (type == kTypeMonster || type == kTypeMonsterBoss)) {
        // The record holds the look times 100, so 123400 asks for look 1234. Without such an
        // animation the current one stays.
        if (WyAnimation* walk = BattleAnimation::getSingleton()->getMonsterAnimationWithMove(
                static_cast<int>(m_pInfo->idMonsterLook / 100), false))
            setAnimation(walk);
    }
    m_bMoving = true;
}

void Npc::endMove() {
    const int type = getNpcType();
    if (m_pInfo && (type == kTypeMonster || type == kTypeMonsterBoss)) {
        // Mirrors when home lies at a larger x than the stopping point: home cell 10 with 32-unit
        // cells is 320, so stopping at 300 mirrors.
        const bool mirror = m_pInfo->usCellX * getMapCellSize() > getPosition().x;
        if (WyAnimation* stand = BattleAnimation::getSingleton()->getMonsterAnimationWithNormal(
                static_cast<int>(m_pInfo->idMonsterLook / 100), mirror))
            setAnimation(stand);
    }
    m_bMoving = false;
}

// The talk bubble

bool Npc::isNearToTalk() {
    Hero* hero = Hero::_singleton;
    if (!m_pInfo || !hero) return false;
    const float cell = getMapCellSize();
    // The hero's position is cut down to a cell and compared with the home cell, not with where
    // the NPC stands now. With 32-unit cells, x 350 is cell 10, which is near a home cell of 12
    // but not of 13.
    const long hx = static_cast<long>(hero->getPosition().x / cell);
    const long hy = static_cast<long>(hero->getPosition().y / cell);
    const bool near =
        std::labs(hx - m_pInfo->usCellX) <= kNearTalkCells && std::labs(hy - m_pInfo->usCellY) <= kNearTalkCells;
    // The query has a side effect: finding the hero away is what allows the next bubble.
    if (!near) m_bTalkReady = true;
    return near;
}

void Npc::nearTalk() {
    // isNearToTalk() must run before the flag is tested, since it is the call that sets the flag
    // again. With the flag tested first, this method could not bring the bubble back once it had
    // been blocked.
    if (!m_pInfo || !isNearToTalk() || m_pInfo->strTalk.length() == 0 || !m_bTalkReady) return;
    npcTalkNode(true);
    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
    // A timer already running is left alone, so standing near does not push back the moment of
    // hiding.
    if (!scheduler->isScheduled(talkTimer(), this)) scheduler->scheduleOnce(talkTimer(), this, kTalkSeconds, false);
}

void Npc::nearTalkTimer(float) {
    scene2d::Director::getInstance()->getScheduler()->unschedule(talkTimer(), this);
    npcTalkNode(false);
    // A hero still near blocks further bubbles until he leaves; if he has left, the call itself
    // has just set the flag to true.
    if (isNearToTalk()) m_bTalkReady = false;
}

void Npc::npcTalkNode(bool show) {
    WyMainScene* scene = getMainScene();
    if (!scene || !m_pInfo) return;
    const int tag = static_cast<int>(m_pInfo->idNpc);
    // A bubble that hangs in another scene, or in none, is discarded and built anew for the
    // current one.
    if (!m_pTalkNode || m_pTalkNode->getParent() != scene) {
        if (m_pTalkNode) m_pTalkNode->removeFromParentAndCleanup(true);
        m_pTalkNode.reset(show ? makeBubble(m_pInfo->strTalk.getData()) : nullptr);
        if (!m_pTalkNode) return;
        m_pTalkNode->setTag(tag);
        const float cs = contentScale();
        // Map y and node y run from opposite edges: map height 1000, y 300 and scale 1 give 740,
        // which includes the lift of 40.
        m_pTalkNode->setPosition(
            scene2d::Point(getPosition().x, scene->getMapSize().height - getPosition().y + 40 * cs));
        scene->addChild(m_pTalkNode.get());
    }
    // Hiding keeps the node, so the next show reuses it.
    m_pTalkNode->setIsVisible(show);
}

void Npc::removeTalkNode() {
    scene2d::Director::getInstance()->getScheduler()->unschedule(talkTimer(), this);
    if (!m_pTalkNode) return;
    // Emptying the member first makes getTalkNode() return null during the removal, while the
    // local reference keeps the node alive until it is done.
    scene2d::RefPtr<scene2d::Node> bubble = std::move(m_pTalkNode);
    bubble->removeFromParentAndCleanup(true);
}

// Wandering and the monster trigger

bool Npc::wanderTarget(long radius, int& tx, int& ty) const {
    const float cell = getMapCellSize();
    // Radius 3 gives a span of 6, remainders 0 to 5 and offsets -3 to 2. The radius must be above
    // 0, or the remainder would divide by zero; nearMove() passes 1 to 64.
    const int64_t span = 2 * static_cast<int64_t>(radius);
    const int64_t rx = lrand48();
    const int64_t ry = lrand48();
    ty = static_cast<int>(getPosition().y / cell + static_cast<double>(ry % span - radius));
    tx = static_cast<int>(getPosition().x / cell + static_cast<double>(rx % span - radius));
    // The offset starts from the current position, so the target has to be measured against home
    // to stop the NPC from drifting off. Only y is tested here; the caller tests x.
    return std::llabs(static_cast<int64_t>(m_pInfo->usCellY) - ty) <= radius;
}

void Npc::nearMove() {
    if (!m_pInfo || m_pInfo->usType != kTypeMonster || m_pInfo->nWanderRadius <= 0) return;
    WyMainScene* scene = getMainScene();
    if (!scene) return;
    const long radius = std::min<long>(m_pInfo->nWanderRadius, kMaxWanderRadius);
    const float cell = getMapCellSize();
    const scene2d::Point home(m_pInfo->usCellX * cell, m_pInfo->usCellY * cell);
    // With home on masked ground the monster neither wanders nor gets put back below.
    if (scene->isMaskPos(home)) return;
    for (int draw = 0; draw < kMaxWanderDraws; ++draw) {
        int tx = 0, ty = 0;
        if (!wanderTarget(radius, tx, ty)) continue;
        if (std::llabs(static_cast<int64_t>(m_pInfo->usCellX) - tx) > radius || scene->isMaskPos(getPosition()))
            continue;
        // An accepted draw ends the step even while a walk is under way, and that walk goes on
        // undisturbed.
        if (!isMoving()) moveToPoint(scene2d::Point(tx * cell, ty * cell));
        return;
    }
    // Reached when all draws were rejected; this places the monster directly, without a walk.
    setPosition(home);
}

bool Npc::isNearMonsterNpc(int cells) {
    Hero* hero = Hero::_singleton;
    if (!hero || getNpcType() != kTypeMonster) return false;
    const float reach = cells * getMapCellSize();
    const float dx = std::fabs(hero->getPosition().x - getPosition().x);
    const float dy = std::fabs(hero->getPosition().y - getPosition().y);
    if (dx < reach && dy < reach && !m_bMonsterNear) {
        m_bMonsterNear = true;
        return true;
    }
    // Being far in one axis alone changes nothing: with a reach of 96, distances of 10 and 200
    // keep the flag set, so crossing back on that axis does not trigger again.
    if (dx >= reach && dy >= reach) m_bMonsterNear = false;
    return false;
}

void Npc::releaseStatic() {
    if (!s_pTaskNpcFlagIcon) return;
    s_pTaskNpcFlagIcon->release();
    s_pTaskNpcFlagIcon = nullptr;
}
