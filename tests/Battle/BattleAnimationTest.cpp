// Which animation each motion takes, over the compiled resource tree.
#include <functional>

#include "BattleTestSupport.h"

namespace {

using Make = std::function<WyAnimation*(BattleAnimation*)>;

// Null is expected only where group and key are both 0. A row with group 0 and a key set, as the
// skill rows have, checks the key and leaves the group unchecked.
struct Case {
    const char* what;
    Make make;
    int group;  // 0: null expected
    int key;
    bool mirrored;
};

}  // namespace

// Runs each call in the table and compares group, key and mirroring with the row. In the player
// calls the first argument is the side and the second the profession from 1 to 4; the monster
// calls take the group first and then the side. Side 0 expects a mirrored animation and side 1 a
// plain one.
TEST(Battle_Animation, EachMotionTakesItsGroupActionAndSide) {
    // Stays alive until the test ends, so each lookup runs with the fixture in place.
    maptest::MapFixture fixture;
    using A = BattleAnimation;
    // For "normal 2 other side", profession 2 selects action 402 in group 102000, and side 0 makes
    // it mirrored. Professions 0 and 5 lie outside the range and expect null, as do motions a
    // profession lacks, such as crouch for 3. Among the monsters, group 7801 has every motion
    // asked for except attack 3, while 7802 stands for one without prepare and take-off.
    const std::vector<Case> cases = {
        {"normal 1", [](A* a) { return a->animationWithNormal(1, 1); }, 102000, 202, false},
        {"normal 2 other side", [](A* a) { return a->animationWithNormal(0, 2); }, 102000, 402, true},
        {"normal 3", [](A* a) { return a->animationWithNormal(1, 3); }, 102000, 302, false},
        {"normal 4", [](A* a) { return a->animationWithNormal(1, 4); }, 102000, 302, false},
        {"crouch 1", [](A* a) { return a->animationWithCrouch(1, 1); }, 102000, 203, false},
        {"crouch 2", [](A* a) { return a->animationWithCrouch(0, 2); }, 102000, 403, true},
        {"crouch 3", [](A* a) { return a->animationWithCrouch(1, 3); }, 0, 0, false},
        {"crouch 4", [](A* a) { return a->animationWithCrouch(1, 4); }, 0, 0, false},
        {"fly 1", [](A* a) { return a->animationWithFly(1, 1); }, 102000, 204, false},
        {"fly 3", [](A* a) { return a->animationWithFly(1, 3); }, 0, 0, false},
        {"attack 2", [](A* a) { return a->animationWithAttack(1, 2); }, 102000, 405, false},
        {"attack 4", [](A* a) { return a->animationWithAttack(1, 4); }, 0, 0, false},
        {"back 1", [](A* a) { return a->animationWithBack(1, 1); }, 102000, 206, false},
        {"back 3", [](A* a) { return a->animationWithBack(0, 3); }, 0, 0, false},
        {"magic 1", [](A* a) { return a->animationWithMagic(1, 1); }, 102000, 501, false},
        {"magic 2", [](A* a) { return a->animationWithMagic(1, 2); }, 102000, 501, false},
        {"magic 3", [](A* a) { return a->animationWithMagic(0, 3); }, 102000, 304, true},
        {"provoke 1", [](A* a) { return a->animationWithProvoke(1, 1); }, 0, 0, false},
        {"provoke 4", [](A* a) { return a->animationWithProvoke(1, 4); }, 102000, 303, false},
        {"defense 2", [](A* a) { return a->animationWithDefense(1, 2); }, 102000, 401, false},
        {"defense 3", [](A* a) { return a->animationWithDefense(1, 3); }, 102000, 301, false},
        {"beattack", [](A* a) { return a->animationWithBeattack(0); }, 102000, 102, true},
        {"dizzy", [](A* a) { return a->animationWithDizzy(1); }, 102000, 101, false},
        {"profession 0", [](A* a) { return a->animationWithNormal(1, 0); }, 0, 0, false},
        {"profession 5", [](A* a) { return a->animationWithMagic(1, 5); }, 0, 0, false},
        {"monster normal", [](A* a) { return a->getMonsterAnimationWithNormal(7801, 1); }, 7801, 10, false},
        {"monster move", [](A* a) { return a->getMonsterAnimationWithMove(7801, 0); }, 7801, 20, true},
        {"monster prepare", [](A* a) { return a->getMonsterAnimationWithPrepareTakeOff(7801, 1); }, 7801, 30, false},
        {"monster take-off", [](A* a) { return a->getMonsterAnimationWithTakeOff(7801, 1); }, 7801, 40, false},
        {"monster attack", [](A* a) { return a->getMonsterAnimationWithAttack(7801, 1, 0); }, 7801, 50, false},
        {"monster hit other side", [](A* a) { return a->getMonsterAnimationWithBeattack(7801, 0); }, 7801, 60, true},
        {"monster hit own side", [](A* a) { return a->getMonsterAnimationWithBeattack(7801, 1); }, 7801, 60, false},
        {"no prepare", [](A* a) { return a->getMonsterAnimationWithPrepareTakeOff(7802, 1); }, 0, 0, false},
        {"no take-off", [](A* a) { return a->getMonsterAnimationWithTakeOff(7802, 0); }, 0, 0, false},
        {"attack 3 absent", [](A* a) { return a->getMonsterAnimationWithAttack(7801, 1, 3); }, 0, 0, false},
        {"unknown group", [](A* a) { return a->getMonsterAnimationWithNormal(7999, 1); }, 0, 0, false},
        {"death", [](A* a) { return a->getAnimationWithDeath(); }, 7622, 1, false},
        {"ghost", [](A* a) { return a->getAnimationWithGhost(); }, 7622, 2, false},
        {"waiting", [](A* a) { return a->animationWithWaiting(); }, 5700, 1, false},
        {"own cursor", [](A* a) { return a->animationWithSelected(6900); }, 6900, 1, false},
        {"other cursor", [](A* a) { return a->animationWithSelected(6910); }, 6910, 1, false},
        {"called in", [](A* a) { return a->getAnimationWithSkill(6920); }, 0, 6920, false},
        {"skill", [](A* a) { return a->getAnimationWithSkill(6930); }, 0, 6930, false},
        {"hit", [](A* a) { return a->getAnimationWithSkill(6931); }, 0, 6931, false},
        {"missing skill", [](A* a) { return a->getAnimationWithSkill(6999); }, 0, 0, false},
    };
    BattleAnimation* animations = BattleAnimation::getSingleton();
    for (const Case& c : cases) {
        // All rows share the same checks, so the row's label is what tells them apart in a failure
        // message.
        SCOPED_TRACE(c.what);
        WyAnimation* a = c.make(animations);
        if (c.group == 0 && c.key == 0) {
            EXPECT_EQ(a, nullptr);
            continue;
        }
        // An assertion rather than an expectation, because the lines below dereference the
        // pointer. An unexpected null therefore ends the whole test and the remaining rows do not
        // run.
        ASSERT_NE(a, nullptr);
        if (c.group != 0) {
            EXPECT_EQ(a->getGroupId(), c.group);
        }
        EXPECT_EQ(a->getKey(), c.key);
        // Calls without a side argument, such as death, waiting and the cursors, expect no
        // mirroring.
        EXPECT_EQ(a->isMirror(), c.mirrored);
    }
}

// Checks the static mapping from motion and profession to action number by itself, with no fixture
// and no animation objects. A 0 means the profession has no such motion; the test above expects
// null for those, for example crouch 3 and provoke 1. Professions 3 and 4 share their actions in
// every row, and 1 and 2 differ except in Magic and Provoke.
TEST(Battle_Animation, PlayerActionsFollowTheProfessionTable) {
    using M = BattleAnimation::PlayerMotion;
    const struct {
        M motion;
        int actions[4];
    } table[] = {
        {M::Normal, {202, 402, 302, 302}}, {M::Crouch, {203, 403, 0, 0}},      {M::Fly, {204, 404, 0, 0}},
        {M::Attack, {205, 405, 0, 0}},     {M::Back, {206, 406, 0, 0}},        {M::Magic, {501, 501, 304, 304}},
        {M::Provoke, {0, 0, 303, 303}},    {M::Defense, {201, 401, 301, 301}},
    };
    // Professions count from 1 and the array from 0, so Magic with p = 3 reads actions[2], which
    // is 304.
    for (const auto& row : table)
        for (int p = 1; p <= 4; ++p) EXPECT_EQ(BattleAnimation::playerAction(row.motion, p), row.actions[p - 1]);
}
