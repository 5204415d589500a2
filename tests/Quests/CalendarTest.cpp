// The activity window and the activity details on the game scene over the compiled resources:
// rows by type, their columns and colours, the tabs, every kind of click, the details and their
// buttons, and the script windows run from real Lua.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "CopySystem/CopySystem.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"
#include "World/Hero.h"
#include "World/WyMsgRecive.h"
#include "WyTile.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace questtest;

namespace {

// One row of the activity list. timeOrCount is shown by type: as a plain count for types 2 and
// 105, as a time of day written hhmm for types 3, 7 and 12. second fills the row's second column.
struct Event {
    int32_t id;
    int type;
    int state;
    int timeOrCount;
    std::string name;
    int second = 10;
};

// Builds a list answer for message 2402: a leading 0, the row count, a zero byte, then six fields
// per row. {17, 3, 0, 1405, "Tea"} gives i16:0 i16:1 u8:0, then i32:17 u8:3 u8:0 i16:1405 str:Tea
// i16:10. The fields must stay in this order, since the client reads them by position.
std::vector<std::string> eventList(const std::vector<Event>& events) {
    std::vector<std::string> f = {"i16:0", "i16:" + std::to_string(events.size()), "u8:0"};
    for (const Event& e : events)
        for (const std::string& v :
             {"i32:" + std::to_string(e.id), "u8:" + std::to_string(e.type), "u8:" + std::to_string(e.state),
              "i16:" + std::to_string(e.timeOrCount), "str:" + e.name, "i16:" + std::to_string(e.second)})
            f.push_back(v);
    return f;
}

struct Detail {
    int32_t id = 3001;
    int type = 3;
    std::string text = "Slay the boar king.";
    std::vector<std::pair<uint32_t, uint32_t>> drops;  // item type, icon
    // Comes back in message 1145 when button "5" is tapped.
    int32_t target = 20001;
    // With 1 the detail shows button "6", with 0 it hides it. For type 135 the same byte is the
    // devil value.
    int flag = 0;
};

// Builds a detail answer, also message 2402 but with a leading 1 where eventList() has 0. The drop
// count stands before the drops and must equal the number of pairs that follow. The fixed bytes 4
// and 5 return in message 1145 together with the target. The flag comes last, so removing the
// final entry cuts exactly that field.
std::vector<std::string> detail(const Detail& d) {
    std::vector<std::string> f = {"i16:1",
                                  "i32:" + std::to_string(d.id),
                                  "u8:" + std::to_string(d.type),
                                  "u8:0",
                                  "i16:0",
                                  "str:Boar hunt",
                                  "i16:0",
                                  "i16:0",
                                  "i16:0",
                                  "str:" + d.text,
                                  "u8:" + std::to_string(d.drops.size())};
    for (const auto& drop : d.drops) {
        f.push_back("u32:" + std::to_string(drop.first));
        f.push_back("u32:" + std::to_string(drop.second));
    }
    for (const std::string& v :
         {"i32:" + std::to_string(d.target), std::string("u8:4"), std::string("u8:5"), "u8:" + std::to_string(d.flag)})
        f.push_back(v);
    return f;
}

EventUI* eventWindow() { return dynamic_cast<EventUI*>(getCurentSceneWindowController(EventUI::kWindowTag)); }

EventDetailUI* detailWindow() {
    return dynamic_cast<EventDetailUI*>(getCurentSceneWindowController(EventDetailUI::kWindowTag));
}

// The text of the label in a row's column (1 to 3).
WyEngine::WyLabel* columnLabel(WyEngine::WyNode* row, int column) {
    WyEngine::WyNode* node = UIEditorParser::getSingleton()->getNodeByID(std::to_string(column).c_str(), row);
    if (!node || node->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<WyEngine::WyLabel*>(node->getChildren()->at(0));
}

std::string columnText(WyEngine::WyNode* row, int column) {
    WyEngine::WyLabel* label = columnLabel(row, column);
    return label ? label->getText() : "<none>";
}

// Compares alpha as well, so a right colour with the wrong opacity fails.
bool sameColour(const scene2d::Color4B& a, const scene2d::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class Quests_Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        m_fx = std::make_unique<QuestFixture>();
        m_fx->scene()->closeLoadWin();  // the map has loaded
        // sentNotations() reads what the probe records, so recording must be on before a test taps
        // anything.
        WyNetProbe::setRecording(true);
    }
    // Runs while m_fx still holds the scene, so the script engine goes before the scene does.
    // guideValue is static and would carry the tutorial step into the next test if it were not
    // reset.
    void TearDown() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        WyMsgRecive::guideValue = -1;
    }

    // The activity window opened by a list answer, with what was sent forgotten.
    EventUI* open(const std::vector<Event>& events) {
        // An open window is reused and the rows are appended to it, so a test that needs a fresh
        // list must remove the window first. The probe is cleared last, leaving only what the
        // test's own taps send.
        MapFixture::inject(2402, eventList(events));
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return eventWindow();
    }

    // Installs a real Lua engine with the app's bindings. The fixture script's functions record
    // their calls in the Lua table calls, which the tests compare as one joined string.
    scene2d::LuaEngine* lua() {
        scene2d::LuaEngine* engine = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        engine->runFile(ZERITHOL_SOURCE_DIR "/tests/Quests/fixtures/calendar_functions.lua");
        return engine;
    }

    std::unique_ptr<QuestFixture> m_fx;
};

}  // namespace

// Only the type 2 row goes to the second list. The other five keep the order of the answer in the
// first list, so their row numbers are 0 to 4 although they were sent around it.
TEST_F(Quests_Calendar, RowsLandInTheListOfTheirTypeWithTheirColumns) {
    EventUI* window = open({{11, 2, 0, 3, "Daily prayer"},
                            {12, 1, 0, 0, "Herb picking"},
                            {13, 7, 0, 930, "Night market"},
                            {14, 105, 0, 4, "Duel"},
                            {15, 12, 0, 5, "Dawn bell"},
                            {16, 84, 0, 0, "Gift"}});
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* first = window->listBox(EventUI::kFirstList);
    WyEngine::WyListBox* second = window->listBox(EventUI::kSecondList);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(second->itemCount(), 1u);
    ASSERT_EQ(first->itemCount(), 5u);
    EXPECT_EQ(columnText(second->itemAt(0), 1), "Daily prayer");
    EXPECT_EQ(columnText(second->itemAt(0), 3), "3");
    const std::string whatever = text("what ever");
    // The third column depends on the type: 930 of type 7 reads 09:30, 5 of type 12 reads 00:05,
    // but 4 of type 105 stays a plain count. Types 1 and 84, sent with 0, show the "what ever"
    // text.
    const struct {
        unsigned row;
        std::string name, second, third;
    } cases[] = {{0, "Herb picking", "10", whatever},
                 {1, "Night market", "10", "09:30"},
                 {2, "Duel", "10", "4"},
                 {3, "Dawn bell", "10", "00:05"},
                 {4, "Gift", "10", whatever}};
    for (const auto& c : cases) {
        EXPECT_EQ(columnText(first->itemAt(c.row), 1), c.name);
        EXPECT_EQ(columnText(first->itemAt(c.row), 2), c.second) << c.name;
        EXPECT_EQ(columnText(first->itemAt(c.row), 3), c.third) << c.name;
        WyEngine::WyLabel* label = columnLabel(first->itemAt(c.row), 1);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getFontName(), std::string("Arial"));
        EXPECT_EQ(label->getFontSize(), float(gFontSizeMake(15)));
    }
    EXPECT_STREQ(
        dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("1-102-4", window->getWindow()))
            ->getText(),
        text("shi jian / ci shu"));

    // A second answer appends.
    MapFixture::inject(2402, eventList({{17, 3, 0, 1405, "Tea"}}));
    // The five old rows stay, so the new one is found at index 5.
    ASSERT_EQ(first->itemCount(), 6u);
    EXPECT_EQ(columnText(first->itemAt(5), 3), "14:05");
}

TEST_F(Quests_Calendar, TimesOfDay) {
    // The value is hours times 100 plus minutes: 930 is 9 and 30, and 5 is five minutes past
    // midnight. Both parts are padded to two digits, and a negative value gives 00:00.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "00:00"}, {5, "00:05"}, {930, "09:30"}, {1405, "14:05"}, {2359, "23:59"}, {-5, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(EventUI::timeText(c.value), c.text) << c.value;
}

TEST_F(Quests_Calendar, RowColoursByStateAndType) {
    const scene2d::Color4B def(247, 213, 76, 255), green(145, 221, 12, 255), dark(30, 43, 55, 255),
        red(254, 95, 106, 255);
    // State comes before type here, the reverse of Event. Neither decides the colour alone: state
    // 2 is green for types 1 and 10 but default for type 5, and state 5 is red for types 2 and 13
    // but default for type 7.
    const struct {
        int state, type;
        scene2d::Color4B colour;
    } cases[] = {{1, 10, def},  {2, 10, green}, {12, 3, green},  {3, 0, dark},  {5, 13, red}, {4, 10, def},
                 {2, 1, green}, {4, 12, green}, {5, 2, red},     {12, 1, def},  {3, 11, def}, {2, 5, def},
                 {5, 7, def},   {0, 0, def},    {22, 20, green}, {15, 103, red}};
    for (const auto& c : cases)
        EXPECT_TRUE(sameColour(EventUI::getEventColor(c.state, c.type), c.colour)) << c.state << " " << c.type;
    // The row's labels take it.
    EventUI* window = open({{21, 10, 2, 930, "Green"}});
    ASSERT_NE(window, nullptr);
    WyEngine::WyLabel* label = columnLabel(window->listBox(EventUI::kFirstList)->itemAt(0), 3);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(sameColour(label->getColor(), green));
}

// Clicks one row of each type in a fresh window and checks the one message it sends, or the Lua
// functions it calls. An id of 0 in the table means that nothing may be sent.
TEST_F(Quests_Calendar, ClicksByType) {
    scene2d::LuaEngine* engine = lua();
    const struct {
        int type;
        uint16_t id;
        std::string sent;
        const char* calls;
    } cases[] = {
        {3, 2402, "i16:1 i32:31 u8:3", ""},
        {2, 2402, "i16:1 i32:31 u8:2", ""},
        {41, 2402, "i16:2", ""},
        {81, 1148, "i16:7", ""},
        {12, 2402, "i16:13", ""},
        {15, 1350, "u8:0", ""},
        {91, 1530, "i16:13", ""},
        {105, 2402, "i16:1 i32:31 u8:105", ""},
        {135, 2402, "i16:1 i32:31 u8:135", ""},
        {85, 2402, "i16:1 i32:31 u8:85", ""},
        {114, 0, "", "createBossWnd sendDefaultBOSSQuery"},
    };
    for (const auto& c : cases) {
        // Without this, open() would append to the last case's list, and both the count of 1 and
        // the row at index 0 would be wrong.
        removeCurentSceneWindowController(EventUI::kWindowTag);
        scene2d::test::advance(1.0f, 0.1f);
        // Empties the record so that the check at the end of the loop sees this case's calls
        // alone.
        ASSERT_EQ(engine->runString("calls = {}"), 1);
        EventUI* window = open({{31, c.type, 0, 1, "Row"}});
        ASSERT_NE(window, nullptr) << c.type;
        WyEngine::WyListBox* box = window->listBox(EventUI::listOfType(uint8_t(c.type)));
        ASSERT_EQ(box->itemCount(), 1u) << c.type;
        // The second list's page is not shown; its row is clicked by hand.
        if (box == window->listBox(EventUI::kFirstList))
            tapNode(box->itemAt(0));
        else
            window->onEventClick(box->itemAt(0));
        // Gathers all four message ids, so a stray request under another id fails the case as
        // well. The list is ordered by id, not by time of sending, which does not matter as at
        // most one entry is expected.
        std::vector<std::string> all;
        for (uint16_t id : {1148, 1350, 1530, 2402})
            for (const std::string& s : sentNotations(id)) all.push_back(std::to_string(id) + " " + s);
        if (c.id)
            EXPECT_EQ(all, std::vector<std::string>{std::to_string(c.id) + " " + c.sent}) << c.type;
        else
            EXPECT_TRUE(all.empty()) << c.type;
        // Run for every case: for types that send a message the expected string is empty, so a
        // script call made besides the message also fails.
        EXPECT_EQ(engine->runString(std::string("assert(table.concat(calls, ' ') == '") + c.calls + "')"), 1) << c.type;
    }
}

TEST_F(Quests_Calendar, AClickMarksItsRowWithTheSelectedBar) {
    EventUI* window = open({{41, 3, 0, 1, "One"}, {42, 3, 0, 1, "Two"}, {43, 3, 0, 1, "Three"}});
    ASSERT_NE(window, nullptr);
    WyEngine::WyListBox* box = window->listBox(EventUI::kFirstList);
    // Taken before the tap, because changing the row's background must not resize the row.
    const scene2d::Size rowSize = box->itemAt(1)->getContentSize();
    tapNode(box->itemAt(1));
    auto tile = [&](unsigned i) { return dynamic_cast<WyEngine::WyButton*>(box->itemAt(i))->getBackgroundTile(); };
    ASSERT_TRUE(tile(0) && tile(1) && tile(2));
    // The selected row is known by its background texture. Rows 0 and 2 must still share one,
    // which shows that only the tapped row changed.
    EXPECT_NE(tile(1)->getTexture(), tile(0)->getTexture());
    EXPECT_EQ(tile(0)->getTexture(), tile(2)->getTexture());
    EXPECT_EQ(box->itemAt(1)->getContentSize().width, rowSize.width);
    EXPECT_EQ(box->itemAt(1)->getContentSize().height, rowSize.height);
}

TEST_F(Quests_Calendar, TabsRequestOnceQuestTabOpensTheQuestListAndTheLastIsClosed) {
    EventUI* window = open({{51, 3, 0, 1, "One"}});
    ASSERT_NE(window, nullptr);
    WyEngine::WyMultiPage* pages = window->getPages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->selectedPageIndex(), 1);
    // The first visit to the second tab sends its request and shows the busy indicator. Going to
    // tab 1 and back must add nothing, so just one 2402 message is recorded below.
    tapNode(pages->getTabWithIndex(2));
    EXPECT_TRUE(busyShown());
    MapFixture::inject(2402, eventList({}));  // the answer closes the busy indicator
    tapNode(pages->getTabWithIndex(1));
    EXPECT_EQ(window->currentTab(), 1);
    tapNode(pages->getTabWithIndex(2));
    EXPECT_EQ(sentNotations(2402), std::vector<std::string>{"i16:0 u8:2"});
    EXPECT_EQ(window->currentTab(), 2);
    EXPECT_EQ(window->currentListBox(), window->listBox(EventUI::kSecondList));

    tapNode(pages->getTabWithIndex(3));
    // The last tab refuses the selection: page 2 stays selected and no quest request goes out.
    EXPECT_EQ(pages->selectedPageIndex(), 2);
    EXPECT_TRUE(sentNotations(1403).empty());
    // The "not open yet" message goes before the next tap.
    WyEngine::WyMessageBox* message = nullptr;
    // The box is only noted here and removed after the loop, since removing a child while walking
    // the list would change it underfoot.
    for (scene2d::Node* child : *uiNode()->getChildren())
        if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(child)) message = box;
    ASSERT_NE(message, nullptr);
    message->removeFromParentAndCleanup(true);
    scene2d::test::tick(0);

    // The first tab opens the quest window but does not become the selected page. The activity
    // window stays alive underneath, still on tab 2.
    tapNode(pages->getTabWithIndex(0));
    EXPECT_EQ(pages->selectedPageIndex(), 2);
    EXPECT_EQ(window->currentTab(), 2);
    EXPECT_EQ(sentNotations(1403), std::vector<std::string>{"i16:23 u8:0 u8:1 u8:13"});
    EXPECT_NE(questWindow(), nullptr);
    EXPECT_EQ(eventWindow(), window);
    // Still the single request from the first visit to tab 2, counted over all the taps of this
    // test.
    EXPECT_EQ(sentNotations(2402).size(), 1u);
}

TEST_F(Quests_Calendar, TheTutorialGuidesFromTheFirstTabToTheSecond) {
    // The tutorial step that waits for the second tab. Tapping tab 1 must leave it at 17; tapping
    // tab 2 ends it with -1.
    WyMsgRecive::guideValue = 17;
    EventUI* window = open({{61, 3, 0, 1, "One"}});
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Hero::_singleton, nullptr);
    tapNode(window->getPages()->getTabWithIndex(1));
    EXPECT_EQ(WyMsgRecive::guideValue, 17);
    tapNode(window->getPages()->getTabWithIndex(2));
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
}

TEST_F(Quests_Calendar, ACutListIsDroppedWithTheBusyIndicatorClosed) {
    EventUI* window = open({{71, 3, 0, 1, "One"}});
    ASSERT_NE(window, nullptr);
    // Shown by hand because no request was sent here; otherwise the last check would pass without
    // the dropped answer closing anything.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    std::vector<std::string> cut = eventList({{72, 3, 0, 1, "Two"}, {73, 3, 0, 1, "Three"}});
    // Removes the last field of the second row. The first row is still whole, yet it must not be
    // added either: the list stays at one row, not two.
    cut.pop_back();
    MapFixture::inject(2402, cut);
    EXPECT_EQ(window->listBox(EventUI::kFirstList)->itemCount(), 1u);
    EXPECT_FALSE(busyShown());
}

TEST_F(Quests_Calendar, ADetailShowsItsTextDropsAndButtons) {
    Detail d;
    d.drops = {{4001, 1}, {4002, 2}};
    d.flag = 1;
    MapFixture::inject(2402, detail(d));
    scene2d::test::advance(1.0f, 0.1f);
    EventDetailUI* window = detailWindow();
    ASSERT_NE(window, nullptr);
    WyEngine::WyNode* root = window->getWindow();
    auto node = [&](const char* path) { return UIEditorParser::getSingleton()->getNodeByID(path, root); };
    EXPECT_STREQ(dynamic_cast<WyEngine::WyTextBox*>(node("1"))->getText(), "Slay the boar king.");
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(node("3"))->getText(), text("jiangli wupin"));
    EXPECT_TRUE(node("4")->getIsVisible());
    int32_t content = 0;
    // The path ends in the second drop's cell, whose script content is the item type 4002, not the
    // icon 2.
    ASSERT_TRUE(getScriptContentInt(node("4-0-1-105"), content));
    EXPECT_EQ(content, 4002);
    EXPECT_TRUE(node("6")->getIsVisible());

    // From here on the probe holds only what the two buttons send.
    WyNetProbe::clear();
    tapNode(node("5"));
    // The target and the bytes 4 and 5 are handed back just as the answer brought them.
    EXPECT_EQ(sentNotations(1145), std::vector<std::string>{"i16:0 i32:20001 u8:4 u8:5"});
    tapNode(node("6"));
    // This button sends the detail's own id, 3001, rather than the target.
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:9 u32:3001"});
    EXPECT_TRUE(busyShown());
}

TEST_F(Quests_Calendar, ADetailWithoutDropsOrMopUpHidesThem) {
    // The default Detail has no drops and flag 0. That hides the drops' heading "3" and their list
    // "4" together, and button "6" on its own.
    MapFixture::inject(2402, detail(Detail()));
    EventDetailUI* window = detailWindow();
    ASSERT_NE(window, nullptr);
    WyEngine::WyNode* root = window->getWindow();
    for (const char* path : {"3", "4", "6"})
        EXPECT_FALSE(UIEditorParser::getSingleton()->getNodeByID(path, root)->getIsVisible()) << path;
}

TEST_F(Quests_Calendar, PkAndDevilDetailsPushNoController) {
    scene2d::LuaEngine* engine = lua();
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    // Counted before the first answer, so a controller of any class pushed by either detail would
    // show, not just an EventDetailUI.
    const int before = stack->getWindowControllers()->count();
    Detail devil;
    devil.type = 135;
    // For type 135 the flag byte becomes the devil value and is passed on to Lua, hence
    // createDevilWindow 7.
    devil.flag = 7;
    MapFixture::inject(2402, detail(devil));
    EXPECT_EQ(TaskEventSystem::getSingleton()->getDevilValue(), 7);
    EXPECT_EQ(engine->runString("assert(table.concat(calls, ' ') == 'createDevilWindow 7')"), 1);
    Detail pk;
    pk.type = 105;
    MapFixture::inject(2402, detail(pk));
    // The PK detail is answered with a request of its own in place of a window.
    EXPECT_EQ(sentNotations(1518), std::vector<std::string>{"i16:2 u8:1"});
    EXPECT_EQ(stack->getWindowControllers()->count(), before);
    EXPECT_EQ(detailWindow(), nullptr);
}

TEST_F(Quests_Calendar, ACutDetailShowsNothing) {
    std::vector<std::string> cut = detail(Detail());
    // Only the closing flag is missing; text, drops and target are complete. The answer must still
    // be dropped whole rather than shown with a guessed flag.
    cut.pop_back();
    MapFixture::inject(2402, cut);
    EXPECT_EQ(detailWindow(), nullptr);
}
