/*
 * Keeps a pet on the map in step with its server record and its walking direction. An update
 * stores the record, builds the look if that has not been done, then applies equipment and name.
 * During movement the direction is settled first, and the matching walk or stand animation is then
 * looked up by the group of the animation now playing, so without an animation those steps do
 * nothing.
 */
#include "World/Pet.h"

#include "Game/src/WyLabel.h"
#include "World/Action.h"
#include "World/LookfaceParser.h"
#include "World/TitleAttribute.h"
#include "WyAnimation.h"

namespace {

const scene2d::Color4B kPetNameColour(145, 221, 12, 255);
const scene2d::Color4B kPetOutlineColour(114, 65, 9, 255);

}  // namespace

Pet::Pet() = default;

Pet::~Pet() = default;

void Pet::updateWithServerInfo(const __SRV_EUDEMON_INFO__& info) {
    m_pInfo = std::make_unique<__SRV_EUDEMON_INFO__>(info);
    // The record has to be stored before this, because init() takes the look from it. Later
    // updates skip init() and refresh equipment and name.
    if (!m_bInitialised && !init()) return;
    updataEquipment();
    setName(m_pInfo->strName.getData());
}

bool Pet::init() {
    if (m_bInitialised) return true;
    if (!m_pInfo) return false;
    m_bInitialised = true;
    if (!initWithLookfaceObject(static_cast<int>(m_pInfo->idLookface), false)) return false;
    if (LookfaceObject* look = getLookfaceObject()) look->setRoleType(kRoleTypePet);
    return true;
}

int Pet::getID() const { return m_pInfo ? static_cast<int>(m_pInfo->idEudemon) : 0; }
int Pet::getLookFace() const { return m_pInfo ? static_cast<int>(m_pInfo->idLookface) : 0; }
uint32_t Pet::getOwnerID() const { return m_pInfo ? m_pInfo->idOwner : 0; }
WyString Pet::_getName() const { return m_pInfo ? m_pInfo->strName : WyString(""); }
int Pet::getLevel() const { return m_pInfo ? m_pInfo->usLevel : 0; }
int Pet::getFightFlag() const { return m_pInfo ? static_cast<int>(m_pInfo->uFightFlag) : 0; }
uint32_t Pet::getViewFlag() const { return m_pInfo ? m_pInfo->ucViewFlag : 0; }
int Pet::getEudemonType() const { return m_pInfo ? m_pInfo->usType : 0; }
int Pet::getIcon() const { return m_pInfo ? static_cast<int>(m_pInfo->idIcon) : 0; }
uint32_t Pet::getLife() const { return m_pInfo ? m_pInfo->usLife : 0; }
uint32_t Pet::getMana() const { return m_pInfo ? m_pInfo->usMana : 0; }

void Pet::setName(const char* text) {
    TitleAttribute* title = getTitleAttribute();
    title->setName(text ? text : "");
    if (WyEngine::WyLabel* name = title->getNameLab()) {
        name->setColor(kPetNameColour);
        name->setDoubleRenderWithColor(kPetOutlineColour);
    }
}

void Pet::updataEquipment() {
    if (!m_pInfo) return;
    // Slots missing from the record are left as they are.
    for (const auto& [slot, item] : m_pInfo->mapEquip) setEquipment(slot, item);
}

void Pet::moveToPoint(const scene2d::Point& point) {
    // Set before the move so that beginMove(), which reads the direction, can pick the right
    // animation. An equal x counts as left.
    setDirect(point.x > getPosition().x ? kDirectionRight : kDirectionLeft);
    moveToPosition(point);
}

int Pet::animationGroup() const {
    WyAnimation* a = getAnimation();
    return a ? a->getGroupId() : 0;
}

void Pet::willSetPosition(const scene2d::Point& next) {
    if (!getAnimation()) return;
    // Starting from the present direction means that a purely vertical step does not turn the pet.
    uint8_t direction = getDirect();
    if (next.x > getPosition().x) {
        direction = kDirectionRight;
    } else if (next.x < getPosition().x) {
        direction = kDirectionLeft;
    }
    // Without this return each step in the same direction would set the walk animation again.
    if (direction == getDirect()) return;
    setDirect(direction);
    if (WyAnimation* a = Action::getPetAnimationWithMove(animationGroup(), direction)) setAnimation(a);
}

void Pet::beginMove() {
    WyAnimation* current = getAnimation();
    if (!current) return;
    if (current->isMirror() && getDirect() == kDirectionRight) return;
    if (WyAnimation* a = Action::getPetAnimationWithMove(animationGroup(), getDirect())) setAnimation(a);
}

void Pet::endMove() {
    if (!getAnimation()) return;
    if (WyAnimation* a = Action::getPetAnimationWithNomal(animationGroup(), getDirect())) setAnimation(a);
}

scene2d::Ref* Pet::copyWithZone(scene2d::Zone* zone) {
    Pet* copy = zone && zone->copyObject ? dynamic_cast<Pet*>(zone->copyObject) : nullptr;
    if (!copy) {
        copy = new Pet();
        copy->autorelease();
    }
    scene2d::Zone inner;
    inner.copyObject = copy;
    MapObject::copyWithZone(&inner);
    // The copy gets its own record, so updating one pet leaves the other unchanged.
    if (m_pInfo) copy->m_pInfo = std::make_unique<__SRV_EUDEMON_INFO__>(*m_pInfo);
    // With this flag copied as true, the copy's next update goes straight to equipment and name.
    copy->m_bInitialised = m_bInitialised;
    copy->m_deadTime = m_deadTime;
    return copy;
}
