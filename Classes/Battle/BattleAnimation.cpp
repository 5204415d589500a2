/*
 * Turns a motion, a side and a profession or group into the numbers the animation factory looks
 * up. Player motions take their action from a table, monster motions use fixed action numbers
 * within the figure's own group, and both end in sided, which applies the mirroring. Death, ghost,
 * waiting, selection and skill animations are asked for directly and come back unmirrored. The
 * class declares no fields, so the methods can be called in any order.
 */
#include "Battle/BattleAnimation.h"

#include "WyAnimation.h"
#include "WyAnimationFactory.h"

namespace {

// Actions of group 102000 by motion and profession 1 to 4; 0 where there is none.
const int kPlayerActions[][4] = {
    {202, 402, 302, 302},  // normal
    {203, 403, 0, 0},      // crouch
    {204, 404, 0, 0},      // fly
    {205, 405, 0, 0},      // attack
    {206, 406, 0, 0},      // back
    {501, 501, 304, 304},  // magic
    {0, 0, 303, 303},      // provoke
    {201, 401, 301, 301},  // defense
};

// Action numbers within a group: the first two are in the player group and hold for every
// profession, the tens are in a monster's own group, the last two are in the death group.
enum : int {
    kBeattackAction = 102,
    kDizzyAction = 101,
    kMonsterNormal = 10,
    kMonsterMove = 20,
    kMonsterPrepareTakeOff = 30,
    kMonsterTakeOff = 40,
    kMonsterAttack = 50,
    kMonsterBeattack = 60,
    kDeathAction = 1,
    kGhostAction = 2,
};

// Mirrors in place and returns the same object, so a null from the factory passes through as null.
WyAnimation* sided(WyAnimation* animation, int side) {
    if (animation && side == 0) animation->setMirror(true);
    return animation;
}

}  // namespace

// The enum value is the row, so PlayerMotion and kPlayerActions must keep the same order.
// Professions count from 1 and columns from 0: Magic is row 5, and profession 3 reads column 2,
// which gives 304. The range check must stay ahead of the lookup.
int BattleAnimation::playerAction(PlayerMotion motion, int profession) {
    if (profession < 1 || profession > 4) return 0;
    return kPlayerActions[static_cast<int>(motion)][profession - 1];
}

WyAnimation* BattleAnimation::player(PlayerMotion motion, int side, int profession) {
    const int action = playerAction(motion, profession);
    if (action == 0) return nullptr;
    return sided(WyAnimationFactory::getInstance()->generateAnimationById(kPlayerGroup, action), side);
}

WyAnimation* BattleAnimation::monster(int group, int action, int side) {
    return sided(WyAnimationFactory::getInstance()->generateAnimationById(group, action), side);
}

WyAnimation* BattleAnimation::animationWithNormal(int side, int profession) {
    return player(PlayerMotion::Normal, side, profession);
}
WyAnimation* BattleAnimation::animationWithCrouch(int side, int profession) {
    return player(PlayerMotion::Crouch, side, profession);
}
WyAnimation* BattleAnimation::animationWithFly(int side, int profession) {
    return player(PlayerMotion::Fly, side, profession);
}
WyAnimation* BattleAnimation::animationWithAttack(int side, int profession) {
    return player(PlayerMotion::Attack, side, profession);
}
WyAnimation* BattleAnimation::animationWithBack(int side, int profession) {
    return player(PlayerMotion::Back, side, profession);
}
WyAnimation* BattleAnimation::animationWithMagic(int side, int profession) {
    return player(PlayerMotion::Magic, side, profession);
}
WyAnimation* BattleAnimation::animationWithProvoke(int side, int profession) {
    return player(PlayerMotion::Provoke, side, profession);
}
WyAnimation* BattleAnimation::animationWithDefense(int side, int profession) {
    return player(PlayerMotion::Defense, side, profession);
}
// The action does not depend on the profession, so this skips the table and uses the player group
// as if it were a monster's.
WyAnimation* BattleAnimation::animationWithBeattack(int side) { return monster(kPlayerGroup, kBeattackAction, side); }
WyAnimation* BattleAnimation::animationWithDizzy(int side) { return monster(kPlayerGroup, kDizzyAction, side); }

WyAnimation* BattleAnimation::getMonsterAnimationWithNormal(int group, int side) {
    return monster(group, kMonsterNormal, side);
}
WyAnimation* BattleAnimation::getMonsterAnimationWithMove(int group, int side) {
    return monster(group, kMonsterMove, side);
}
WyAnimation* BattleAnimation::getMonsterAnimationWithPrepareTakeOff(int group, int side) {
    return monster(group, kMonsterPrepareTakeOff, side);
}
// BattleFighter plays this for the way back too, as there is no back action for monsters.
WyAnimation* BattleAnimation::getMonsterAnimationWithTakeOff(int group, int side) {
    return monster(group, kMonsterTakeOff, side);
}
// n is added to the base action: 0 gives 50, 3 gives 53. It must stay below 10, because 60 is
// already the beattack action.
WyAnimation* BattleAnimation::getMonsterAnimationWithAttack(int group, int side, int n) {
    return monster(group, kMonsterAttack + n, side);
}
WyAnimation* BattleAnimation::getMonsterAnimationWithBeattack(int group, int side) {
    return monster(group, kMonsterBeattack, side);
}

// The fighter sets the mirror itself after fetching this or the ghost.
WyAnimation* BattleAnimation::getAnimationWithDeath() {
    return WyAnimationFactory::getInstance()->generateAnimationById(kDeathGroup, kDeathAction);
}
WyAnimation* BattleAnimation::getAnimationWithGhost() {
    return WyAnimationFactory::getInstance()->generateAnimationById(kDeathGroup, kGhostAction);
}
WyAnimation* BattleAnimation::animationWithWaiting() {
    return WyAnimationFactory::getInstance()->generateAnimationByIndex(kWaitingIndex, 0);
}
WyAnimation* BattleAnimation::animationWithSelected(int index) {
    return WyAnimationFactory::getInstance()->generateAnimationByIndex(index, 0);
}
WyAnimation* BattleAnimation::getAnimationWithSkill(int id) {
    return WyAnimationFactory::getInstance()->generateAnimationFormPlist(id, id);
}
