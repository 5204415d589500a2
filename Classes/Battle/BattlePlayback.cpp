// The battle layer's playback of a turn: the filed actions are played one at a time, each with the
// effects of its group run at the phases of the fighters' motions, half a second between actions,
// and the show's timing is reported with 1040/2 when the queue runs out.
#include <algorithm>
#include <climits>

#include "Battle/BattleEffect.h"
#include "Battle/BattleEffectCache.h"
#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Battle/BattleMessageProcessor.h"
#include "Game/src/TraceLog.h"
#include "Scenes/MapLayer.h"
#include "World/Hero.h"
#include "World/HeroFaceBar.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

constexpr uint32_t kDoublingMapType = 0x40000014;
// Compared with "greater than", so turn 10 is still played with plain values and turn 11 is the
// first to be doubled.
constexpr int kDoublingAfterTurn = 10;

// Types 0 and 6 end the show, 3 and 99 share the skill rules, and 4 plays without motion or
// reaction. A type not listed here is played as a melee attack.
enum : int32_t {
    kActionCloseShow = 0,
    kActionCloseShowToo = 6,
    kActionSkill = 3,
    kActionItem = 4,
    kActionSkillToo = 99,
};

bool heroOnMap() { return Hero::_singleton && dynamic_cast<MapLayer*>(Hero::_singleton->getMainScene()); }

// A fighter's node tag holds its id, which is why it can be compared with the hero's.
bool isHero(const scene2d::Node* fighter) {
    return fighter && Hero::_singleton && fighter->getTag() == Hero::_singleton->getID();
}

// Multiplies in 64 bits and then clamps: -40 gives -80, while 1500000000 gives 2147483647 instead
// of overflowing.
int32_t doubled(int32_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) * 2, INT32_MIN, INT32_MAX));
}

}  // namespace

// Filing

void BattleLayer::addEffect(const __MSG_EFFECT__& effect) {
    // Created on demand, because clearActionsAndEffects drops the cache at the end of each show.
    if (!m_pEffectCache) m_pEffectCache.reset(BattleEffectCache::cache());
    __MSG_EFFECT__ filed = effect;
    if (m_turnIndex > kDoublingAfterTurn && heroOnMap() && MapLayer::nType == kDoublingMapType) {
        // Changes the local copy only, and in it only the EFFECT_HP entries.
        for (__MSG_EFFECT_INFO__& entry : filed.vecEffect)
            if (entry.sType == EFFECT_HP) entry.nData = doubled(entry.nData);
    }
    m_pEffectCache->addEffect(filed);
}

const std::vector<__MSG_EFFECT__>& BattleLayer::getEffects() const {
    // Gives callers a valid reference when there is no cache. A reference into the cache must not
    // be kept past clearActionsAndEffects.
    static const std::vector<__MSG_EFFECT__> none;
    return m_pEffectCache ? m_pEffectCache->getGroups() : none;
}

// Effects

void BattleLayer::showEffects(scene2d::Array* effects) {
    if (!effects) return;
    // Keeps the layer alive until the loop ends, even if running an effect drops the last other
    // reference to it.
    scene2d::RefPtr<BattleLayer> keep(this);
    for (scene2d::Ref* object : effects->items()) {
        auto* effect = static_cast<BattleEffect*>(object);
        // Recorded before it runs, so a phase triggered from inside run() already counts this
        // effect as done.
        m_vecRunEffects.emplace_back(effect);
        effect->run();
    }
}

void BattleLayer::runPhase(uint8_t phase, BattleFighter* attacker, BattleFighter* target) {
    if (!m_pEffectCache) return;
    scene2d::Array* all = m_pEffectCache->getEffects(phase, m_usCurrentGroup, attacker, target, this);
    // An effect runs once per action, also when a late phase comes after the catch-up at the end.
    scene2d::Array* fresh = scene2d::Array::create();
    for (scene2d::Ref* object : all->items()) {
        // Compares object identity, so it depends on the cache returning the same effect objects
        // for each phase request within an action.
        const bool ran = std::any_of(m_vecRunEffects.begin(), m_vecRunEffects.end(),
                                     [object](const scene2d::RefPtr<BattleEffect>& e) { return e.get() == object; });
        if (!ran) fresh->add(object);
    }
    showEffects(fresh);
}

// The show

void BattleLayer::showActionsAndEffects() {
    const uint32_t guide = getGuideTarget();
    // The guide is cleared only when its target is one of the fighters; any other guide is left
    // alone.
    if (guide != 0 && getFighterWithId(guide)) {
        if (Hero::_singleton) Hero::_singleton->delGuide();
        setGuideTarget(0);
    }
    isTargetNull();
    showFrontActionAndEffect();
}

// Returns nothing: it pops actions from the front until one has a target that is present, or the
// queue is empty. For a popped action whose attacker is gone too, the effects of its group are run
// in the flush phase; if the attacker is still there, they are not run here.
void BattleLayer::isTargetNull() {
    while (!m_dequeAction.empty()) {
        const __MSG_ACTION_INFO__& front = m_dequeAction.front();
        if (getFighterWithId(front.idTarget)) return;
        // Group and attacker are read before the pop, which would leave the reference front
        // dangling.
        const uint16_t group = front.usGroup;
        const bool attackerGone = getFighterWithId(front.idAttacker) == nullptr;
        m_dequeAction.pop_front();
        if (attackerGone && m_pEffectCache) {
            showEffects(m_pEffectCache->getEffects(BattleEffect::kPhaseFlush, group, nullptr, nullptr, this));
        }
    }
}

// Skills are steered by the last digit of the attack effect: 1230 gives no motion and no reaction,
// 1231 the magic motion with a reaction, and 1234 the melee motion with a reaction.
void BattleLayer::attackActionHit(int32_t type, uint32_t attackEffect, uint32_t, BattleFighter* attacker,
                                  BattleFighter* target) {
    if (!attacker || !target) return;
    uint8_t motion = BattleFighter::kActionMelee, reaction = 1;
    if (type == kActionSkill || type == kActionSkillToo) {
        const uint32_t digit = attackEffect % 10;
        if (digit == 0) {
            motion = BattleFighter::kActionNone;
            reaction = 0;
        } else if (digit == 1) {
            motion = BattleFighter::kActionMagic;
        }
    } else if (type == kActionItem) {
        motion = BattleFighter::kActionNone;
        reaction = 0;
    }
    attacker->setAttackAction(motion);
    // Clears what an earlier action may have left in the roles not played now. A fighter acting on
    // itself needs both roles, and this block would wipe the motion just set.
    if (attacker != target) {
        attacker->setBeattackAction(0);
        target->setAttackAction(BattleFighter::kActionNone);
    }
    target->setBeattackAction(reaction);
}

// Starts one action and returns. The fighters' callbacks or the watchdog then reach finishAction,
// whose timer leads back here until the queue is empty.
void BattleLayer::showFrontActionAndEffect() {
    if (m_dequeAction.empty()) {
        endOfActionShow();
        return;
    }
    // A copy, because the calls below may empty the queue while the fields are still needed.
    const __MSG_ACTION_INFO__ action = m_dequeAction.front();
    BattleFighter* attacker = getFighterWithId(action.idAttacker);
    // Ends the whole show, not just this action: endOfActionShow also discards whatever is queued
    // behind it.
    if (action.nType == kActionCloseShow || action.nType == kActionCloseShowToo || !attacker) {
        endOfActionShow();
        return;
    }
    scene2d::RefPtr<BattleLayer> keep(this);
    // Group and effect numbers are kept in the layer because the fighters' callbacks receive
    // nothing but a node.
    m_usCurrentGroup = action.usGroup;
    AttackEffect effect;
    effect.uAttackEffect = action.uAttackEffect;
    effect.uHitEffect = action.uHitEffect;
    setAttackEffect(effect);
    BattleFighter* target = getFighterWithId(action.idTarget);
    if (target && !target->isSelected() && target->getSide() == 0) target->runSelectedEffect();
    attacker->setSkillLabel(action.strSkill.getData());
    attacker->showSkillLabel();
    if (!target) {
        endOfActionShow();
        return;
    }

    // The callbacks find the other fighter through these links. When a fighter acts on itself, the
    // null set here is replaced by setAttackFighter below, so this has to come first.
    attacker->setAttackFighter(nullptr);
    attacker->setBeattackFighter(target);
    attacker->setSelectorOnBeforeAttack(this, S2D_NODEFN(BattleLayer::onFighterBeforeAttack));
    attacker->setSelectorOnAttackBegin(this, S2D_NODEFN(BattleLayer::onFighterBeginAttack));
    attacker->setSelectorOnAttackCompleted(this, S2D_NODEFN(BattleLayer::onFighterEndAttack));
    attacker->setSelectorOnMagicBegin(this, S2D_NODEFN(BattleLayer::onFighterBeginMagic));
    attacker->setSelectorOnMagicEnd(this, S2D_NODEFN(BattleLayer::onFighterEndMagic));
    attacker->setSelectorOnBeforeProvoke(this, S2D_NODEFN(BattleLayer::onFighterBeforeProvoke));
    // Cleared here and set again on the target further down; with a self-targeted action the later
    // call must win.
    attacker->setSelectorOnBeattackBegin(nullptr, nullptr);
    attacker->setSelectorOnBeattackCompleted(nullptr, nullptr);
    attacker->setSelectorOnEffectLife(this, S2D_NODEFN(BattleLayer::onFighterEffectLife));
    attacker->setSelectorOnEffectMana(this, S2D_NODEFN(BattleLayer::onFighterEffectMana));
    target->setAttackFighter(attacker);
    // Skipped for a self-targeted action, where it would remove the attack callbacks just
    // installed and finishAction would be left to the watchdog.
    if (attacker != target) {
        target->setBeattackFighter(nullptr);
        target->setSelectorOnBeforeAttack(nullptr, nullptr);
        target->setSelectorOnAttackBegin(nullptr, nullptr);
        target->setSelectorOnAttackCompleted(nullptr, nullptr);
        target->setSelectorOnBeforeProvoke(nullptr, nullptr);
        target->setSelectorOnMagicBegin(nullptr, nullptr);
        target->setSelectorOnMagicEnd(nullptr, nullptr);
        target->setSelectorOnEffectLife(this, S2D_NODEFN(BattleLayer::onFighterEffectLife));
        target->setSelectorOnEffectMana(this, S2D_NODEFN(BattleLayer::onFighterEffectMana));
    }
    target->setSelectorOnBeattackBegin(this, S2D_NODEFN(BattleLayer::onFighterBeginBeattack));
    target->setSelectorOnBeattackCompleted(this, S2D_NODEFN(BattleLayer::onFighterEndBeattack));

    attackActionHit(action.nType, action.uAttackEffect, action.uHitEffect, attacker, target);

    // Ids and not pointers are remembered, so the watchdog can look the fighters up again after
    // one has left.
    m_idActionAttacker = action.idAttacker;
    m_idActionTarget = action.idTarget;
    // The flag, the list of run effects and the watchdog are set up before the motion starts,
    // because callbacks may arrive from within runAttackAction.
    m_bActionPlaying = true;
    m_vecRunEffects.clear();
    unschedule(S2D_SCHEDULE(BattleLayer::onActionWatchdog));
    scheduleOnce(S2D_SCHEDULE(BattleLayer::onActionWatchdog), kActionWatchdogSeconds);
    attacker->runAttackAction(target->getPosition());
    // Overwritten by each action, so the first duration in the closing report counts from the
    // start of the last action.
    m_actionStartTime = currentTimeInMS();
    // Tested again because starting the motion may already have led to the queue being cleared.
    if (!m_dequeAction.empty()) m_dequeAction.pop_front();
}

void BattleLayer::showFrontActionAndEffectAfterHalfSecond(float) {
    unschedule(S2D_SCHEDULE(BattleLayer::showFrontActionAndEffectAfterHalfSecond));
    // Fighters may have left during the pause, so the front of the queue is checked again.
    isTargetNull();
    showFrontActionAndEffect();
}

void BattleLayer::finishAction(BattleFighter* attacker, BattleFighter* target) {
    // The attack's end, the magic's end and the watchdog can all lead here for one action; the
    // first one clears the flag and the others return.
    if (!m_bActionPlaying) return;
    m_bActionPlaying = false;
    unschedule(S2D_SCHEDULE(BattleLayer::onActionWatchdog));
    scene2d::RefPtr<BattleLayer> keep(this);
    runPhase(BattleEffect::kPhaseAttackEnd, attacker, target);
    // What the target's reaction did not run (no reaction, a target of the own side, the last
    // action) runs now.
    runPhase(BattleEffect::kPhaseBeattackBegin, attacker, target);
    runPhase(BattleEffect::kPhaseBeattackEnd, attacker, target);
    // Scheduled after the last action too: the timer then finds the queue empty and ends the show,
    // so the report follows after the same pause.
    scheduleOnce(S2D_SCHEDULE(BattleLayer::showFrontActionAndEffectAfterHalfSecond), kNextActionDelay);
}

void BattleLayer::onActionWatchdog(float) {
    unschedule(S2D_SCHEDULE(BattleLayer::onActionWatchdog));
    if (!m_bActionPlaying) return;
    wyLog("BattleLayer: action of fighter %u did not end in %.0f s, the show goes on", m_idActionAttacker,
          double(kActionWatchdogSeconds));
    // Either lookup can give null when that fighter has left; the phases are then run with a null
    // fighter.
    finishAction(getFighterWithId(m_idActionAttacker), getFighterWithId(m_idActionTarget));
}

void BattleLayer::endOfActionShow() {
    // Clearing first does not harm the report, which uses only the times and the turn index, and
    // these are left untouched.
    clearActionsAndEffects();
    sendMessageOfShowEnd();
}

void BattleLayer::clearActionsAndEffects() {
    m_dequeAction.clear();
    m_pEffectCache = nullptr;
    m_bActionPlaying = false;
    m_vecRunEffects.clear();
    unschedule(S2D_SCHEDULE(BattleLayer::onActionWatchdog));
    // A pending call would find the empty queue, end the show a second time and send a second
    // report.
    unschedule(S2D_SCHEDULE(BattleLayer::showFrontActionAndEffectAfterHalfSecond));
}

void BattleLayer::sendMessageOfShowEnd() {
    const uint32_t now = currentTimeInMS();
    WyDataTransStream report(BattleMessageProcessor::_MSG_BATTLE);
    // Unsigned subtraction stays right when the millisecond counter wraps: a start at 4294967000
    // and an end at 200 give 496.
    report << uint16_t(BattleMessageProcessor::BATTLE_ACTION_SHOW) << uint32_t(now - m_actionStartTime) << uint8_t(0)
           << uint32_t(now - getTurnStartTime()) << int32_t(m_turnIndex) << int32_t(0) << int32_t(0);
    WyDataTransThread::getInstance()->transData(&report);
}

// The fighters' callbacks

void BattleLayer::onFighterBeforeAttack(scene2d::Node* node) {
    auto* attacker = static_cast<BattleFighter*>(node);
    runPhase(BattleEffect::kPhaseBeforeAttack, attacker, attacker->getBeattackFighter());
}

void BattleLayer::onFighterBeginAttack(scene2d::Node* node) {
    auto* attacker = static_cast<BattleFighter*>(node);
    BattleFighter* target = attacker->getBeattackFighter();
    if (!target) return;
    // Keeps the target alive while its reaction is started, in case that removes it from the
    // battle.
    scene2d::RefPtr<BattleFighter> hold(target);
    // The part above the last two digits is the animation number: 1231 / 100 is 12. The last digit
    // was already used in attackActionHit.
    attacker->setSkillAnimation(static_cast<int>(getAttackEffect().uAttackEffect / 100));
    target->runBeattackAction();
    // The target is read again from the link, since the reaction started above may have changed
    // it.
    runPhase(BattleEffect::kPhaseAttackBegin, attacker, attacker->getBeattackFighter());
}

void BattleLayer::onFighterBeginMagic(scene2d::Node* node) {
    auto* attacker = static_cast<BattleFighter*>(node);
    BattleFighter* target = attacker->getBeattackFighter();
    if (!target) return;
    target->runBeattackAction();
    attacker->setSkillAnimation(static_cast<int>(getAttackEffect().uAttackEffect / 100));
    // Differs from the attack's begin: the skill status effects are run here, not a phase of the
    // group's effects.
    runSkillStatusEffect();
}

void BattleLayer::onFighterEndAttack(scene2d::Node* node) {
    auto* attacker = static_cast<BattleFighter*>(node);
    // Ignores an end reported after the action was already finished, for example by the watchdog,
    // or by a fighter other than the current attacker.
    if (!m_bActionPlaying || static_cast<uint32_t>(attacker->getTag()) != m_idActionAttacker) return;
    finishAction(attacker, attacker->getBeattackFighter());
}

void BattleLayer::onFighterEndMagic(scene2d::Node* node) { onFighterEndAttack(node); }

void BattleLayer::onFighterBeforeProvoke(scene2d::Node*) {}

void BattleLayer::onFighterBeginBeattack(scene2d::Node* node) {
    // A started action has left the queue, so an empty queue means that nothing follows it; its
    // effects for this phase are then run by finishAction.
    if (m_dequeAction.empty()) return;
    auto* target = static_cast<BattleFighter*>(node);
    target->setSkillAnimation(static_cast<int>(getAttackEffect().uHitEffect / 100));
    runPhase(BattleEffect::kPhaseBeattackBegin, target->getAttackFighter(), target);
}

void BattleLayer::onFighterEndBeattack(scene2d::Node* node) {
    auto* target = static_cast<BattleFighter*>(node);
    // The node is the fighter that was hit, so the attacker comes from its link; runPhase expects
    // the attacker first.
    runPhase(BattleEffect::kPhaseBeattackEnd, target->getAttackFighter(), target);
}

void BattleLayer::onFighterEffectLife(scene2d::Node* node) {
    auto* fighter = static_cast<BattleFighter*>(node);
    // The callback is installed on both fighters of an action, but the face bar belongs to the
    // hero, so changes to other fighters are ignored.
    if (isHero(fighter) && m_pHeroFaceBar) m_pHeroFaceBar->setLife(static_cast<int>(fighter->getCurrentBlood()));
}

void BattleLayer::onFighterEffectMana(scene2d::Node* node) {
    auto* fighter = static_cast<BattleFighter*>(node);
    if (isHero(fighter) && m_pHeroFaceBar) m_pHeroFaceBar->setMana(static_cast<int>(fighter->getCurrentMagic()));
}
