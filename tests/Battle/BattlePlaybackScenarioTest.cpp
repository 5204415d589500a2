// Rounds played back and story events over a real loopback connection with the dev server: a round
// with a death, a hit and a heal, entrances and a dialogue tapped through; missing animations; and
// malformed rounds, each of which still reports; a connection lost in the middle of the show.
#include "BattleLoopback.h"
#include "Game/src/WyTextBox.h"
#include "Login/LoginSystemScene.h"
#include "Update/UpdateProcessor.h"

using battletest::Loopback;

TEST(Battle_Loopback, RoundPlaysBackAndTheStoryIsTappedThrough) {
    Loopback loop("battle_playback");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(loop.mapReady());
    loop.gate(1);
    // The show report comes once every action has played.
    ASSERT_TRUE(loop.play([&] { return !loop.received(1040).empty(); }));
    BattleLayer* layer = Loopback::layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getFighterWithId(2001), nullptr);  // killed: 20 - 30 is 0
    ASSERT_NE(layer->getFighterWithId(1001), nullptr);
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentBlood(), 900u);
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentMagic(), 80u);
    EXPECT_EQ(layer->getFighterWithId(1003)->getCurrentBlood(), 450u);  // the heal on the pet
    const auto report = loop.received(1040)[0];
    ASSERT_EQ(report.size(), 7u);
    EXPECT_EQ(report[0], "u16:2");
    EXPECT_EQ(report[4], "i32:0");

    // Two entrances, then the dialogue.
    ASSERT_TRUE(loop.play([&] { return layer->getDialogWindow() != nullptr; }));
    EXPECT_NE(layer->getFighterWithId(2003), nullptr);
    EXPECT_NE(layer->getFighterWithId(2004), nullptr);
    auto shown = [&] {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(
            UIEditorParser::getSingleton()->getNodeByID("2", layer->getDialogWindow()));
        return std::string(box ? box->getText() : "");
    };
    for (const char* line : {"你们是谁？", "嗷呜！", "来吧！"}) {
        EXPECT_EQ(shown(), line);
        EXPECT_TRUE(loop.received(1050).empty());
        loop.tap(battletest::dialogTapButton(layer));
    }
    EXPECT_EQ(layer->getDialogWindow(), nullptr);
    ASSERT_TRUE(loop.heard(1050, 1));
    EXPECT_EQ(loop.received(1050)[0], (std::vector<std::string>{"u16:2", "i32:1", "i32:1001"}));
    loop.play([] { return false; }, 2.5f);  // the entrants reach their places
    EXPECT_EQ(layer->getFighterWithId(2003)->getPosition(), setPoint(BattleFighter::s_fighterPositions[2]));

    loop.gate(2);
    ASSERT_TRUE(loop.play([] { return Loopback::layer() == nullptr; }));
    EXPECT_TRUE(loop.clean());
}

TEST(Battle_Loopback, MissingAnimationsDoNotStallTheRound) {
    Loopback loop("battle_missing_animation");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(loop.mapReady());
    loop.gate(1);
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [] { return Loopback::layer() && Loopback::layer()->getState() == BattleLayer::kStateShow; }));
    BattleLayer* layer = Loopback::layer();
    // The show ends well before the ten-second watchdog.
    ASSERT_TRUE(loop.play([&] { return layer->getEffectCache() == nullptr; }, 3.0f));
    ASSERT_TRUE(loop.heard(1040, 1));
    EXPECT_EQ(layer->getFighterWithId(1001)->getProfession(), 3);
    EXPECT_EQ(layer->getFighterWithId(2002)->getCurrentBlood(), 900u);
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentBlood(), 950u);
    loop.gate(2);
    ASSERT_TRUE(loop.play([] { return Loopback::layer() == nullptr; }));
    EXPECT_TRUE(loop.clean());
}

TEST(Battle_Loopback, MalformedRoundsStillReport) {
    Loopback loop("battle_malformed_round");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(loop.mapReady());
    loop.gate(1);
    ASSERT_TRUE(loop.play([&] { return loop.received(1040).size() >= 4; }));
    const auto reports = loop.received(1040);
    for (int turn = 0; turn < 4; ++turn) EXPECT_EQ(reports[turn][4], "i32:" + std::to_string(turn));
    BattleLayer* layer = Loopback::layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTurnIndex(), 3);
    ASSERT_NE(layer->getFighterWithId(2001), nullptr);
    EXPECT_EQ(layer->getFighterWithId(2001)->getCurrentBlood(), 980u);
    EXPECT_TRUE(layer->getBattleEvents().empty());
    loop.gate(2);
    ASSERT_TRUE(loop.play([] { return Loopback::layer() == nullptr; }));
    EXPECT_TRUE(loop.clean());
}

// The connection is lost half a second into the show: the login scene shows "net disconnect", the
// freed layer is never called again while the clock runs on.
TEST(Battle_Loopback, DisconnectMidPlaybackReturnsToTheLogin) {
    {
        Loopback loop("battle_disconnect");
        UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
        ASSERT_TRUE(loop.started);
        ASSERT_TRUE(loop.mapReady());
        loop.gate(1);
        ASSERT_TRUE(scene2d::test::pumpUntil(
            [] { return Loopback::layer() && Loopback::layer()->getState() == BattleLayer::kStateShow; }));
        scene2d::test::advance(0.3f, 0.05f);  // the first attacker is on its way
        ASSERT_FALSE(Loopback::layer()->getActions().empty());
        // No game time passes until the loss has been handled: the show is cut in its first action.
        ASSERT_TRUE(scene2d::test::pumpUntil([] {
            scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
            return scene && scene->getTag() == LoginSystemScene::kSceneTag;
        }));
        EXPECT_EQ(Loopback::layer(), nullptr);
        const char* lost = LanguageTextParser::getSingleton()->valueOfKey("net disconnect");
        auto shown = [lost] {
            for (const std::string& t : gametest::boxTexts(WyEngine::WyBaseScene::getRunningScene()))
                if (t == lost) return true;
            return false;
        };
        EXPECT_TRUE(shown());
        scene2d::test::advance(12.0f, 0.05f);  // past every delay and the watchdog of the freed layer
        EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene()->getTag(), LoginSystemScene::kSceneTag);
    }
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(false);
}
