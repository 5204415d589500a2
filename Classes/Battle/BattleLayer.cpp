/*
 * Keeps a battle's fighter records and turns them into fighter nodes on the layer. Records arrive
 * first through addFighter; showFighters then builds a node for each valid one, tagged with the
 * record's id. That tag is the link between the two: lookups walk the records and fetch the child
 * by id, so a fighter that has left yields null although its record stays. The hero's own record
 * decides which camp stands on side 1, so it has to be filed before fighters are built. Equipment
 * photos may arrive ahead of their fighter and wait here by id.
 */
#include "Battle/BattleLayer.h"

#include "Battle/BattleAnimation.h"
#include "Battle/BattleFighter.h"
#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Items/SetEquipmentCtrl.h"
#include "Social/ChatText.h"
#include "World/Hero.h"
#include "World/HeroFaceBar.h"
#include "World/LookfaceParser.h"
#include "World/MapObject.h"
#include "WyAnimation.h"
#include "scene2d/Director.h"

using scene2d::Point;

namespace {

const scene2d::Color4B kBackdropColour(0, 0, 0, 130);

// Gives -1 without a hero, so callers test for a negative value before casting to the unsigned ids
// of the records.
int32_t heroId() { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

}  // namespace

std::unique_ptr<MsgAttackInfo> BattleLayer::s_attackInfo;

void BattleLayer::clearMsgAttackInfo() { s_attackInfo.reset(); }

BattleLayer::BattleLayer() = default;

BattleLayer::~BattleLayer() = default;

bool BattleLayer::init() {
    if (!WyNode::init()) return false;
    const scene2d::Size window = scene2d::Director::getInstance()->getWindowSize();
    setContentSize(window);
    WyEngine::WyNode* backdrop = WyEngine::WyNode::node();
    if (!backdrop) return false;
    backdrop->setContentSize(window);
    backdrop->setBackgroundColor(kBackdropColour);
    addChild(backdrop, kBackdropZ);
    return buildControls();
}

// The work of a state runs before m_state is stored, so anything called from here still reads the
// old state through getState.
void BattleLayer::setState(uint8_t state) {
    switch (state) {
        case kStateTurnBegin:
            beginTurn();
            break;
        case kStateShow:
            if (BattleFighter* selected = getSelectedFighter()) selected->cancleSelectedEffect();
            closeTimer();
            doAllFightersClearWaiting();
            showActionsAndEffects();
            break;
        default:
            break;
    }
    m_state = state;
}

// Records

void BattleLayer::addFighter(const __MSG_FIGHTER__& fighter) {
    // A record past the twentieth is dropped silently. Ids are not compared, so with duplicates
    // the lookups by id use the first one filed.
    if (m_vecFighter.size() >= kMaxFighters) return;
    m_vecFighter.push_back(fighter);
}

const __MSG_FIGHTER__* BattleLayer::getFighterRecord(uint32_t id) const {
    // The result points into m_vecFighter; a later addFighter may reallocate the vector and leave
    // it dangling.
    for (const __MSG_FIGHTER__& record : m_vecFighter)
        if (record.idFighter == id) return &record;
    return nullptr;
}

BattleFighter* BattleLayer::getFighterWithId(uint32_t id) const {
    // The layer's buttons and labels are children with tags too, so the cast turns a child of
    // another type into null.
    return dynamic_cast<BattleFighter*>(const_cast<BattleLayer*>(this)->getChildByTag(static_cast<int>(id)));
}

uint16_t BattleLayer::getFighterCamp(uint32_t id) const {
    const __MSG_FIGHTER__* record = getFighterRecord(id);
    return record ? record->usCamp : uint16_t(kNoCamp);
}

uint16_t BattleLayer::getSelfCampType() const {
    const int32_t hero = heroId();
    // When the hero has no record this is kNoCamp as well, and createFighter then puts ordinary
    // camps on side 0.
    return hero < 0 ? uint16_t(kNoCamp) : getFighterCamp(static_cast<uint32_t>(hero));
}

std::vector<BattleFighter*> BattleLayer::fightersInRecordOrder() const {
    std::vector<BattleFighter*> fighters;
    for (const __MSG_FIGHTER__& record : m_vecFighter)
        if (BattleFighter* fighter = getFighterWithId(record.idFighter)) fighters.push_back(fighter);
    return fighters;
}

BattleFighter* BattleLayer::getSelectedFighter() const {
    for (BattleFighter* fighter : fightersInRecordOrder())
        if (fighter->isSelected()) return fighter;
    return nullptr;
}

BattleFighter* BattleLayer::getCurBattlePet() const {
    for (const __MSG_FIGHTER__& record : m_vecFighter)
        if (record.usKind == __MSG_FIGHTER__::kKindPet)
            if (BattleFighter* fighter = getFighterWithId(record.idFighter)) return fighter;
    return nullptr;
}

BattleFighter* BattleLayer::getFighterBySidePos(uint16_t side, uint16_t position) const {
    for (const __MSG_FIGHTER__& record : m_vecFighter) {
        if (record.usPos != position) continue;
        BattleFighter* fighter = getFighterWithId(record.idFighter);
        // The side is the one stored on the node, so a record whose fighter has left is passed
        // over and the search goes on.
        if (fighter && fighter->getSide() == side) return fighter;
    }
    return nullptr;
}

BattleFighter* BattleLayer::getHeroFighter() const {
    const int32_t hero = heroId();
    return hero < 0 ? nullptr : getFighterWithId(static_cast<uint32_t>(hero));
}

void BattleLayer::leaveBattle(uint32_t id) {
    // Removes the node but keeps the record: getFighterCamp still answers for this id, while
    // getFighterWithId gives null.
    if (BattleFighter* fighter = getFighterWithId(id)) fighter->removeFromParentAndCleanup(true);
}

void BattleLayer::showBattleLeveEventEffect(uint32_t id) {
    if (BattleFighter* fighter = getFighterWithId(id)) fighter->onLeveEventEffect();
}

void BattleLayer::showChatMsg(const char* text) {
    m_chatLine = text ? text : "";
    if (m_pChatText) m_pChatText->addShowChatMsg(m_chatLine.c_str());
}

// Fighters

BattleFighter* BattleLayer::createFighter(const __MSG_FIGHTER__& record) {
    // Positions count from 1 and index the place and z-order tables below as position - 1, so 0 or
    // 11 would read outside them.
    if (record.usPos < 1 || record.usPos > 10) return nullptr;
    const uint16_t side = record.usCamp == getSelfCampType() ? 1 : 0;

    scene2d::RefPtr<MapObject> figure = scene2d::adoptRef(new MapObject());
    if (!figure->initWithLookfaceObject(static_cast<int>(record.uLookface), true)) return nullptr;
    WyAnimation* animation = figure->getCurAnimation();
    const bool beast = record.usKind == __MSG_FIGHTER__::kKindPet || record.usKind == __MSG_FIGHTER__::kKindMonster;
    // Pets and monsters drop the equipment that came with the lookface and wear the record's
    // images instead.
    if (beast) {
        figure->clearEquipments();
        for (const stPngIndex& png : record.vecPng) figure->setEquipment(png.ucPart, static_cast<int>(png.idImage));
    }
    SetEquipmentCtrl* equipment = SetEquipmentCtrl::getSingleton();
    if (LookfaceObject* look = figure->getLookfaceObject()) look->setRoleType(record.usKind);
    for (const stEquipPhoto& photo : record.vecEquip)
        equipment->setEquipsImg(photo.ucPart, static_cast<int>(photo.idImage), figure.get());
    if (side == 0 && animation) animation->setMirror(true);
    equipment->setWeaponEffect(figure.get(), record.ucWeaponEffect);

    BattleFighter* fighter = BattleFighter::fighter();
    if (!fighter) return nullptr;
    fighter->setRole(figure.get());
    // Runs after the record's own equipment has been set, and uses up the photos waiting for this
    // id.
    setFighterEquipPhoto(record.idFighter, figure.get());
    fighter->setSide(side);
    fighter->showFighterAttr(record.strName.getData(), record.ucLevel);
    fighter->setMaxBlood(static_cast<uint32_t>(record.nMaxLife));
    fighter->setCurrentBlood(static_cast<uint32_t>(record.nLife));
    fighter->setCurSp(record.usSp);
    fighter->setMaxMagic(static_cast<uint32_t>(record.nMaxMana));
    fighter->setCurrentMagic(static_cast<uint32_t>(record.nMana));

    const int32_t hero = heroId();
    // The face bar is made once, with the hero's fighter, and kept for later calls. A hero id of 0
    // or more also means the singleton used below exists.
    if (hero >= 0 && record.idFighter == static_cast<uint32_t>(hero) && !m_pHeroFaceBar) {
        if (HeroFaceBar* bar = HeroFaceBar::heroFaceBar()) {
            m_pHeroFaceBar.reset(bar);
            bar->showHeroFace(0);
            const float windowHeight = scene2d::Director::getInstance()->getWindowSize().height;
            // Dividing by the UI scale turns window pixels into design units: a height of 640 at
            // scale 2 with a bar 60 high gives 320 - 60 = 260.
            setNodePostion(bar, 5, windowHeight / getUIScale().y - bar->getContentSize().height);
            addChild(bar);
            bar->setMana(record.nMana);
            bar->setLife(record.nLife);
            bar->setLev();
            const __SRV_USER_INFO__* user = Hero::_singleton->getUserInfo();
            bar->setExp(user ? static_cast<int>(user->uExp) : 0);
        }
    }

    // Side 1 at position 3 gives 1 * 10 + 3 - 1 = place 12; the z order depends on the position
    // alone, here index 2.
    const int place = side * 10 + record.usPos - 1;
    fighter->setPosition(setPoint(BattleFighter::s_fighterPositions[place]));
    // getFighterWithId finds the fighter by this tag; the same cast is used there, so ids above
    // the int range still match.
    fighter->setTag(static_cast<int>(record.idFighter));
    fighter->setSelectorOnClicked(this, S2D_NODEFN(BattleLayer::onFighterClicked));
    addChild(fighter, BattleFighter::s_fighterZOrders[record.usPos - 1]);
    fighter->runNormalAction();
    return fighter;
}

void BattleLayer::showFighters() {
    // Works on a copy, so the loop stays valid even if m_vecFighter changes while fighters are
    // built. A record that createFighter refuses is skipped.
    const std::vector<__MSG_FIGHTER__> records = m_vecFighter;
    for (const __MSG_FIGHTER__& record : records) createFighter(record);
}

void BattleLayer::addEquipPhoto(const _equipPhoto_& photo) {
    // A newer photo for the same role replaces the one still waiting.
    m_equipPhotos[static_cast<uint32_t>(photo.idRole)] = photo;
}

void BattleLayer::setFighterEquipPhoto(uint32_t id, WyRole* role) {
    auto found = m_equipPhotos.find(id);
    // With a null role the photos stay stored for a later call.
    if (found == m_equipPhotos.end() || !role) return;
    // The pairs are kept in ascending part order.
    for (const auto& [part, image] : found->second.mapEquip)
        SetEquipmentCtrl::getSingleton()->setEquipsImg(part, image, role);
    // Photos are applied once; hasEquipPhoto is false for this id from here on.
    m_equipPhotos.erase(found);
}

void BattleLayer::doFighterReady(uint32_t id) {
    if (BattleFighter* fighter = getFighterWithId(id)) fighter->cancleWaitingEffect();
}

void BattleLayer::doAllFightersWaiting() {
    for (BattleFighter* fighter : fightersInRecordOrder()) fighter->runWaitingEffect();
}

void BattleLayer::doAllFightersClearWaiting() {
    // Records without a node on the layer are left out of the list, so no null check is needed.
    for (BattleFighter* fighter : fightersInRecordOrder()) fighter->clearWaitingEffect();
}
