// The equipment appearance of roles: equipment look slots into places and pictures, mount codes
// into stand animations and mount layers, weapon effects into the profession's effect place, the
// default body layers, and the registry of roles shown outside the map that take equipment looks.
#pragma once
#include <cstdint>

#include "Items/EquipPhoto.h"
#include "World/GameSingleton.h"
#include "scene2d/RefPtr.h"

class MapObject;
class WyRole;
class WyString;
namespace scene2d {
class Array;
}  // namespace scene2d

class SetEquipmentCtrl : public GameSingleton<SetEquipmentCtrl> {
public:
    enum : int {
        kBagWindowTag = 3000,       // shows the hero's figure
        kRoleViewWindowTag = 4052,  // shows the role of roleIDView
        kNoPlace = 255,             // the place of a slot no layer has
        kPlayerGroup = 101000,
        kBattleGroup = 102000,
    };
    static constexpr const char* kBagRolePath = "1-103-1-1";          // the role node in the bag window
    static constexpr const char* kRoleViewRolePath = "1-103-1-1111";  // a role node in the role view

    SetEquipmentCtrl();
    // Releases the registered roles.
    ~SetEquipmentCtrl() override;

    virtual scene2d::Array* getArrayOfRegRole() const { return arrayOfRegRole.get(); }

    // The place of an equipment look slot (kNoPlace for slots without one).
    static int placeOfSlot(int slot);

    // One slot of an equipment look onto a role.
    void setEquipsImg(int slot, int value, WyRole* role);
    // The weapon effect place of the role's profession; also on the bag window's hero figure when
    // the role is the hero.
    void setWeaponEffect(MapObject* role, int effect);
    // The mount: its stand animation and layers, or back to the map group when it has none.
    void setHorse(unsigned mount, WyRole* role);
    // The default body layers of a sex and race, with the battle extras of a battle figure.
    void setDefRoleAni(int sex, int race, int profession, WyRole* role);
    // A whole equipment look onto the registered roles of its id, the role view and the bag
    // window's hero figure.
    void processEquipPhoto(const _equipPhoto_& record);

    // Retains a role once; null and a role already registered are ignored.
    void registSetEquipMent(WyRole* role);
    void registSetEquipMent(const WyString& text);
    // Releases the first entry of the role; an unregistered role is left alone.
    void unRegistSetEquipMent(WyRole* role);
    void unAllRegistSetEquipMent();

    // A new autoreleased map object of the look face (registered when asked), null when it cannot
    // be built.
    WyRole* crete_SetEquipMentWyRole(int lookface, bool regist);
    // A new map object, neither initialised nor autoreleased: the caller owns it.
    MapObject* getMapObject();
    // The hero figure of the open bag window, null while it is closed.
    WyRole* getHeroBagCopyRole();

    void setroleIDView(uint32_t id) { roleIDView = id; }
    uint32_t getroleIDView() const { return roleIDView; }
    void setMonsterModel(WyRole* role);

private:
    scene2d::RefPtr<scene2d::Array> arrayOfRegRole;
    uint32_t roleIDView = 0;
};
