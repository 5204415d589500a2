// Fighters built from their records: places and z orders, bars, labels, marks, the cursor, buffs,
// the HP switch and equipment photos.
#include "BattleTestSupport.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Items/SetEquipmentCtrl.h"
#include "World/MapObject.h"

using battletest::BattleRig;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;
using scene2d::Point;

namespace {

// The hero stands in camp 1, the side opposite the one monster() defaults to. Only the place
// varies; whatever is not set here, such as level and hp, keeps the default of FighterSpec.
FighterSpec heroSpec(uint16_t pos = 1) {
    FighterSpec hero;
    hero.id = 1001;
    hero.look = 100101;
    hero.kind = __MSG_FIGHTER__::kKindPlayer;
    hero.camp = 1;
    hero.pos = pos;
    hero.name = "Hero";
    return hero;
}

// Kind, look, name and hp stay at the defaults of FighterSpec. Camp 2 is the side facing the hero;
// passing camp 1 puts the monster beside the hero instead.
FighterSpec monster(uint32_t id, uint16_t pos, uint16_t camp = 2) {
    FighterSpec m;
    m.id = id;
    m.pos = pos;
    m.camp = camp;
    return m;
}

}  // namespace

// Fills both sides through 1048 messages, then checks each built fighter against the record it
// came from. The hero and nine monsters make camp 1, ten monsters make camp 2, and one record more
// has to leave the list at 20.
TEST(Battle_Fighter, TwentyPlacesWithTheirZOrdersAndATwentyFirstDropped) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    inject(1048, fighterMessage(0, heroSpec(1)));
    // The hero already holds place 1 of camp 1, so this loop starts at 2 and gives ids 102 to 110.
    // The next one gives ids 201 to 210 in camp 2.
    for (uint16_t pos = 2; pos <= 10; ++pos) inject(1048, fighterMessage(0, monster(100 + pos, pos, 1)));
    for (uint16_t pos = 1; pos <= 10; ++pos) inject(1048, fighterMessage(0, monster(200 + pos, pos, 2)));
    inject(1048, fighterMessage(0, monster(299, 1, 2)));  // a 21st record
    EXPECT_EQ(layer->getFighters().size(), 20u);
    EXPECT_EQ(layer->getFighterWithId(1001), nullptr);  // built when the first turn begins

    // The records have only been stored so far; this first 1040 builds the fighters from them, so
    // lookups by id work from here on.
    inject(1040, battletest::battleMessage(1));
    EXPECT_EQ(layer->getTurnIndex(), 0);
    EXPECT_EQ(layer->getSelfCampType(), 1);
    EXPECT_EQ(layer->getFighterCamp(205), 2);
    // 0xffff is the answer for an id that no fighter has, so it must not be taken for a camp
    // number.
    EXPECT_EQ(layer->getFighterCamp(12345), 0xffff);
    EXPECT_EQ(layer->getFighterWithId(299), nullptr);
    for (const __MSG_FIGHTER__& record : layer->getFighters()) {
        BattleFighter* f = layer->getFighterWithId(record.idFighter);
        ASSERT_NE(f, nullptr) << record.idFighter;
        const int side = record.usCamp == 1 ? 1 : 0;
        EXPECT_EQ(f->getSide(), side);
        // The position table holds ten places for camp 2 followed by ten for camp 1. Place 3 of
        // camp 1 is entry 1 * 10 + 3 - 1 = 12, and place 3 of camp 2 is entry 2.
        EXPECT_EQ(f->getPosition(), setPoint(BattleFighter::s_fighterPositions[side * 10 + record.usPos - 1]));
        // The z order depends on the place alone, so fighters 103 and 203 both take entry 2.
        EXPECT_EQ(f->getZOrder(), BattleFighter::s_fighterZOrders[record.usPos - 1]);
        EXPECT_EQ(f->getTag(), static_cast<int>(record.idFighter));
    }
    // Position 3: (40, 140) with z -4 on the other side, (270, 140) on the hero's.
    EXPECT_EQ(layer->getFighterWithId(203)->getPosition(), setPoint(40, 140));
    EXPECT_EQ(layer->getFighterWithId(203)->getZOrder(), -4);
    EXPECT_EQ(layer->getFighterWithId(103)->getPosition(), setPoint(270, 140));
    EXPECT_NE(layer->getHeroFaceBar(), nullptr);

    // A later turn builds nothing twice; a record outside 1-10 builds nothing.
    inject(1040, battletest::battleMessage(1));
    // This is a copy, so changing it leaves the layer's own list as it was. The unused id 300
    // makes sure a refusal comes from the place and not from a fighter already built.
    __MSG_FIGHTER__ outside = layer->getFighters().back();
    outside.idFighter = 300;
    outside.usPos = 11;
    EXPECT_EQ(layer->createFighter(outside), nullptr);
    // Places count from 1 and the tables from 0, so place 0 would read the entry before the first
    // one, and place 11 on side 0 would read entry 10, which belongs to the other side.
    outside.usPos = 0;
    EXPECT_EQ(layer->createFighter(outside), nullptr);
    int fighters = 0;
    // The cast counts only fighters, since the layer may have other nodes as children.
    for (scene2d::Node* child : *layer->getChildren()) fighters += dynamic_cast<BattleFighter*>(child) ? 1 : 0;
    EXPECT_EQ(fighters, 20);
}

// The bar's value is hp * 20 / maximum, rounded down, on a scale whose maximum is 320. A full bar
// is therefore 20, the same value the back bar holds.
TEST(Battle_Fighter, TheHpBarFollowsHpIn64Bits) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    FighterSpec wolf = monster(201, 1);
    wolf.hp = 1000;
    wolf.maxHp = 1000;
    // With 1 as the first argument the fighter can be looked up right after the message, without a
    // 1040 to begin a turn.
    inject(1048, fighterMessage(1, wolf));
    BattleFighter* f = layer->getFighterWithId(201);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getBloodBar(), nullptr);
    EXPECT_EQ(f->getBloodBar()->getMaxValue(), 320u);
    EXPECT_EQ(f->getBackBar()->getMaxValue(), 320u);
    EXPECT_EQ(f->getBackBar()->getValue(), 20u);
    struct Case {
        uint32_t max, hp, value;
    };
    // 1 of 1000 gives 20 / 1000, which rounds down to 0. For 2000000000 of 3000000000 the product
    // is 40000000000, too large for 32 bits: it would wrap to 1345294336 and give 0 instead of 13.
    const std::vector<Case> cases = {
        {1000, 500, 10}, {1000, 1000, 20}, {1000, 1, 0}, {3000000000u, 2000000000u, 13}, {3000000000u, 3000000000u, 20},
    };
    for (const Case& c : cases) {
        // The maximum goes first, because hp above the current maximum is stored without moving
        // the bar.
        f->setMaxBlood(c.max);
        f->setCurrentBlood(c.hp);
        EXPECT_EQ(f->getBloodBar()->getValue(), c.value) << c.hp << "/" << c.max;
    }
    f->setMaxBlood(1000);
    f->setCurrentBlood(2000);  // above the maximum: only stored
    EXPECT_EQ(f->getCurrentBlood(), 2000u);
    // The bar still shows the 20 left by the last case; 2000 of 1000 would have come to 40.
    EXPECT_EQ(f->getBloodBar()->getValue(), 20u);
    f->setCurrentBlood(0);
    EXPECT_EQ(f->getBloodBar()->getValue(), 0u);
    EXPECT_NE(f->getActionByTag(7001), nullptr);  // a dead monster leaves

    // SP is capped at 150, unlike hp, which keeps a value above its maximum.
    f->setCurSp(160);
    EXPECT_EQ(f->getCurSp(), 150);
    f->setCurSp(40);
    EXPECT_EQ(f->getCurSp(), 40);
}

// Follows one hero and one monster through several turns. The steps build on each other: the marks
// need a second turn message, and the hero is killed only at the end because a dead fighter shows
// no skill animation.
TEST(Battle_Fighter, AttributesMarksAndCursor) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    inject(1048, fighterMessage(0, heroSpec()));
    inject(1048, fighterMessage(0, monster(201, 3)));
    inject(1040, battletest::battleMessage(1));
    BattleFighter* hero = layer->getFighterWithId(1001);
    BattleFighter* wolf = layer->getFighterWithId(201);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(wolf, nullptr);

    EXPECT_STREQ(hero->getLevelLabel()->getText(), "Lv:10");
    EXPECT_STREQ(hero->getNameLabel()->getText(), "Hero");
    EXPECT_EQ(hero->getNameLabel()->getPosition().x, hero->getContentSize().width / 2);
    ASSERT_NE(hero->getShadow(), nullptr);
    EXPECT_TRUE(hero->isPlayer());
    EXPECT_EQ(hero->getProfession(), 1);
    ASSERT_NE(hero->getWaitingMark(), nullptr);
    ASSERT_NE(hero->getReadyMark(), nullptr);
    EXPECT_EQ(wolf->getWaitingMark(), nullptr);  // only players have marks
    EXPECT_FALSE(wolf->isPlayer());
    EXPECT_EQ(wolf->getAnimationGroup(), 7801);

    // The first turn's marks were shown before the fighters were built; the next turn shows them.
    EXPECT_FALSE(hero->getWaitingMark()->getIsVisible());
    inject(1040, battletest::battleMessage(1));
    EXPECT_TRUE(hero->getWaitingMark()->getIsVisible());
    EXPECT_FALSE(hero->getReadyMark()->getIsVisible());
    inject(1041, {"i16:100", "u32:1001"});  // not 101: ignored
    EXPECT_NE(hero->getWaitingMark(), nullptr);
    inject(1041, {"i16:101", "u32:4242"});  // nobody
    // Being ready removes the waiting mark altogether, so its getter returns null, while the ready
    // mark only turns visible. The next turn message then removes the ready mark as well.
    inject(1041, {"i16:101", "u32:1001"});
    EXPECT_EQ(hero->getWaitingMark(), nullptr);
    EXPECT_TRUE(hero->getReadyMark()->getIsVisible());
    inject(1040, battletest::battleMessage(2));
    EXPECT_EQ(hero->getReadyMark(), nullptr);

    wolf->runSelectedEffect();
    EXPECT_TRUE(wolf->isSelected());
    ASSERT_NE(BattleFighter::getCursorAnimation(), nullptr);
    EXPECT_EQ(BattleFighter::getCursorAnimation()->getGroupId(), 6910);
    EXPECT_EQ(layer->getSelectedFighter(), wolf);
    // One static pointer holds the selection, so selecting the hero deselects the wolf, and the
    // cursor changes from group 6910 to 6900.
    hero->runSelectedEffect();
    EXPECT_FALSE(wolf->isSelected());
    EXPECT_EQ(BattleFighter::getCursorAnimation()->getGroupId(), 6900);
    hero->cancleSelectedEffect();
    EXPECT_EQ(BattleFighter::s_selectedFighter, nullptr);
    wolf->runSelectedEffect();
    // The wolf is selected again first, so that the static pointer has something to lose when the
    // fighter leaves.
    layer->leaveBattle(201);  // a fighter that goes takes the selection with it
    EXPECT_EQ(BattleFighter::s_selectedFighter, nullptr);

    // Setting the text leaves the label hidden until showSkillLabel, and runNormalAction hides it
    // again. With an empty text even showSkillLabel leaves it hidden.
    hero->setSkillLabel("Slash");
    ASSERT_NE(hero->getSkillLabel(), nullptr);
    EXPECT_FALSE(hero->getSkillLabel()->getIsVisible());
    hero->showSkillLabel();
    EXPECT_TRUE(hero->getSkillLabel()->getIsVisible());
    hero->runNormalAction();
    EXPECT_FALSE(hero->getSkillLabel()->getIsVisible());
    hero->setSkillLabel("");
    hero->showSkillLabel();
    EXPECT_FALSE(hero->getSkillLabel()->getIsVisible());

    // A skill animation plays through at 10 frames a second once and is dropped.
    hero->setSkillAnimation(6930);
    ASSERT_NE(hero->getSkillAnimation(), nullptr);
    EXPECT_EQ(hero->getSkillAnimation()->getKey(), 6930);
    // Half a second at 10 frames a second is time for five frames, after which the getter returns
    // null.
    scene2d::test::advance(0.5f, 0.05f);
    EXPECT_EQ(hero->getSkillAnimation(), nullptr);
    hero->setCurrentBlood(0);
    hero->setSkillAnimation(6930);  // a dead fighter shows none
    EXPECT_EQ(hero->getSkillAnimation(), nullptr);
}

// Each icon is found by the tag of its slot, on one fighter of each camp, because the two sides
// place it differently across.
TEST(Battle_Fighter, BuffIconsTakeTheirSlotBySort) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    inject(1048, fighterMessage(1, heroSpec()));
    inject(1048, fighterMessage(1, monster(201, 1)));
    BattleFighter* own = layer->getFighterWithId(1001);
    BattleFighter* other = layer->getFighterWithId(201);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    struct Case {
        uint32_t sort;
        int tag;
        Point anchor;
    };
    // Sorts 10 and 12 share tag 100, 25 takes 101, 41 and 48 share 102, and 30 gets tag 0.
    const std::vector<Case> cases = {
        {12, 100, Point(0, 0.5f)}, {10, 100, Point(0, 0.5f)}, {25, 101, Point(0, 0)},
        {41, 102, Point(0, 0)},    {48, 102, Point(0, 0)},    {30, 0, Point(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        for (BattleFighter* f : {own, other}) {
            // A last argument of 1 shows the icon and 0 takes it away. It is removed before the
            // next case, since sorts sharing a tag would otherwise find the earlier icon.
            f->showBuffPhoto(1203, c.sort, 1);
            scene2d::Node* icon = f->getChildByTag(c.tag);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getAnchorPoint(), c.anchor);
            const scene2d::Size size = f->getContentSize();
            if (f == other) {
                // On the other side x is the icon's own width; on the hero's side it is the width
                // of the fighter.
                EXPECT_EQ(icon->getPosition().x, icon->getContentSize().width);
            } else if (c.tag != 0) {
                EXPECT_EQ(icon->getPosition().x, size.width);
            }
            if (c.tag == 100) {
                EXPECT_EQ(icon->getPosition().y, size.height / 2);
            }
            if (c.tag == 102) {
                // With the anchor at the bottom, this y brings the icon's top edge level with the
                // fighter's top.
                EXPECT_EQ(icon->getPosition().y, size.height - icon->getContentSize().height);
            }
            f->showBuffPhoto(1203, c.sort, 0);
            EXPECT_EQ(f->getChildByTag(c.tag), nullptr);
        }
    }
}

// The switch is a static flag. A fighter already standing takes it over through
// setBloodBarVisible, while one built later reads it when it is made.
TEST(Battle_Fighter, TheHpSwitchHidesBarsAndNamesAlsoOfLaterFighters) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    inject(1048, fighterMessage(1, monster(201, 1)));
    BattleFighter* first = layer->getFighterWithId(201);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->getBloodBar()->getIsVisible());
    BattleFighter::isShowBlood = false;
    first->setBloodBarVisible();
    EXPECT_FALSE(first->getBloodBar()->getIsVisible());
    EXPECT_FALSE(first->getBackBar()->getIsVisible());
    EXPECT_FALSE(first->getNameLabel()->getIsVisible());
    inject(1048, fighterMessage(1, monster(202, 2)));
    BattleFighter* later = layer->getFighterWithId(202);
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->getBloodBar()->getIsVisible());
    EXPECT_FALSE(later->getNameLabel()->getIsVisible());
    // The flag is shared by all fighters and outlives this layer, so it is put back to true before
    // the test ends.
    BattleFighter::isShowBlood = true;
    later->setBloodBarVisible();
    EXPECT_TRUE(later->getBloodBar()->getIsVisible());
}

// The look message comes before its fighter exists, so the layer keeps the photos under the id and
// gives them up once the fighter is built. The result is compared with a figure dressed by hand.
TEST(Battle_Fighter, EquipmentPhotosWaitForTheirFighterAndGoOnInPartOrder) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    // After the count of 3 come pairs of part and image, deliberately out of order: 5, 1, 4.
    // Laying them as they arrive would differ from the ascending order used for the reference
    // below.
    const std::vector<std::string> look = {"u8:0",       "i32:1001", "u8:0",       "u8:3", "u8:5",
                                           "i32:700501", "u8:1",     "i32:700101", "u8:4", "i32:700201"};
    inject(1603, look);
    EXPECT_TRUE(layer->hasEquipPhoto(1001));
    inject(1048, fighterMessage(1, heroSpec()));
    BattleFighter* hero = layer->getFighterWithId(1001);
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(layer->hasEquipPhoto(1001));

    // The same pairs laid in ascending part order on a figure of the same look.
    scene2d::RefPtr<MapObject> reference = scene2d::adoptRef(new MapObject());
    ASSERT_TRUE(reference->initWithLookfaceObject(100101, true));
    reference->getLookfaceObject()->setRoleType(1);
    SetEquipmentCtrl* equipment = SetEquipmentCtrl::getSingleton();
    equipment->setWeaponEffect(reference.get(), 0);
    for (const auto& [part, image] : std::vector<std::pair<int, int>>{{1, 700101}, {4, 700201}, {5, 700501}})
        equipment->setEquipsImg(part, image, reference.get());
    // Every place is compared, including those no pair fills, so a photo laid in a wrong place
    // shows up too.
    for (int place = 0; place < WyRole::kPlaceCount; ++place)
        EXPECT_EQ(hero->getRole()->getEquipment(place), reference->getEquipment(place)) << place;
    // The hero on the map kept its own look.
    EXPECT_NE(rig.hero()->getEquipment(SetEquipmentCtrl::placeOfSlot(4)), 700201);
}
