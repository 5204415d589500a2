// The batch remodel window with its ten results and the evolution window with its two form cards,
// drawn into the frame over the pet_cultivation_windows scenario and written as PNGs under the
// build tree.
#include <gtest/gtest.h>

#include <string>

#include "Game/src/WyScrollBox.h"
#include "Items/ItemCtrl.h"
#include "PetMaterialWindowsSupport.h"
#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetDoubleTalentController.h"
#include "Pets/PetEvolution.h"
#include "Pets/PetEvolutionUI.h"
#include "WidgetsTestSupport.h"
#include "scene2d/Image.h"

using namespace petstest;
using widgets_test::pixelsNear;

// Plays the cultivation scenario up to each of the two windows and photographs it there. The
// checks count pixels near a colour inside one node's area, so small differences at the glyph
// edges do not matter, while a missing or wrongly coloured text does.
TEST(Pets_Drawing, BatchRemodelAndEvolutionWindows) {
    PetSystem::purgeSingleton();
    WyMsgRecive::guideValue = -1;
    {
        WorldFixture world(drawnFrame());
        devserver::DevServer server;
        // Both singletons must stand before the scenario plays, so that the pet and bag records
        // have somewhere to go.
        PetSystem::getSingleton();
        ItemCtrl::getSingleton();
        ASSERT_TRUE(maptest::playScenario(world, server, "pet_cultivation_windows"));
        ASSERT_TRUE(onLoadedMap());
        PetSystem::getSingleton()->queryBaseAttrRequest(801);
        auto* cultivation = waitForWindow<PetEvolutionUI>(PetEvolutionUI::kWindowTag);
        ASSERT_NE(cultivation, nullptr);
        tapPath(cultivation->getWindow(), "4");
        ASSERT_TRUE(heard(server, 1130, 2));
        ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
        // The busy sign can go before the tab is built, so the test waits for the tab node itself
        // before tapping inside it.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] { return cultivation->tabNode() != nullptr; }));

        tapPath(cultivation->getWindow(), "799-1-137");
        auto* wash = waitForWindow<PetBatchWashPulpController>(PetBatchWashPulpController::kWindowTag);
        ASSERT_NE(wash, nullptr);
        tapPath(wash->getWindow(), "50-26");
        confirm();
        // The list has ten rows from the start, as placeholders, so the count alone proves
        // nothing. The text in the first row shows that the real results have come.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] {
            return wash->resultList()->itemCount() == 10 && labelText(wash->resultList()->itemAt(0), "2") != "";
        }));
        scene2d::Image shot;
        // The image is overwritten by the second shot further down, so the checks on this window
        // must come before that.
        ASSERT_TRUE(shootFrame("Pets", "pet-batch-remodel.png", shot));
        EXPECT_GT(pixelsNear(shot, wash->resultList()->itemAt(0), kGold, 40), 10) << "the defence percentage";
        EXPECT_GT(pixelsNear(shot, wash->resultList()->itemAt(0), kGreen, 40), 10) << "the physique percentage";
        EXPECT_GT(pixelsNear(shot, nodeAt(wash->getWindow(), "50-21"), kRed, 40), 5) << "a cost above the money";

        // On through the scenario to the evolution window.
        tapNode(wash->resultList()->itemAt(3));
        tapPath(wash->getWindow(), "50-25");
        tapPath(nodeAt(wash->getWindow(), "600"), "5");
        confirm();
        ASSERT_TRUE(heard(server, 1130, 7));
        removeCurentSceneWindowController(wash);
        settle();
        tapPath(cultivation->getWindow(), "799-1-124");
        auto* talent = waitForWindow<PetDoubleTalentController>(PetDoubleTalentController::kWindowTag);
        ASSERT_NE(talent, nullptr);
        tapPath(talent->getWindow(), "13");
        confirm();
        // Button 13 first switches the talent. Once the answer has attached a price to it, the
        // same button opens the second talent. The size of the attached data tells the two apart.
        ASSERT_TRUE(scene2d::test::pumpUntil([&] {
            void* data = nullptr;
            unsigned size = 0;
            nodeAt(talent->getWindow(), "13")->getScriptContent(&data, size);
            return data && size == sizeof(PetTalentPriceContent);
        }));
        tapPath(talent->getWindow(), "13");
        confirm();
        // No tap asks for this window; it opens when the server's evolution answer arrives.
        auto* evolution = waitForWindow<PetEvolution>(PetEvolution::kWindowTag);
        ASSERT_NE(evolution, nullptr);
        ASSERT_TRUE(shootFrame("Pets", "pet-evolution.png", shot));
        auto* strip = dynamic_cast<WyEngine::WyScrollBox*>(nodeAt(evolution->getWindow(), "1-50"));
        ASSERT_NE(strip, nullptr);
        // The count is asserted before the first card is taken, since at(0) needs a child to be
        // there.
        ASSERT_EQ(strip->getChildren()->count(), 2u);
        auto* card = dynamic_cast<WyEngine::WyNode*>(strip->getChildren()->at(0));
        EXPECT_GT(pixelsNear(shot, nodeAt(card, "2"), kGold, 60), 20) << "the current form's frame";
        EXPECT_GT(pixelsNear(shot, nodeAt(evolution->getWindow(), "1-3"), kRed, 40), 5) << "growth below the need";
        EXPECT_GT(pixelsNear(shot, nodeAt(evolution->getWindow(), "1-4-8"), kGold, 40), 5) << "the material's need";
        // The client thread is stopped while the server object still lives; the end of the block
        // then destroys the server and the world.
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    // The world has been destroyed by now, so the singletons are dropped last and the next test
    // finds none of them.
    PetSystem::purgeSingleton();
    ItemCtrl::purgeSingleton();
    WyEngine::WyActivityIndicator::purgeSingleton();
}
