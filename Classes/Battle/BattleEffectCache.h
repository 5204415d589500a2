// The effects of a battle's turn, filed by effect group as they arrive (1059), and the effect
// objects of the group being played, rebuilt whenever another group is asked for.
#pragma once
#include <cstdint>
#include <vector>

#include "Battle/BattleEffect.h"
#include "Battle/BattleRecords.h"
#include "scene2d/Array.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

class BattleFighter;
class BattleLayer;

class BattleEffectCache : public scene2d::Ref {
public:
    // Autoreleased.
    static BattleEffectCache* cache();

    // The phase at which an effect of that type is run; 0 for a type that is never played.
    static uint8_t getBattleEffectPlayTime(int16_t type);

    void addEffect(const __MSG_EFFECT__& effect) { m_vecGroups.push_back(effect); }
    const std::vector<__MSG_EFFECT__>& getGroups() const { return m_vecGroups; }
    uint16_t getCurrentKey() const { return m_usCurrentKey; }
    int getCurrentEffectCount() const { return m_pCurrentEffects ? m_pCurrentEffects->count() : 0; }

    // A new autoreleased array of the group's effects of that phase (every one for the flush), each
    // given the layer and the two fighters.
    scene2d::Array* getEffects(uint8_t phase, uint16_t group, BattleFighter* attacker, BattleFighter* target,
                               BattleLayer* layer);

private:
    void rebuild(uint16_t group);

    std::vector<__MSG_EFFECT__> m_vecGroups;
    uint16_t m_usCurrentKey = 0;
    scene2d::RefPtr<scene2d::Array> m_pCurrentEffects;
};
