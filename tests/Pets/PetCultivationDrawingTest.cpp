// The four tabs of the cultivation window drawn into the 640 x 960 frame over the cultivation
// scenario and written as PNGs under the build tree.
#include <gtest/gtest.h>

#include <string>

#include "PetCultivationSupport.h"
#include "WidgetsTestSupport.h"
#include "scene2d/Image.h"

using namespace petstest;
using namespace cultivationtest;
using widgets_test::pixelsNear;

// Plays the scenario against the dev server and visits the tabs in order. Each picture is judged
// by counting pixels near an expected colour inside one node, so small drawing differences do not
// fail it.
TEST(Pets_Drawing, CultivationTabs) {
    PetSystem::purgeSingleton();
    {
        // The inner block ends the life of the server and the world before the singletons are
        // purged at the bottom.
        WorldFixture world(drawnFrame());
        devserver::DevServer server;
        PetSystem::getSingleton();
        ItemCtrl::getSingleton();
        ASSERT_TRUE(maptest::playScenario(world, server, "pet_cultivation"));
        ASSERT_TRUE(onLoadedMap());
        PetSystem::getSingleton()->queryBaseAttrRequest(801);
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return openWindow<PetEvolutionUI>(4027) != nullptr; }));
        settle();
        PetEvolutionUI* w = openWindow<PetEvolutionUI>(4027);
        WyEngine::WyNode* root = w->getWindow();
        const scene2d::Color4B gold = PetColor::gold();
        scene2d::Image shot;

        ASSERT_TRUE(shootFrame("Pets", "cultivation-attributes.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-1-5"), scene2d::Color4B(220, 80, 60, 255), 40), 20)
            << "the attack icon tile";

        tapPath(root, "2");
        // The tap only sends the request; the tab changes when its answer arrives, so the picture
        // has to wait for that.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Aptitude; }));
        ASSERT_TRUE(shootFrame("Pets", "cultivation-aptitude.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-2-834"), gold, 40), 5) << "the owned count";

        tapPath(root, "799-1-75");
        tapPath(root, "799-2-60");
        tapPath(root, "799-2-100");
        // The third 1130 request is the promotion, after the one that opened the window and the
        // one for this tab.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 1130) >= 3; }));
        tapPath(root, "799-2-54");
        tapPath(onUiNode<WyEngine::WyWindow>(100)[0], "10");
        tapPath(onUiNode<WyEngine::WyWindow>(600)[0], "1");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 1033) >= 1; }));

        tapPath(root, "3");
        // The stars come in an answer of their own, so the growth tab can be shown before they are
        // there.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->stars().size() == 5; }));
        settle();
        ASSERT_TRUE(shootFrame("Pets", "cultivation-growth.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-3"), gold, 40), 20) << "the strengthen stars";

        tapPath(root, "799-2-117");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return countReceived(server, 1130) >= 5; }));
        tapPath(root, "4");
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Remodel; }));
        // The remodel request raises the busy indicator, which would otherwise be in the picture.
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
        ASSERT_TRUE(shootFrame("Pets", "cultivation-remodel.png", shot));
        EXPECT_GT(pixelsNear(shot, nodeAt(root, "799-1-30"), gold, 40), 5) << "the attack value";
        // The client's connection thread stops before the server it talks to.
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    PetSystem::purgeSingleton();
    ItemCtrl::purgeSingleton();
}
