// The batch remodel, double talent and evolution windows played over loopback from the
// cultivation window: the real connection, message centre, roster and bag; the dev server checks
// every byte the client sends.
#include <gtest/gtest.h>

#include "Game/src/CountDownNode.h"
#include "Items/ItemCtrl.h"
#include "PetMaterialWindowsSupport.h"
#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetDoubleTalentController.h"
#include "Pets/PetEvolution.h"
#include "Pets/PetEvolutionUI.h"

using namespace petstest;

namespace {

// Like the pet scenario fixture, but with the bag to clear as well. The server is declared after
// the world and so is destroyed first.
class PetWindowsScenario : public ::testing::Test {
protected:
    PetWindowsScenario() : m_world(frame(640, 960)) {
        PetSystem::purgeSingleton();
        WyMsgRecive::guideValue = -1;
    }
    // The connection is closed here and not in the test body, so it also happens when an ASSERT
    // leaves the body early. The client stops before the server, and the singletons go while the
    // world still stands.
    ~PetWindowsScenario() override {
        WyDataTransThread::getInstance()->stop();
        m_server.stop();
        PetSystem::purgeSingleton();
        ItemCtrl::purgeSingleton();
        WyEngine::WyActivityIndicator::purgeSingleton();
    }
    WorldFixture m_world;
    devserver::DevServer m_server;
};

}  // namespace

TEST_F(PetWindowsScenario, Pets_CultivationWindowsPlayedByTaps) {
    PetSystem::getSingleton();
    ItemCtrl::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pet_cultivation_windows"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    ASSERT_NE(pets->getPetById(801), nullptr);
    // The request for pet 801's base attributes is what brings up the cultivation window; nothing
    // is tapped for it.
    pets->queryBaseAttrRequest(801);
    auto* cultivation = waitForWindow<PetEvolutionUI>(PetEvolutionUI::kWindowTag);
    ASSERT_NE(cultivation, nullptr);
    tapPath(cultivation->getWindow(), "4");
    ASSERT_TRUE(heard(m_server, 1130, 2));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
    // Both conditions are needed: the tab may already be marked as shown while its node is not
    // there yet.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return cultivation->shownTab() == PetEvolutionUI::Tab::Remodel && cultivation->tabNode(); }));

    // Batch remodel: ten placeholders, the batch, ten results, the fourth kept.
    tapPath(cultivation->getWindow(), "799-1-137");
    auto* wash = waitForWindow<PetBatchWashPulpController>(PetBatchWashPulpController::kWindowTag);
    ASSERT_NE(wash, nullptr);
    EXPECT_EQ(wash->resultList()->itemCount(), 10u);
    tapPath(wash->getWindow(), "50-26");
    confirm();
    ASSERT_TRUE(heard(m_server, 1130, 4));
    // Ten placeholders were there before the batch, so the count cannot tell when the answer has
    // come. The first row's attack text, ending in 60%, can.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        return wash->resultList()->itemCount() == 10 &&
               labelText(wash->resultList()->itemAt(0), "2") == std::string(text("gong")) + ":60%";
    })) << "1015 lists ten results";
    // Rows are counted from 0, so index 3 is the fourth result.
    tapNode(wash->resultList()->itemAt(3));
    ASSERT_TRUE(heard(m_server, 1130, 6));

    // Five stones bought in the batch window; the bag record recolours and asks for 87 again.
    EXPECT_EQ(labelColour(wash->getWindow(), "50-24"), kRed);
    tapPath(wash->getWindow(), "50-25");
    WyEngine::WyNode* dialog = nodeAt(wash->getWindow(), "600");
    ASSERT_NE(dialog, nullptr);
    tapPath(dialog, "5");
    confirm();
    // Two messages follow one purchase: the order itself as 1033, then a further 1130 that the
    // window sends when the bag record changes.
    ASSERT_TRUE(heard(m_server, 1033, 1));
    ASSERT_TRUE(heard(m_server, 1130, 7)) << "the bag refresh asks for the remodel data";
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(nodeAt(wash->getWindow(), "50-23-10"))->getText(), "5");
    // After this the wash pointer must not be used; the cultivation window underneath takes the
    // next tap.
    removeCurentSceneWindowController(wash);
    settle();

    // Double talent: switch, then open the locked second talent.
    tapPath(cultivation->getWindow(), "799-1-124");
    auto* talent = waitForWindow<PetDoubleTalentController>(PetDoubleTalentController::kWindowTag);
    ASSERT_NE(talent, nullptr);
    tapPath(talent->getWindow(), "13");
    confirm();
    ASSERT_TRUE(heard(m_server, 1130, 10));
    // The second answer's locked talent carries its price.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        void* data = nullptr;
        unsigned size = 0;
        nodeAt(talent->getWindow(), "13")->getScriptContent(&data, size);
        return data && size == sizeof(PetTalentPriceContent);
    }));
    tapPath(talent->getWindow(), "13");
    ASSERT_NE(confirmationOnScene(), nullptr);
    // The 500 in the question comes from the price in the answer, so this also checks that the
    // attached price was read correctly.
    EXPECT_EQ(confirmationOnScene()->getText(),
              std::string(text("Are you sure spend")) + "500" + text("Gold buy 1") + text("Open the second day fu"));
    confirm();
    ASSERT_TRUE(heard(m_server, 1130, 11));

    // The unsolicited evolution answer opens 1016 over the cultivation window.
    auto* evolution = waitForWindow<PetEvolution>(PetEvolution::kWindowTag);
    ASSERT_NE(evolution, nullptr);
    auto* strip = dynamic_cast<WyEngine::WyScrollBox*>(nodeAt(evolution->getWindow(), "1-50"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getChildren()->count(), 2u) << "1016 shows two cards";
    EXPECT_EQ(labelColour(evolution->getWindow(), "1-3"), kRed) << "growth 150 below form 2's 200";
    // The shortage shown in red does not block the button: after the confirmation the request
    // still goes out and the server receives it.
    tapPath(evolution->getWindow(), "1-12");
    confirm();
    ASSERT_TRUE(heard(m_server, 1130, 12));
    tapPath(evolution->getWindow(), "1-4-6");
    dialog = nodeAt(evolution->getWindow(), "500");
    ASSERT_NE(dialog, nullptr);
    tapPath(dialog, "10");
    confirm();
    // This is the second 1033 of the test; the first was the purchase of the stones.
    ASSERT_TRUE(heard(m_server, 1033, 2));
    // The count label is awaited before the colour is checked, because both change with the bag
    // record. With 10 in the bag the need turns from short to covered, and its label is white.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        auto* count = dynamic_cast<WyEngine::WyLabel*>(nodeAt(evolution->getWindow(), "1-4-90-10"));
        return count && std::string(count->getText()) == "10";
    }));
    EXPECT_EQ(labelColour(evolution->getWindow(), "1-4-5"), kWhiteText);
    EXPECT_FALSE(serverHas(m_server, "mismatch"));
    EXPECT_FALSE(serverHas(m_server, "closed"));
}

// The records sent here are cut short or hold values out of range. The windows may open, but must
// show placeholders or limited values, and the connection must stay up.
TEST_F(PetWindowsScenario, Pets_MalformedWindowRecordsChangeNothingAndKeepTheConnection) {
    PetSystem::getSingleton();
    ItemCtrl::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pet_windows_malformed"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    pets->queryBaseAttrRequest(801);
    ASSERT_TRUE(heard(m_server, 1130, 1));
    // Pet 803 comes with the last record. Once it is there the earlier ones have been handled, so
    // the windows below are looked up once with no further waiting.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return pets->getPetById(803) != nullptr; }))
        << "the last record arrives: the connection is open";
    auto* wash = openWindow<PetBatchWashPulpController>(PetBatchWashPulpController::kWindowTag);
    ASSERT_NE(wash, nullptr);
    // The cost from a whole record is kept even though the results that were cut short are
    // refused.
    EXPECT_EQ(wash->getCost(), 20000u);
    ASSERT_EQ(wash->resultList()->itemCount(), 10u);
    // A placeholder row keeps its child 1 hidden, so a visible one would mean that part of the cut
    // results was applied.
    EXPECT_FALSE(dynamic_cast<WyEngine::WyNode*>(wash->resultList()->itemAt(0)->getChildByTag(1))->getIsVisible())
        << "the cut results left the placeholders";
    auto* talent = openWindow<PetDoubleTalentController>(PetDoubleTalentController::kWindowTag);
    ASSERT_NE(talent, nullptr);
    WyEngine::WyNode* holder = nodeAt(talent->getWindow(), "1");
    // The countdown is the holder's single child, so it can be taken by position.
    ASSERT_EQ(holder->getChildren()->count(), 1u);
    auto* countdown = dynamic_cast<WyEngine::CountDownNode*>(holder->getChildren()->at(0));
    ASSERT_NE(countdown, nullptr);
    // However long a time the server sends, the countdown is held to the window's own limit.
    EXPECT_LE(countdown->getRemainingSeconds(), PetDoubleTalentController::kLongestCountDown);
    auto* evolution = openWindow<PetEvolution>(PetEvolution::kWindowTag);
    ASSERT_NE(evolution, nullptr);
    EXPECT_EQ(labelColour(evolution->getWindow(), "1-3"), kWhiteText) << "form 9 counts as the last";
    EXPECT_EQ(nodeAt(evolution->getWindow(), "1-50")->getChildren()->count(), 0u) << "all looks 0: no card";
    // 4294967295 is the largest 32-bit unsigned value. The cost must stay unsigned all the way, as
    // a signed 32-bit integer would turn it into -1.
    EXPECT_EQ(evolution->getCost(), 4294967295u);
    EXPECT_FALSE(serverHas(m_server, "closed"));
    EXPECT_FALSE(serverHas(m_server, "mismatch"));
}
