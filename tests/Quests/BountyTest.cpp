// The bounty board on the game scene over the compiled resources: the board from a list, the
// refresh rules, the menu and its requests, confirmations, the task sheet, and dialogs that
// outlive the board.
#include <gtest/gtest.h>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "scene2d/RefPtr.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "Quests/BountyMissionUI.h"
#include "World/StringList.h"

using namespace questtest;

namespace {

// One task of the list message. The quality picks the name's colour and the state picks the text
// beside it.
struct Task {
    uint32_t id;
    int quality;
    std::string name;
    int state;
};

// Builds the action-2 answer of 2402. The fixed 3 and 45 appear on the board as times and minutes.
// free and price drive the refresh button, and finish is the price quoted when a task is completed
// at once.
std::vector<std::string> bountyList(const std::vector<Task>& tasks, int free = 2, int price = 20, int finish = 50) {
    std::vector<std::string> f = {"i16:2",
                                  "u8:3",
                                  "u16:45",
                                  "u8:" + std::to_string(free),
                                  "u16:" + std::to_string(price),
                                  "u8:" + std::to_string(tasks.size())};
    for (const Task& t : tasks)
        for (const std::string& v : {"u32:" + std::to_string(t.id), "u8:" + std::to_string(t.quality), "str:" + t.name,
                                     "u8:" + std::to_string(t.state)})
            f.push_back(v);
    // The finish price follows the rows, so a wrong task count would shift it.
    f.push_back("u8:" + std::to_string(finish));
    return f;
}

// The contents of a task sheet. Amounts left at 0 produce no reward line, so a test sets just
// those it wants to see.
struct View {
    int32_t experience = 0, money = 0, points = 0, tongbao = 0, reserve = 0, xueshi = 0, yueli = 0;
    uint32_t itemType = 0, icon = 0;
    uint16_t amount = 0;
    int state = 1;
};

std::vector<std::string> taskView(const View& v) {
    std::vector<std::string> f = {"i16:3", "str:Bring back *3three pelts*0."};
    // This is the order on the wire, which differs from the order in which the sheet lists the
    // rewards.
    for (int32_t n : {v.experience, v.money, v.points, v.tongbao, v.reserve, v.xueshi, v.yueli})
        f.push_back("i32:" + std::to_string(n));
    for (const std::string& s :
         {"u32:" + std::to_string(v.itemType), "u32:" + std::to_string(v.icon), "u16:" + std::to_string(v.amount),
          std::string("str:Pelts"), "u8:" + std::to_string(v.state)})
        f.push_back(s);
    return f;
}

// Null when the board is closed or when the controller under its tag has another type.
BountyMissionUI* board() {
    return dynamic_cast<BountyMissionUI*>(getCurentSceneWindowController(BountyMissionUI::kWindowTag));
}

WyEngine::WyNode* at(WyEngine::WyNode* root, const char* path) {
    return UIEditorParser::getSingleton()->getNodeByID(path, root);
}

std::string labelText(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(at(root, path));
    return label && label->getText() ? label->getText() : "<none>";
}

bool sameColour(const scene2d::Color4B& a, const scene2d::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The menu is a child of the UI node and not of the board, so it is found by type among the
// children. Null means that no menu is open.
StringList* openMenu() {
    for (scene2d::Node* child : *uiNode()->getChildren())
        if (auto* list = dynamic_cast<StringList*>(child)) return list;
    return nullptr;
}

// An ASSERT in a helper leaves the helper and not the test, so a missing menu is recorded as a
// failure while the calling test goes on.
void choose(int entry) {
    StringList* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->onMenuClikced(menu->getChildByTag(entry));
}

// The confirmation's text box is added in code under node 3, so it is looked up by tag there and
// not by path.
std::string confirmText(WyEngine::WyNode* confirm) {
    WyEngine::WyNode* holder = at(confirm, "3");
    auto* box =
        holder ? dynamic_cast<WyEngine::WyTextBox*>(holder->getChildByTag(BountyMissionUI::kConfirmTextBox)) : nullptr;
    return box && box->getText() ? box->getText() : "<none>";
}

// Fixture over a live game scene. Server answers are injected as message 2402, the board or its
// dialogs react, and sentNotations shows what the client sent back.
class Quests_Bounty : public ::testing::Test {
protected:
    void SetUp() override {
        m_fx = std::make_unique<QuestFixture>();
        m_fx->scene()->closeLoadWin();  // the map has loaded
        WyNetProbe::setRecording(true);
    }

    // Opens the board the way the server does, by sending a list. Time is advanced so that the
    // window can come up, and the probe is cleared so that tests see their own requests. Returns
    // null if no board appeared.
    BountyMissionUI* open(const std::vector<Task>& tasks, int free = 2, int price = 20) {
        MapFixture::inject(2402, bountyList(tasks, free, price));
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return board();
    }

    // Three tasks with different ids, qualities and states; most tests act on row 1, id 802, or
    // row 0, id 801.
    const std::vector<Task> m_three = {{801, 1, "Pelts", 1}, {802, 3, "Herbs", 2}, {803, 6, "Ore", 3}};
    std::unique_ptr<QuestFixture> m_fx;
};

}  // namespace

TEST_F(Quests_Bounty, TheBoardShowsCountsRowsColoursAndStates) {
    BountyMissionUI* window = open({{801, 1, "Pelts", 1},
                                    {802, 2, "Herbs", 2},
                                    {803, 3, "Ore", 3},
                                    {804, 4, "Wood", 4},
                                    {805, 5, "Silk", 0},
                                    {806, 6, "Salt", 9}});
    ASSERT_NE(window, nullptr);
    WyEngine::WyWindow* root = window->getWindow();
    EXPECT_EQ(labelText(root, "1"), std::string("3") + text("times"));
    EXPECT_EQ(labelText(root, "10668-2"), std::string("45") + text("minutes"));
    // Node 10 must start hidden on a board that has just been opened.
    EXPECT_FALSE(at(root, "10")->getIsVisible());
    WyEngine::WyListBox* list = window->getList();
    ASSERT_EQ(list->itemCount(), 6u);
    // Quality 6 has no colour of its own here, so the row keeps the one in the layout file, which
    // is read from there instead of being written out.
    const scene2d::Color4B own =
        dynamic_cast<WyEngine::WyLabel*>(at(UIEditorParser::getSingleton()->getUIWithFile(4025, 100), "1"))->getColor();
    // State 2 and state 3 have their own texts; 0, 1, 4 and 9 share the remaining one, so an
    // unknown state still shows something.
    const struct {
        unsigned row;
        scene2d::Color4B colour;
        const char* state;
    } cases[] = {{0, {255, 255, 255, 255}, "wei jie"},    {1, {145, 221, 12, 255}, "yi jie"},
                 {2, {41, 176, 255, 255}, "ke jiaohuan"}, {3, {249, 104, 227, 255}, "wei jie"},
                 {4, {247, 213, 76, 255}, "wei jie"},     {5, own, "wei jie"}};
    for (const auto& c : cases) {
        WyEngine::WyNode* row = list->itemAt(c.row);
        EXPECT_TRUE(sameColour(dynamic_cast<WyEngine::WyLabel*>(at(row, "1"))->getColor(), c.colour)) << c.row;
        EXPECT_EQ(labelText(row, "2"), text(c.state)) << c.row;
    }
    // A new list rebuilds the board.
    MapFixture::inject(2402, bountyList({{901, 2, "Fish", 1}}));
    // The same list box is reused, so the old pointer stays good and the six rows are replaced by
    // one, not added to.
    EXPECT_EQ(list->itemCount(), 1u);
    EXPECT_EQ(window->tasks().size(), 1u);
}

TEST_F(Quests_Bounty, RefreshIsFreeWhileFreeRefreshesLastElseConfirmedForPoints) {
    // Two free refreshes put the count in the title and send at once. With none left the title
    // changes and the price must be confirmed first.
    const struct {
        int free;
        std::string title;
        bool confirms;
    } cases[] = {{2, std::string(text("free reflash")) + "2", false}, {0, text("money reflash"), true}};
    for (const auto& c : cases) {
        // The board of the previous pass is closed and given time to go, so each pass checks a
        // window built from its own list.
        removeCurentSceneWindowController(BountyMissionUI::kWindowTag);
        scene2d::test::advance(1.0f, 0.1f);
        BountyMissionUI* window = open(m_three, c.free, 30);
        ASSERT_NE(window, nullptr);
        auto* refresh = dynamic_cast<WyEngine::WyButton*>(at(window->getWindow(), "5"));
        BountyMissionUI::RefreshContent content;
        void* data = nullptr;
        unsigned size = 0;
        refresh->getScriptContent(&data, size);
        // The button carries its data as raw bytes; the size is checked before the copy so that
        // memcpy reads no more than is there.
        ASSERT_EQ(size, 4u);
        std::memcpy(&content, data, sizeof content);
        EXPECT_EQ(content.freeRefreshes, c.free);
        EXPECT_EQ(content.price, 30);
        window->onClickRefresh(refresh);
        if (!c.confirms) {
            EXPECT_EQ(sentNotations(2402), std::vector<std::string>{"i16:7 u8:2"});
            EXPECT_TRUE(window->openDialogs().empty());
            continue;
        }
        // Nothing may be sent while the question is open, because a yes spends points.
        EXPECT_TRUE(sentNotations(2402).empty());
        ASSERT_EQ(window->openDialogs().size(), 1u);
        WyEngine::WyNode* confirm = window->openDialogs()[0];
        scene2d::RefPtr<WyEngine::WyNode> hold(confirm);  // read after the tap takes it away
        EXPECT_EQ(confirmText(confirm), std::string(text("que ding huafei")) + "30" + text("dian quan shua xin"));
        scene2d::test::tick(0);  // drawn, so it is the first to hear touches
        tapNode(at(confirm, "1"));
        // The paid refresh sends the same request as the free one; the difference lies in the
        // question before it.
        EXPECT_EQ(sentNotations(2402), std::vector<std::string>{"i16:7 u8:2"});
        EXPECT_TRUE(window->openDialogs().empty());
        EXPECT_EQ(confirm->getParent(), nullptr);
    }
    EXPECT_FALSE(busyShown());
}

TEST_F(Quests_Bounty, TheMenuSendsEachRequestForTheChosenTask) {
    BountyMissionUI* window = open(m_three);
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* list = window->getList();
    // View and accept go at once; give up and finish at once after their confirmation.
    const struct {
        // Entries 0 to 3 map to actions 3 to 6 of message 2402, each with the id of the tapped
        // row.
        int entry;
        bool confirms;
        std::string sent;
    } cases[] = {{0, false, "i16:3 u32:802"},
                 {1, false, "i16:4 u32:802"},
                 {2, true, "i16:5 u32:802"},
                 {3, true, "i16:6 u32:802"}};
    for (const auto& c : cases) {
        WyNetProbe::clear();
        tapNode(list->itemAt(1));
        StringList* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getChildrenCount() >= 4, true);
        choose(c.entry);
        // Choosing an entry closes the menu, so the next pass has to tap the row again.
        EXPECT_EQ(openMenu(), nullptr);
        if (c.confirms) {
            EXPECT_TRUE(sentNotations(2402).empty()) << c.entry;
            ASSERT_EQ(window->openDialogs().size(), 1u);
            WyEngine::WyNode* confirm = window->openDialogs()[0];
            scene2d::RefPtr<WyEngine::WyNode> hold(confirm);  // read after the tap takes it away
            // The 50 is the finish price from the end of bountyList, not the refresh price of 20.
            if (c.entry == 3) {
                EXPECT_EQ(confirmText(confirm), std::string(text("ni que ding hua feo")) + "50" + text("dian quan") +
                                                    text("zhijie wancheng") + "?");
            }
            scene2d::test::tick(0);
            tapNode(at(confirm, "1"));
            // The confirmation went with the request, so a second tap cannot pay again.
            EXPECT_EQ(confirm->getParent(), nullptr);
        }
        // Comparing the whole record also shows that the request went out once.
        EXPECT_EQ(sentNotations(2402), std::vector<std::string>{c.sent}) << c.entry;
        EXPECT_FALSE(busyShown());
    }
    // Cancel sends nothing.
    WyNetProbe::clear();
    tapNode(list->itemAt(0));
    choose(2);
    ASSERT_EQ(window->openDialogs().size(), 1u);
    scene2d::test::tick(0);
    // Node 2 of the confirmation cancels, where node 1 agrees.
    tapNode(at(window->openDialogs()[0], "2"));
    EXPECT_TRUE(window->openDialogs().empty());
    EXPECT_TRUE(sentNotations(2402).empty());
}

// The menu was opened for task 803, and the list that arrives while it is open holds only 901. The
// choice must be tied to the task and must not fall on whatever row is now in that place.
TEST_F(Quests_Bounty, AMenuChoiceForARowNoLongerOnTheBoardDoesNothing) {
    BountyMissionUI* window = open(m_three);
    ASSERT_NE(window, nullptr);
    tapNode(window->getList()->itemAt(2));
    ASSERT_NE(openMenu(), nullptr);
    MapFixture::inject(2402, bountyList({{901, 2, "Fish", 1}}));
    WyNetProbe::clear();
    choose(0);
    // The one open menu was used up by choose(0), so the remaining entries are given straight to
    // the handler.
    for (int entry : {1, 2, 3}) window->onStringListSelected(nullptr, entry, "");
    EXPECT_TRUE(sentNotations(2402).empty());
    EXPECT_TRUE(window->openDialogs().empty());
}

TEST_F(Quests_Bounty, RewardLinesInTheirOrder) {
    View v;
    v.money = 100;
    v.tongbao = 2;
    v.experience = 300;
    v.xueshi = 4;
    v.reserve = 5;
    v.points = 6;
    v.yueli = 7;
    // The amounts are set in a different order from the one expected here, so the lines must
    // follow the sheet's fixed order.
    const std::vector<std::string> expected = {
        std::string(text("jin qian")) + "100",  std::string(text("tong bao")) + "2",
        std::string(text("jingyan1")) + "300",  std::string(text("xueshi1")) + "4",
        std::string(text("chu bei jin")) + "5", std::string(text("dian quan")) + "6",
        std::string(text("yue li")) + "7"};
    _stTaskView_ view;
    view.money = v.money;
    view.tongbao = v.tongbao;
    view.experience = v.experience;
    view.xueshi = v.xueshi;
    view.reserveMoney = v.reserve;
    view.points = v.points;
    view.yueli = v.yueli;
    EXPECT_EQ(BountyMissionUI::rewardLines(view), expected);
    view.tongbao = 0;
    view.xueshi = 0;
    // A reward of zero gives no line: seven amounts less two leave five.
    EXPECT_EQ(BountyMissionUI::rewardLines(view).size(), 5u);
}

TEST_F(Quests_Bounty, TheSheetPlacesRewardLinesAndButtonsByState) {
    BountyMissionUI* window = open(m_three);
    ASSERT_NE(window, nullptr);
    tapNode(window->getList()->itemAt(0));
    choose(0);
    // Nodes 2, 4 and 6 are the places for rewards. With an item its amount takes the first place
    // and two lines follow; without one, three lines fill them. Further rewards, such as the yueli
    // of 9, do not reach these places.
    const struct {
        bool item;
        int state;
        std::vector<std::string> labels;  // 2, 4, 6
    } cases[] = {
        {true, 1, {"3", std::string(text("jin qian")) + "100", std::string(text("tong bao")) + "2"}},
        {false,
         2,
         {std::string(text("jin qian")) + "100", std::string(text("tong bao")) + "2",
          std::string(text("jingyan1")) + "300"}},
    };
    for (const auto& c : cases) {
        View v;
        v.money = 100;
        v.tongbao = 2;
        v.experience = 300;
        v.yueli = 9;
        v.state = c.state;
        if (c.item) {
            v.itemType = 3001;
            v.icon = 1;
            v.amount = 3;
        }
        // Sheets pile up instead of replacing one another, so the check is for one more dialog and
        // the newest is at the back.
        const size_t before = window->openDialogs().size();
        MapFixture::inject(2402, taskView(v));
        ASSERT_EQ(window->openDialogs().size(), before + 1);
        WyEngine::WyNode* sheet = window->openDialogs().back();
        EXPECT_EQ(labelText(sheet, "2"), c.labels[0]);
        EXPECT_EQ(labelText(sheet, "4"), c.labels[1]);
        EXPECT_EQ(labelText(sheet, "6"), c.labels[2]);
        auto* text38 =
            dynamic_cast<WyEngine::WyTextBox*>(at(sheet, "38")->getChildByTag(BountyMissionUI::kSheetTextBox));
        ASSERT_NE(text38, nullptr);
        EXPECT_STREQ(text38->getText(), "Bring back *3three pelts*0.");
        auto* giveUp = dynamic_cast<WyEngine::WyButton*>(at(sheet, "10"));
        auto* accept = dynamic_cast<WyEngine::WyButton*>(at(sheet, "12"));
        // The two buttons exclude each other: in state 1 the task can be accepted, and in state 2
        // it can be given up.
        EXPECT_EQ(accept->getIsTouchEnabled(), c.state == 1);
        EXPECT_EQ(giveUp->getIsTouchEnabled(), c.state != 1);
        int32_t content = 0;
        // The item's node carries script content when there is an item to describe, and none
        // otherwise.
        EXPECT_EQ(getScriptContentInt(at(sheet, "5"), content), c.item);
    }
    // Several sheets at once; the accepting one closes itself.
    ASSERT_EQ(window->openDialogs().size(), 2u);
    WyEngine::WyNode* first = window->openDialogs()[0];
    WyNetProbe::clear();
    window->onSheetAccept(at(first, "12"));
    // The id comes from the task whose view was chosen before the sheets arrived, since the view
    // answer itself carries no id.
    EXPECT_EQ(sentNotations(2402), std::vector<std::string>{"i16:4 u32:801"});
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_EQ(window->openDialogs().size(), 1u);
    window->onSheetGiveUp(at(window->openDialogs()[0], "10"));
    // Giving up asks first, so the sheet stays open and the confirmation is added behind it in the
    // list.
    ASSERT_EQ(window->openDialogs().size(), 2u);
    EXPECT_EQ(confirmText(window->openDialogs()[1]), text("que ding fang qi gai renwu"));
}

TEST_F(Quests_Bounty, DialogsTappedAfterTheBoardWentDoNothing) {
    // With no free refreshes left, the refresh click opens a confirmation that can be held on to.
    BountyMissionUI* window = open(m_three, 0);
    ASSERT_NE(window, nullptr);
    window->onClickRefresh(at(window->getWindow(), "5"));
    tapNode(window->getList()->itemAt(0));
    choose(0);
    View v;
    v.money = 5;
    MapFixture::inject(2402, taskView(v));
    window->onListBoxItemSelected(window->getList(), window->getList()->itemAt(1), 1);  // the menu stays open
    // The two are the refresh confirmation and the task sheet; the menu is not counted among the
    // dialogs.
    ASSERT_EQ(window->openDialogs().size(), 2u);
    std::vector<scene2d::RefPtr<WyEngine::WyNode>> held;
    // The references keep the nodes alive after the board removes them, so they can be put back
    // and tapped.
    for (WyEngine::WyNode* dialog : window->openDialogs()) held.emplace_back(dialog);
    scene2d::RefPtr<StringList> menu(openMenu());
    ASSERT_TRUE(menu);

    removeCurentSceneWindowController(BountyMissionUI::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(board(), nullptr);
    // Closing the board takes its dialogs and its menu off the screen as well.
    for (const auto& dialog : held) EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(openMenu(), nullptr);

    // Put back and tapped, they reach nothing.
    WyNetProbe::clear();
    for (const auto& dialog : held) {
        uiNode()->addChild(dialog.get());
        // A drawn frame is needed before the dialog that was put back hears touches.
        scene2d::test::tick(0);
        // The paths cover the buttons of both kinds of dialog: 1 and 2 on the confirmation, 10 and
        // 12 on the sheet. A path that a dialog lacks gives null and is skipped.
        for (const char* path : {"1", "2", "10", "12"})
            if (WyEngine::WyNode* button = at(dialog.get(), path)) tapNode(button);
    }
    uiNode()->addChild(menu.get());
    menu->onMenuClikced(menu->getChildByTag(0));
    EXPECT_TRUE(sentNotations(2402).empty());
    // A dialog still attached is taken off the UI node, so the scene is left without it when the
    // test ends.
    for (const auto& dialog : held)
        if (dialog->getParent()) dialog->removeFromParentAndCleanup(true);
}
