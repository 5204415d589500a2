// Battles over a real loopback connection with the dev server: begin to end over the map, sparring,
// death, cut fighter records and a battle without a map layer. The test sends the sparring request
// as a gate where it has looked at the battle, so the server goes on only then.
#include "BattleTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Items/ConfirmationWindow.h"
#include "Social/SystemSet.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

using scene2d::Point;

namespace {

// Owns one scenario run: the scene, the server and the touch source live as long as the object. A
// constructor cannot return a failed start, so the result is kept in started, and each test must
// assert it before using anything else.
class Loopback {
public:
    explicit Loopback(const char* scenario) : world(frame(640, 960)) {
        // The flag is static and outlives a test, so it is set here rather than relied on; the
        // blood bar checks need it on.
        BattleFighter::isShowBlood = true;
        started = maptest::playScenario(world, server, scenario);
        initialization();
    }
    // The client's network thread is stopped first, then the server. The members go afterwards in
    // reverse order of declaration, so world is destroyed after server and touch.
    ~Loopback() {
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }

    // The step travels as the second argument; the tests that use gates count up from 1. Calling
    // it before the checks of a stage are done would let the battle move on under them.
    void gate(int step) { BattleMessageProcessor::getSingleton()->inviteRehearse(0, step); }

    // Stops at the first mismatch or closed event and adds its dump to the test output. An event
    // without an "event" field reads as an empty kind and is passed over. The result covers what
    // has been recorded so far, which is why the tests ask at their end.
    bool clean() const {
        for (const nlohmann::json& ev : server.events()) {
            const std::string kind = ev.value("event", "");
            if (kind == "mismatch" || kind == "closed") {
                ADD_FAILURE() << ev.dump();
                return false;
            }
        }
        return true;
    }

    // Walks all children of the UI node without stopping, so with several confirmation windows
    // open the last child wins. Gives null without a running scene, which lets pumpUntil poll it
    // from the start.
    ConfirmationWindow* dialog() const {
        auto* scene = WyEngine::WyBaseScene::getRunningScene();
        ConfirmationWindow* found = nullptr;
        if (scene)
            for (scene2d::Node* n : *scene->getUINode()->getChildren())
                if (auto* d = dynamic_cast<ConfirmationWindow*>(n)) found = d;
        return found;
    }

    // The touch goes to half the content size, turned from the node's own coordinates into world
    // ones: a 100 x 40 button is hit at its local (50, 20). A null node ends this function but not
    // the calling test, because ASSERT_NE returns from the function it stands in.
    void tap(scene2d::Node* node) {
        ASSERT_NE(node, nullptr);
        scene2d::test::tick(0);
        const scene2d::Size& s = node->getContentSize();
        const Point p = node->toWorld(Point(s.width / 2, s.height / 2));
        touch.began(1, p);
        touch.ended(1, p);
        scene2d::test::tick(0);
    }

    WorldFixture world;
    devserver::DevServer server;
    scene2d::test::TouchInjector touch;
    ::testing::AssertionResult started = ::testing::AssertionFailure();
};

}  // namespace

TEST(Battle_Loopback, BeginToEndOverTheMap) {
    Loopback loop("battle_begin_to_end");
    ASSERT_TRUE(loop.started);
    MapLayer* map = nullptr;
    // The map is fetched again on each poll because it may not exist yet. The first gate has to
    // wait for both conditions, since the battle is meant to begin over a finished map.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading();
    }));
    auto* scene = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    ASSERT_NE(scene, nullptr);
    loop.gate(1);

    BattleLayer* layer = nullptr;
    // Waits for 2011 and not just for the layer: the layer can be there before its fighters, and
    // the checks below need the full set.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = BattleMessageProcessor::getCurrentBattleLayer();
        return layer && layer->getFighterWithId(2011) != nullptr;
    }));
    EXPECT_TRUE(scene->isBattleing());
    EXPECT_FALSE(map->getIsTouchEnabled());
    // Three fighters on side 1 and eight on side 0, the same eleven that the table below lists.
    EXPECT_EQ(layer->getFighters().size(), 11u);
    const struct {
        uint32_t id;
        int side, pos;
    } places[] = {{1001, 1, 1}, {1002, 1, 2}, {1003, 1, 6}, {2001, 0, 1}, {2002, 0, 2}, {2003, 0, 3},
                  {2004, 0, 4}, {2005, 0, 5}, {2006, 0, 6}, {2007, 0, 7}, {2011, 0, 8}};
    for (const auto& p : places) {
        BattleFighter* f = layer->getFighterWithId(p.id);
        ASSERT_NE(f, nullptr) << p.id;
        EXPECT_EQ(f->getSide(), p.side) << p.id;
        // Each side has ten slots in the position table and pos counts from 1. Fighter 1003 (side
        // 1, pos 6) reads index 10 + 6 - 1 = 15, and 2011 (side 0, pos 8) reads index 7.
        EXPECT_EQ(f->getPosition(), setPoint(BattleFighter::s_fighterPositions[p.side * 10 + p.pos - 1])) << p.id;
        // The drawing order depends on pos alone, so 1003 and 2006, both at pos 6, share entry 5.
        EXPECT_EQ(f->getZOrder(), BattleFighter::s_fighterZOrders[p.pos - 1]) << p.id;
        ASSERT_NE(f->getNameLabel(), nullptr) << p.id;
        EXPECT_TRUE(f->getBloodBar()->getIsVisible()) << p.id;
    }
    EXPECT_STREQ(layer->getFighterWithId(2001)->getNameLabel()->getText(), "狼王");
    EXPECT_EQ(layer->getFighterWithId(2006)->getBloodBar()->getValue(), 10u);
    BattleFighter* hero = layer->getFighterWithId(1001);
    EXPECT_EQ(hero->getWaitingMark(), nullptr);  // ready
    ASSERT_NE(hero->getReadyMark(), nullptr);
    EXPECT_TRUE(hero->getReadyMark()->getIsVisible());
    EXPECT_EQ(hero->getCurSp(), 60);
    BattleFighter* called = layer->getFighterWithId(2011);
    ASSERT_NE(called->getSkillAnimation(), nullptr);
    EXPECT_EQ(called->getSkillAnimation()->getKey(), 6920);
    loop.gate(2);

    // Once 2003 has gone, 2002 must still stand: one fighter's leaving may not take its neighbour
    // along.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return layer->getFighterWithId(2003) == nullptr; }));
    EXPECT_NE(layer->getFighterWithId(2002), nullptr);
    loop.gate(3);

    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !gametest::boxTexts(scene).empty(); }));
    // The battle is looked up by its tag on the UI node. The layer pointer from above must not be
    // used any more, as the layer may have been destroyed with the end of the battle.
    EXPECT_EQ(scene->getUINode()->getChildByTag(GameScene::UITagBattleLayer), nullptr);
    EXPECT_FALSE(scene->isBattleing());
    EXPECT_TRUE(map->getIsTouchEnabled());
    const std::string award = gametest::boxTexts(scene)[0];
    // The labels come from the language table, so the keys must be spelled exactly as they are
    // stored there. The numbers and underscores are literal, which makes the comparison below
    // check order and separators too.
    auto text = [](const char* key) { return std::string(LanguageTextParser::getSingleton()->valueOfKey(key)); };
    EXPECT_EQ(award, text("zhan dou shengli") + text("jingyan +") + "1200_" + text("huan shou jingyan +") + "300_" +
                         text("yinliang +") + "88_" + text("lingnneg +") + "5____荣誉X2");
    EXPECT_TRUE(loop.clean());
}

TEST(Battle_Loopback, SparringIsAccepted) {
    Loopback loop("battle_sparring");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return loop.dialog() != nullptr; }));
    EXPECT_NE(loop.dialog()->getText().find("艾莉亚30"), std::string::npos);
    loop.tap(loop.dialog()->getSureButton());
    // The setting turning 0 is the sign that the answer has gone round through the server; tapping
    // alone proves nothing about the reply.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return systemSet[kSystemSetPKDisplay] == 0; }));
    EXPECT_TRUE(loop.clean());
    // The settings outlive the test. Left at 0, the same wait in a later test would succeed at
    // once, before its scenario had run.
    systemSet[kSystemSetPKDisplay] = 1;
}

TEST(Battle_Loopback, DeathIsAnsweredWithTheImmediateRevive) {
    Loopback loop("battle_death");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return loop.dialog() != nullptr; }));
    loop.tap(loop.dialog()->getSureButton());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return systemSet[kSystemSetPKDisplay] == 0; }));
    EXPECT_TRUE(loop.clean());
    systemSet[kSystemSetPKDisplay] = 1;
}

TEST(Battle_Loopback, CutFighterRecordsBuildNothing) {
    Loopback loop("battle_cut_fighter");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading();
    }));
    loop.gate(1);
    BattleLayer* layer = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = BattleMessageProcessor::getCurrentBattleLayer();
        // Turn index 0 marks the point where the fighter records have been handled, so a missing
        // fighter now counts as not built rather than not yet arrived.
        return layer && layer->getTurnIndex() == 0;
    }));
    ASSERT_EQ(layer->getFighters().size(), 1u);
    EXPECT_NE(layer->getFighterWithId(2004), nullptr);
    // The three ids must be absent one by one; the size of 1 above already rules out a half-built
    // fighter kept under another id.
    for (uint32_t id : {2001u, 2002u, 2003u}) EXPECT_EQ(layer->getFighterWithId(id), nullptr);
    loop.gate(2);
    EXPECT_TRUE(loop.clean());
}

TEST(Battle_Loopback, NoMapLayerNoBattle) {
    Loopback loop("battle_no_map");
    ASSERT_TRUE(loop.started);
    // The absence of a battle cannot be waited for, so the test waits for a setting to change
    // first. A null layer checked right after the start would pass without showing anything.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return systemSet[kSystemSetPKDisplay] == 0; }));
    EXPECT_EQ(BattleMessageProcessor::getCurrentBattleLayer(), nullptr);
    EXPECT_TRUE(loop.clean());
    systemSet[kSystemSetPKDisplay] = 1;
}
