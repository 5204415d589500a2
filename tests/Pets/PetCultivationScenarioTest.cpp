// The cultivation scenarios of the dev server over loopback: the real connection, message centre,
// roster, bag and cultivation window; the server checks every byte the client sends.
#include <gtest/gtest.h>

#include "PetCultivationSupport.h"

using namespace petstest;
using namespace cultivationtest;

namespace {

PetEvolutionUI* window() { return openWindow<PetEvolutionUI>(PetEvolutionUI::kWindowTag); }

std::string label(const char* path) { return window() ? labelText(window()->getWindow(), path) : "<none>"; }

bool labelIs(const char* path, const std::string& text) {
    return scene2d::test::pumpUntil([&] { return label(path) == text; });
}

class CultivationScenario : public ::testing::Test {
protected:
    CultivationScenario() : m_world(frame(640, 960)) {
        PetSystem::purgeSingleton();
        WyMsgRecive::guideValue = -1;
    }
    ~CultivationScenario() override {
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

TEST_F(CultivationScenario, Cultivation_ScenarioPlayedByTaps) {
    PetSystem::getSingleton();
    ItemCtrl::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pet_cultivation"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    ASSERT_NE(pets->getPetById(801), nullptr);

    // The attribute window's request 82 opens the cultivation window.
    pets->queryBaseAttrRequest(801);
    ASSERT_TRUE(heard(m_server, 1130, 1));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return window() != nullptr; }));
    settle();
    PetEvolutionUI* w = window();
    WyEngine::WyNode* root = w->getWindow();
    EXPECT_EQ(w->getPetId(), 801u);
    EXPECT_EQ(label("799-1-6"), "1200(35%)");

    // Aptitude: the third aptitude with the check box promoted, the tab refreshed.
    tapPath(root, "2");
    ASSERT_TRUE(heard(m_server, 1130, 2));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Aptitude; }));
    EXPECT_EQ(label("799-1-66"), "600/800");
    tapPath(root, "799-1-75");
    tapPath(root, "799-2-60");
    tapPath(root, "799-2-100");
    ASSERT_TRUE(heard(m_server, 1130, 3));
    ASSERT_TRUE(labelIs("799-1-66", "650/800"));

    // Ten pills through the purchase panels; the bag record recolours the labels.
    EXPECT_EQ(labelColour(root, "799-2-150"), PetColor::red());
    tapPath(root, "799-2-54");
    ASSERT_EQ(onUiNode<WyEngine::WyWindow>(100).size(), 1u);
    tapPath(onUiNode<WyEngine::WyWindow>(100)[0], "10");
    ASSERT_EQ(onUiNode<WyEngine::WyWindow>(600).size(), 1u);
    tapPath(onUiNode<WyEngine::WyWindow>(600)[0], "1");
    ASSERT_TRUE(heard(m_server, 1033, 1));
    ASSERT_TRUE(labelIs("799-2-834", "10"));
    EXPECT_EQ(labelColour(root, "799-2-150"), PetColor::white());
    EXPECT_EQ(labelColour(root, "799-2-153"), PetColor::white());

    // Growth with its stars, then a promotion.
    tapPath(root, "3");
    ASSERT_TRUE(heard(m_server, 1130, 4));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->stars().size() == 5; }));
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Growth);
    EXPECT_EQ(nodeAt(root, "799-3-0-2")->getChildren()->at(0)->getTag(), 500);  // level 19
    tapPath(root, "799-2-117");
    ASSERT_TRUE(heard(m_server, 1130, 5));
    ASSERT_TRUE(labelIs("799-2-106", std::string(text("Grow Up")) + ": 1210"));

    // Remodel, confirmed and refreshed.
    tapPath(root, "4");
    ASSERT_TRUE(heard(m_server, 1130, 6));
    ASSERT_TRUE(labelIs("799-1-30", "1300"));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
    tapPath(root, "799-1-136");
    ASSERT_TRUE(heard(m_server, 1130, 7));
    ASSERT_TRUE(labelIs("799-1-30", "1350"));

    // Five stones through the buy-material dialog; the bag record relabels the owned count.
    EXPECT_EQ(labelColour(root, "799-1-34"), PetColor::red());
    tapPath(root, "799-1-35");
    WyEngine::WyNode* dialog = nodeAt(w->tabNode(), "500");
    ASSERT_NE(dialog, nullptr);
    tapPath(dialog, "5");
    auto confirms = onUiNode<ConfirmationWindow>();
    ASSERT_EQ(confirms.size(), 1u);
    tapNode(confirms[0]->getSureButton());
    ASSERT_TRUE(heard(m_server, 1033, 2));
    ASSERT_TRUE(labelIs("799-1-130-10", "5"));
    EXPECT_EQ(labelColour(root, "799-1-34"), PetColor::white());
    EXPECT_EQ(nodeAt(w->tabNode(), "500"), nullptr);

    // The double talent window is asked for.
    tapPath(root, "799-1-124");
    ASSERT_TRUE(heard(m_server, 1130, 8));
    EXPECT_FALSE(serverHas(m_server, "mismatch"));
}

TEST_F(CultivationScenario, Cultivation_MalformedAnswersChangeNothingAndKeepTheConnection) {
    PetSystem::getSingleton();
    ItemCtrl::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "cultivation_malformed"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    pets->queryBaseAttrRequest(801);
    ASSERT_TRUE(heard(m_server, 1130, 1));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return window() != nullptr; }));
    settle();
    PetEvolutionUI* w = window();
    WyEngine::WyNode* root = w->getWindow();
    // Out of range, shown without a fault: empty aptitude bars, full rows of stars, wide bars.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return w->shownTab() == PetEvolutionUI::Tab::Remodel; }));
    EXPECT_EQ(label("799-1-30"), "1300");
    tapPath(root, "1");
    ASSERT_TRUE(heard(m_server, 1130, 2));
    // The cut answers come after the attribute tab's answer; the pet record 803 marks their end.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return pets->getPetById(803) != nullptr; }));
    EXPECT_EQ(openWindow<PetEvolutionUI>(PetEvolutionUI::kWindowTag), w);
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes);
    EXPECT_EQ(label("799-1-6"), "1200(35%)");
    EXPECT_EQ(w->getPetId(), 801u);
    EXPECT_EQ(w->stars().size(), 8u);  // the 255 stars stopped at the eighth slot of row A
    EXPECT_FALSE(serverHas(m_server, "closed"));
    EXPECT_FALSE(serverHas(m_server, "mismatch"));
}
