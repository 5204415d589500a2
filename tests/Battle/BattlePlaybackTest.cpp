// The playback of a turn: the effect cache and its phases, the effects on the fighters, the order of
// the actions and their motions, dropped actions, the watchdog and the show report, driven by
// injected messages and the hand-driven clock.
#include <set>

#include "Battle/BattleEffect.h"
#include "Battle/BattleEffectCache.h"
#include "BattleTestSupport.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLoadBar.h"
#include "Game/src/WyProgressBar.h"
#include "Skills/SkillSystem.h"
#include "World/HeroFaceBar.h"
#include "World/ShellHelpers.h"
#include "WyDetectLog.h"
#include "WyNetProbe.h"
#include "scene2d/Director.h"

using battletest::AnimationSpec;
using battletest::battleMessage;
using battletest::BattleRig;
using battletest::defineGroup;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;

namespace {

constexpr int kPlayerLook = 100101;   // profession 1

// Motions of 2 frames of 100 ms; the idle ones loop.
void defineAnimations() {
    std::vector<AnimationSpec> player;
    // The third value of a spec marks a looping animation. For this list the test key % 100 == 2
    // && key > 200 picks 202, 302 and 402; 102 also ends in 2 but is below 200, so it plays once
    // and can end.
    for (int key : {101, 102, 202, 203, 204, 205, 206, 303, 304, 402, 501, 302})
        player.push_back({key, 100, key % 100 == 2 && key > 200});
    defineGroup(102000, player);
    std::vector<AnimationSpec> beast;
    // Only 10 and 20 loop. The other four keys play once, so a motion that waits for their end
    // gets one.
    for (int key : {10, 20, 30, 40, 50, 60}) beast.push_back({key, 100, key == 10 || key == 20});
    defineGroup(7801, beast);
    defineGroup(7622, {{1, 100}, {2, 100, true}});
}

// One effect as the tests write it. The defaults let a case stop after data or text; the last
// three are needed for buffs (photo, sort) and for cooldowns (status).
struct Effect {
    uint32_t target;
    int type;
    int32_t data;
    std::string text = "";
    uint32_t status = 0, photo = 0, sort = 0;
};

// Builds the fields of message 1059: the group, the number of effects, then nine fields per effect
// in wire order, which differs from the order in the struct. Two effects give 2 + 2 * 9 = 20
// strings. The two constant fields keep their place because the message is read by position.
std::vector<std::string> effectMessage(int group, const std::vector<Effect>& effects) {
    std::vector<std::string> out = {"u16:" + std::to_string(group), "i16:" + std::to_string(effects.size())};
    for (const Effect& e : effects) {
        for (const std::string& f :
             {battletest::n("u32", e.target), std::string("u32:0"), battletest::n("u32", e.status),
              battletest::n("i16", e.type), battletest::n("i32", e.data), "str:" + e.text, std::string("u8:0"),
              battletest::n("u32", e.photo), battletest::n("u32", e.sort)})
            out.push_back(f);
    }
    return out;
}

// Builds the twelve fields of message 1042. The group is the link to the effects: an action plays
// the effects that an effectMessage filed under the same number, so a test has to give both the
// same group.
std::vector<std::string> actionMessage(uint32_t attacker, uint32_t target, int type, uint32_t attackEffect, int group,
                                       const std::string& label = "") {
    return {"u32:0",
            battletest::n("u32", attacker),
            battletest::n("u32", target),
            "u32:0",
            "u32:0",
            battletest::n("i32", type),
            "u32:0",
            "u8:0",
            battletest::n("u32", attackEffect),
            "u32:693100",
            battletest::n("u16", group),
            "str:" + label};
}

std::vector<int64_t> numbers(const WySentMessage& m) { return roletest::numbers(m); }

// Collects the messages with this id in the order they were recorded, one row of numbers per
// message. The probe is emptied at the end of SetUp and inside some loops, so a size of 1 means
// one message since the last clear, not since the fixture started.
std::vector<std::vector<int64_t>> sent(uint16_t id) {
    std::vector<std::vector<int64_t>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(numbers(m));
    return out;
}

// Counts recorded log lines that contain the text; a line counts once even if it holds the text
// twice. Lines from earlier may still be recorded, so callers take the count first and compare
// with it afterwards.
int logged(const std::string& part) {
    int count = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded())
        count += line.find(part) != std::string::npos;
    return count;
}

// Counts the digit nodes that are direct children of the fighter; deeper ones are not seen. The
// tests use it to tell that a floating text has appeared.
int digitsOn(scene2d::Node* fighter) {
    int count = 0;
    for (scene2d::Node* child : *fighter->getChildren())
        count += dynamic_cast<WyEngine::WyDigitNode*>(child) != nullptr;
    return count;
}

// Puts a battle with two fighters on the hero's side and two wolves into its first turn. A test
// then files actions (1042) and effects (1059), calls show() to start the playback, and moves the
// clock with run(). The filing has to come before show(), since a show with nothing to play
// reports at once.
class Playback : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp and GoogleTest then skips the test body, so the tests may
    // use the layer and the four fighters without checking them again.
    void SetUp() override {
        WyDetectLog::getInstance()->setRecording(true);
        defineAnimations();
        layer = rig.begin();
        ASSERT_NE(layer, nullptr);
        hero.id = 1001;
        hero.look = kPlayerLook;
        hero.kind = __MSG_FIGHTER__::kKindPlayer;
        hero.camp = 1;
        hero.pos = 1;
        // The starting SP for the sums in the buff test: 100 + 30 gives 130, and a further 100
        // stops at 150.
        hero.sp = 100;
        ally.id = 1002;
        ally.camp = 1;
        ally.pos = 2;
        ally.hp = 500;
        wolf.id = 201;
        wolf.pos = 3;
        wolf2.id = 202;
        wolf2.pos = 4;
        for (const FighterSpec* f : {&hero, &ally, &wolf, &wolf2}) inject(1048, fighterMessage(0, *f));
        // A phantom skill gives the hero its SP bar.
        _stMagicInfo_ phantom;
        phantom.idMagic = 41;
        phantom.name = "Phantom";
        // The skill has to be in place before the turn begins below, because the bar is expected
        // right after that message. TearDown purges the singleton so that the skill does not reach
        // the next test.
        SkillSystem::getSingleton()->setPhantonSkillVec({phantom});
        // Begins the first turn, which has index 0. Later turn begins count up from here.
        inject(1040, battleMessage(1));
        ASSERT_NE(layer->getSpBar(), nullptr);
        for (uint32_t id : {1001u, 1002u, 201u, 202u}) ASSERT_NE(layer->getFighterWithId(id), nullptr) << id;
        // Drops whatever was sent while the battle was set up, so that the tests count only their
        // own reports.
        WyNetProbe::clear();
    }
    void TearDown() override {
        WyDetectLog::getInstance()->setRecording(false);
        SkillSystem::purgeSingleton();
    }

    // Looks the fighter up anew on each call. Fighters can leave during a show, and the result is
    // then null, so a pointer kept across run() could outlive its fighter.
    BattleFighter* f(uint32_t id) const { return layer->getFighterWithId(id); }
    void show() { inject(1040, battleMessage(2)); }
    // Moves the clock in steps of 0.05 s, so a moment in a show can be hit only to within one
    // step.
    void run(float seconds) { scene2d::test::advance(seconds, 0.05f); }

    BattleRig rig;
    FighterSpec hero, ally, wolf, wolf2;
    BattleLayer* layer = nullptr;
};

}  // namespace

// Types without a phase of their own give 0, including a negative type and the largest int16_t, so
// a type taken straight from a message needs no range check before this call.
TEST(Battle_Effects, PhaseOfEachType) {
    const struct {
        int16_t type;
        uint8_t phase;
    } cases[] = {{7, 3}, {22, 5}, {31, 3}, {33, 3}, {36, 4}, {37, 3}, {50, 3}, {0, 0}, {23, 0}, {-1, 0}, {32767, 0}};
    for (const auto& c : cases) EXPECT_EQ(BattleEffectCache::getBattleEffectPlayTime(c.type), c.phase) << c.type;
}

TEST(Battle_Effects, AmountTextAndClampedSums) {
    EXPECT_STREQ(BattleEffect::amountText(30).getData(), "+30");
    EXPECT_STREQ(BattleEffect::amountText(-30).getData(), "-30");
    EXPECT_STREQ(BattleEffect::amountText(0).getData(), "0");
    // The delta is 64 bits wide and the result is held between 0 and the maximum. 100 + INT32_MAX
    // is 2147483747, which no longer fits a signed 32-bit value but is below the maximum of
    // 4000000000 and so is kept. With a maximum of 0 the result is 0 whatever the sum.
    const struct {
        uint32_t current;
        int64_t delta;
        uint32_t maximum, expected;
    } cases[] = {
        {20, -30, 100, 0},
        {90, 30, 100, 100},
        {50, 0, 100, 50},
        {0, INT32_MIN, 100, 0},
        {100, INT32_MAX, 4000000000u, 2147483747u},
        {4000000000u, -1, 4000000000u, 3999999999u},
        {5, 10, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BattleEffect::addClamped(c.current, c.delta, c.maximum), c.expected) << c.current << " " << c.delta;
}

// Adding a record only files it. The effects of a key are built when getEffects is asked for a key
// other than the current one, from all the records filed under it by then; the first argument then
// selects the phase.
TEST(Battle_Effects, CacheRebuildsOnAKeyChange) {
    scene2d::RefPtr<BattleEffectCache> cache(BattleEffectCache::cache());
    __MSG_EFFECT__ a, b, late;
    a.usGroup = 5;
    b.usGroup = 5;
    late.usGroup = 5;
    __MSG_EFFECT_INFO__ hp, msg, buff;
    hp.sType = EFFECT_HP;
    hp.nData = -30;
    hp.idTarget = 201;
    msg.sType = EFFECT_MESSAGE;
    msg.strText = "Miss";
    buff.sType = EFFECT_BUFF;
    a.vecEffect = {hp, msg};
    b.vecEffect = {buff};
    late.vecEffect = {hp};
    cache->addEffect(a);
    cache->addEffect(b);
    // The current key is 0 already: nothing was built for it.
    EXPECT_EQ(cache->getEffects(5, 0, nullptr, nullptr, nullptr)->count(), 0);
    // Two records of one key play together.
    EXPECT_EQ(cache->getEffects(5, 5, nullptr, nullptr, nullptr)->count(), 1);
    EXPECT_EQ(cache->getEffects(4, 5, nullptr, nullptr, nullptr)->count(), 1);
    EXPECT_EQ(cache->getEffects(3, 5, nullptr, nullptr, nullptr)->count(), 1);
    // All phases of the current key together: two effects from the first record and one from the
    // second.
    EXPECT_EQ(cache->getCurrentEffectCount(), 3);
    // Filed under the key that is already current, so it stays out until the key changes. Asking
    // for key 9 finds nothing but forces the change, and going back to 5 builds from all three
    // records, which hold two HP effects.
    cache->addEffect(late);
    EXPECT_EQ(cache->getEffects(5, 5, nullptr, nullptr, nullptr)->count(), 1);  // not picked up yet
    EXPECT_EQ(cache->getEffects(5, 9, nullptr, nullptr, nullptr)->count(), 0);
    EXPECT_EQ(cache->getEffects(5, 5, nullptr, nullptr, nullptr)->count(), 2);
    // The flush hands out all of them, which then stay in phase 6.
    EXPECT_EQ(cache->getEffects(6, 5, nullptr, nullptr, nullptr)->count(), 4);
    // The flush moved the HP effects out of phase 5 as well, so a later request for that phase
    // cannot apply them a second time.
    EXPECT_EQ(cache->getEffects(5, 5, nullptr, nullptr, nullptr)->count(), 0);
}

// The doubling happens when the effect message is filed, before any show, so the stored value is
// what gets checked. It needs the map type 0x40000014, an HP effect and turn index 11; index 10
// still files -100 as it came. The doubled value is held within int32: 2 * 1500000000 is
// 3000000000 and is filed as INT32_MAX.
TEST_F(Playback, Battle_HpChangesAreDoubledLateOnOneMapType) {
    const struct {
        const char* what;
        uint32_t mapType;
        int turns;  // turn begins after the first
        int16_t type;
        int32_t data, filed;
    } cases[] = {
        {"12th turn", 0x40000014, 11, EFFECT_HP, -100, -200},
        {"11th turn", 0x40000014, 10, EFFECT_HP, -100, -100},
        {"other map", 0x40000015, 11, EFFECT_HP, -100, -100},
        {"MP change", 0x40000014, 11, EFFECT_MP, -100, -100},
        {"clamped low", 0x40000014, 11, EFFECT_HP, INT32_MIN, INT32_MIN},
        {"clamped high", 0x40000014, 11, EFFECT_HP, 1500000000, INT32_MAX},
    };
    // Mirrors the layer's turn index, which is 0 after SetUp, so that a case only sends the turn
    // begins it still lacks.
    int turn = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapLayer::nType = c.mapType;
        while (turn < c.turns) {
            inject(1040, battleMessage(1));
            ++turn;
        }
        // Turns cannot be counted back, so going from 11 to 10 takes a new battle. The inner loop
        // ends exactly at c.turns, so this body runs at most once per case.
        while (turn > c.turns) {  // a new battle starts the count again
            // The new battle has its own layer, and the fixture's pointer must follow it because
            // f() and the checks below read through it.
            layer = rig.begin();
            for (const FighterSpec* s : {&hero, &ally, &wolf, &wolf2}) inject(1048, fighterMessage(0, *s));
            inject(1040, battleMessage(1));
            turn = 0;
            while (turn < c.turns) {
                inject(1040, battleMessage(1));
                ++turn;
            }
        }
        ASSERT_EQ(layer->getTurnIndex(), c.turns);
        inject(1059, effectMessage(3, {{201, c.type, c.data}}));
        ASSERT_FALSE(layer->getEffects().empty());
        // No show plays these effects, so they pile up from case to case; the one just filed is
        // the last.
        EXPECT_EQ(layer->getEffects().back().vecEffect[0].nData, c.filed);
    }
    // The map type is static and would carry over into the tests that follow.
    MapLayer::nType = 0;
}

TEST_F(Playback, Battle_EmptyShowReportsAtOnce) {
    run(1.5f);
    show();
    const auto reports = sent(1040);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 7u);
    EXPECT_EQ(reports[0][0], 2);
    EXPECT_EQ(reports[0][2], 0);
    EXPECT_EQ(reports[0][3], 150);  // 1.5 s since the turn began, in 10 ms
    EXPECT_EQ(reports[0][4], 0);    // the first turn
    EXPECT_EQ(reports[0][5], 0);
    EXPECT_EQ(reports[0][6], 0);
    const std::optional<WySentMessage> last = WyNetProbe::lastSent(1040);
    ASSERT_TRUE(last);
    const std::vector<WyField>& fields = last->fields;
    ASSERT_EQ(fields.size(), 7u);
    // The row of numbers above has lost the field widths, so the types are checked separately: a
    // value of the right size in the wrong type would shift the rest of the message for its
    // reader.
    const WyFieldType types[] = {WyFieldType::u16, WyFieldType::u32, WyFieldType::u8, WyFieldType::u32,
                                 WyFieldType::i32, WyFieldType::i32, WyFieldType::i32};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(fields[i].type, types[i]) << i;
}

TEST_F(Playback, Battle_MeleeRunsEachEffectAtItsPhaseAndThePauseFollows) {
    inject(1042, actionMessage(1001, 201, 1, 693012, 7, "Slash"));
    inject(1042, actionMessage(201, 1001, 1, 0, 8));
    // Group 7 carries effects for both sides, on the wolf and on the attacker itself, and all of
    // them belong to the first action.
    inject(1059, effectMessage(7, {{201, EFFECT_HP, -300}, {201, EFFECT_MESSAGE, 0, "Crit"}, {1001, EFFECT_MP, -10}}));
    inject(1059, effectMessage(8, {{1001, EFFECT_HP, -30}}));
    // Time spent in the turn before the show. It makes the report's two times differ: one counts
    // from the last action, the other from the turn begin.
    run(0.5f);
    show();
    EXPECT_EQ(layer->getActions().size(), 1u);  // the first is playing
    EXPECT_TRUE(f(1001)->getSkillLabel()->getIsVisible());
    EXPECT_STREQ(f(1001)->getSkillLabel()->getText(), "Slash");
    EXPECT_TRUE(f(201)->isSelected() || f(201)->getCurrentBlood() < 1000);
    EXPECT_EQ(f(201)->getCurrentBlood(), 1000u);
    // Crouch 0.2 s, fly 0.2 s, then the wolf reacts: the message at once, the HP at the reaction's end.
    run(0.45f);
    // At 0.45 s the crouch and the flight, 0.4 s together, are over and the reaction has just
    // begun, so the message is up while the HP still waits.
    EXPECT_EQ(f(201)->getCurrentBlood(), 1000u);
    EXPECT_EQ(digitsOn(f(201)), 1);  // the message
    run(0.55f);
    EXPECT_EQ(f(201)->getCurrentBlood(), 700u);
    // 700 of 1000 HP shows as 14, which fits a full bar of 20: 700 * 20 / 1000.
    EXPECT_EQ(f(201)->getBloodBar()->getValue(), 14u);
    EXPECT_EQ(f(1001)->getCurrentMagic(), 90u);
    // The wolf's answer is still to come, and the report goes out only after the last action.
    EXPECT_TRUE(sent(1040).empty());
    // The wolf's answer, then the report.
    run(3.0f);
    EXPECT_EQ(f(1001)->getCurrentBlood(), 970u);
    const auto reports = sent(1040);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_LT(reports[0][1], reports[0][3]);  // since the last action began, since the turn began
    // The report counts in units of 10 ms, so this asks for more than half a second since the last
    // action began.
    EXPECT_GT(reports[0][1], 50);
    EXPECT_TRUE(layer->getActions().empty());
    EXPECT_EQ(layer->getEffectCache(), nullptr);
}

TEST_F(Playback, Battle_HpTwentyLessThirtyIsZeroAndDeath) {
    inject(1048, fighterMessage(1, [] {
               FighterSpec w;
               w.id = 203;
               w.pos = 5;
               w.hp = 20;
               return w;
           }()));
    inject(1042, actionMessage(1001, 203, 1, 0, 7));
    inject(1042, actionMessage(201, 1001, 1, 0, 8));
    inject(1059, effectMessage(7, {{203, EFFECT_HP, -30}}));
    // 1000 - 1030 is held at 0, as 20 - 30 is for the wolf; an unsigned HP that wrapped would
    // leave the hero alive with a huge value.
    inject(1059, effectMessage(8, {{1001, EFFECT_HP, -1030}}));
    show();
    run(1.2f);
    // The HP is already 0 here but the fighter is still on the field: it leaves later than the
    // effect that kills it.
    ASSERT_NE(f(203), nullptr);
    EXPECT_EQ(f(203)->getCurrentBlood(), 0u);
    EXPECT_EQ(f(203)->getBloodBar()->getValue(), 0u);
    run(3.0f);
    EXPECT_EQ(f(203), nullptr);  // a dead monster leaves
    ASSERT_NE(f(1001), nullptr);
    EXPECT_EQ(f(1001)->getCurrentBlood(), 0u);
    EXPECT_NE(f(1001)->getSavedFigure(), nullptr);  // a dead player stays as a ghost
    EXPECT_EQ(sent(1040).size(), 1u);
}

// HP and message effects are normally tied to the target's reaction. These actions give the target
// none or have an unusual target, and their effects must still be applied, once, with the show
// ending by itself.
TEST_F(Playback, Battle_EffectsWithoutAReactionStillApply) {
    const struct {
        const char* what;
        int type;
        uint32_t attackEffect;
        uint32_t attacker, target;
    } cases[] = {
        {"a heal on an ally (magic)", 3, 693011, 1001, 1002},
        {"an item on an ally", 4, 0, 1001, 1002},
        {"an item on an enemy", 4, 0, 1001, 201},
        {"a skill without motion", 99, 693010, 1001, 1002},
        {"a skill on oneself", 3, 693011, 1001, 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew per case because the loss adds up: the ally goes from 500 to 493, then 486.
        const uint32_t before = f(c.target)->getCurrentBlood();
        WyNetProbe::clear();
        // Group 4 is used again by each case. Effects left over from the case before would take 14
        // instead of 7.
        inject(1042, actionMessage(c.attacker, c.target, c.type, c.attackEffect, 4));
        inject(1059, effectMessage(4, {{c.target, EFFECT_HP, -7}, {c.target, EFFECT_MESSAGE, 0, "Heal"}}));
        show();
        run(3.0f);
        EXPECT_EQ(f(c.target)->getCurrentBlood(), before - 7);
        EXPECT_EQ(sent(1040).size(), 1u);
    }
}

// The attack and the reaction end at different times. If both ends applied the effects, the hero
// would be left with 800.
TEST_F(Playback, Battle_EachEffectRunsOnceWhenTheReactionOutlastsTheAttack) {
    inject(1042, actionMessage(201, 1001, 1, 0, 2));
    inject(1059, effectMessage(2, {{1001, EFFECT_HP, -100}}));
    show();
    run(4.0f);
    EXPECT_EQ(f(1001)->getCurrentBlood(), 900u);
}

TEST_F(Playback, Battle_CloseActionAndMissingAttackerEndTheShow) {
    // Types 0 and 6 close the show, and so does an attacker that is gone while its target is still
    // there, which -1 stands for in this loop.
    for (int closing : {0, 6, -1}) {
        SCOPED_TRACE(closing);
        WyNetProbe::clear();
        if (closing >= 0)
            inject(1042, actionMessage(1001, 201, closing, 0, 1));
        else
            inject(1042, actionMessage(999, 201, 1, 0, 1));  // no such attacker
        // A playable action behind the closing one. It must be thrown away with its effects, or
        // the wolf would lose 100 HP.
        inject(1042, actionMessage(1001, 201, 1, 0, 1));
        inject(1059, effectMessage(1, {{201, EFFECT_HP, -100}}));
        const uint32_t before = f(201)->getCurrentBlood();
        show();
        EXPECT_EQ(sent(1040).size(), 1u);
        EXPECT_TRUE(layer->getActions().empty());
        EXPECT_EQ(layer->getEffectCache(), nullptr);
        // Runs on past the length of a normal action, so that an effect applied late would show up
        // as well.
        run(3.0f);
        EXPECT_EQ(f(201)->getCurrentBlood(), before);
    }
}

TEST_F(Playback, Battle_ActionsWithoutTargetsAreDroppedAndFlushedWhenBothAreGone) {
    // When both fighters are gone, the effects of the group are applied at once, here to wolf 201,
    // who is still present. When only the target is gone, the action is dropped with its effects,
    // so 202 keeps its 1000 HP. In both cases the show goes on with the next action.
    inject(1042, actionMessage(888, 777, 1, 0, 1));   // both gone: flushed
    inject(1042, actionMessage(1001, 777, 1, 0, 2));  // the target gone: dropped
    inject(1042, actionMessage(888, 666, 1, 0, 3));   // both gone: flushed
    inject(1059, effectMessage(1, {{201, EFFECT_HP, -100}, {201, EFFECT_MESSAGE, 0, "x"}}));
    inject(1059, effectMessage(2, {{202, EFFECT_HP, -100}}));
    // 500 + 50 gives 550. The effect of type 99 is one the cache has no phase for, and it must not
    // stop the flush.
    inject(1059, effectMessage(3, {{1002, EFFECT_HP, 50}, {1002, 99, 5}}));
    show();
    EXPECT_EQ(f(201)->getCurrentBlood(), 900u);
    EXPECT_EQ(f(202)->getCurrentBlood(), 1000u);
    EXPECT_EQ(f(1002)->getCurrentBlood(), 550u);
    EXPECT_EQ(sent(1040).size(), 1u);
    EXPECT_TRUE(layer->getActions().empty());
}

TEST_F(Playback, Battle_StalledActionEndsAfterTenSeconds) {
    inject(1042, actionMessage(201, 1001, 1, 0, 1));
    inject(1042, actionMessage(1001, 202, 4, 0, 2));
    // The cooldown is filed with status 7005 and read back as skill 7, just as 9001 is read as 9
    // in the buff test: status / 1000. The data, 2, is the number returned.
    inject(1059, effectMessage(1, {{1001, EFFECT_SKILL_COOL, 2, "", 7005}}));
    inject(1059, effectMessage(2, {{202, EFFECT_HP, -10}}));
    const int before = logged("did not end");
    show();
    // The attacker leaves in the middle of its motion: no callback comes.
    run(0.1f);
    inject(1040, battleMessage(6, 201));
    ASSERT_EQ(f(201), nullptr);
    // 9.6 s since the show began, just short of the ten-second limit: no report yet, and the
    // cooldown has not been applied.
    run(9.5f);
    EXPECT_TRUE(sent(1040).empty());
    EXPECT_EQ(layer->isSkillCoolDown(7), 0);
    // Now 10.6 s. The watchdog ends the action, which applies its effects and lets the second
    // action start.
    run(1.0f);
    EXPECT_EQ(logged("did not end"), before + 1);
    EXPECT_EQ(layer->isSkillCoolDown(7), 2);  // its phase-3 effects ran
    run(2.0f);
    EXPECT_EQ(f(202)->getCurrentBlood(), 990u);
    EXPECT_EQ(sent(1040).size(), 1u);
}

TEST_F(Playback, Battle_BuffSpAndCooldownEffects) {
    inject(1042, actionMessage(1001, 201, 4, 0, 3));
    // Data 1 puts the buff on and data 0, with the same photo and sort, takes it off again further
    // down. The SP effect on the wolf changes nothing, as its SP stays 0.
    inject(1059, effectMessage(3, {{201, EFFECT_BUFF, 1, "Poison", 0, 3, 12},
                                   {1001, EFFECT_SP, 30},
                                   {201, EFFECT_SP, 30},
                                   {1001, EFFECT_SKILL_COOL, 3, "", 9001},
                                   {201, EFFECT_REVIVE, 0}}));
    show();
    run(0.1f);
    EXPECT_NE(f(201)->getChildByTag(BattleFighter::kBuffMiddle), nullptr);
    EXPECT_EQ(digitsOn(f(201)), 1);
    EXPECT_EQ(f(1001)->getCurSp(), 130);
    EXPECT_EQ(layer->getSpBar()->getValue(), 130u);
    EXPECT_EQ(f(201)->getCurSp(), 0);
    EXPECT_EQ(layer->isSkillCoolDown(9), 3);
    // Lets the first show finish before the next action is filed.
    run(2.0f);
    inject(1042, actionMessage(1001, 201, 4, 0, 4));
    inject(1059, effectMessage(4, {{201, EFFECT_BUFF, 0, "", 0, 3, 12}, {1001, EFFECT_SP, 100}}));
    show();
    run(0.1f);
    EXPECT_EQ(f(201)->getChildByTag(BattleFighter::kBuffMiddle), nullptr);
    // 130 + 100 is held at 150, the most SP this hero can have.
    EXPECT_EQ(f(1001)->getCurSp(), 150);
}

TEST_F(Playback, Battle_EnemyTargetIsSelectedAndTheHeroBarFollows) {
    // No effects are filed for group 1; the action still plays and selects its target, an enemy of
    // the ally.
    inject(1042, actionMessage(1002, 202, 4, 0, 1));
    inject(1042, actionMessage(202, 1001, 4, 0, 2));
    inject(1059, effectMessage(2, {{1001, EFFECT_HP, -250}, {1001, EFFECT_MP, -40}}));
    show();
    EXPECT_TRUE(f(202)->isSelected());
    run(3.0f);
    ASSERT_NE(layer->getHeroFaceBar(), nullptr);
    EXPECT_EQ(f(1001)->getCurrentBlood(), 750u);
    EXPECT_EQ(f(1001)->getCurrentMagic(), 60u);
    const __SRV_USER_INFO__* user = Hero::getSingleton()->getUserInfo();
    ASSERT_NE(user, nullptr);
    // The bar lengths depend on the device, so the expected values are worked out with the same
    // function from 1000 - 250 = 750 HP and 100 - 40 = 60 mana.
    const HeroFaceBar::Lengths lengths = HeroFaceBar::lengthsOf(currentDeviceType());
    EXPECT_EQ(layer->getHeroFaceBar()->getLifeBar()->getValue(),
              HeroFaceBar::barValue(750, user->nMaxLife, lengths.life));
    EXPECT_EQ(layer->getHeroFaceBar()->getManaBar()->getValue(),
              HeroFaceBar::barValue(60, user->nMaxMana, lengths.mana));
}

TEST_F(Playback, Battle_MotionsChosenByTypeAndEffect) {
    // Types 1 and 2 move without an attack effect, and type 4 has no motion whatever the effect.
    // For types 3 and 99 the effect decides: 693010 gives none, 693011 gives motion 2, and 693012,
    // tried with 99, gives motion 1. The target reacts exactly when there is a motion.
    const struct {
        int type;
        uint32_t effect;
        bool self;
        uint8_t motion, reaction;
    } cases[] = {
        {3, 693010, false, 0, 0},  {3, 693011, false, 2, 1}, {99, 693012, false, 1, 1},
        {99, 693011, false, 2, 1}, {4, 693011, false, 0, 0}, {1, 0, false, 1, 1},
        {2, 0, false, 1, 1},       {3, 693011, true, 2, 1},  {4, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        BattleFighter* a = f(1001);
        BattleFighter* t = c.self ? a : f(201);
        // Leftovers from an earlier action: the attacker's old reaction and the target's old
        // attack have to be cleared, or they would play along with the new action.
        a->setBeattackAction(9);
        t->setAttackAction(9);
        BattleLayer::attackActionHit(c.type, c.effect, 0, a, t);
        EXPECT_EQ(a->getAttackAction(), c.motion) << c.type << " " << c.effect;
        EXPECT_EQ(t->getBeattackAction(), c.reaction) << c.type << " " << c.effect;
        // On oneself both values belong to the same fighter, so its reaction is rightly 1 and the
        // check for 0 does not apply.
        if (!c.self) {
            EXPECT_EQ(a->getBeattackAction(), 0);
            EXPECT_EQ(t->getAttackAction(), 0);
        }
    }
}

// A profession-3 player has no melee animations and the blue wolf no take-off; the wolf's answer
// starts just as its own hit reaction ends, which must not take its attack away.
TEST_F(Playback, Battle_MissingMotionsDoNotStallTheShow) {
    FighterSpec p3 = hero;
    p3.id = 1005;
    p3.look = 100301;
    p3.pos = 3;
    inject(1048, fighterMessage(1, p3));
    // Keys 30 and 40, which the other wolf has, are left out here. Look 780200 below belongs to
    // this group.
    defineGroup(7802, {{10, 300, true}, {20, 300, true}, {50, 100, false, 4}, {60, 100, false, 4}});
    FighterSpec blue = wolf;
    blue.id = 205;
    blue.look = 780200;
    blue.pos = 6;
    inject(1048, fighterMessage(1, blue));
    inject(1042, actionMessage(1005, 205, 1, 0, 1));
    inject(1059, effectMessage(1, {{205, EFFECT_HP, -100}}));
    inject(1042, actionMessage(205, 1005, 1, 0, 2));
    inject(1059, effectMessage(2, {{1005, EFFECT_HP, -50}}));
    // Two seconds are far less than the watchdog needs, and the unchanged count confirms that both
    // actions ended on their own despite the missing motions.
    const int before = logged("did not end");
    show();
    run(2.0f);
    EXPECT_EQ(layer->getEffectCache(), nullptr);
    EXPECT_EQ(sent(1040).size(), 1u);
    EXPECT_EQ(logged("did not end"), before);
    EXPECT_EQ(f(205)->getCurrentBlood(), 900u);
    EXPECT_EQ(f(1005)->getCurrentBlood(), 950u);
}
