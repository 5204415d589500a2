// The pet scenarios of the dev server over loopback: the game connection, the message centre and
// the windows are the real ones, and the server checks every byte the client sends.
#include <gtest/gtest.h>

#include "Game/src/WyEdit.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyTextBox.h"
#include "Items/ItemInfoUI.h"
#include "PetsTestSupport.h"
#include "Skills/SkillSystem.h"
#include "World/ControllerFactory.h"
#include "World/StringList.h"
#include "World/TitleAttribute.h"

using namespace petstest;

namespace {

// Closes a scenario. The server's record is searched for "mismatch" while the server still runs;
// then the client's connection thread is stopped before the server it talks to, so the client does
// not see the server go away under an open connection.
void finish(devserver::DevServer& server) {
    EXPECT_FALSE(serverHas(server, "mismatch"));
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

std::string mapPetName() {
    Pet* pet = mapLayer() ? mapLayer()->getPet(int(kHeroId)) : nullptr;
    return pet ? pet->getTitleAttribute()->getName() : "<none>";
}

// Finds the menu by its type, since it hangs directly under the UI node of the running scene. The
// first StringList wins, and null means that no menu is open. The pointer is looked up afresh at
// each use.
StringList* offers() {
    for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        if (auto* list = dynamic_cast<StringList*>(n)) return list;
    return nullptr;
}

// Holds the world and the server for one scenario. The world is declared first, so it is built
// before the server and destroyed after it.
class PetScenario : public ::testing::Test {
protected:
    // Both the pet system and guideValue are static state that would carry over from an earlier
    // test, so they are reset before the body runs.
    PetScenario() : m_world(frame(640, 960)) {
        PetSystem::purgeSingleton();
        WyMsgRecive::guideValue = -1;
    }
    // The destructor body runs before the members are destroyed, so the pet system goes while the
    // world and its scene still exist.
    ~PetScenario() override {
        PetSystem::purgeSingleton();
        WyEngine::WyActivityIndicator::purgeSingleton();
    }
    WorldFixture m_world;
    devserver::DevServer m_server;
};

}  // namespace

TEST_F(PetScenario, Pets_ScenarioPlayedByTaps) {
    // The instance must exist before the scenario plays: without one the server's pet answers have
    // no route and the roster would stay empty.
    PetSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pets"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return mapLayer()->getPet(int(kHeroId)) != nullptr; }))
        << "the walking pet stands beside the hero";
    EXPECT_EQ(mapPetName(), "小白");
    // The two kinds are counted apart: two pets and one horse make 2 and 1, not 3.
    EXPECT_EQ(pets->getEudemonVecSize(), 2);
    EXPECT_EQ(pets->getHorseVecSize(), 1);

    pets->showPetListWnd();
    // The last argument grows through the test, from 1 here to 8 at the recall, so it is a running
    // count of 1130 messages. An added or dropped request shifts the later numbers.
    ASSERT_TRUE(heard(m_server, 1130, 1));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
    settle();
    auto* list = openWindow<PetListController>(3910);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getBattlePosNum(), 2);
    EXPECT_NE(nodeAt(list->getContent(), "6")->getChildByTag(300), nullptr);

    // The standby 小白 goes to the middle position.
    auto* rows = dynamic_cast<WyEngine::WyListBox*>(nodeAt(list->getContent(), "8"));
    // One of the two pets already holds a position, which leaves a single standby row. Placing
    // that pet empties the list, hence the 0 below.
    ASSERT_EQ(rows->itemCount(), 1u);
    tapNode(rows->itemAt(0));
    settle();
    auto* current = openWindow<CurrentPetController>(1012);
    ASSERT_NE(current, nullptr);
    tapNode(nodeAt(current->getWindow(), "3"));
    ASSERT_NE(offers(), nullptr);
    tapNode(offers()->getChildByTag(1));
    ASSERT_TRUE(heard(m_server, 1130, 2));
    // The flag is polled because it changes with the server's answer, not with the tap. The window
    // is checked only after the record has changed.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return pets->getPetById(801)->getFightFlag() == 2; }));
    settle();
    EXPECT_NE(nodeAt(list->getContent(), "5")->getChildByTag(100), nullptr) << "placed after the record";
    EXPECT_EQ(rows->itemCount(), 0u);

    // Its attributes from the middle position.
    tapNode(nodeAt(list->getContent(), "5"));
    settle();
    // The earlier pointer belonged to the menu window opened from the standby row, so the window
    // is looked up again after the second tap.
    current = openWindow<CurrentPetController>(1012);
    ASSERT_NE(current, nullptr);
    tapNode(nodeAt(current->getWindow(), "2"));
    settle();
    auto* attr = openWindow<CurPetAttrController>(1013);
    ASSERT_NE(attr, nullptr);
    // The count goes from 2 to 4 here, so two requests have left since the placing.
    ASSERT_TRUE(heard(m_server, 1130, 4));
    // The clock may be advanced only once the timer runs; otherwise the bar would stay at 42 and
    // the growth check would fail.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return attr->isTimerRunning(); }));
    auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(nodeAt(attr->getWindow(), "13-65-1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getValue(), 42u);
    scene2d::test::advance(3.0f, 1.0f);
    EXPECT_GT(bar->getValue(), 42u) << "the bar fills under the clock";

    // Rename.
    tapNode(nodeAt(attr->getWindow(), "7"));
    auto* panel = dynamic_cast<WyEngine::WyNode*>(attr->getWindow()->getChildByTag(101));
    ASSERT_NE(panel, nullptr);
    // The text is set straight into the edit field, with no keyboard. The tap on the panel's
    // button is what sends the new name.
    dynamic_cast<WyEngine::WyEdit*>(panel->getChildByTag(1))->setContentText("大白");
    tapNode(panel->getChildByTag(2));
    ASSERT_TRUE(heard(m_server, 1130, 5));
    // The name over the walking pet is awaited first; once it has changed, the label in the open
    // window must agree with it.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return mapPetName() == "大白"; }));
    EXPECT_EQ(labelText(attr->getWindow(), "10-26"), "大白");

    // Speed up, then strengthen once the cool-down is over.
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return !busyShown(); }));
    tapNode(nodeAt(attr->getWindow(), "13-61"));
    ASSERT_TRUE(heard(m_server, 1130, 6));
    // The strengthen button takes no touches during the cool-down, so tapping it before it is
    // enabled again would send nothing.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return nodeAt(attr->getWindow(), "13-62")->getIsTouchEnabled(); }));
    tapNode(nodeAt(attr->getWindow(), "13-62"));
    ASSERT_TRUE(heard(m_server, 1130, 7));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(1044) != nullptr; }));
    // The result window is closed so that it does not lie over the button tapped next.
    removeCurentSceneWindowController(1044);
    settle();

    // Recall from the map.
    tapNode(nodeAt(attr->getWindow(), "9"));
    ASSERT_TRUE(heard(m_server, 1130, 8));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return mapLayer()->getPet(int(kHeroId)) == nullptr; }));
    // A recall takes the pet off the map but not out of the roster: record 801 is still found,
    // with its view flag back at 0.
    EXPECT_EQ(pets->getPetById(801)->getViewFlag(), 0u);

    // Release 阿黄 through its own attribute window.
    removeCurentSceneWindowController(attr);
    settle();
    auto* other = dynamic_cast<CurPetAttrController*>(ControllerFactory::getSingleton()->generateControllerByTag(1013));
    // The window has to be told its pet before it is pushed onto the scene.
    ASSERT_TRUE(other->init(802));
    pushWindowControllerToCurentScene(other);
    settle();
    tapNode(nodeAt(other->getWindow(), "8"));
    // A mismatch ends the wait too, so a wrong byte shows up at once and finish() reports it,
    // instead of a plain timeout.
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return pets->getPetById(802) == nullptr || serverHas(m_server, "mismatch"); }));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return getCurentSceneWindowController(4650) != nullptr; }));
    finish(m_server);
}

TEST_F(PetScenario, Pets_MalformedScenarioLeavesTheRosterAndTheConnection) {
    PetSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pets_malformed"));
    ASSERT_TRUE(onLoadedMap());
    PetSystem* pets = PetSystem::getSingleton();
    // Record 812 comes last, so once it is in the roster the earlier records have been dealt with
    // and the checks for absent pets below mean something.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return pets->getPetById(812) != nullptr; }))
        << "the last whole record arrives: the connection is open";
    EXPECT_EQ(pets->getEudemonVecSize(), 3) << "no cut record was added";
    EXPECT_EQ(pets->getPetById(811), nullptr);
    // The odd fight flag does not cost the pet its place: the record is kept with the 7 as sent.
    EXPECT_EQ(pets->getPetById(813)->getFightFlag(), 7);
    EXPECT_FALSE(serverHas(m_server, "closed"));
    finish(m_server);
}

TEST_F(PetScenario, Pets_TalentScenarioPlayedByTaps) {
    PetSystem::getSingleton();
    SkillSystem::getSingleton();
    ASSERT_TRUE(maptest::playScenario(m_world, m_server, "pet_talent"));
    ASSERT_TRUE(onLoadedMap());
    // The window, the slot count and the points text come from separate answers, so the wait asks
    // for the three together before anything is tapped.
    ASSERT_TRUE(scene2d::test::pumpUntil([] {
        auto* w = openWindow<PetTalentController>(4500);
        auto* points = w ? dynamic_cast<WyEngine::WyTextBox*>(w->getWindow()->getChildByTag(9)) : nullptr;
        return w && w->getOpenSlotCount() == 5 && points && std::string(points->getText()) != "";
    }));
    settle();
    auto* w = openWindow<PetTalentController>(4500);
    tapNode(w->slotButton(3));
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return countReceived(m_server, 1103) >= 1 || serverHas(m_server, "mismatch"); }));
    // Taps the menu entry whose label equals the translated key, skipping hidden buttons, so the
    // test does not depend on the order of the entries. It returns false when the info window is
    // closed or no visible entry carries that text.
    const auto chooseMenu = [](const char* key) {
        auto* info = openWindow<ItemInfoUI>(3350);
        if (!info) return false;
        for (int i = 0; i < ItemInfoUI::kListButtons; ++i) {
            auto* b =
                dynamic_cast<WyEngine::WyNode*>(info->getWindow()->getChildByTag(ItemInfoUI::kFirstListButton + i));
            auto* l = b && b->getIsVisible() ? dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag))
                                             : nullptr;
            if (l && std::string(l->getText()) == text(key)) {
                tapNode(b);
                return true;
            }
        }
        return false;
    };
    tapNode(w->learnButton(1));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return openWindow<ItemInfoUI>(3350) != nullptr; }));
    settle();
    ASSERT_TRUE(chooseMenu("Use It"));
    ASSERT_TRUE(
        scene2d::test::pumpUntil([&] { return w->learnable()[1].inUse == 1 || serverHas(m_server, "mismatch"); }));
    // The info window is closed first, so that the next wait for 3350 is met by a newly opened
    // window and not by this one.
    removeCurentSceneWindowController(3350);
    settle();
    EXPECT_EQ(w->activeList()->slots[1].idMagic, 6001u);
    tapNode(w->learnButton(1));
    ASSERT_TRUE(scene2d::test::pumpUntil([] { return openWindow<ItemInfoUI>(3350) != nullptr; }));
    settle();
    ASSERT_TRUE(chooseMenu("yiwang"));
    // Forgetting swaps the entry in place: row 1 goes from 6001, which was put in slot 1 above, to
    // 6002.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return w->learnable()[1].idMagic == 6002u || serverHas(m_server, "mismatch"); }));
    finish(m_server);
    // The fixture purges the pet system but not the skill system, so this test drops the one it
    // created.
    SkillSystem::purgeSingleton();
}
