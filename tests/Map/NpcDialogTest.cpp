// The NPC dialogue over the map layer: the 2032 series collecting the text and the links, window
// 3920 with the NPC's figure, name, text and link buttons, a chosen link going back, and the cases
// that show nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "MapTestSupport.h"
#include "World/NPCDialog.h"

using maptest::MapFixture;

namespace {

// Feeds the dialogue one message at a time and checks the window, the singleton's stored text and
// entries, and what is sent back. `DialogWorld` must be built first: its constructor loads the
// map, places the hero and the NPC and taps the NPC, and without that tap the dialogue would not
// hear the messages. In the series used here, action 1 sets the text, 2 adds a link whose id is
// the data value, 100 shows the window and 6 closes it. The window is looked up by its tag under
// the running scene's UI node.
constexpr float kCell = 60;

// Only the last three of the seven fields vary. Data and action are single bytes, so both must
// stay within 0 to 255.
std::vector<std::string> dlg(int data, int action, const std::string& text) {
    return {"u16:0",      "u16:0", "u32:0", "u16:0", "u8:" + std::to_string(data), "u8:" + std::to_string(action),
            "str:" + text};
}

// The layer and the hero are plain pointers to objects of the scene that `f` set up, so they must
// not be used after this struct is gone.
struct DialogWorld {
    MapFixture f;
    MapLayer* layer = nullptr;
    Hero* hero = nullptr;

    DialogWorld() {
        layer = f.runGameScene();
        EXPECT_TRUE(f.loadMap());
        hero = f.placeHero(21 * kCell, 12 * kCell);
        MapFixture::inject(MapLayer::kMsgNpcInfo, MapFixture::npcRecord(20001, 30, 11, 2, "Elder"));
        // The tap keeps the NPC id and makes the dialogue, which hears 2032 from now on.
        layer->clickNpc(layer->getNpc(20001));
        // Drops whatever the set-up and the tap sent, so the tests see only the dialogue's own
        // replies.
        WyNetProbe::clear();
    }
    // Static, yet it works only while a `DialogWorld` exists, since the message goes through the
    // shared message center to the dialogue made by the tap.
    static void say(int data, int action, const std::string& text = "") {
        MapFixture::inject(NPCDialog::kMsgTaskDlg, dlg(data, action, text));
    }
    static WyEngine::WyNode* ui() { return WyEngine::WyBaseScene::getRunningScene()->getUINode(); }
    // Gives null both when no child has the tag and when the child is not a window.
    static WyEngine::WyWindow* window() {
        return dynamic_cast<WyEngine::WyWindow*>(ui()->getChildByTag(NPCDialog::kWindowTag));
    }
    // Counts the children by tag because `getChildByTag` returns a single node and would hide a
    // second window.
    static int windows() {
        int n = 0;
        for (scene2d::Node* child : *ui()->getChildren())
            if (child->getTag() == NPCDialog::kWindowTag) ++n;
        return n;
    }
    // Touches go by drawing order, which a frame sets.
    static void tap(scene2d::Node* node) {
        scene2d::test::tick(0);
        const scene2d::Size size = node->getContentSize();
        // The middle is taken in the node's own space and then converted: a node of 100 by 40 is
        // touched at its local (50, 20).
        const scene2d::Point at = node->toWorld(scene2d::Point(size.width / 2, size.height / 2));
        scene2d::test::TouchInjector touch;
        touch.tap(at);
        scene2d::test::tick(0);
    }
};

}  // namespace

TEST(Map_NpcDialog, ASeriesShowsFigureNameTextAndLinksAndTheSecondLinkGoesBack) {
    DialogWorld w;
    DialogWorld::say(0, 1, "Hello, traveller.");
    DialogWorld::say(7, 2, "First quest");
    DialogWorld::say(9, 2, "Second quest");
    DialogWorld::say(0, 100);
    WyEngine::WyWindow* window = DialogWorld::window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isFrameVisible());
    EXPECT_TRUE(window->isAutoCloseOnTouchSpace());
    auto* name = dynamic_cast<WyEngine::WyLabel*>(window->getChildByTag(NPCDialog::kNameLabel));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->getText()), "Elder");
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(NPCDialog::kTextBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPlainText().str(), "Hello, traveller.");
    scene2d::Node* figure = window->getChildByTag(NPCDialog::kFigureNode);
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->getChildren()->count(), 1);
    EXPECT_NE(dynamic_cast<WyEngine::WyRoleNode*>(figure->getChildren()->at(0)), nullptr);
    // Link buttons are tagged from 5 upwards in the order their messages came, so the two links
    // are 5 and 6 and tag 7 must be empty.
    auto* first = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(5));
    auto* second = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(6));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(window->getChildByTag(7), nullptr);
    EXPECT_LT(second->getPosition().y, first->getPosition().y);
    EXPECT_EQ(first->getPosition().x, second->getPosition().x);

    DialogWorld::tap(second);
    std::vector<WySentMessage> sent = MapFixture::sent(NPCDialog::kMsgTaskDlg);
    ASSERT_EQ(sent.size(), 1u);
    // The reply has the same seven fields: 9 is the id of the second link and 101 the action that
    // answers. The last 0 stands for the text field, whose content is checked next.
    EXPECT_EQ(roletest::numbers(sent[0]), (std::vector<int64_t>{0, 0, 0, 0, 9, 101, 0}));
    EXPECT_EQ(sent[0].fields.back().text, "");
    EXPECT_EQ(DialogWorld::window(), nullptr);
    EXPECT_TRUE(NPCDialog::getSingleton()->getEntries().empty());
    // After a choice the stored text is a single space, not an empty string.
    EXPECT_EQ(NPCDialog::getSingleton()->getText().str(), " ");
}

// Link id 0 means there is nothing to answer: the tap closes the window, but no message goes out.
TEST(Map_NpcDialog, ALinkWithIdZeroClosesWithoutSending) {
    DialogWorld w;
    DialogWorld::say(0, 1, "Text");
    DialogWorld::say(0, 2, "Goodbye");
    DialogWorld::say(0, 100);
    ASSERT_NE(DialogWorld::window(), nullptr);
    auto* link = DialogWorld::window()->getChildByTag(5);
    ASSERT_NE(link, nullptr);
    DialogWorld::tap(link);
    EXPECT_TRUE(MapFixture::sent(NPCDialog::kMsgTaskDlg).empty());
    EXPECT_EQ(DialogWorld::window(), nullptr);
}

// Each case is a series of (data, action) messages and what shows at the end.
TEST(Map_NpcDialog, SeriesTable) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> series;
        bool battle, follower;
        int windows, links;
    };
    // Two rows depend on order. In "second show adds no window", link 8 comes after the window is
    // up, so one window with one link remains. In "action 1 starts afresh", the second action 1
    // drops link 7, so the window opens with no links.
    const std::vector<Case> cases = {
        {"plain", {{0, 1}, {7, 2}, {0, 100}}, false, false, 1, 1},
        {"data entries are no links", {{0, 1}, {3, 3}, {7, 2}, {0, 100}}, false, false, 1, 1},
        {"second show adds no window", {{0, 1}, {7, 2}, {0, 100}, {8, 2}, {0, 100}}, false, false, 1, 1},
        {"close", {{0, 1}, {7, 2}, {0, 100}, {0, 6}}, false, false, 0, 0},
        {"unknown actions do nothing", {{0, 1}, {7, 2}, {0, 55}, {0, 100}}, false, false, 1, 1},
        {"action 1 starts afresh", {{0, 1}, {7, 2}, {0, 1}, {0, 100}}, false, false, 1, 0},
        {"in battle", {{0, 1}, {7, 2}, {0, 100}}, true, false, 0, 0},
        {"a following member", {{0, 1}, {7, 2}, {0, 100}}, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new world, so no window, entry or status carries over. The status and
        // the battle state are set before the first message, because they decide whether the
        // series shows anything.
        DialogWorld w;
        if (c.follower) w.hero->setKeepEfect(Player::kStatusTeamMember);
        w.f.scene()->setInBattleState(c.battle);
        for (const auto& [data, action] : c.series) DialogWorld::say(data, action, "t");
        EXPECT_EQ(DialogWorld::windows(), c.windows);
        int links = 0;
        // Tags 5 to 14 cover up to ten links; without a window the count stays 0.
        if (WyEngine::WyWindow* window = DialogWorld::window())
            for (int tag = 5; tag < 15; ++tag) links += window->getChildByTag(tag) ? 1 : 0;
        EXPECT_EQ(links, c.links);
        w.f.scene()->setInBattleState(false);
    }
}

TEST(Map_NpcDialog, ABattleIgnoresEvenTheClosingMessage) {
    DialogWorld w;
    DialogWorld::say(0, 1, "Text");
    DialogWorld::say(0, 100);
    ASSERT_NE(DialogWorld::window(), nullptr);
    // The hero's battle mark (entering a battle would close the windows itself).
    w.hero->setKeepEfect(Player::kStatusBattle);
    DialogWorld::say(0, 6);
    EXPECT_NE(DialogWorld::window(), nullptr);
    // With the mark cleared, the same closing message works, which shows that the mark alone held
    // it back.
    w.hero->setKeepEfect(0);
    DialogWorld::say(0, 6);
    EXPECT_EQ(DialogWorld::window(), nullptr);
}

TEST(Map_NpcDialog, WithoutItsNpcOnTheMapNothingShows) {
    DialogWorld w;
    // The NPC goes after the tap, so the dialogue still holds its id but finds no such NPC on the
    // layer when asked to show.
    w.layer->removeElementWithTag(20001);
    DialogWorld::say(0, 1, "Text");
    DialogWorld::say(0, 100);
    EXPECT_EQ(DialogWorld::window(), nullptr);
}

// A message cut anywhere is dropped whole, and the busy indicator still closes.
TEST(Map_NpcDialog, ACutMessageIsDroppedAndTheBusyIndicatorCloses) {
    DialogWorld w;
    DialogWorld::say(0, 1, "Kept");
    const std::vector<std::string> whole = dlg(7, 2, "Link");
    // Sends the first n fields for n from 0 to 6, never the whole message; at n = 6 only the text
    // is missing.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        WyEngine::WyActivityIndicator::getSingleton()->show();
        MapFixture::inject(NPCDialog::kMsgTaskDlg, std::vector<std::string>(whole.begin(), whole.begin() + n));
        EXPECT_FALSE(WyEngine::WyActivityIndicator::getSingleton()->isShown());
        // Checked after every cut: no half-read link was added, and the text from before the loop
        // is untouched.
        EXPECT_TRUE(NPCDialog::getSingleton()->getEntries().empty());
        EXPECT_EQ(NPCDialog::getSingleton()->getText().str(), "Kept");
    }
}

TEST(Map_NpcDialog, TheLinkIdsAreTheQuestLinksInOrder) {
    DialogWorld w;
    NPCDialog* d = NPCDialog::getSingleton();
    d->removeData();
    d->addNpcDlgData(NPCDialog::kKindData, 3, "data");
    d->addNpcDlgData(NPCDialog::kKindLink, 7, "a");
    d->addNpcDlgData(NPCDialog::kKindShow, 0, "");
    d->addNpcDlgData(NPCDialog::kKindLink, 9, "b");
    // The index counts link entries only, skipping the data and show entries between them: 0 gives
    // 7 and 1 gives 9. An index past the end or below zero gives 0, the same id that closes
    // without sending.
    EXPECT_EQ(d->getNpcDlgIdTask(0), 7);
    EXPECT_EQ(d->getNpcDlgIdTask(1), 9);
    EXPECT_EQ(d->getNpcDlgIdTask(2), 0);
    EXPECT_EQ(d->getNpcDlgIdTask(-1), 0);
}
