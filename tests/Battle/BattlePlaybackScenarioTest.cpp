// Rounds played back and story events over a real loopback connection with the dev server: a round
// with a death, a hit and a heal, entrances and a dialogue tapped through; missing animations; and
// malformed rounds, each of which still reports; a connection lost in the middle of the show, after
// which the next log in and fight work.
#include "../Login/LoginTestSupport.h"
#include "BattleLoopback.h"
#include "Game/src/WyTextBox.h"
#include "Login/ChooseRoleController.h"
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

namespace {

using logintest::LoginRig;

ChooseRoleController* roleChoice() {
    WyEngine::WyNavigationController* stack = LoginRig::stack();
    return stack ? dynamic_cast<ChooseRoleController*>(stack->getWindowControllerByTag(3700)) : nullptr;
}

bool onLoginScene() {
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    return scene && scene->getTag() == LoginSystemScene::kSceneTag;
}

// The battle layers on the running scene's UI node.
int battleLayers() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    int count = 0;
    if (scene && scene->getUINode())
        for (scene2d::Node* child : *scene->getUINode()->getChildren())
            count += dynamic_cast<BattleLayer*>(child) != nullptr;
    return count;
}

// From the login window by taps: the log in, the one role entered, map 2001 loaded.
::testing::AssertionResult logInAndEnter(LoginRig& rig) {
    if (!LoginRig::login()) return ::testing::AssertionFailure() << "no login window";
    rig.type("neo", "pw");
    rig.tapLogin(LoginController::kLoginButton);
    if (!rig.waitFor([] { return roleChoice() != nullptr; })) return ::testing::AssertionFailure() << "no role choice";
    scene2d::test::advance(1.0f, 0.1f);
    rig.tap(roleChoice()->getWindow()->getChildByTag(ChooseRoleController::kEnterButton));
    if (!rig.waitFor([] {
            MapLayer* map = WyMsgRecive::getMapLayer();
            return map && map->isMapLoaded() && !map->isLoading();
        }))
        return ::testing::AssertionFailure() << "the map did not load";
    return ::testing::AssertionSuccess();
}

// The first turn of a battle: the ring's attack on wolf 2001.
::testing::AssertionResult attackInTheFirstTurn(LoginRig& rig) {
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 1);  // the scenario's gate
    if (!rig.waitFor([] {
            BattleLayer* layer = Loopback::layer();
            return layer && layer->getFighterWithId(2001) && layer->getTurnIndex() == 0 &&
                   layer->getState() == BattleLayer::kStateTurnBegin;
        }))
        return ::testing::AssertionFailure() << "no first turn";
    BattleLayer* layer = Loopback::layer();
    battletest::tapNode(battletest::ringButton(layer, BattleLayer::kAttackButton));
    battletest::tapFighter(layer->getFighterWithId(2001));
    return ::testing::AssertionSuccess();
}

// The show cut by the server: the login scene with "net disconnect", the layer gone.
::testing::AssertionResult cutInTheShow(LoginRig& rig) {
    if (!rig.waitFor([] { return Loopback::layer() && Loopback::layer()->getState() == BattleLayer::kStateShow; }))
        return ::testing::AssertionFailure() << "no show";
    scene2d::test::advance(0.3f, 0.05f);  // the first attacker is on its way
    if (Loopback::layer()->getActions().empty()) return ::testing::AssertionFailure() << "the show ended early";
    // No game time passes until the loss has been handled: the show is cut in its first action.
    if (!rig.waitFor(onLoginScene)) return ::testing::AssertionFailure() << "no login scene";
    if (Loopback::layer()) return ::testing::AssertionFailure() << "the battle layer is still current";
    if (!LoginRig::boxShown(logintest::tr("net disconnect")))
        return ::testing::AssertionFailure() << "no \"net disconnect\"";
    return ::testing::AssertionSuccess();
}

}  // namespace

// The connection is lost half a second into the show: the login scene shows "net disconnect" and the
// freed layer is never called again while the clock runs on. The next log in reaches the map and a
// new battle, whose command reaches the server, with one layer and nothing kept of the lost fight.
TEST(Battle_Loopback, DisconnectMidPlaybackThenTheNextLoginAndFightWork) {
    LoginRig rig;
    BattleFighter::isShowBlood = true;
    BattleLayer::clearMsgAttackInfo();
    rig.start("battle_disconnect.json");
    const std::vector<std::string> attack = {"u16:1", "u8:0",  "u32:1001", "i32:1", "u32:2001",
                                             "i32:4", "u32:0", "i32:0",    "u8:0",  "u32:0"};
    auto commands = [&] { return rig.events("received", "game", 1041); };

    ASSERT_TRUE(logInAndEnter(rig));
    ASSERT_TRUE(attackInTheFirstTurn(rig));
    ASSERT_TRUE(rig.waitFor([&] { return commands().size() == 1; }));
    EXPECT_NE(BattleLayer::s_attackInfo, nullptr);  // an attack stays pending
    ASSERT_TRUE(cutInTheShow(rig));
    scene2d::test::advance(12.0f, 0.05f);  // past every delay and the watchdog of the freed layer
    EXPECT_TRUE(onLoginScene());
    EXPECT_FALSE(LoginRig::boxShown(logintest::tr("net disconnect")));

    // The next log in, on a new connection, and its battle.
    ASSERT_TRUE(logInAndEnter(rig));
    EXPECT_EQ(rig.events("connected", "game").size(), 2u);
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);  // the lost fight's pending attack went with its scene
    ASSERT_TRUE(attackInTheFirstTurn(rig));
    BattleLayer* layer = Loopback::layer();
    EXPECT_EQ(battleLayers(), 1);
    EXPECT_EQ(layer->getTurnIndex(), 0);
    EXPECT_EQ(layer->getFighterWithId(2001)->getCurrentBlood(), 1000u);
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentBlood(), 1000u);
    ASSERT_TRUE(rig.waitFor([&] { return commands().size() == 2; }));
    const std::vector<nlohmann::json> sent = commands();
    for (const nlohmann::json& command : sent) EXPECT_EQ(command["fields"].get<std::vector<std::string>>(), attack);
    EXPECT_NE(sent[0].value("conn", 0), sent[1].value("conn", 0));
    EXPECT_EQ(battleLayers(), 1);

    // The same cut again ends on the login scene as the first did.
    ASSERT_TRUE(cutInTheShow(rig));
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(false);
}
