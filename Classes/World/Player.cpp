/*
 * Turns a server player record into a role on the map and keeps its look, marks and companions in
 * step as it walks. updateWithServerInfo stores a copy of the record first, because init,
 * setSynName and setTitle read it, then places the role and refreshes the decorations. A walk
 * starts in moveToPoint, which sets the direction (1 right, 3 left) and the end point that follow
 * needs to place the companions; willSetPosition, beginMove and endMove choose the animations. The
 * bits in m_uStatus decide which marks show.
 */
#include "World/Player.h"

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyLabel.h"
#include "Scenes/MapLayer.h"
#include "Skills/NameAct.h"
#include "Social/SystemSet.h"
#include "World/Action.h"
#include "World/FlyLabel.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyMainScene.h"
#include "WyPath.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

namespace {

const scene2d::Color4B kPlayerNameColour(100, 251, 253, 255);
const scene2d::Color4B kPlayerOutlineColour(17, 130, 7, 255);
// The escort title.
constexpr const char* kEscortTitle = "劫";

float contentScale() {
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return cs > 0 ? cs : 1;
}

}  // namespace

Player::Player() = default;

Player::~Player() = default;

void Player::updateWithServerInfo(const __SRV_PLAYER_INFO__& info) {
    m_pPlayerInfo = std::make_unique<__SRV_PLAYER_INFO__>(info);
    setRoleID(info.id);
    float cell = getMapCellSize();
    // The server position counts hundredths of a cell, and the added 50 rounds to the nearest
    // unit: with a cell of 32, usPosX 333 gives 10656 + 50 = 10706, which divided by 100 and cut
    // is 107.
    int x = static_cast<int>((info.usPosX * cell + 50) / 100);
    int y = static_cast<int>((info.usPosY * cell + 50) / 100);
    setPosition(x, y);
    if (!m_bInitialised) init();
    m_uStatus = info.uStatus;

    TitleAttribute* title = getTitleAttribute();
    title->setName(info.strName.getData());
    if (WyEngine::WyLabel* name = title->getNameLab()) {
        name->setColor(kPlayerNameColour);
        name->setDoubleRenderWithColor(kPlayerOutlineColour);
    }
    if (info.ucStrengthLevel > 2) {
        // The sheet starts at level 3: 3 * 14 - 42 = 0, and level 4 gives 14. Lower levels would
        // land left of the sheet, hence the test above.
        scene2d::Rect piece(float(info.ucStrengthLevel * kStrengthIconSize - 42), 0, float(kStrengthIconSize),
                            float(kStrengthIconSize));
        title->setImageStrength(kStrengthSheet, piece);
    }
    setSynName();
    if (!info.strTitle.isEmpty()) {
        _nameAct_ entry;
        entry.idOwner = info.id;
        entry.strTitle = info.strTitle;
        entry.nKind = 0;
        appendNameAct(entry);
        setTitle();
    }
}

bool Player::init() {
    if (m_bInitialised) return true;
    if (!m_pPlayerInfo) return false;
    m_bInitialised = true;
    if (!initWithLookfaceObject(static_cast<int>(m_pPlayerInfo->idLookface), false)) return false;
    if (LookfaceObject* look = getLookfaceObject()) {
        look->setRoleType(kRoleTypePlayer);
        // One number holds both values: ucProfession 23 gives race 3 and profession 2.
        // professionOfLook reads the profession back when an animation is chosen.
        look->setRoleRace(m_pPlayerInfo->ucProfession % 10);
        look->setRoleProfession(m_pPlayerInfo->ucProfession / 10);
    }
    return true;
}

int Player::getID() const { return m_pPlayerInfo ? static_cast<int>(m_pPlayerInfo->id) : 0; }

// Replaces the whole set of bits and refreshes only the leader mark. A leader needs both bits of
// 0x200040, so 0x200000 alone means a member and takes the mark away.
void Player::setKeepEfect(uint32_t bits) {
    m_uStatus = bits;
    TitleAttribute* title = getTitleAttribute();
    if (iSATeamLeader()) {
        title->setImageTeamLeader();
    } else {
        title->removeTeamLeaderImg();
    }
}

const char* Player::synRankText(int rank) {
    static const char* const keys[] = {"[tuanzhang]",       "[tuanzhangzhuli]",  "[futuanzhang]",    "[qinwei]",
                                       "[juntuanjingying]", "[putongchengyuan]", "[jianxichengyuan]"};
    if (rank < 1 || rank > 7) return "";
    return LanguageTextParser::getSingleton()->valueOfKey(keys[rank - 1]);
}

void Player::setSynName() {
    if (!m_pPlayerInfo || m_pPlayerInfo->idSyn == 0) return;
    std::string text = m_pPlayerInfo->strSynName.getData();
    text += synRankText(m_pPlayerInfo->ucSynRank);
    getTitleAttribute()->setFactionTitle(text.c_str());
}

// Applies the PK mark and the escort title from m_uStatus first, then lets the last entry of
// m_vecName set its own title. With no entries, or with titles switched off in the settings, the
// result of the first half stands.
void Player::setTitle() {
    TitleAttribute* title = getTitleAttribute();
    if (isPKStatus()) {
        title->setImagePKStatus();
    } else {
        title->removePKStatus();
    }
    if (isEscortEffect()) {
        title->setSpecialTitle(kEscortTitle);
    } else {
        title->removeTitle();
    }
    if (m_vecName.empty() || systemSet[kSystemSetShowTitles] == 0) return;
    const _nameAct_& last = m_vecName.back();
    // -1 stands for an entry whose owner matches neither this record nor the hero's user info; its
    // title is not shown.
    int kind = -1;
    Hero* hero = Hero::_singleton;
    if (m_pPlayerInfo && last.idOwner == m_pPlayerInfo->id) {
        kind = m_pPlayerInfo->nTitleKind;
    } else if (hero == this && hero->getUserInfo() && last.idOwner == hero->getUserInfo()->idRole) {
        kind = hero->getUserInfo()->nTitleKind;
    }
    if (kind == -1) return;
    if (kind == 1) {
        title->setSpecialTitle(last.strTitle.getData());
    } else {
        title->setGeneralTitle(last.strTitle.getData());
    }
}

void Player::battleEffect() {
    TitleAttribute* title = getTitleAttribute();
    if (isBattleEffect()) {
        title->setTopAnimation(WyAnimationFactory::getInstance()->generateAnimationByIndex(5800, 0));
    } else {
        title->removeTopAnimation();
    }
}

void Player::showEffectLabel(const char* text, const scene2d::Color4B& colour, int line) {
    scene2d::Node* node = getTitleNode();
    if (!node) return;
    FlyLabel* label = FlyLabel::getFlyLabel(text ? text : "", colour);
    if (!label) return;
    label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    label->setPosition(scene2d::Point(35, float(line * 18)));
    node->addChild(label);
    label->beginFly();
}

// Walking

int Player::professionOfLook() const {
    LookfaceObject* look = getLookfaceObject();
    return look ? look->getRoleProfession() : 0;
}

int Player::animationGroup() const {
    WyAnimation* a = getAnimation();
    return a ? a->getGroupId() : 0;
}

MapObject* Player::princess() const {
    auto* layer = dynamic_cast<MapLayer*>(getMainScene());
    return layer ? layer->getPrincess(static_cast<int>(getRoleID())) : nullptr;
}

// The walk is mirrored for right and unmirrored for left, so direction 1 needs a mirrored
// animation and 3 a plain one. The key must match too: 40 for profession 2, 20 for the others.
bool Player::isMoveAnimationFor(uint8_t direction) const {
    WyAnimation* a = getAnimation();
    if (!a) return false;
    bool mirrored = a->isMirror();
    if (direction == 1 && !mirrored) return false;
    if (direction == 3 && mirrored) return false;
    return a->getKey() == (professionOfLook() == 2 ? 40 : 20);
}

// Reads the current direction, so setDirect has to come first. The animation in use supplies the
// group, and stays in place when no walk is found.
void Player::setWalkAnimation() {
    if (WyAnimation* a = Action::moveAction(getDirect(), professionOfLook(), animationGroup())) setAnimation(a);
}

void Player::setStandAnimation() {
    if (WyAnimation* a = Action::standAction(getDirect(), professionOfLook(), animationGroup())) setAnimation(a);
}

void Player::moveToPoint(const scene2d::Point& point) {
    // A point with the same x counts as left. Direction and m_endPos must both be set before
    // follow, which reads them.
    setDirect(point.x > getPosition().x ? 1 : 3);
    m_endPos = point;
    moveToPosition(point);
    follow();
}

void Player::follow() {
    auto* layer = dynamic_cast<MapLayer*>(getMainScene());
    if (!layer) return;
    int d = static_cast<int>(kFollowDistance * contentScale());
    // Behind the role: to the right of the end point while it faces left.
    int sign = getDirect() == 3 ? 1 : -1;
    // The pet's distance from the end point. At content scale 2, facing left with the end at x
    // 500, the follower goes to 540 and the pet to 580; without a follower the pet takes 540.
    int e = d;
    if (MapObject* follower = layer->getPrincess(static_cast<int>(getRoleID()))) {
        follower->moveToPosition(scene2d::Point(m_endPos.x + sign * d, m_endPos.y));
        if (WyAnimation* a = follower->getAnimation()) a->setMirror(getDirect() == 1);
        e = static_cast<int>(kFollowDistance * contentScale()) + d;
    }
    if (Pet* pet = layer->getPet(static_cast<int>(getRoleID())))
        pet->moveToPoint(scene2d::Point(m_endPos.x + sign * e, m_endPos.y));
}

void Player::willSetPosition(const scene2d::Point& next) {
    uint8_t direction = getDirect();
    // Compares the step with the position still held, so this must run before the new position is
    // applied. A vertical step keeps the direction and returns below without touching the
    // animation.
    if (next.x > getPosition().x) {
        direction = 1;
    } else if (next.x < getPosition().x) {
        direction = 3;
    }
    if (direction == getDirect()) return;
    setDirect(direction);
    setWalkAnimation();
    if (MapObject* follower = princess())
        if (WyAnimation* a = follower->getAnimation()) a->setMirror(direction == 1);
}

void Player::beginMove() {
    if (!isMoveAnimationFor(getDirect())) setWalkAnimation();
    m_bMoving = true;
    if (MapObject* follower = princess()) {
        if (WyAnimation* a = follower->getAnimation()) {
            if (WyAnimation* walk = Action::getPrincessAnimationWithMove(a->getGroupId(), getDirect()))
                follower->setAnimation(walk);
        }
    }
}

void Player::endMove() {
    setStandAnimation();
    if (MapObject* follower = princess()) {
        if (WyAnimation* a = follower->getAnimation()) {
            if (WyAnimation* stand = Action::getPrincessAnimationWithNomal(a->getGroupId(), getDirect()))
                follower->setAnimation(stand);
        }
    }
    m_bMoving = false;
}

// Placement and drawing

void Player::setPosition(const scene2d::Point& point) {
    WyRole::setPosition(point);
    // The shadow is loaded with the first position. If the file or tile cannot be had, m_pShadow
    // stays null and the next call tries again.
    if (m_pShadow) return;
    scene2d::RefPtr<WyString> path =
        scene2d::RefPtr<WyString>::adopt(WyPath::getInstance()->getResourceFileR(kShadowImage));
    if (!path) return;
    if (WyTile* tile = WyTile::tileWithFile(path->getData())) {
        m_pShadow.reset(tile);
        m_shadowHalf = scene2d::Size(tile->getWidth() / 2, tile->getHeight() / 2);
    }
}

void Player::draw() {
    WyMainScene* scene = getMainScene();
    if (m_pShadow && scene && getIsVisibled()) {
        float cs = contentScale();
        m_pShadow->setMapSize(scene->getMapSizeInPixels());
        // Pixels, with the tile centred on the role: x 100 at scale 2 and half width 16 gives 200
        // - 16 = 184. Drawing it before MapObject::draw puts it under the role.
        m_pShadow->setPosition(
            scene2d::Point(getPosition().x * cs - m_shadowHalf.width, getPosition().y * cs - m_shadowHalf.height));
        m_pShadow->draw();
    }
    MapObject::draw();
}

scene2d::Ref* Player::copyWithZone(scene2d::Zone* zone) {
    // A subclass can pass its own object in the zone to have it filled here; otherwise a new
    // Player is made.
    Player* copy = zone && zone->copyObject ? dynamic_cast<Player*>(zone->copyObject) : nullptr;
    if (!copy) {
        copy = new Player();
        copy->autorelease();
    }
    scene2d::Zone inner;
    inner.copyObject = copy;
    MapObject::copyWithZone(&inner);
    copy->m_endPos = m_endPos;
    copy->m_uStatus = m_uStatus;
    // The record is duplicated, so a change through playerInfo() on one role does not reach the
    // other; the shadow tile is shared.
    if (m_pPlayerInfo) copy->m_pPlayerInfo = std::make_unique<__SRV_PLAYER_INFO__>(*m_pPlayerInfo);
    copy->m_bInitialised = m_bInitialised;
    copy->m_pShadow = m_pShadow;
    copy->m_shadowHalf = m_shadowHalf;
    return copy;
}
