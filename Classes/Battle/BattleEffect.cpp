/*
 * Carries out one effect by looking its target up on the layer and switching on the type. HP and
 * MP change the fighter and send up a number, messages and buffs are shown on it, while SP and
 * skill cooldowns go to the layer. The layer must be set before run, since without it no target is
 * found and nothing happens. For attacker and target a separate flag marks "none", so that a tag
 * of 0 remains usable as an id.
 */
#include "Battle/BattleEffect.h"

#include <algorithm>
#include <string>

#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "World/Hero.h"

namespace {

const scene2d::Color4B kMessageColour(247, 213, 76, 255);
const scene2d::Color4B kBuffColour(41, 176, 255, 255);

enum : uint8_t {
    kHpDigits = 0,
    kMpDigits = 1,
};

}  // namespace

BattleEffect* BattleEffect::effect() {
    auto* effect = new BattleEffect();
    effect->autorelease();
    return effect;
}

BattleFighter* BattleEffect::fighter(uint32_t id, bool has) const {
    return m_pLayer && has ? m_pLayer->getFighterWithId(id) : nullptr;
}

BattleFighter* BattleEffect::getAttackFigher() const { return fighter(m_idAttacker, m_hasAttacker); }

void BattleEffect::setAttackFigher(BattleFighter* fighter) {
    m_hasAttacker = fighter != nullptr;
    m_idAttacker = fighter ? static_cast<uint32_t>(fighter->getTag()) : 0;
}

BattleFighter* BattleEffect::getBeattackFigher() const { return fighter(m_idBeattack, m_hasBeattack); }

void BattleEffect::setBeattackFigher(BattleFighter* fighter) {
    m_hasBeattack = fighter != nullptr;
    m_idBeattack = fighter ? static_cast<uint32_t>(fighter->getTag()) : 0;
}

BattleFighter* BattleEffect::getCurFighter() const { return fighter(m_idTarget, true); }

// With a maximum of 100, 50 - 80 gives -30 and is kept at 0, and 90 + 30 is kept at 100. Unsigned
// 32-bit arithmetic would wrap on the first.
uint32_t BattleEffect::addClamped(uint32_t current, int64_t delta, uint32_t maximum) {
    const int64_t sum = int64_t(current) + delta;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, int64_t(maximum)));
}

// A negative number brings its own minus sign, so only a positive one needs a sign added.
WyString BattleEffect::amountText(int32_t data) {
    const std::string text = (data > 0 ? "+" : "") + std::to_string(data);
    return WyString(text.c_str());
}

void BattleEffect::run() {
    BattleFighter* target = getCurFighter();
    if (!target) return;
    // Handlers fired by the changes below may take the fighter off its layer, so a reference is
    // held until the run ends.
    scene2d::RefPtr<BattleFighter> keep(target);
    switch (m_type) {
        case EFFECT_REVIVE:
            target->revive();
            break;
        case EFFECT_HP: {
            target->setCurrentBlood(addClamped(target->getCurrentBlood(), m_data, target->getMaxBlood()));
            // The life handler has run by now; if it removed the fighter there is nothing left to
            // show.
            if (!target->getParent()) break;
            target->showEffectDigit(amountText(m_data).getData(), kHpDigits, kDigitSeconds);
            // The last two digits are dropped to get the animation id: 12345 gives 123.
            target->setSkillAnimation(static_cast<int>(m_pLayer->getAttackEffect().uHitEffect / 100));
            break;
        }
        case EFFECT_MP:
            target->setCurrentMagic(addClamped(target->getCurrentMagic(), m_data, target->getMaxMagic()));
            target->showEffectDigit(amountText(m_data).getData(), kMpDigits, kDigitSeconds);
            break;
        case EFFECT_SP:
            // For any target other than the hero an SP effect does nothing.
            if (Hero::_singleton && target->getTag() == Hero::_singleton->getID())
                m_pLayer->upDateSpProgressBar(m_data);
            break;
        case EFFECT_MESSAGE:
            target->showEffectMsg(m_msg.getData(), kMessageColour, true, kDigitSeconds);
            break;
        case EFFECT_SKILL_COOL: {
            skillCool cool;
            // The last three digits of the status are dropped: 1234005 gives skill 1234.
            cool.idSkill = m_status / 1000;
            cool.nTurns = m_data;
            m_pLayer->pushUseSkillCoolTime(cool);
            break;
        }
        case EFFECT_BUFF:
            target->showBuffPhoto(m_photo, m_sort, m_data);
            // Data of 0 takes the icon away, and the text then sinks instead of rising.
            target->showEffectMsg(m_msg.getData(), kBuffColour, m_data != 0, kBuffSeconds);
            break;
        default:
            break;
    }
}
