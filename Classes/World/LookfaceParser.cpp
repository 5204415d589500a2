/*
 * Splits a look number by its decimal digits into the fields that choose a role's animation. The
 * parser makes the look object, and copy duplicates it so that one role can change its fields
 * without touching another's.
 */
#include "World/LookfaceParser.h"

LookfaceObject* LookfaceObject::copy() const {
    auto* look = new LookfaceObject();
    look->autorelease();
    look->m_lookface = m_lookface;
    look->m_roleType = m_roleType;
    look->m_roleSex = m_roleSex;
    look->m_roleProfession = m_roleProfession;
    look->m_animationGroupId = m_animationGroupId;
    look->m_animationIndex = m_animationIndex;
    look->m_roleRace = m_roleRace;
    return look;
}

LookfaceParser* LookfaceParser::_singleton = nullptr;

LookfaceParser* LookfaceParser::getSingleton() {
    if (!_singleton) _singleton = new LookfaceParser();
    return _singleton;
}

LookfaceObject* LookfaceParser::parser(int lookface, bool alternate) {
    const int kind = lookface / 100000;
    if (kind != 1 && kind != 2 && kind != 7 && kind != 8) return nullptr;
    auto* look = new LookfaceObject();
    look->autorelease();
    look->m_lookface = lookface;
    switch (kind) {
        case 1:
        case 2:
            // For 201304 the kind is 2, so the sex is 2, the race is 4 and the profession is 304 /
            // 100 = 3.
            look->m_roleSex = kind;
            look->m_roleRace = lookface % 100 % 10;
            look->m_roleProfession = lookface % 1000 / 100;
            look->m_animationGroupId = alternate ? kBattleGroup : kPlayerGroup;
            // Profession 2 uses animation 2 on the map only; in battle its index is 0.
            look->m_animationIndex = look->m_animationGroupId == kPlayerGroup && look->m_roleProfession == 2 ? 2 : 0;
            break;
        case 7:
            // 712345 gives group 7123; sex, race and profession stay 0.
            look->m_animationGroupId = lookface / 100;
            break;
        default:  // 8: a mount
            look->m_animationGroupId = lookface;
            break;
    }
    return look;
}
