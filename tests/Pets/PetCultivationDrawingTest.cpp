// The four tabs of the cultivation window drawn into the 640 x 960 frame over the cultivation
// scenario and written as PNGs under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PetCultivationSupport.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace petstest;
using namespace cultivationtest;
using widgets_test::pixelsNear;

namespace {

scene2d::test::Harness::Options drawn() {
    scene2d::test::Harness::Options o = frame(640, 960);
    o.drawing = true;
    return o;
}

bool shoot(const char* name, scene2d::Image& shot) {
    scene2d::test::tick(0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Pets/" + name;
    return scene2d::GLView::shared()->saveFrameToPng(png) && std::filesystem::file_size(png) > 0 &&
           scene2d::GLView::shared()->readPixels(shot);
}

int received(const devserver::DevServer& server, int id) {
    int n = 0;
    for (const nlohmann::json& ev : server.events())
        n += ev.value("event", "") == "received" && ev.value("id", 0) == id && !ev.value("ignored", false);
    return n;
}

MapLayer* mapLayer() {
    auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    return game ? dynamic_cast<MapLayer*>(game->getChildByTag(MapLayer::ChildTagMapLayer)) : nullptr;
}

}  // namespace

TEST(Pets_Drawing, CultivationTabs) {
    PetSystem::purgeSingleton();
    {
        WorldFixture world(drawn());
        devserver::DevServer server;
        PetSystem::getSingleton();
        ItemCtrl::getSingleton();
        ASSERT_TRUE(maptest::playScenario(world, server, "pet_cultivation"));
        ASSERT_TRUE(scene2d::test::pumpUntil([] {
            MapLayer* layer = mapLayer();
            return layer && layer->isMapLoaded() && !layer->isLoading() && Hero::_singleton;
        }));
        PetSystem::getSingleton()->queryBaseAttrRequest(801);
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return openWindow<PetEvolutionUI>(4027) != nullptr; }));
        settle();
        PetEvolutionUI* w = openWindow<PetEvolutionUI>(4027);
        WyEngine::WyNode* root = w->getWindow();
        const scene2d::Color4B gold = PetColor::gold();
        scene2d::Image shot;

        ASSERT_TRUE(shoot("cultivation-attributes.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-1-5"), scene2d::Color4B(220, 80, 60, 255), 40), 20)
            << "the attack icon tile";

        tapPath(root, "2");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Aptitude; }));
        ASSERT_TRUE(shoot("cultivation-aptitude.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-2-834"), gold, 40), 5) << "the owned count";

        tapPath(root, "799-1-75");
        tapPath(root, "799-2-60");
        tapPath(root, "799-2-100");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1130) >= 3; }));
        tapPath(root, "799-2-54");
        tapPath(onUiNode<WyEngine::WyWindow>(100)[0], "10");
        tapPath(onUiNode<WyEngine::WyWindow>(600)[0], "1");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1033) >= 1; }));

        tapPath(root, "3");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->stars().size() == 5; }));
        settle();
        ASSERT_TRUE(shoot("cultivation-growth.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-3"), gold, 40), 20) << "the strengthen stars";

        tapPath(root, "799-2-117");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1130) >= 5; }));
        tapPath(root, "4");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Remodel; }));
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
        ASSERT_TRUE(shoot("cultivation-remodel.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-1-30"), gold, 40), 5) << "the attack value";
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    PetSystem::purgeSingleton();
    ItemCtrl::purgeSingleton();
}
