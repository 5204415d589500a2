/*
 * Turns filed effect records into effect objects, one group at a time, and hands out those due at
 * a phase. getEffects rebuilds the objects when the group changes and then filters them. The
 * objects handed out are the cached ones, not copies, so the next call that selects them
 * overwrites their layer and fighters.
 */
#include "Battle/BattleEffectCache.h"

BattleEffectCache* BattleEffectCache::cache() {
    auto* cache = new BattleEffectCache();
    cache->autorelease();
    return cache;
}

// Messages come as the target begins to react and HP changes as its reaction ends; the other known
// types wait for the attacker to finish. An unknown type is still handed out by a flush, where
// running it does nothing.
uint8_t BattleEffectCache::getBattleEffectPlayTime(int16_t type) {
    switch (type) {
        case EFFECT_REVIVE:
        case EFFECT_MP:
        case EFFECT_SP:
        case EFFECT_SKILL_COOL:
        case EFFECT_BUFF:
            return BattleEffect::kPhaseAttackEnd;
        case EFFECT_HP:
            return BattleEffect::kPhaseBeattackEnd;
        case EFFECT_MESSAGE:
            return BattleEffect::kPhaseBeattackBegin;
        default:
            return BattleEffect::kPhaseNone;
    }
}

void BattleEffectCache::rebuild(uint16_t group) {
    m_usCurrentKey = group;
    m_pCurrentEffects.reset(scene2d::Array::create());
    for (const __MSG_EFFECT__& record : m_vecGroups) {
        // Several records may share a group; their entries are joined in filing order.
        if (record.usGroup != group) continue;
        for (const __MSG_EFFECT_INFO__& entry : record.vecEffect) {
            BattleEffect* effect = BattleEffect::effect();
            effect->setType(static_cast<EFECETTYPE>(entry.sType));
            effect->setData(entry.nData);
            effect->setMsg(entry.strText);
            effect->setStatus(entry.uStatus);
            effect->setIdTarget(entry.idTarget);
            effect->setPlayTime(getBattleEffectPlayTime(entry.sType));
            effect->setPhoto(entry.uPhoto);
            effect->setSort(entry.uSort);
            m_pCurrentEffects->add(effect);
        }
    }
}

scene2d::Array* BattleEffectCache::getEffects(uint8_t phase, uint16_t group, BattleFighter* attacker,
                                              BattleFighter* target, BattleLayer* layer) {
    if (group != m_usCurrentKey) rebuild(group);
    scene2d::Array* out = scene2d::Array::create();
    if (!m_pCurrentEffects) return out;
    for (scene2d::Ref* object : m_pCurrentEffects->items()) {
        auto* effect = static_cast<BattleEffect*>(object);
        // Changing the stored phase keeps a flushed effect from being handed out again for an
        // ordinary phase until the group is rebuilt.
        if (phase == BattleEffect::kPhaseFlush)
            effect->setPlayTime(BattleEffect::kPhaseFlush);
        else if (effect->getPlayTime() != phase)
            continue;
        effect->setBattleLayer(layer);
        effect->setAttackFigher(attacker);
        effect->setBeattackFigher(target);
        out->add(effect);
    }
    return out;
}
