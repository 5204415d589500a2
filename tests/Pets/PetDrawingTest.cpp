// The pet list after the positions answer and the attribute window with its strengthen bar, drawn
// into the frame over the pets scenario and written as PNGs under the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PetsTestSupport.h"
#include "WidgetsTestSupport.h"
#include "World/StringList.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace petstest;
using widgets_test::pixelsNear;

// PetSystem is purged before the world is built and again at the end, so no roster passes between
// this test and others in the same process. The steps depend on each other: the pet placed from
// the list is the one whose attributes are drawn later.
TEST(Pets_Drawing, PetListAndAttributeWindow) {
    PetSystem::purgeSingleton();
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    PetSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(world, server, "pets"));
    // Waits for the hero's pet as well as the map, since the list is opened straight afterwards.
    ASSERT_TRUE(scene2d::test::pumpUntil([] {
        MapLayer* layer = mapLayer();
        return layer && layer->isMapLoaded() && !layer->isLoading() && layer->getPet(int(kHeroId));
    }));
    PetSystem* pets = PetSystem::getSingleton();
    pets->showPetListWnd();
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
    scene2d::test::advance(1.0f, 0.1f);
    auto* list = openWindow<PetListController>(3910);
    ASSERT_NE(list, nullptr);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Pets", "pet-list.png", shot));
    const scene2d::Color4B gold(247, 213, 76, 255);
    // Only a lower bound of matching pixels is asked for, not an exact picture.
    EXPECT_GT(pixelsNear(shot, nodeAt(list->getContent(), "4"), gold, 40), 20) << "the placed pet's frame";
    EXPECT_GT(pixelsNear(shot, nodeAt(list->getContent(), "8"), scene2d::Color4B(255, 255, 255, 255), 60), 10)
        << "the standby row's name";

    // 小白 to the middle position, then its attribute window.
    auto* rows = dynamic_cast<WyEngine::WyListBox*>(nodeAt(list->getContent(), "8"));
    tapNode(rows->itemAt(0));
    settle();
    tapNode(nodeAt(openWindow<CurrentPetController>(1012)->getWindow(), "3"));
    StringList* menu = nullptr;
    // The loop does not stop at the first match, so with several lists on the scene the last child
    // wins.
    for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        if (auto* l = dynamic_cast<StringList*>(n)) menu = l;
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getChildByTag(1));
    // A mismatch at the server also ends the wait, so a departure from the scenario does not run
    // into the timeout. The check near the end then turns it into a failure.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return pets->getPetById(801)->getFightFlag() == 2 || serverHas(server, "mismatch"); }));
    settle();
    tapNode(nodeAt(list->getContent(), "5"));
    settle();
    tapNode(nodeAt(openWindow<CurrentPetController>(1012)->getWindow(), "2"));
    settle();
    auto* attr = openWindow<CurPetAttrController>(1013);
    ASSERT_NE(attr, nullptr);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return attr->isTimerRunning() || serverHas(server, "mismatch"); }));
    scene2d::test::advance(2.0f, 1.0f);
    ASSERT_TRUE(shootFrame("Pets", "pet-attributes.png", shot));
    EXPECT_GT(pixelsNear(shot, nodeAt(attr->getWindow(), "10-26"), gold, 40), 10) << "the name";
    EXPECT_GT(pixelsNear(shot, nodeAt(attr->getWindow(), "10-27"), gold, 40), 10) << "the attack";
    EXPECT_FALSE(serverHas(server, "mismatch"));
    // The client's network thread stops before the server it talks to, and the pets are purged
    // once neither is running.
    WyDataTransThread::getInstance()->stop();
    server.stop();
    PetSystem::purgeSingleton();
}
