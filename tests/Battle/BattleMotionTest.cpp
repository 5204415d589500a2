// Every motion chain with its callbacks in order, over animation groups of known durations, with
// each animation present and missing, and fighters that leave in the middle.
#include <algorithm>
#include <set>

#include "BattleTestSupport.h"
#include "World/MapObject.h"

using battletest::AnimationSpec;
using battletest::BattleRig;
using battletest::defineGroup;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;
using battletest::Recorder;
using scene2d::Point;

namespace {

// The fighter's look selects the animation group: this one uses group 102000, and 780100 without
// its last two digits gives 7801. defineAnimations must fill these same groups.
constexpr int kPlayerLook = 100101;   // profession 1
constexpr int kMonsterLook = 780100;  // group 7801

// Every motion animation at 2 frames of 100 ms; the idle ones loop. Keys in `missing` are left out.
void defineAnimations(const std::set<int>& missing = {}) {
    // The idle animation goes in first, so it can be taken out again through begin() when 202 is
    // listed as missing.
    std::vector<AnimationSpec> player = {{202, 100, true}};
    // Of these keys only 302 and 402 loop. 102 also ends in 02 but is not above 200, so it plays
    // once and can finish.
    for (int key : {101, 102, 203, 204, 205, 206, 303, 304, 402, 501, 302})
        if (!missing.count(key)) player.push_back({key, 100, key % 100 == 2 && key > 200});
    if (missing.count(202)) player.erase(player.begin());
    defineGroup(102000, player);
    std::vector<AnimationSpec> beast;
    for (int key : {10, 20, 30, 40, 50, 60})
        if (!missing.count(key)) beast.push_back({key, 100, key == 10 || key == 20});
    defineGroup(7801, beast);
    std::vector<AnimationSpec> death;
    // Only key 1 can be left out here; key 2 is defined in every case. One set serves all three
    // groups because their removable keys do not overlap: {102, 60} takes one animation from the
    // player and one from the monster.
    if (!missing.count(1)) death.push_back({1, 100});
    death.push_back({2, 100, true});
    defineGroup(7622, death);
}

// Holds one battle at a time between a player and a monster on opposite sides, with a recorder
// listening to both. A test may call start() again for another set of animations after it has
// removed the old battle with setBattleNode(nullptr).
class Motions : public ::testing::Test {
protected:
    void SetUp() override {
        // adoptRef takes over the reference that `new` created, so the recorder is released once,
        // with the fixture.
        recorder = scene2d::adoptRef(new Recorder());
        hero.id = 1001;
        hero.look = kPlayerLook;
        hero.kind = __MSG_FIGHTER__::kKindPlayer;
        hero.camp = 1;
        hero.pos = 1;
        wolf.id = 201;
        wolf.look = kMonsterLook;
        wolf.pos = 3;
    }

    // The battle with the hero and a wolf built, both watched.
    void start(const std::set<int>& missing = {}, uint32_t heroLook = kPlayerLook) {
        // The groups have to be defined before the messages below build the fighters that use
        // them.
        defineAnimations(missing);
        layer = rig.begin();
        ASSERT_NE(layer, nullptr);
        hero.look = heroLook;
        inject(1048, fighterMessage(1, hero));
        inject(1048, fighterMessage(1, wolf));
        heroFighter = layer->getFighterWithId(1001);
        wolfFighter = layer->getFighterWithId(201);
        ASSERT_NE(heroFighter, nullptr);
        ASSERT_NE(wolfFighter, nullptr);
        recorder->watch(heroFighter);
        recorder->watch(wolfFighter);
        // Drops whatever was recorded during setup, so the tests can compare the complete list of
        // calls.
        recorder->calls.clear();
    }

    // Returns everything recorded since the last clear, not just the calls of these seconds.
    // Frames are 50 ms, which is the finest step at which a test can place a callback.
    std::vector<std::string> run(float seconds) {
        scene2d::test::advance(seconds, 0.05f);
        return recorder->calls;
    }

    BattleRig rig;
    scene2d::RefPtr<Recorder> recorder;
    FighterSpec hero, wolf;
    // Plain pointers without ownership. They hold only for the current battle, and start() sets
    // them anew.
    BattleLayer* layer = nullptr;
    BattleFighter* heroFighter = nullptr;
    BattleFighter* wolfFighter = nullptr;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(Motions, Battle_MeleeChainsWithAndWithoutEachAnimation) {
    struct Case {
        const char* what;
        std::set<int> missing;
        bool player;
        float firstBeginAfter;  // seconds until attack-begin
    };
    // Each animation lasts 2 x 100 ms = 0.2 s. Crouch and fly together put attack-begin at 0.4 s;
    // without fly it comes at 0.2 s. Without crouch it comes at once, even though fly is there, so
    // the flight is skipped as well. A missing attack or back animation changes nothing before
    // attack-begin. The monster's keys 30, 40 and 50 follow the same pattern.
    const std::vector<Case> cases = {
        {"player, every animation", {}, true, 0.4f},     {"player without crouch", {203}, true, 0},
        {"player without fly", {204}, true, 0.2f},       {"player without attack", {205}, true, 0.4f},
        {"player without back", {206}, true, 0.4f},      {"player without any melee", {203, 204, 205, 206}, true, 0},
        {"monster, every animation", {}, false, 0.4f},   {"monster without preparation", {30}, false, 0},
        {"monster without take-off", {40}, false, 0.2f}, {"monster without attack", {50}, false, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.missing);
        BattleFighter* actor = c.player ? heroFighter : wolfFighter;
        BattleFighter* target = c.player ? wolfFighter : heroFighter;
        const Point home = actor->getPosition();
        const std::string id = std::to_string(actor->getTag());
        actor->setAttackAction(BattleFighter::kActionMelee);
        actor->runAttackAction(target->getPosition());
        const float half = actor->getContentSize().width / 2;
        // The attacker stops half of its own width short of the target: to the right of it when on
        // side 1, otherwise to the left, at the target's height.
        EXPECT_EQ(actor->getStopPoint(),
                  Point(target->getPosition().x + (actor->getSide() == 1 ? half : -half), target->getPosition().y));
        EXPECT_EQ(actor->getReturnPoint(), home);
        // With a delay of 0 attack-begin already fires inside runAttackAction, so there is no
        // waiting phase to check. Otherwise the check falls 0.1 s early: at 0.3 s for a delay of
        // 0.4 s.
        if (c.firstBeginAfter > 0) {
            EXPECT_EQ(recorder->calls, (Calls{"beforeAttack " + id}));
            run(c.firstBeginAfter - 0.1f);
            EXPECT_EQ(recorder->calls, (Calls{"beforeAttack " + id}));
        }
        run(2.0f);
        EXPECT_EQ(recorder->calls, (Calls{"beforeAttack " + id, "attackBegin " + id, "attackCompleted " + id}));
        // The fighter must stand exactly where it started, also when the back animation is
        // missing.
        EXPECT_EQ(actor->getPosition(), home);
        recorder->calls.clear();
        rig.scene()->setBattleNode(nullptr);
    }
}

TEST_F(Motions, Battle_ProfessionThreeMeleeEndsAtOnce) {
    start({}, 100301);  // profession 3: no melee animations at all
    heroFighter->setAttackAction(BattleFighter::kActionMelee);
    heroFighter->runAttackAction(wolfFighter->getPosition());
    // No frame is played in between, so all three callbacks have to come from within
    // runAttackAction itself, in this order.
    EXPECT_EQ(recorder->calls, (Calls{"beforeAttack 1001", "attackBegin 1001", "attackCompleted 1001"}));
}

TEST_F(Motions, Battle_MagicAndNoneChains) {
    struct Case {
        const char* what;
        std::set<int> missing;
        uint32_t look;
        bool player;
    };
    const std::vector<Case> cases = {
        {"player 1", {}, kPlayerLook, true},
        {"player 1 without magic", {501}, kPlayerLook, true},
        {"player 3", {}, 100301, true},
        {"player 3 without provoke", {303}, 100301, true},
        {"player 3 without any", {302, 303, 304}, 100301, true},
        {"monster", {}, kPlayerLook, false},
        {"monster without idle", {10}, kPlayerLook, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.missing, c.look);
        BattleFighter* actor = c.player ? heroFighter : wolfFighter;
        const std::string id = std::to_string(actor->getTag());
        actor->setAttackAction(BattleFighter::kActionMagic);
        actor->runAttackAction(Point());
        run(1.0f);
        // Whatever animation is missing, the chain must give the same three calls within a second;
        // a gap may shorten it but not stop it.
        EXPECT_EQ(recorder->calls, (Calls{"beforeProvoke " + id, "magicBegin " + id, "magicEnd " + id}));
        recorder->calls.clear();

        actor->setAttackAction(BattleFighter::kActionNone);
        actor->runAttackAction(Point());
        // With no action both sides of the blow are reported complete for the same fighter,
        // immediately and without any begin call.
        EXPECT_EQ(recorder->calls, (Calls{"beattackCompleted " + id, "attackCompleted " + id}));
        recorder->calls.clear();
        rig.scene()->setBattleNode(nullptr);
    }
}

TEST_F(Motions, Battle_AHitReactionLastsHalfASecond) {
    // The second pass removes keys 102 and 60 and expects the same timing. The half second is
    // therefore not the length of an animation, which would be 0.2 s here.
    for (const std::set<int>& missing : {std::set<int>{}, std::set<int>{102, 60}}) {
        start(missing);
        wolfFighter->setAttackFighter(heroFighter);
        wolfFighter->setBeattackAction(1);
        wolfFighter->runSelectedEffect();
        wolfFighter->runBeattackAction();
        // Starting the reaction also ends the selection effect switched on two lines above.
        EXPECT_FALSE(wolfFighter->isSelected());
        EXPECT_EQ(recorder->calls, (Calls{"beattackBegin 201"}));
        // The two runs bracket the end: nothing at 0.45 s, completed by 0.55 s.
        run(0.45f);
        EXPECT_EQ(recorder->calls, (Calls{"beattackBegin 201"}));
        run(0.1f);
        EXPECT_EQ(recorder->calls, (Calls{"beattackBegin 201", "beattackCompleted 201"}));
        run(1.0f);
        EXPECT_EQ(recorder->calls.size(), 2u);  // once
        recorder->calls.clear();

        // No reaction to a fighter of its own side, without the reaction flag, or when it hits itself.
        heroFighter->setAttackFighter(heroFighter);
        heroFighter->setBeattackAction(1);
        heroFighter->runBeattackAction();
        wolfFighter->setBeattackAction(0);
        wolfFighter->runBeattackAction();
        // The flag is set back to 1 so that hitting itself is the only reason left for not
        // reacting.
        wolfFighter->setBeattackAction(1);
        wolfFighter->setBeattackFighter(wolfFighter);
        wolfFighter->runBeattackAction();
        run(1.0f);
        // In these three cases the begin call still comes but no completion follows, even after a
        // second. Code that waits for beattackCompleted cannot count on it here.
        EXPECT_EQ(recorder->calls, (Calls{"beattackBegin 1001", "beattackBegin 201", "beattackBegin 201"}));
        recorder->calls.clear();
        rig.scene()->setBattleNode(nullptr);
    }
}

TEST_F(Motions, Battle_APlayerDiesToAGhostAndRevives) {
    for (const std::set<int>& missing : {std::set<int>{}, std::set<int>{1}}) {
        SCOPED_TRACE(missing.empty() ? "with death" : "without death");
        start(missing);
        heroFighter->showBuffPhoto(1203, 12, 1);
        heroFighter->setSkillAnimation(6930);
        // Setting the blood to 0 starts the death at once: the skill animation and the buff
        // picture are gone and the figure is saved before any frame is played.
        heroFighter->setCurrentBlood(0);
        EXPECT_EQ(recorder->calls, (Calls{"life 1001"}));
        EXPECT_EQ(heroFighter->getSkillAnimation(), nullptr);
        EXPECT_EQ(heroFighter->getChildByTag(BattleFighter::kBuffMiddle), nullptr);
        ASSERT_NE(heroFighter->getSavedFigure(), nullptr);
        WyRole* role = heroFighter->getRole();
        EXPECT_EQ(role->getEquipment(0), BattleFighter::kDeathFigure);
        // With key 1 the death plays for 0.2 s and 0.3 s is enough to reach the ghost. Without it
        // the ghost must be there immediately, so no time passes.
        if (missing.empty()) {
            EXPECT_EQ(role->getAnimation()->getGroupId(), 7622);
            EXPECT_EQ(role->getAnimation()->getKey(), 1);
            EXPECT_TRUE(role->getAnimation()->isMirror());  // side 1
            run(0.3f);
        }
        EXPECT_EQ(role->getAnimation()->getKey(), 2);  // the ghost
        EXPECT_EQ(role->getAnimation()->getGroupId(), 7622);
        EXPECT_EQ(layer->getFighterWithId(1001), heroFighter);  // a dead player stays

        // Read before revive(), which gives the saved figure up; afterwards the role must wear
        // this part again.
        const int savedPart = heroFighter->getSavedFigure()->getEquipment(1);
        heroFighter->revive();
        EXPECT_EQ(heroFighter->getSavedFigure(), nullptr);
        EXPECT_EQ(role->getAnimation()->getGroupId(), 102000);
        EXPECT_EQ(role->getAnimation()->getKey(), 202);
        EXPECT_EQ(role->getEquipment(1), savedPart);
        heroFighter->revive();  // without a saved figure: nothing
        EXPECT_EQ(role->getAnimation()->getKey(), 202);
        recorder->calls.clear();
        rig.scene()->setBattleNode(nullptr);
    }
}

TEST_F(Motions, Battle_ADeadMonsterLeavesInOneSecond) {
    start();
    wolfFighter->setCurrentBlood(0);
    EXPECT_EQ(wolfFighter->getSavedFigure(), nullptr);
    // Still on the layer at 0.95 s and gone by 1.05 s. Unlike a dead player it saves no figure, as
    // it has nothing to come back to.
    run(0.95f);
    EXPECT_EQ(layer->getFighterWithId(201), wolfFighter);
    run(0.1f);
    EXPECT_EQ(layer->getFighterWithId(201), nullptr);
}

TEST_F(Motions, Battle_AFighterRemovedMidMotionFiresNothing) {
    start();
    scene2d::RefPtr<BattleFighter> keep(wolfFighter);  // still alive, but off the layer
    wolfFighter->setAttackAction(BattleFighter::kActionMelee);
    wolfFighter->runAttackAction(heroFighter->getPosition());
    // 0.3 s is before attack-begin at 0.4 s, so the fighter is taken off in the middle of the
    // chain. The extra reference keeps the object alive, which means the silence afterwards comes
    // from the stopped motion and not from a destroyed fighter.
    run(0.3f);
    inject(1040, battletest::battleMessage(6, 201));
    EXPECT_EQ(layer->getFighterWithId(201), nullptr);
    run(2.0f);
    EXPECT_EQ(recorder->calls, (Calls{"beforeAttack 201"}));

    // The fighters it acted with are looked up: one that left is gone.
    heroFighter->setAttackFighter(wolfFighter);
    heroFighter->setBeattackFighter(wolfFighter);
    // The getters ask the layer for the fighter, so they give null although `keep` still holds the
    // object itself.
    EXPECT_EQ(heroFighter->getAttackFighter(), nullptr);
    EXPECT_EQ(heroFighter->getBeattackFighter(), nullptr);
    heroFighter->setBeattackAction(1);
    heroFighter->runBeattackAction();  // reacts to a fighter that has left without calling it
    run(1.0f);
    EXPECT_EQ(recorder->calls.back(), "beattackCompleted 1001");

    // Mid reaction and mid magic.
    recorder->calls.clear();
    heroFighter->setAttackAction(BattleFighter::kActionMagic);
    heroFighter->runAttackAction(Point());
    inject(1048, {"i16:3", "i32:1001"});  // walks off in 2 s
    run(2.5f);
    EXPECT_EQ(layer->getFighterWithId(1001), nullptr);
    // The magic chain has three calls in all, so more than three would mean a callback was
    // repeated or fired by the fighter's leaving. heroFighter is not used after it has walked off.
    EXPECT_LE(recorder->calls.size(), 3u);
}

TEST_F(Motions, Battle_EntranceAndExitTakeTwoSeconds) {
    start();
    const Point place = wolfFighter->getPosition();
    wolfFighter->onJoinEventEffect();
    // The jump to the outside happens in the call itself, before the first frame; the walk back to
    // the saved place then fills the two seconds.
    EXPECT_EQ(wolfFighter->getPosition().x, -wolfFighter->getContentSize().width);  // side 0 comes from the left
    run(1.0f);
    EXPECT_GT(wolfFighter->getPosition().x, -wolfFighter->getContentSize().width);
    run(1.1f);
    EXPECT_EQ(wolfFighter->getPosition(), place);
    wolfFighter->onLeveEventEffect();
    // 1.9 s is just short of the two seconds and 0.2 s more is just past them, so the removal is
    // tied to the end of the walk.
    run(1.9f);
    EXPECT_EQ(layer->getFighterWithId(201), wolfFighter);
    run(0.2f);
    EXPECT_EQ(layer->getFighterWithId(201), nullptr);

    // Without a move animation a monster stays outside and does not leave.
    rig.scene()->setBattleNode(nullptr);
    // Key 20 is the monster's move animation. 2.5 s is longer than a full walk, so a fighter still
    // at the edge, and later still on the layer, has not walked at all.
    start({20});
    wolfFighter->onJoinEventEffect();
    run(2.5f);
    EXPECT_EQ(wolfFighter->getPosition().x, -wolfFighter->getContentSize().width);
    wolfFighter->onLeveEventEffect();
    run(2.5f);
    EXPECT_EQ(layer->getFighterWithId(201), wolfFighter);
}
