// The skill study, title and malformed-record scenarios of the dev server over a real loopback
// connection: taps on the windows the server's answers open, and what the server receives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../Widgets/GameServerSupport.h"
#include "Game/src/WyMessageBox.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "SkillWindowSupport.h"
#include "World/Player.h"
#include "World/TitleAttribute.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"
#include "scene2d/Testing.h"

using namespace skillwin_test;

namespace {

// Runs a DevServer scenario against the real client code, so answers arrive over time. Tests
// therefore wait with until for a state to appear before they check it or tap again.
class SkillScenario : public SkillWindowTest {
protected:
    void SetUp() override {
        SkillWindowTest::SetUp();
        WyMsgRecive::getSingleton()->init();
    }
    void TearDown() override {
        // The server's event log is printed only for a failed test, and before the server stops.
        if (HasFailure())
            for (const nlohmann::json& ev : server.events()) std::printf("server: %s\n", ev.dump().c_str());
        // The client's transfer thread is reset while the server still exists; the message
        // receiver and the windows go after both.
        WyDataTransThread::resetForTest();
        server.stop();
        WyMsgRecive::purgeSingleton();
        SkillWindowTest::TearDown();
    }
    ::testing::AssertionResult play(const std::string& name) { return widgets_test::playScenarioFile(server, name); }
    int received(int id) const { return widgets_test::receivedCount(server, id); }
    bool serverSaw(const std::string& event) const { return widgets_test::serverSawEvent(server, event); }
    static bool until(const std::function<bool()>& condition) { return scene2d::test::pumpUntil(condition); }
    // Waits for the number of 1103 messages the server has had, then lets the answer arrive.
    bool heard(int count) {
        const bool ok = until([&] { return received(1103) >= count; });
        return ok && received(1103) == count;
    }
    // A map layer holding the hero and player 300.
    Player* gameSceneWithPlayer() {
        // The harness's scene stands for the game scene: its tag and a map layer under its UI node.
        m_scene->setTag(GameScene::SceneTagGame);
        auto* layer = new MapLayer();
        layer->init();
        m_scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
        // The scene took its own reference in addChild, so the one from new is given back here and
        // the layer lives as long as the scene holds it.
        layer->release();
        Hero* hero = Hero::getSingleton();
        layer->addElement(hero, hero->getID());
        // The fixture's member adopts the reference from new, so the returned raw pointer stays
        // valid for the whole test.
        player = scene2d::RefPtr<Player>::adopt(new Player());
        __SRV_PLAYER_INFO__ info;
        info.id = 300;
        info.strName = "Bob";
        player->updateWithServerInfo(info);
        player->setFlag(MapLayer::kPlayerFlag);
        layer->addElement(player.get(), 300);
        return player.get();
    }

    devserver::DevServer server;
    scene2d::RefPtr<Player> player;
};

}  // namespace

TEST_F(SkillScenario, SkillStudy_ThreePagesEachAskedForOnceAStudyAndAPreview) {
    ASSERT_TRUE(play("skill_study"));
    ASSERT_TRUE(until([&] { return study() && cellName(4) == "技能5"; }));
    settle();
    // Eleven skills at five to a page make three pages, the last holding a single skill.
    ASSERT_EQ(study()->getTableBox()->getPageCount(), 3);
    swipe(true);
    ASSERT_TRUE(until([&] { return cellName(0) == "技能6"; }));
    settle();
    swipe(true);
    ASSERT_TRUE(until([&] { return cellName(0) == "技能11"; }));
    settle();
    EXPECT_EQ(cell(1), nullptr);
    swipe(false);
    swipe(false);
    // Only pages 2 and 3 were requested; the first came with the scenario without being asked for.
    // Swiping back twice adds nothing.
    EXPECT_EQ(received(1103), 2) << "pages already seen are not asked for again";

    tap(nodeAt(cell(0), "1"));
    ASSERT_TRUE(until([&] { return detail() != nullptr; }));
    settle();
    tap(nodeAt(detail()->getWindow(), "6"));
    // The count goes from 2 to 5: one message for the detail window, one for the study request and
    // one for the page asked for again.
    ASSERT_TRUE(until([&] { return detail() == nullptr && received(1103) == 5; }));
    settle();
    ASSERT_TRUE(until([&] { return received(1103) == 5; })) << "the shown page asked for again";
    settle();

    tap(nodeAt(cell(1), "1"));
    ASSERT_TRUE(until([&] { return detail() != nullptr; }));
    settle();
    tap(nodeAt(detail()->getWindow(), "7"));
    // The preview arrives as a message box among the children of the UI node, so it is looked for
    // by type.
    ASSERT_TRUE(until([&] {
        for (scene2d::Node* n : *ui()->getChildren())
            if (dynamic_cast<WyEngine::WyMessageBox*>(n)) return true;
        return false;
    }));
    // Opening the second detail window and asking for the preview add two messages to the five
    // before.
    EXPECT_EQ(received(1103), 7);
    EXPECT_FALSE(serverSaw("mismatch"));
    EXPECT_FALSE(serverSaw("timeout"));
}

TEST_F(SkillScenario, Titles_ListedWornTakenOffAndDrawnOverAPlayer) {
    Player* bob = gameSceneWithPlayer();
    ASSERT_TRUE(play("titles"));
    ASSERT_TRUE(until([&] { return titleWindow() && titleWindow()->getListBox()->itemCount() == 5; }));
    settle();
    TitleShow* window = titleWindow();
    // The player's special plate and the hero's general title are filled by the scenario's
    // messages, not by any tap in the title window.
    auto* worn = dynamic_cast<WyEngine::WyNode*>(bob->getTitleAttribute()->getSpecialTitleNode());
    ASSERT_NE(worn, nullptr) << "the player's special plate";
    auto* plateLabel = dynamic_cast<WyEngine::WyLabel*>(worn->getChildByTag(TitleAttribute::kSpecialTitleLabelTag));
    ASSERT_NE(plateLabel, nullptr);
    EXPECT_STREQ(plateLabel->getText(), "勇者");
    ASSERT_NE(Hero::getSingleton()->getTitleAttribute()->getGeneralTitleLab(), nullptr);
    EXPECT_STREQ(Hero::getSingleton()->getTitleAttribute()->getGeneralTitleLab()->getText(), "初出茅庐");

    auto* use = dynamic_cast<WyEngine::WyButton*>(window->getWindow()->getChildByTag(TitleShow::kUseButton));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(titleOf(use), text("Use It"));
    tap(use);
    // Waiting for the server to count the first request keeps the two requests apart, so the
    // second wait cannot be met by a late first one.
    ASSERT_TRUE(until([&] { return received(1103) == 1; }));
    tap(window->getListBox()->itemAt(1));
    // The button's caption follows the selected row: row 1 holds a title already worn, so the same
    // button now offers to take it off.
    EXPECT_EQ(titleOf(use), text("stop use"));
    tap(use);
    ASSERT_TRUE(until([&] { return received(1103) == 2; }));
    tap(window->getWindow()->getChildByTag(TitleShow::kSpecialTab));
    // The list had five rows before the tap, so a single title shows that the special tab's own
    // answer has replaced it.
    ASSERT_TRUE(until([&] { return titleWindow()->titles().size() == 1; }));
    settle();
    EXPECT_TRUE(window->getWindow()->getChildByTag(TitleShow::kLeftPlate)->getIsVisible());
    EXPECT_FALSE(serverSaw("mismatch"));
}

TEST_F(SkillScenario, Malformed_CutRecordsOpenNothingHalfRead) {
    ASSERT_TRUE(play("skill_malformed"));
    // A whole page starting with skill 7 does open the window, which shows that the client still
    // reads good records in the same run as the cut ones.
    ASSERT_TRUE(until([&] { return study() && cellName(0) == "技能7"; }));
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(titleWindow(), nullptr);
    EXPECT_TRUE(skills->titleDataToRole().empty());
    EXPECT_EQ(study()->getTableBox()->getPageCount(), 1) << "the cut page set no page count";
    EXPECT_FALSE(serverSaw("mismatch"));
}
