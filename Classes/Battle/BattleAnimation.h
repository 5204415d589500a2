// Knows which animation a fighter plays for each motion: player figures share one group whose actions
// are numbered by profession, pets and monsters have a group per look with the same action numbers.
// Walking NPCs take their move and idle animations from here too. Every animation is new and
// autoreleased; a missing one is null. The side flag is 1 for the hero's side, 0 for the other,
// whose animations are mirrored.
#pragma once
#include "World/GameSingleton.h"

class WyAnimation;

class BattleAnimation : public GameSingleton<BattleAnimation> {
public:
    enum : int {
        kPlayerGroup = 102000,  // the player figures of a battle
        kDeathGroup = 7622,     // death (action 1) and ghost (action 2)
        kWaitingIndex = 5700,   // the waiting mark
        kSelectedOwn = 6900,    // the cursor on a fighter of the hero's side
        kSelectedOther = 6910,  // the cursor on a fighter of the other side
        kCalledInSkill = 6920,  // played on a fighter called into a running battle
    };

    // Player motions by profession 1 to 4; null where a profession has none.
    WyAnimation* animationWithNormal(int side, int profession);
    WyAnimation* animationWithCrouch(int side, int profession);
    WyAnimation* animationWithFly(int side, int profession);
    WyAnimation* animationWithAttack(int side, int profession);
    WyAnimation* animationWithBack(int side, int profession);
    WyAnimation* animationWithMagic(int side, int profession);
    WyAnimation* animationWithProvoke(int side, int profession);
    WyAnimation* animationWithDefense(int side, int profession);
    WyAnimation* animationWithBeattack(int side);
    WyAnimation* animationWithDizzy(int side);

    // Pet and monster motions of the figure's animation group.
    WyAnimation* getMonsterAnimationWithNormal(int group, int side);
    WyAnimation* getMonsterAnimationWithMove(int group, int side);
    WyAnimation* getMonsterAnimationWithPrepareTakeOff(int group, int side);
    WyAnimation* getMonsterAnimationWithTakeOff(int group, int side);
    WyAnimation* getMonsterAnimationWithAttack(int group, int side, int n);
    WyAnimation* getMonsterAnimationWithBeattack(int group, int side);

    WyAnimation* getAnimationWithDeath();
    WyAnimation* getAnimationWithGhost();
    WyAnimation* animationWithWaiting();
    WyAnimation* animationWithSelected(int index);
    // The description file of that id: skill and hit animations.
    WyAnimation* getAnimationWithSkill(int id);

    // The action of a player motion, 0 where the profession has none (the table the motions read).
    enum class PlayerMotion { Normal, Crouch, Fly, Attack, Back, Magic, Provoke, Defense };
    static int playerAction(PlayerMotion motion, int profession);

private:
    WyAnimation* player(PlayerMotion motion, int side, int profession);
    WyAnimation* monster(int group, int action, int side);
};
