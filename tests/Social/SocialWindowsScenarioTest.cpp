// Over a real loopback connection the dev server plays the window scenarios: team_window (a row
// dragged onto another, two apply lists and an allowed first row, a kick), friend_window (the fifth
// tab, the add-friend dialog, a deleted friend and an invitation) and social_windows_malformed
// (values out of range drawn within bounds). Every request is made by taps and typing.
#include <cstring>
#include <nlohmann/json.hpp>

#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "ScriptSupport/UIEditorParser.h"
#include "SocialTestSupport.h"
#include "World/ConfirmationEditUI.h"
#include "World/StringList.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

using namespace socialtest;

namespace {

std::vector<nlohmann::json> received(const devserver::DevServer& server, int id) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id) out.push_back(ev);
    return out;
}

bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

StringList* topMenu() {
    StringList* out = nullptr;
    for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        if (auto* l = dynamic_cast<StringList*>(n)) out = l;
    return out;
}

// The buttons of an info panel in the order they were added.
std::vector<WyEngine::WyNode*> panelButtons(WyEngine::WyNode* panel) {
    std::vector<WyEngine::WyNode*> out;
    for (scene2d::Node* n : *panel->getChildren())
        if (auto* b = dynamic_cast<WyEngine::WyButton*>(n); b && b->getTag() == FriendWindow::kPanelButton)
            out.push_back(b);
    return out;
}

WyEngine::WyNode* sceneNode(const std::string& path) {
    return UIEditorParser::getSingleton()->getNodeByID(path.c_str());
}

// Waits until nothing is animating and the busy indicator is closed.
bool settle() {
    scene2d::test::advance(1.0f, 0.1f);
    return scene2d::test::pumpUntil([] { return !busyShown(); });
}

class WindowScenario : public ::testing::Test {
protected:
    void SetUp() override {
        TeamSystem::getSingleton();
        FriendSystem::getSingleton()->init();
    }
    void TearDown() override {
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    bool onMap() {
        return scene2d::test::pumpUntil([] {
            MapLayer* layer = WyMsgRecive::getMapLayer();
            return layer && layer->isMapLoaded() && !layer->isLoading() && Hero::_singleton;
        });
    }
    WorldFixture world{frame(640, 960)};
    devserver::DevServer server;
};

}  // namespace

TEST_F(WindowScenario, TeamWindow_OverLoopbackADragAnAllowedApplicantAndAKick) {
    ASSERT_TRUE(maptest::playScenario(world, server, "team_window"));
    TeamSystem* team = TeamSystem::_singleton;
    ASSERT_TRUE(onMap());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return team->getMemberCount() == 3; }));
    team->showTeamWindow(1);
    ASSERT_TRUE(settle());
    auto* w = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(w, nullptr);

    // Hold 艾莉亚's row, carry it onto the third row and let go.
    ASSERT_TRUE(dragRow(w, 1, 2));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return team->getMemberByID(5002)->position == 3; }));
    EXPECT_EQ(team->getMemberByID(5003)->position, 2);

    // Both apply lists in one window; the first row is 达娜's.
    TeamInvitorListController* list = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        list = dynamic_cast<TeamInvitorListController*>(getCurentSceneWindowController(2023));
        return list && list->getList() && list->getList()->itemCount() == 3;
    }));
    ASSERT_TRUE(settle());
    tapNode(list->getList()->itemAt(0));
    StringList* menu = topMenu();
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getChildByTag(0));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1023).size() == 2; }));
    ASSERT_TRUE(settle());
    removeCurentSceneWindowController(2023);
    ASSERT_TRUE(settle());

    // 艾莉亚 now holds the third row: the leader kicks her.
    tapNode(w->teamRow(2)->getChildByTag(TeamWindow::kKickButton));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return team->getMemberByID(5002) == nullptr; }));
    EXPECT_EQ(received(server, 1023).size(), 3u);
    EXPECT_FALSE(mismatched(server));
}

TEST_F(WindowScenario, FriendWindow_OverLoopbackTheTabTheDialogADeleteAndAnInvitation) {
    ASSERT_TRUE(maptest::playScenario(world, server, "friend_window"));
    FriendSystem* friends = FriendSystem::_singleton;
    ASSERT_TRUE(onMap());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return friends->getSizeVecTempPlayer() == 1; }));
    friends->show();
    ASSERT_TRUE(settle());
    auto* w = dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->listOf(FriendWindow::kListFriend)->itemCount(), 2u);

    tapNode(w->pages()->getTabWithIndex(FriendWindow::kRequestPage));
    EXPECT_EQ(w->pages()->selectedPageIndex(), 0);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1107).size() == 1; }));

    // The add-friend dialog takes a typed name.
    tapNode(w->pages()->getTabWithIndex(1));
    scene2d::test::tick(0);
    tapNode(UIEditorParser::getSingleton()->getNodeByID("1-201-2", w->getRoot()));
    auto* dialog = dynamic_cast<ConfirmationEditUI*>(sceneNode("2004-204"));
    ASSERT_NE(dialog, nullptr);
    tapNode(dialog->getEdit());
    scene2d::test::typeText("新朋友");
    tapNode(dialog->getSureButton());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1019).size() == 1; }));
    ASSERT_TRUE(settle());

    // 琳恩's panel: delete her; the server drops her and the list has one row.
    tapNode(w->listOf(FriendWindow::kListFriend)->itemAt(1));
    WyEngine::WyNode* panel = sceneNode("2004-205");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panelButtons(panel).size(), 6u);
    tapNode(panelButtons(panel)[3]);  // "Delete Friend"
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return friends->getSizeVecFriend() == 1; }));
    EXPECT_EQ(w->listOf(FriendWindow::kListFriend)->itemCount(), 1u);

    // 凯特's panel: invite her to the team.
    tapNode(w->listOf(FriendWindow::kListFriend)->itemAt(0));
    panel = sceneNode("2004-205");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panelButtons(panel).size(), 6u);
    tapNode(panelButtons(panel)[5]);  // "Visit for Team"
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1023).size() == 1 && !busyShown(); }));
    EXPECT_EQ(received(server, 1019).size(), 2u);
    EXPECT_FALSE(mismatched(server));
}

TEST_F(WindowScenario, SocialWindowsMalformed_OverLoopbackOutOfRangeValuesDrawWithinBounds) {
    ASSERT_TRUE(maptest::playScenario(world, server, "social_windows_malformed"));
    TeamSystem* team = TeamSystem::_singleton;
    FriendSystem* friends = FriendSystem::_singleton;
    ASSERT_TRUE(onMap());
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        return team->getMemberCount() == 2 && friends->getSizeVecFriend() == 1 &&
               getCurentSceneWindowController(2023) != nullptr;
    }));
    ASSERT_TRUE(settle());
    removeCurentSceneWindowController(2023);
    team->showTeamWindow(1);
    ASSERT_TRUE(settle());
    auto* w = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(w, nullptr);
    auto* hp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("20-21", w->teamRow(0)));
    auto* mp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("30-31", w->teamRow(0)));
    ASSERT_TRUE(hp && mp);
    EXPECT_EQ(hp->getValue(), 30u);
    EXPECT_EQ(mp->getValue(), 0u);
    auto* name = dynamic_cast<WyEngine::WyLabel*>(w->teamRow(0)->getChildByTag(TeamWindow::kNameLabel));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->getText()).compare(0, 10, "*1#(7,9,9)"), 0);  // plain text, as it came
    // The nearby row: the level as decimal, the unnamed profession leaving the file's text.
    w->showTeamUISelectPage(0);
    ASSERT_EQ(w->playerList()->itemCount(), 1u);
    auto* level = dynamic_cast<WyEngine::WyLabel*>(w->playerList()->itemAt(0)->getChildByTag(TeamWindow::kRowLevel));
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->getText(), "未知");
    removeCurentSceneWindowController(TeamWindow::kWindowTag);
    ASSERT_TRUE(settle());

    // The friend row is cut within its buffer; the fifth tab still reaches the server.
    friends->show();
    ASSERT_TRUE(settle());
    auto* fw = dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    ASSERT_NE(fw, nullptr);
    ASSERT_EQ(fw->listOf(FriendWindow::kListFriend)->itemCount(), 1u);
    auto* row = dynamic_cast<WyEngine::WyLabel*>(
        fw->listOf(FriendWindow::kListFriend)->itemAt(0)->getChildByTag(FriendWindow::kRowName));
    ASSERT_NE(row, nullptr);
    EXPECT_LE(std::strlen(row->getText()), 127u);
    tapNode(fw->pages()->getTabWithIndex(FriendWindow::kRequestPage));
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1107).size() == 1; }));
    EXPECT_FALSE(mismatched(server));
}
