// The commands of a battle over a real loopback connection with the dev server: each turn's command
// is given by taps, and the server expects every 1041 byte for byte.
#include "BattleTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyListBox.h"
#include "Items/ItemCtrl.h"
#include "Items/TempBag.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/GameSingletons.h"
#include "World/StringList.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

using scene2d::Point;

using battletest::ringButton;
using battletest::tapNode;

namespace {

// Searches only the direct children of the running scene's UI node and keeps the last match in
// child order. Returns null when no scene runs or no such list is open.
StringList* popUp() {
    auto* scene = WyEngine::WyBaseScene::getRunningScene();
    StringList* found = nullptr;
    if (scene)
        for (scene2d::Node* n : *scene->getUINode()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) found = list;
    return found;
}

// What the server saw, for a failure's message.
std::string eventsOf(const devserver::DevServer& server) {
    std::string all;
    for (const nlohmann::json& ev : server.events()) all += ev.dump() + "\n";
    return all;
}

}  // namespace

// The turns must be played in order, because each step waits for its turn index before it taps.
// The attack, skill, item, auto, cancel and escape make the six 1041 messages counted at the end.
TEST(Battle_Loopback, EveryCommandOfSixTurnsReachesTheServerByteForByte) {
    WorldFixture world(frame(640, 960));
    devserver::DevServer server;
    BattleFighter::isShowBlood = true;
    // The pending command is static and outlives a battle, so one left by an earlier test would
    // change what the first taps do here.
    BattleLayer::clearMsgAttackInfo();
    ASSERT_TRUE(maptest::playScenario(world, server, "battle_commands"));
    initialization();
    // Reports the first mismatch or closed connection among the server's events. It is called
    // once, after the final count, when the events of all six commands are in.
    auto clean = [&] {
        for (const nlohmann::json& ev : server.events()) {
            const std::string kind = ev.value("event", "");
            if (kind == "mismatch" || kind == "closed") {
                ADD_FAILURE() << ev.dump();
                return false;
            }
        }
        return true;
    };
    // The later turns pick a skill and a bag item, so the battle may start only when the map, item
    // 102 and the skill list have arrived.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading() && ItemCtrl::getSingleton()->GetItemEx(102) &&
               !SkillSystem::getSingleton()->getBattleSkillVec().empty();
    }));
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 1);
    BattleLayer* layer = nullptr;
    // Polls until the battle stands at the beginning of the given zero-based turn, so turn 1 is
    // index 0. Each poll also refreshes layer, which is null until the first battle exists.
    auto turn = [&](int index) {
        return scene2d::test::pumpUntil([&] {
            layer = BattleMessageProcessor::getCurrentBattleLayer();
            return layer && layer->getTurnIndex() == index && layer->getState() == BattleLayer::kStateTurnBegin;
        });
    };

    // 1: an attack on the tapped enemy.
    ASSERT_TRUE(turn(0)) << eventsOf(server);
    tapNode(ringButton(layer, BattleLayer::kAttackButton));
    BattleFighter* bear = layer->getFighterWithId(2002);
    ASSERT_NE(bear, nullptr);
    battletest::tapFighter(bear);
    EXPECT_EQ(layer->getSelectedFighter(), bear);

    // 2: the skill takes the selected enemy.
    ASSERT_TRUE(turn(1)) << eventsOf(server);
    tapNode(ringButton(layer, BattleLayer::kSkillButton));
    ASSERT_NE(layer->getSkillList(), nullptr);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getItems()->count(), 1);
    tapNode(dynamic_cast<scene2d::Node*>(box->getItems()->at(0)));
    EXPECT_EQ(layer->getSkillList(), nullptr);

    // 3: the potion, chosen in the picker, goes on the hero at once.
    ASSERT_TRUE(turn(2)) << eventsOf(server);
    tapNode(ringButton(layer, BattleLayer::kItemButton));
    ASSERT_NE(getCurentSceneWindowController(TempBag::kWindowTag), nullptr);
    scene2d::test::tick(1.0f);
    tapNode(TempBag::s_bagNode->getItemBagCellBtn(0));
    ASSERT_NE(popUp(), nullptr);
    tapNode(popUp()->getChildByTag(TempBag::kChoose));
    // An item that needs no tap on a target is sent and freed in one step, unlike the attack of
    // turn 1, which stays pending.
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
    scene2d::test::tick(1.0f);  // the picker slides away
    EXPECT_EQ(getCurentSceneWindowController(TempBag::kWindowTag), nullptr);

    // 4: auto battle; 5: nothing is sent, then the cancel.
    ASSERT_TRUE(turn(3)) << eventsOf(server);
    tapNode(ringButton(layer, BattleLayer::kAutoButton));
    ASSERT_TRUE(turn(4)) << eventsOf(server);
    EXPECT_FALSE(layer->getCommandPanel()->getIsVisible());
    tapNode(layer->getCancelAutoButton());
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);

    // 6: escape.
    ASSERT_TRUE(turn(5)) << eventsOf(server);
    tapNode(ringButton(layer, BattleLayer::kEscapeButton));
    // The layer pointer is stale from here on, since the escape takes the battle down.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return BattleMessageProcessor::getCurrentBattleLayer() == nullptr; }));
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 2);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        int gates = 0, commands = 0;
        for (const nlohmann::json& ev : server.events()) {
            if (ev.value("event", "") != "received" || ev.value("ignored", false)) continue;
            gates += ev.value("id", 0) == 1157;
            commands += ev.value("id", 0) == 1041;
        }
        // Two 1157 messages match the two inviteRehearse calls. Turns 1 to 4 give four commands,
        // the cancel a fifth and the escape a sixth.
        return gates == 2 && commands == 6;
    }));
    EXPECT_TRUE(clean());
    // The client's transport stops first, so that it is not still running when the server goes
    // away.
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
