// The hub: its requests and their busy indicator, the answers routed by code with windows open or
// closed, the detail text and its three places, the records read whole or not at all.
#include <gtest/gtest.h>

#include <functional>

#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/GameSingletons.h"

using namespace questtest;

namespace {

// Exercises the task event hub from both sides: its request methods are called and the recorded
// 1403 and 2402 messages compared field by field, or answers are injected and the windows, popups
// and text boxes they reach are examined. A QuestFixture runs the game scene, makes the hub and
// clears the record of sent messages. Opening the quest window goes through the hub's own list
// request, which is then forgotten, so later checks see what the test itself caused. Cases that
// share one fixture set the state they compare again before each round.
WyEngine::WyTextBox* textBoxOf(WyEngine::WyNode* root, const char* path) {
    return dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
}

}  // namespace

TEST(Quests_Hub, RequestsWriteTheirFieldsInOrderAndShowBusyWhereAsked) {
    QuestFixture fx;
    fx.openQuestWindow();
    TaskEventSystem* hub = TaskEventSystem::getSingleton();
    SvMSG key;
    key.idActivity = 77;
    key.type = 3;
    // The whole message is compared as one string, so the width, order and value of each field
    // count. For queryQuestList(22, 1, 2) the arguments become i16:22 u8:1 u8:2, and a last u8:13
    // follows that no argument supplies.
    struct Case {
        std::function<void()> call;
        uint16_t id;
        std::string fields;
        bool busy;
    } cases[] = {
        {[&] { hub->queryQuestList(22, 1, 2); }, 1403, "i16:22 u8:1 u8:2 u8:13", true},
        {[&] { hub->queryTaskDetail(501, 0); }, 1403, "i16:15 i32:501 i32:0", true},
        {[&] { hub->receiveTask(4, 5); }, 1403, "i16:8 i32:4 i32:5", true},
        {[&] { hub->giveUpTask(502, 0); }, 1403, "i16:7 u8:0 i32:502", true},
        {[&] { hub->retrocedeTask(1, 2, 3); }, 1403, "i16:9 i32:1 i32:2 i32:3", true},
        {[&] { hub->questFindRoadByTaskId(9); }, 1403, "i16:27 i32:9", false},
        {[&] { hub->questWeekDailyMission(); }, 1403, "i16:31", false},
        {[&] { hub->requestEventData(0); }, 2402, "i16:0 u8:0", true},
        {[&] { hub->requestEventDetail(key); }, 2402, "i16:1 i32:77 u8:3", true},
        {[&] { hub->queryBountyMission(); }, 2402, "i16:2", false},
    };
    for (const Case& c : cases) {
        // The indicator stays up after a request that shows it. Without this close,
        // questFindRoadByTaskId, which must not show it, would be judged by what retrocedeTask
        // left behind.
        WyEngine::WyActivityIndicator::getSingleton()->close();
        WyNetProbe::clear();
        c.call();
        const std::vector<std::string> sent = sentNotations(c.id);
        ASSERT_EQ(sent.size(), 1u) << c.fields;
        EXPECT_EQ(sent[0], c.fields);
        EXPECT_EQ(busyShown(), c.busy) << c.fields;
    }
}

TEST(Quests_Hub, QueryQuestListOpensTheWindowBeforeItSendsAndSendsNothingWithoutOne) {
    QuestFixture fx;
    // The precondition of the first half: no window is open, so the one found after the call can
    // only come from the request itself.
    ASSERT_EQ(questWindow(), nullptr);
    TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
    ASSERT_NE(questWindow(), nullptr);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:23 u8:0 u8:1 u8:13"});
    // The second half needs a scene without the window again, otherwise the hub would find one
    // open and have no reason to build it.
    removeCurentSceneWindowController(TaskUI::kWindowTag);
    scene2d::test::tick(0);

    // Without the window's file the factory gives nothing, and nothing goes out.
    const std::string empty = fx.world().harness().tempRoot() + "empty/";
    std::filesystem::create_directories(empty);
    // Both resource roots now point to a directory just made with nothing in it, while the
    // writable root stays, so the window's layout cannot be found.
    WyPath::getInstance()->setRoots(empty.c_str(), empty.c_str(), fx.world().writable().c_str());
    WyNetProbe::clear();
    // The first request leaves the indicator shown. It is closed here so that the last check
    // speaks of the second request alone.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
    EXPECT_EQ(questWindow(), nullptr);
    EXPECT_TRUE(sentNotations(1403).empty());
    EXPECT_FALSE(busyShown());
}

TEST(Quests_Hub, SurvivesFinalizationWithItsRegistrations) {
    QuestFixture fx;
    TaskEventSystem* hub = TaskEventSystem::getSingleton();
    // A value that a new hub does not have, since a fresh one starts at 0. It tells a surviving
    // hub from one rebuilt at the same address, which the pointer comparison alone could not do.
    hub->setDevilValue(-7);
    finalization();
    initialization();
    EXPECT_EQ(TaskEventSystem::_singleton, hub);
    EXPECT_EQ(hub->getDevilValue(), -7);
    fx.openQuestWindow();
    // The hub object could survive and still be deaf, so an answer is sent after the restart. Its
    // single row must arrive in the list for code 23, tab 0.
    MapFixture::inject(1403, page(23, 0, 1, {row(5, "Still heard")}));
    ASSERT_NE(questWindow(), nullptr);
    ASSERT_NE(questWindow()->listBox(102, 99), nullptr);
    EXPECT_EQ(questWindow()->listBox(102, 99)->itemCount(), 1u);
}

TEST(Quests_Hub, DetailGoesToTheFirstPlaceThatApplies) {
    // Listed by priority: an open chat window wins over window 1017, which wins over the quest
    // window. With 1017 and the quest window both open, for example, the text goes to 1017 and the
    // quest window gets no popup.
    enum Place { Chat, Attrib, Quest, Nowhere };
    struct Case {
        bool chat, attrib, quest;
        Place expected;
    } cases[] = {
        {true, true, true, Chat},     {true, false, false, Chat},  {false, true, true, Attrib},
        {false, true, false, Attrib}, {false, false, true, Quest}, {false, false, false, Nowhere},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that windows opened for the case before do not take part in
        // the choice.
        QuestFixture fx;
        TaskUI* quest = c.quest ? fx.openQuestWindow() : nullptr;
        WyEngine::WyWindowController* attrib = nullptr;
        if (c.attrib) {
            attrib = ControllerFactory::getSingleton()->generateControllerByTag(1017);
            ASSERT_TRUE(
                attrib->init(dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(1017))));
            pushWindowControllerToCurentScene(attrib);
            // Text already in the box before the answer comes. It must still be there afterwards,
            // which is how the test sees that the details are joined to the old text and do not
            // replace it.
            textBoxOf(attrib->getWindow(), "8")->setText("Level 3");
        }
        if (c.chat) pushChatStandIn();
        QuestDetail detail;
        detail.rewards[0] = 100;
        MapFixture::inject(1403, details(detail));

        // The popup has the same tag in both places and differs by parent: the scene's UI node for
        // chat, the quest window's own node otherwise.
        WyEngine::WyNode* chatPopup = uiNode()->getChildByTag(2710);
        EXPECT_EQ(chatPopup != nullptr, c.expected == Chat);
        // Window 1017 can be open without being chosen, as in the first case, and its text must
        // then lack the rewards heading.
        if (attrib) {
            const std::string shown = textBoxOf(attrib->getWindow(), "8")->getText();
            EXPECT_EQ(shown.find(text("Task of incentives")) != std::string::npos, c.expected == Attrib) << shown;
            if (c.expected == Attrib) {
                EXPECT_NE(shown.find("Level 3_"), std::string::npos) << shown;
            }
        }
        if (quest) {
            EXPECT_EQ(quest->getWindow()->getChildByTag(2710) != nullptr, c.expected == Quest);
        }
        if (chatPopup) {
            const std::string shown = textBoxOf(chatPopup, "1")->getText();
            EXPECT_NE(shown.find(std::string(text("yinliang2")) + "100_"), std::string::npos) << shown;
            // The detail's state is 2 by default, for which the popup in the quest window shows
            // buttons 2 and 3. In the chat place all three stay hidden whatever the state.
            for (const char* button : {"2", "3", "4"})
                EXPECT_FALSE(UIEditorParser::getSingleton()->getNodeByID(button, chatPopup)->getIsVisible()) << button;
        }
    }
}

TEST(Quests_Hub, DetailTextFollowsItsSixSteps) {
    QuestFixture fx;
    const std::string mubiao = text("mubiao"), incentives = text("Task of incentives"), items = text("wu pin");
    _stQuestDetails_ d;
    d.description = "Desc";
    d.secondText = "More";
    // An underscore closes each part. The targets heading appears only with targets, the rewards
    // heading even without rewards, and a reward of 0 is left out. The place changes three things:
    // old text is used for Window1017 alone, reward slot 4 has another label there, and the item
    // line loses its closing underscore in ChatPopup.
    struct Case {
        std::vector<std::string> targets;
        std::vector<std::pair<int, uint32_t>> rewards;
        std::string item;
        QuestTextPlace place;
        std::string old;
        std::string expected;
    } cases[] = {
        {{}, {}, "", QuestTextPlace::QuestWindow, "", "Desc_More_" + incentives + "_"},
        {{"A", "B"}, {}, "", QuestTextPlace::QuestWindow, "", "Desc_More_" + mubiao + "_A_B_" + incentives + "_"},
        {{},
         {{0, 5}, {4, 6}, {8, 7}},
         "",
         QuestTextPlace::QuestWindow,
         "",
         "Desc_More_" + incentives + "_" + text("yinliang2") + "5_" + text("str00065") + "6_" + text("zuojijingyan") +
             "7_"},
        {{},
         {{4, 6}},
         "",
         QuestTextPlace::Window1017,
         "Old",
         "Desc_More_Old_" + incentives + "_" + text("zizhi2") + "6_"},
        {{}, {}, "Herb", QuestTextPlace::ChatPopup, "", "Desc_More_" + incentives + "_" + items + ": Herb"},
        {{}, {}, "Herb", QuestTextPlace::QuestWindow, "", "Desc_More_" + incentives + "_" + items + ": Herb_"},
        {{}, {}, "Herb", QuestTextPlace::Window1017, "", "Desc_More_" + incentives + "_" + items + ": Herb_"},
        {{}, {}, "", QuestTextPlace::ChatPopup, "Old", "Desc_More_" + incentives + "_"},
    };
    for (const Case& c : cases) {
        d.targets.clear();
        for (const std::string& t : c.targets) {
            _stMapPortBrief_ target;
            target.name = t;
            d.targets.push_back(target);
        }
        // The record is shared by all cases, so every slot goes back to 0 first. Otherwise the 5
        // and 7 that the third case puts in slots 0 and 8 would appear in the text of the fourth.
        std::fill(std::begin(d.rewards), std::end(d.rewards), 0u);
        for (const auto& [index, value] : c.rewards) d.rewards[index] = value;
        d.itemText = c.item;
        EXPECT_EQ(questDetailText(d, c.place, c.old), c.expected);
    }
}

TEST(Quests_Hub, CutRecordsAreDroppedWholeAndTheBusyIndicatorStillCloses) {
    QuestFixture fx;
    TaskUI* window = fx.openQuestWindow();
    ASSERT_NE(window, nullptr);
    QuestDetail cut;
    // Leaves out the three name and amount pairs that end the answer, so everything the popup
    // shows has been sent and the record is still incomplete.
    cut.currencies = false;
    // Several records announce more than they carry: the page claims 255 rows and has two, the
    // find-road list claims 255 entries and has one.
    struct Case {
        uint16_t id;
        std::vector<std::string> fields;
    } cases[] = {
        {1403, details(cut)},
        {1403, page(23, 0, 255, {row(1, "One"), row(2, "Two")}, 255)},
        {1403, {"i16:42", "u8:255", "str:Only", "u32:2001", "u16:1", "u16:1"}},
        {1403, {"i16:7"}},
        {1403,
         {"i16:30", "i32:7", "u32:1", "str:", "u8:1", "u8:200", "i32:1", "u32:0", "str:a", "str:b", "u32:0", "u32:0"}},
        {2402, {"i16:2", "u8:1", "u16:2", "u8:0", "u16:5", "u8:9"}},
        {2402, {"i16:3", "str:cut"}},
        {2402, {"i16:4"}},
        {2402, {"i16:8"}},
        {2402, {"i16:99"}},
        {1403, {"i16:99", "u8:1"}},
    };
    for (const Case& c : cases) {
        // Shown by hand before each record, since the check below would pass without any work by
        // the hub if the indicator were already closed.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        MapFixture::inject(c.id, c.fields);
        EXPECT_FALSE(busyShown()) << c.fields[0];
    }
    EXPECT_EQ(window->getWindow()->getChildByTag(2710), nullptr);
    // Rows One and Two were complete in the cut page, yet neither may be added: a record counts as
    // a whole or not at all.
    EXPECT_EQ(window->listBox(102, 99)->itemCount(), 0u);
    // The panel may be missing or merely hidden; either way the single entry of the cut list must
    // not be on view.
    EXPECT_FALSE(fx.scene()->getTaskFindRoadPanel() && fx.scene()->getTaskFindRoadPanel()->getIsVisible());
    EXPECT_EQ(getCurentSceneWindowController(2006), nullptr);
    EXPECT_EQ(questWindow(), window);
}

TEST(Quests_Hub, FindRoadListFillsThePanelOnlyOnTheGameScene) {
    QuestFixture fx;
    const std::vector<std::string> list = {"i16:42", "u8:2",         "str:Elder Wu", "u32:2001", "u16:10",
                                           "u16:12", "str:Smith Li", "u32:2002",     "u16:20",   "u16:8"};
    // The object is still a GameScene and only its tag differs, so the hub has to go by the tag.
    // The same list is sent again once the tag is put back, which leaves the tag as the one thing
    // that changed.
    fx.scene()->setTag(1);
    MapFixture::inject(1403, list);
    EXPECT_EQ(fx.scene()->getTaskFindRoadPanel(), nullptr);
    fx.scene()->setTag(GameScene::SceneTagGame);
    MapFixture::inject(1403, list);
    ASSERT_NE(fx.scene()->getTaskFindRoadPanel(), nullptr);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(fx.scene()->getTaskFindRoadPanel()->getChildByTag(GameScene::kPanelListTag));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemCount(), 2u);
}

TEST(Quests_Hub, ANewChatPopupReplacesTheOpenOne) {
    QuestFixture fx;
    pushChatStandIn();
    QuestDetail first;
    first.name = "First";
    QuestDetail second;
    second.name = "Second";
    MapFixture::inject(1403, details(first));
    MapFixture::inject(1403, details(second));
    int popups = 0;
    // Counted over all children, because a lookup by tag stops at the first match and would not
    // notice a second popup.
    for (scene2d::Node* child : *uiNode()->getChildren()) popups += child->getTag() == 2710;
    EXPECT_EQ(popups, 1);
}

TEST(Quests_Hub, CalendarAnswersForWindowsNotBuiltAreReadAndDropped) {
    QuestFixture fx;
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    // Compared with the count at the start, so the test does not depend on how many controllers
    // the scene begins with.
    const int before = stack->getWindowControllers()->count();
    MapFixture::inject(1403, {"i16:35", "u8:0"});
    EXPECT_EQ(stack->getWindowControllers()->count(), before);
}
