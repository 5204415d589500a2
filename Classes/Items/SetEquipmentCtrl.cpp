/*
 * Turns equipment looks into pictures on the places of a role. A look record is sent to the
 * registered roles with its id, to the role view and to the bag window's hero figure, and each
 * slot then passes through setEquipsImg, which treats weapon, hair and mount apart. Mounts and
 * default bodies also depend on the role's animation group, as battle figures have their own
 * layers. The array of registered roles retains its entries, so a role stays alive until it is
 * unregistered or the array is cleared.
 */
#include "Items/SetEquipmentCtrl.h"

#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Action.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/MapObject.h"
#include "World/ShellHelpers.h"
#include "WyAnimation.h"
#include "scene2d/Array.h"

namespace {

enum : int {
    kSlotShield = 2,
    kSlotHair = 3,
    kSlotWeapon = 13,
    kSlotMount = 32,
    kMinHair = 11,  // smaller hair values change nothing
    kMountPlace = 18,
    kMountBase = 800000,
};

// Places emptied when the weapon is taken off: both swords, the staff, the first three effects.
constexpr int kWeaponPlaces[] = {11, 13, 12, 15, 16, 17};

// The default body layers: head, body, feet, hair, hand (there is no 700400 layer).
constexpr int kBodyLayers[][2] = {{0, 700100}, {1, 700200}, {2, 700300}, {3, 700500}, {4, 700600}};

// The hero's id without making the hero; -1 without one.
int heroID() { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

// A map object's last animation, else the role's own.
WyAnimation* currentAnimation(WyRole* role) {
    if (auto* object = dynamic_cast<MapObject*>(role)) return object->getCurAnimation();
    return role->getAnimation();
}

// A role without an animation does not count as a battle figure.
bool isBattleFigure(WyRole* role) {
    WyAnimation* animation = currentAnimation(role);
    return animation && animation->getGroupId() == SetEquipmentCtrl::kBattleGroup;
}

// The role of a role node at a tag path inside an open window, or null.
WyRole* roleInWindow(int tag, const char* path) {
    // A closed window, a missing node and an empty role node all end in null, so callers need only
    // the one test.
    WyEngine::WyWindowController* controller = getCurentSceneWindowController(tag);
    if (!controller || !controller->getWindow()) return nullptr;
    auto* node =
        dynamic_cast<WyEngine::WyRoleNode*>(UIEditorParser::getSingleton()->getNodeByID(path, controller->getWindow()));
    return node ? node->getRole() : nullptr;
}

void applyRecord(SetEquipmentCtrl* ctrl, const _equipPhoto_& record, WyRole* role) {
    for (const auto& [slot, value] : record.mapEquip) ctrl->setEquipsImg(slot, value, role);
}

}  // namespace

SetEquipmentCtrl::SetEquipmentCtrl() : arrayOfRegRole(scene2d::Array::create()) {}

SetEquipmentCtrl::~SetEquipmentCtrl() {
    // The array may outlive this in the autorelease pool; the roles go now.
    arrayOfRegRole->clear();
}

// The mount slot, 32, has no case here and so gives kNoPlace; its layers are set by setHorse.
int SetEquipmentCtrl::placeOfSlot(int slot) {
    switch (slot) {
        case kSlotShield:
            return 14;
        case kSlotHair:
            return 3;
        case 4:
            return 5;
        case 5:
            return 8;
        case 6:
            return 6;
        case 7:
            return 10;
        case 10:
            return 7;
        case 11:
            return 9;
        case kSlotWeapon:
            return 11;
        case 14:
            return 13;
        case 15:
            return 12;
        default:
            return kNoPlace;
    }
}

void SetEquipmentCtrl::setEquipsImg(int slot, int value, WyRole* role) {
    if (!role) return;
    // An empty weapon slot has to clear every place a weapon may have used, because the slot
    // itself maps only to place 11. Otherwise a second sword, a staff or a weapon effect would
    // stay on the role.
    if (slot == kSlotWeapon && value == 0) {
        for (int place : kWeaponPlaces) role->setEquipment(place, 0);
        return;
    }
    if (slot == kSlotHair && value < kMinHair) return;
    if (slot == kSlotMount) setHorse(static_cast<unsigned>(value), role);
    role->setEquipment(placeOfSlot(slot), value);
}

// The profession picks both the place and the base number: effect 5 for profession 1 puts 2270000
// + 5 = 2270005 on place 15. Effect 0 empties the place. A role without a look object, or with
// another profession, is left unchanged.
void SetEquipmentCtrl::setWeaponEffect(MapObject* role, int effect) {
    if (!role) return;
    WyRole* figure = nullptr;
    if (static_cast<int>(role->getRoleID()) == heroID()) figure = getHeroBagCopyRole();
    LookfaceObject* look = role->getLookfaceObject();
    const int profession = look ? look->getRoleProfession() : 0;
    int place = 0, base = 0;
    switch (profession) {
        case 1:
            place = 15, base = 2270000;
            break;
        case 2:
            place = 17, base = 2290000;
            break;
        case 3:
        case 4:
            place = 16, base = 2280000;
            break;
        default:
            return;
    }
    const int value = effect == 0 ? 0 : base + effect;
    role->setEquipment(place, value);
    if (figure) figure->setEquipment(place, value);
}

// The mount code holds three values. For 105203 the thousands give animation group 105000, the
// hundreds digit gives 2 layers and the last digit gives picture 3, so places 18 and 19 get 800300
// and 800301.
void SetEquipmentCtrl::setHorse(unsigned mount, WyRole* role) {
    auto* object = dynamic_cast<MapObject*>(role);
    if (!object) return;
    LookfaceObject* look = object->getLookfaceObject();
    if (!look) return;
    // This check must come before the group is changed, or a battle figure would lose its battle
    // group.
    if (isBattleFigure(object)) return;
    // The group is stored first, because standAction below is given the value read back from the
    // look object.
    look->setAnimationGroupId(static_cast<int>(mount / 1000 * 1000));
    WyAnimation* stand =
        Action::standAction(object->getDirect(), look->getRoleProfession(), look->getAnimationGroupId());
    if (stand) {
        object->setAnimation(stand);
        const int layers = static_cast<int>(mount % 1000 / 100);
        for (int i = 0; i < layers; ++i) {
            object->setEquipment(kMountPlace + i, kMountBase + static_cast<int>(mount % 10) * 100 + i);
        }
        return;
    }
    // No stand animation was found for the mount's group. If that group was already the player
    // group, a second try would ask for the same animation, so the role is left as it is.
    if (look->getAnimationGroupId() == kPlayerGroup) return;
    look->setAnimationGroupId(kPlayerGroup);
    object->setAnimation(Action::standAction(object->getDirect(), look->getRoleProfession(), kPlayerGroup));
}

// Old layers are cleared first, then sex and race choose the picture: sex 1 and race 2 give 1 + 2
// * 1 = 3, so the head is 700103 and the body 700203. Races count from 1. Battle figures get
// further layers by profession.
void SetEquipmentCtrl::setDefRoleAni(int sex, int race, int profession, WyRole* role) {
    if (!role || !currentAnimation(role)) return;
    role->clearEquipments();
    const int k = sex + 2 * (race - 1);
    for (const auto& layer : kBodyLayers) role->setEquipment(layer[0], layer[1] + k);
    if (!isBattleFigure(role)) return;
    role->setEquipment(18, 740102);
    switch (profession) {
        case 1:
            role->setEquipment(24, 3010001);
            break;
        case 2:
            role->setEquipment(19, 2290000);
            role->setEquipment(25, 3020001);
            break;
        case 3:
            role->setEquipment(20, 3030001);
            role->setEquipment(21, 3030002);
            break;
        case 4:
            role->setEquipment(22, 3040001);
            role->setEquipment(23, 3040002);
            break;
        default:
            break;
    }
}

// One record may apply to several figures, so the three targets are tested independently.
void SetEquipmentCtrl::processEquipPhoto(const _equipPhoto_& record) {
    const int id = record.idRole;
    for (scene2d::Ref* entry : arrayOfRegRole->items()) {
        auto* role = static_cast<WyRole*>(entry);
        // Roles are matched by their node tag, so a registered role must carry the role id of the
        // look as its tag. registSetEquipMent does not set it.
        if (role->getTag() == id) applyRecord(this, record, role);
    }
    // 0 means that no role is being viewed, and a record with id 0 must not match it.
    if (roleIDView != 0 && static_cast<uint32_t>(id) == roleIDView) {
        if (WyRole* view = roleInWindow(kRoleViewWindowTag, kRoleViewRolePath)) applyRecord(this, record, view);
    }
    if (id == heroID()) {
        if (WyRole* figure = getHeroBagCopyRole()) applyRecord(this, record, figure);
    }
}

void SetEquipmentCtrl::registSetEquipMent(WyRole* role) {
    if (!role || arrayOfRegRole->contains(role)) return;
    arrayOfRegRole->add(role);
}

void SetEquipmentCtrl::registSetEquipMent(const WyString& /*text*/) {}

void SetEquipmentCtrl::unRegistSetEquipMent(WyRole* role) {
    if (role) arrayOfRegRole->remove(role);
}

void SetEquipmentCtrl::unAllRegistSetEquipMent() { arrayOfRegRole->clear(); }

// The role goes to the autorelease pool before it is initialised, so a failed init needs no
// delete. If it is not registered, the caller must retain it or add it to a parent before the pool
// is drained.
WyRole* SetEquipmentCtrl::crete_SetEquipMentWyRole(int lookface, bool regist) {
    auto* role = new MapObject();
    role->autorelease();
    if (!role->initWithLookfaceObject(lookface, false)) return nullptr;
    if (regist) registSetEquipMent(role);
    return role;
}

MapObject* SetEquipmentCtrl::getMapObject() { return new MapObject(); }

WyRole* SetEquipmentCtrl::getHeroBagCopyRole() { return roleInWindow(kBagWindowTag, kBagRolePath); }

void SetEquipmentCtrl::setMonsterModel(WyRole* /*role*/) {}
