// The command ring and the skill list of a battle over the map, drawn into the frame over a loopback
// scenario and written as PNGs under the build tree.
#include <filesystem>

#include "BattleTestSupport.h"
#include "Game/src/WyListBox.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WidgetsTestSupport.h"
#include "World/GameSingletons.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using widgets_test::pixelsNear;

TEST(Battle_Drawing, TheRingAndTheSkillList) {
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    BattleLayer::clearMsgAttackInfo();
    ASSERT_TRUE(maptest::playScenario(world, server, "battle_commands"));
    initialization();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading() &&
               !SkillSystem::getSingleton()->getBattleSkillVec().empty();
    }));
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 1);
    BattleLayer* layer = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = BattleMessageProcessor::getCurrentBattleLayer();
        return layer && layer->getTurnIndex() == 0;
    }));
    scene2d::test::advance(0.5f, 0.1f);

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Battle", "battle-ring.png", shot));
    scene2d::Node* ring = layer->getCommandPanel()->getChildByTag(BattleLayer::kRing);
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(pixelsNear(shot, ring, scene2d::Color4B(196, 160, 82, 255), 40), 500) << "the ring's rim";
    EXPECT_GT(pixelsNear(shot, layer->getTurnLabel(), scene2d::Color4B(255, 255, 255, 255), 60), 5) << "turn label";

    layer->showBattleSkillUI(false);
    scene2d::test::advance(0.5f, 0.1f);
    ASSERT_TRUE(shootFrame("Battle", "battle-skill-list.png", shot));
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    auto* row = dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(0));
    ASSERT_NE(row, nullptr);
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("1", row),
                         scene2d::Color4B(247, 213, 76, 255), 60),
              10)
        << "skill name";
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("2", row),
                         scene2d::Color4B(247, 213, 76, 255), 60),
              10)
        << "skill cost";
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
