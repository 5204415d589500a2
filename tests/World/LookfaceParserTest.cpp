// Look-face numbers decoded into looks, and the move and stand animations chosen from them.
#include <gtest/gtest.h>

#include "LooksTestSupport.h"
#include "World/Action.h"
#include "World/LookfaceParser.h"

using looks_test::defineFigureGroup;
using looks_test::LooksTest;

// For figures the hundred thousands digit gives the sex, the hundreds digit the profession and the
// units digit the race: 200203 is sex 2, profession 2, race 3. The tens digit of 100452 shows up
// in none of them, and digits such as 9 are passed on unchecked. Pets take the number divided by
// 100 as their group, so 790112 gives 7901.
TEST_F(LooksTest, LookfaceParser_DecodesTheKindByTheHundredThousands) {
    struct Case {
        int lookface;
        bool alternate;
        bool made;
        int sex, race, profession, group, index;
    };
    const Case cases[] = {
        {100101, false, true, 1, 1, 1, 101000, 0},  // male, profession 1, race 1
        {200203, false, true, 2, 3, 2, 101000, 2},  // profession 2 on the map stands with index 2
        {200203, true, true, 2, 3, 2, 102000, 0},   // the battle group keeps index 0
        {100452, false, true, 1, 2, 4, 101000, 0},  // race is the units digit
        {199999, false, true, 1, 9, 9, 101000, 0},
        {100000, false, true, 1, 0, 0, 101000, 0},
        {790112, false, true, 0, 0, 0, 7901, 0},  // a group per hundred
        {700000, true, true, 0, 0, 0, 7000, 0},
        {805203, false, true, 0, 0, 0, 805203, 0},  // a mount is its own group
        {850001, false, true, 0, 0, 0, 850001, 0},
        {0, false, false, 0, 0, 0, 0, 0},
        {99999, false, false, 0, 0, 0, 0, 0},
        {300000, false, false, 0, 0, 0, 0, 0},
        {600000, false, false, 0, 0, 0, 0, 0},
        {900000, false, false, 0, 0, 0, 0, 0},
        {-100101, false, false, 0, 0, 0, 0, 0},
        {2147483647, false, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookface);
        LookfaceObject* look = LookfaceParser::getSingleton()->parser(c.lookface, c.alternate);
        // Numbers outside the known kinds, negative ones included, give null, and the loop then
        // moves on before the look is read.
        ASSERT_EQ(look != nullptr, c.made);
        if (!look) continue;
        EXPECT_EQ(look->getLookface(), c.lookface);
        EXPECT_EQ(look->getRoleSex(), c.sex);
        EXPECT_EQ(look->getRoleRace(), c.race);
        EXPECT_EQ(look->getRoleProfession(), c.profession);
        EXPECT_EQ(look->getAnimationGroupId(), c.group);
        EXPECT_EQ(look->getAnimationIndex(), c.index);
        EXPECT_EQ(look->getRoleType(), 0);  // the owning role sets it
    }
}

TEST_F(LooksTest, LookfaceObject_StartsAtZeroAndCopiesWhole) {
    scene2d::RefPtr<LookfaceObject> empty = scene2d::RefPtr<LookfaceObject>::adopt(new LookfaceObject());
    EXPECT_EQ(empty->getLookface(), 0);
    EXPECT_EQ(empty->getRoleType(), 0);
    EXPECT_EQ(empty->getRoleSex(), 0);
    EXPECT_EQ(empty->getRoleProfession(), 0);
    EXPECT_EQ(empty->getAnimationGroupId(), 0);
    EXPECT_EQ(empty->getAnimationIndex(), 0);
    EXPECT_EQ(empty->getRoleRace(), 0);

    LookfaceObject* look = LookfaceParser::getSingleton()->parser(200203, false);
    ASSERT_NE(look, nullptr);
    // The parser leaves the role type at 0, so setting it here shows that the copy takes over the
    // object's present state and doesn't decode the number again.
    look->setRoleType(64);
    LookfaceObject* copy = look->copy();
    ASSERT_NE(copy, look);
    EXPECT_EQ(copy->getLookface(), 200203);
    EXPECT_EQ(copy->getRoleType(), 64);
    EXPECT_EQ(copy->getRoleSex(), 2);
    EXPECT_EQ(copy->getRoleRace(), 3);
    EXPECT_EQ(copy->getRoleProfession(), 2);
    EXPECT_EQ(copy->getAnimationIndex(), 2);
}

TEST_F(LooksTest, Action_FrameGroupsByProfessionMirroredFacingRight) {
    // Key 0 is defined as well because professions outside 1 to 4 fall back to it. Without those
    // frames their animations would be null and the checks below would stop the test.
    ASSERT_TRUE(defineFigureGroup(9100, {0, 10, 20, 30, 40}));
    struct Case {
        int profession, move, stand;
    };
    // Only profession 2 has its own pair, moving with 40 and standing with 30. Professions 1, 3
    // and 4 share 20 and 10.
    const Case cases[] = {{1, 20, 10}, {2, 40, 30}, {3, 20, 10}, {4, 20, 10}, {0, 0, 0}, {5, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profession);
        EXPECT_EQ(Action::moveKey(c.profession), c.move);
        EXPECT_EQ(Action::standKey(c.profession), c.stand);
        for (int direction : {0, 1, 2, 3}) {
            WyAnimation* move = Action::moveAction(direction, c.profession, 9100);
            WyAnimation* stand = Action::standAction(direction, c.profession, 9100);
            ASSERT_NE(move, nullptr);
            ASSERT_NE(stand, nullptr);
            EXPECT_EQ(move->getGroupId(), 9100);
            EXPECT_EQ(move->getKey(), c.move);
            EXPECT_EQ(stand->getKey(), c.stand);
            // Direction 1 plays the same key as the others, only flipped, so it needs no frames of
            // its own.
            EXPECT_EQ(move->isMirror(), direction == 1);
            EXPECT_EQ(stand->isMirror(), direction == 1);
        }
    }
    // Followers and pets walk with 20 and stand with 10.
    for (auto fn : {Action::getPrincessAnimationWithMove, Action::getPetAnimationWithMove}) {
        // These functions take the group first and the direction second, the reverse of moveAction
        // and standAction. All the arguments are plain integers, so a swap would still compile.
        WyAnimation* a = fn(9100, 1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getKey(), 20);
        EXPECT_TRUE(a->isMirror());
    }
    for (auto fn : {Action::getPrincessAnimationWithNomal, Action::getPetAnimationWithNomal}) {
        WyAnimation* a = fn(9100, 3);
        ASSERT_NE(a, nullptr);
        // Direction 3 is passed here, so the standing animation must come back unflipped, unlike
        // direction 1 above.
        EXPECT_EQ(a->getKey(), 10);
        EXPECT_FALSE(a->isMirror());
    }
    // A group without the frames, or no group at all, gives nothing.
    ASSERT_TRUE(defineFigureGroup(9101, {10}));
    // Profession 1 moves with key 20, but group 9101 holds only key 10. The result is null and not
    // some other animation of the group, so callers must check it.
    EXPECT_EQ(Action::moveAction(1, 1, 9101), nullptr);
    // Group 424242 was never defined, and asking for it must also end in null.
    EXPECT_EQ(Action::standAction(1, 1, 424242), nullptr);
}
