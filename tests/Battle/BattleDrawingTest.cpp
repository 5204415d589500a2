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

namespace {

scene2d::test::Harness::Options drawn() {
    scene2d::test::Harness::Options o = frame(640, 960);
    o.drawing = true;
    return o;
}

// The frame as it is now, also written to the build tree under the name.
bool shoot(const char* name, scene2d::Image& shot) {
    scene2d::test::tick(0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Battle/" + name;
    return scene2d::GLView::shared()->saveFrameToPng(png) && std::filesystem::file_size(png) > 0 &&
           scene2d::GLView::shared()->readPixels(shot);
}

}  // namespace

TEST(Battle_Drawing, TheRingAndTheSkillList) {
    WorldFixture world(drawn());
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
    ASSERT_TRUE(shoot("battle-ring.png", shot));
    scene2d::Node* ring = layer->getCommandPanel()->getChildByTag(BattleLayer::kRing);
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(pixelsNear(shot, ring, scene2d::Color4B(196, 160, 82, 255), 40), 500) << "the ring's rim";
    EXPECT_GT(pixelsNear(shot, layer->getTurnLabel(), scene2d::Color4B(255, 255, 255, 255), 60), 5) << "turn label";

    layer->showBattleSkillUI(false);
    scene2d::test::advance(0.5f, 0.1f);
    ASSERT_TRUE(shoot("battle-skill-list.png", shot));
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
