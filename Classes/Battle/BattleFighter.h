// One fighter of a battle: the animated figure of a fighter record with its bars, level and name,
// marks, skill label, buff icons and flying numbers, and the motions it runs when it acts or is hit.
// The fighters it acts with are kept as ids and looked up on the battle layer, so a fighter that
// has left is never called.
#pragma once
#include <cstdint>

#include "Game/src/WyHandler.h"
#include "Game/src/WyRoleNode.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class WyAnimation;
class WyRole;
class BattleLayer;

namespace WyEngine {
class WyAnimationNode;
class WyImage;
class WyLabel;
class WyProgressBar;
}  // namespace WyEngine

class BattleFighter : public WyEngine::WyRoleNode {
public:
    enum : int {
        kBuffMiddle = 100,      // sorts 10-15: beside the middle
        kBuffLow = 101,         // sorts 20-25: beside the foot
        kBuffHigh = 102,        // sorts 41-48: beside the head
        kDeathFigure = 762201,  // the figure a dead player wears in place 0
        kBarMaximum = 320,      // the bars' maximum
        kBarFull = 20,          // the HP bar's value at full HP
        kMaxSp = 150,
        kPlaceCount = 20,       // 10 places on each side
        kReadyImage = 5710000,  // "battleImg/<id>.png"
    };
    enum : uint8_t {
        kActionNone = 0,
        kActionMelee = 1,
        kActionMagic = 2,
    };
    static constexpr float kMoveTime = 0.2f;       // melee flight to the target and back
    static constexpr float kReactTime = 0.5f;      // a hit reaction
    static constexpr float kLeaveTime = 1.0f;      // a dead pet or monster leaving
    static constexpr float kEventMoveTime = 2.0f;  // entrance and exit
    static constexpr float kSkillFps = 10.0f;
    static constexpr int kSkillLoops = 1;

    static bool isShowBlood;
    static BattleFighter* s_selectedFighter;
    static scene2d::Point s_leavePoint;                           // design units
    static const scene2d::Point s_fighterPositions[kPlaceCount];  // design units, side * 10 + position - 1
    static const int s_fighterZOrders[10];                        // by position - 1

    // Autoreleased and initialised; null when init fails.
    static BattleFighter* fighter();

    BattleFighter();
    ~BattleFighter() override;

    bool init() override;
    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Remembers the animation group of the role's first animation (the pet or monster group).
    void setRole(WyRole* role) override;

    virtual uint16_t getSide() const { return m_side; }
    virtual void setSide(uint16_t side) { m_side = side; }
    virtual uint8_t getAttackAction() const { return m_attackAction; }
    virtual void setAttackAction(uint8_t action) { m_attackAction = action; }
    virtual uint8_t getBeattackAction() const { return m_beattackAction; }
    virtual void setBeattackAction(uint8_t action) { m_beattackAction = action; }
    virtual uint32_t getMaxBlood() const { return m_maxBlood; }
    virtual void setMaxBlood(uint32_t max) { m_maxBlood = max; }
    virtual uint32_t getCurrentBlood() const { return m_currentBlood; }
    virtual void setCurrentBlood(uint32_t hp);
    virtual uint32_t getMaxMagic() const { return m_maxMagic; }
    virtual void setMaxMagic(uint32_t max) { m_maxMagic = max; }
    virtual uint32_t getCurrentMagic() const { return m_currentMagic; }
    virtual void setCurrentMagic(uint32_t mp);
    // Looked up on the layer by id: null once that fighter has left.
    virtual BattleFighter* getAttackFighter() const;
    virtual void setAttackFighter(BattleFighter* fighter);
    virtual BattleFighter* getBeattackFighter() const;
    virtual void setBeattackFighter(BattleFighter* fighter);

    // Each runs the member on the target with this fighter; no target, no call.
    void setSelectorOnClicked(scene2d::Ref* target, scene2d::NodeFn fn) { m_clicked.setSelector(target, fn); }
    void setSelectorOnBeforeAttack(scene2d::Ref* target, scene2d::NodeFn fn) { m_beforeAttack.setSelector(target, fn); }
    void setSelectorOnAttackCompleted(scene2d::Ref* target, scene2d::NodeFn fn) {
        m_attackCompleted.setSelector(target, fn);
    }
    void setSelectorOnAttackBegin(scene2d::Ref* target, scene2d::NodeFn fn) { m_attackBegin.setSelector(target, fn); }
    void setSelectorOnBeattackBegin(scene2d::Ref* target, scene2d::NodeFn fn) {
        m_beattackBegin.setSelector(target, fn);
    }
    void setSelectorOnBeattackCompleted(scene2d::Ref* target, scene2d::NodeFn fn) {
        m_beattackCompleted.setSelector(target, fn);
    }
    void setSelectorOnMagicBegin(scene2d::Ref* target, scene2d::NodeFn fn) { m_magicBegin.setSelector(target, fn); }
    void setSelectorOnMagicEnd(scene2d::Ref* target, scene2d::NodeFn fn) { m_magicEnd.setSelector(target, fn); }
    void setSelectorOnBeforeProvoke(scene2d::Ref* target, scene2d::NodeFn fn) {
        m_beforeProvoke.setSelector(target, fn);
    }
    void setSelectorOnEffectLife(scene2d::Ref* target, scene2d::NodeFn fn) { m_effectLife.setSelector(target, fn); }
    void setSelectorOnEffectMana(scene2d::Ref* target, scene2d::NodeFn fn) { m_effectMana.setSelector(target, fn); }

    // The tap button, bars with the level, the name, the marks of a player and the shadow; stops at
    // the first widget that cannot be made.
    void showFighterAttr(const char* name, int level);
    void setCurSp(int sp);
    int getCurSp() const { return m_sp; }
    void setBloodBarVisible();

    void runSelectedEffect();
    void cancleSelectedEffect();
    bool isSelected() const { return s_selectedFighter == this; }
    static WyAnimation* getCursorAnimation();

    void runWaitingEffect();
    void cancleWaitingEffect();
    void clearWaitingEffect();

    void setSkillLabel(const char* text);
    void showSkillLabel();
    void hideSkillLabel();

    void setSkillAnimation(int id);
    void clearSkillAnimation();
    WyAnimation* getSkillAnimation() const { return m_pSkillAnimation.get(); }
    void onSkillAnimationComplete(scene2d::Ref* animation);

    void showEffectDigit(const char* text, uint8_t style, float seconds);
    void showEffectMsg(const char* text, const scene2d::Color4B& colour, bool rising, float seconds);
    void showBuffPhoto(uint32_t photo, uint32_t sort, int32_t data);

    // Motions.
    void runNormalAction();
    void runAttackAction(const scene2d::Point& target);
    void runBeattackAction();
    void runDeathAction();
    void revive();
    void onJoinEventEffect();
    void onLeveEventEffect();

    // The steps of the motions, each run when the step before has completed.
    void onCrouchActionCompleted(scene2d::Ref* animation);
    void onFlyActionCompleted();
    void onAttackCompleted(scene2d::Ref* animation);
    void onBackActionCompleted();
    void onProvokeActionCompleted(scene2d::Ref* animation);
    void onMagicActionCompleted(scene2d::Ref* animation);
    void onBeAttackActionCompleted();
    void onDeathCompleted(scene2d::Ref* animation);
    void onButtonClicked(scene2d::Node* button);

    const scene2d::Point& getStopPoint() const { return m_stopPoint; }
    const scene2d::Point& getReturnPoint() const { return m_returnPoint; }
    WyRole* getSavedFigure() const { return m_pSavedFigure.get(); }
    WyEngine::WyProgressBar* getBloodBar() const { return m_pBloodBar; }
    WyEngine::WyProgressBar* getBackBar() const { return m_pBackBar; }
    WyEngine::WyLabel* getNameLabel() const { return m_pNameLabel; }
    WyEngine::WyLabel* getLevelLabel() const { return m_pLevelLabel; }
    WyEngine::WyLabel* getSkillLabel() const { return m_pSkillLabel; }
    WyEngine::WyAnimationNode* getWaitingMark() const { return m_pWaitingMark; }
    WyEngine::WyImage* getReadyMark() const { return m_pReadyMark; }
    WyEngine::WyImage* getShadow() const { return m_pShadow; }
    // A player figure (role type 1), with its profession; otherwise the pet or monster group.
    bool isPlayer() const;
    int getProfession() const;
    int getAnimationGroup() const { return m_group; }

private:
    BattleLayer* layer() const;
    // Fires a callback only while the fighter stands on its layer.
    void fire(const WyEngine::WyHandler& handler);
    // Plays a motion animation (flag 1) and runs `then` when it completes; false for a missing one.
    bool play(WyAnimation* animation, scene2d::ObjectFn then);
    // True when the completed animation is the role's current one on a fighter still on its layer.
    bool current(scene2d::Ref* animation);
    void moveThen(const scene2d::Point& to, float seconds, scene2d::CallFn then);
    void removeSelf();
    void startAttack();
    WyAnimation* normalAnimation();

    uint16_t m_side = 0;
    uint8_t m_attackAction = kActionNone;
    uint8_t m_beattackAction = 0;
    uint32_t m_maxBlood = 0, m_currentBlood = 0, m_maxMagic = 0, m_currentMagic = 0;
    uint32_t m_attackFighter = 0, m_beattackFighter = 0;
    bool m_hasAttackFighter = false, m_hasBeattackFighter = false;
    scene2d::Point m_stopPoint, m_returnPoint;
    WyEngine::WyHandler m_clicked, m_beforeAttack, m_attackCompleted, m_attackBegin, m_beattackBegin,
        m_beattackCompleted, m_magicBegin, m_magicEnd, m_beforeProvoke, m_effectLife, m_effectMana;
    // Children, held by the fighter's node tree.
    WyEngine::WyAnimationNode* m_pWaitingMark = nullptr;
    WyEngine::WyImage* m_pReadyMark = nullptr;
    WyEngine::WyProgressBar* m_pBloodBar = nullptr;
    WyEngine::WyProgressBar* m_pBackBar = nullptr;
    WyEngine::WyLabel* m_pSkillLabel = nullptr;
    WyEngine::WyLabel* m_pNameLabel = nullptr;
    WyEngine::WyLabel* m_pLevelLabel = nullptr;
    WyEngine::WyImage* m_pShadow = nullptr;
    scene2d::RefPtr<WyAnimation> m_pSkillAnimation;
    scene2d::RefPtr<WyRole> m_pSavedFigure;
    int m_sp = 0;
    int m_group = 0;
};
