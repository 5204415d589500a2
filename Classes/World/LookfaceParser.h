// Look-face numbers as the server sends them, decoded into the kind of look (player character,
// own group, mount), the player's sex, profession and race, and the animation to play.
#pragma once
#include <cstdint>

#include "scene2d/Ref.h"

using RoleType = int;        // set by the owning role: 1 player, 2 pet, 4 monster in battle, 64 map player
using RoleProfession = int;  // 1 to 4 for player looks
using RoleRace = int;

class LookfaceObject : public scene2d::Ref {
public:
    LookfaceObject() = default;

    virtual int getLookface() const { return m_lookface; }
    virtual RoleType getRoleType() const { return m_roleType; }
    virtual void setRoleType(RoleType type) { m_roleType = type; }
    virtual int getRoleSex() const { return m_roleSex; }
    virtual RoleProfession getRoleProfession() const { return m_roleProfession; }
    virtual void setRoleProfession(RoleProfession profession) { m_roleProfession = profession; }
    virtual int getAnimationGroupId() const { return m_animationGroupId; }
    virtual void setAnimationGroupId(int group) { m_animationGroupId = group; }
    virtual uint8_t getAnimationIndex() const { return m_animationIndex; }
    virtual void setAnimationIndex(uint8_t index) { m_animationIndex = index; }
    virtual RoleRace getRoleRace() const { return m_roleRace; }
    virtual void setRoleRace(RoleRace race) { m_roleRace = race; }

    // A new autoreleased look holding the same fields.
    LookfaceObject* copy() const;

private:
    friend class LookfaceParser;

    int m_lookface = 0;
    RoleType m_roleType = 0;
    int m_roleSex = 0;
    RoleProfession m_roleProfession = 0;
    int m_animationGroupId = 0;
    uint8_t m_animationIndex = 0;
    RoleRace m_roleRace = 0;
};

class LookfaceParser {
public:
    enum : int {
        kPlayerGroup = 101000,  // a player character on the map
        kBattleGroup = 102000,  // a player character in battle (the alternate flag)
    };

    static LookfaceParser* _singleton;
    // Stateless; made on first use.
    static LookfaceParser* getSingleton();

    // A new autoreleased look, or null for a kind that has none. K = lookface / 100000: 1 and 2
    // player characters (the alternate flag picks the battle group), 7 a group per hundred, 8 mounts.
    LookfaceObject* parser(int lookface, bool alternate);
};
