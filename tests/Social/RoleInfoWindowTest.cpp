// The role info window on a running game scene: the two server texts, the experience bar and label,
// the grade line, the base page's labels and figure, tabs and their requests, the currency
// explanations and their actions, the attribute list, the buttons, and the dialog going with the
// window.
#include <fstream>
#include <iterator>

#include "AppDelegate.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRoleNode.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/RoleInfoWindow.h"
#include "SocialTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/TextFormat.h"
#include "World/WyMsgRecive.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace socialtest;

namespace {

// Checks the role info window on two levels. Its static helpers, which split server texts and work
// out labels and percentages, are called with plain values; the window itself is opened through
// the controller factory under tag 2012 and judged by its nodes, the requests it sends and the
// script functions it runs. The fixture writes the hero's data first, since the base page is built
// from it on opening. Script calls are caught by a recording engine, except in the last test,
// which runs them in real Lua.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

std::string labelAt(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
    return label ? label->getText() : "<none>";
}

// Matches the whole function name and counts only calls to global functions, so a script string
// that merely contains the name does not pass.
bool ranGlobal(const scene2d::RecordingScriptEngine* engine, const std::string& name) {
    for (const auto& call : engine->calls())
        if (call.kind == scene2d::RecordingScriptEngine::Call::Global && call.text == name) return true;
    return false;
}

class RoleInfoTest : public SocialTest {
protected:
    // These values give the expected texts further down: 500 of 1000 experience is 50%, byte 23 is
    // read as "batter" and "mozu", and rank 3 as "vice tuanzhang". A test that needs other values
    // must set them before open().
    void SetUp() override {
        SocialTest::SetUp();
        f.scene()->getUINode()->removeChildByTag(1024, true);
        __SRV_USER_INFO__* user = hero->userInfo();
        user->idLookface = 100101;
        user->uExp = 500;
        user->uMaxExp = 1000;
        user->ucProfession = 23;
        user->strSynName = "Guild";
        user->ucSynRank = 3;
        // Static state shared with other tests, so it is reset here and once more in TearDown.
        WyMsgRecive::guideValue = -1;
    }
    void TearDown() override {
        // The engine manager is a singleton that outlives the test; without this the next test
        // would run its scripts on this one's engine.
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
        WyMsgRecive::guideValue = -1;
    }

    // Returns null when the factory makes no window of this type, so callers assert on it first.
    // The time step lets the scene take the pushed window in before its nodes are read.
    RoleInfoWindow* open() {
        auto* window = dynamic_cast<RoleInfoWindow*>(ControllerFactory::getSingleton()->generateControllerByTag(2012));
        if (window) pushWindowControllerToCurentScene(window);
        scene2d::test::advance(0.5f, 0.1f);
        return window;
    }
    // Installs a new engine with an empty record, so only calls made after this point are seen.
    // Call it after open() to leave out what opening runs.
    scene2d::RecordingScriptEngine* recordScripts() {
        auto* engine = new scene2d::RecordingScriptEngine();
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        return engine;
    }
};

}  // namespace

TEST_F(RoleInfoTest, Role_TheServerTextsSplitIntoCurrenciesAndAttributes) {
    using V = std::vector<std::string>;
    using P = std::vector<std::pair<std::string, std::string>>;
    // Pieces are split at "_" and empty ones are skipped, so the double "__" adds no currency. The
    // value is what follows the first "-" in a piece.
    EXPECT_EQ(RoleInfoWindow::currencies("a-100_b-20__c-5"), (V{"100", "20", "5"}));
    EXPECT_EQ(RoleInfoWindow::currencies(""), V{});
    // "alone" has no "-" and yields an empty value but keeps its place; "-7-x" gives "7", the part
    // between the first and second dash; the trailing "_" adds nothing.
    EXPECT_EQ(RoleInfoWindow::currencies("alone_-7-x_"), (V{"", "7"}));
    // Pieces are taken in twos as name and value, and a last name without a partner gets an empty
    // value.
    EXPECT_EQ(RoleInfoWindow::attributes("Strength_12_Agility_7_Luck"),
              (P{{"Strength", "12"}, {"Agility", "7"}, {"Luck", ""}}));
    EXPECT_EQ(RoleInfoWindow::attributes(""), P{});
    // Empty pieces count here, unlike in currencies(): a lone "_" separates two empty pieces,
    // which make one pair. Skipping them would shift the names and values that follow.
    EXPECT_EQ(RoleInfoWindow::attributes("_"), (P{{"", ""}}));
}

TEST_F(RoleInfoTest, Role_ExperienceFillsThirtyFiveAndCountsItsPercentInSixtyFourBits) {
    struct Case {
        uint32_t exp, needed;
        int fill;
        long long percent;
    };
    // The fill is exp * 35 / needed, rounded down and held at 35: 500 of 1000 gives 17.5, so 17.
    // The percent has no cap, so 2000 of 1000 reads 200. With 4294967295 of 1 it is 429496729500,
    // which needs more than 32 bits. A need of 0 gives 0 for both and must not be divided by.
    const Case cases[] = {{500, 1000, 17, 50},
                          {500, 0, 0, 0},
                          {1000, 1000, 35, 100},
                          {2000, 1000, 35, 200},
                          {4294967295u, 1, 35, 429496729500LL},
                          {0, 7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.exp) + "/" + std::to_string(c.needed));
        EXPECT_EQ(RoleInfoWindow::expFill(c.exp, c.needed), c.fill);
        EXPECT_EQ(RoleInfoWindow::expPercent(c.exp, c.needed), c.percent);
    }
}

TEST_F(RoleInfoTest, Role_TheProfessionAndRaceByteNamesBoth) {
    struct Case {
        int value;
        const char* profession;
        const char* race;
    };
    // The cases fit a reading by decimal digits, tens for the profession and units for the race:
    // 23 and 32 differ in both. Digits without a name of their own fall back, so 57 and 14 both
    // read "soilder" and "renzu", while 0 has a text of its own and an empty race.
    const Case cases[] = {{23, "batter", "mozu"}, {57, "soilder", "renzu"}, {0, "wu xian zhi", ""},
                          {41, "mushi", "renzu"}, {14, "soilder", "renzu"}, {32, "fashi", "jingling"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto [profession, race] = RoleInfoWindow::professionAndRace(c.value);
        EXPECT_STREQ(profession, c.profession);
        EXPECT_STREQ(race, c.race);
    }
}

TEST_F(RoleInfoTest, Role_LabelsAreCutAtSixtyThreeBytesOnACharacterBoundary) {
    std::string name;
    for (int i = 0; i < 30; ++i) name += "名";  // 3 bytes each
    // "Name:" takes 5 bytes and 19 characters take 57, which makes 62. A twentieth would reach 65,
    // and filling up to byte 63 would split it, so the label ends one byte short of the limit.
    const std::string label = RoleInfoWindow::labelText("Name", name.c_str());
    EXPECT_LE(label.size(), 63u);
    EXPECT_EQ(label, std::string("Name:") + name.substr(0, 57));
    // A value carrying a conversion stays text.
    EXPECT_EQ(RoleInfoWindow::labelText("%s%n", "%d"), "%s%n:%d");
}

TEST_F(RoleInfoTest, Role_OpeningBuildsTheBasePageAndAsksForTheBaseText) {
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Opening sends exactly one request, for the base text; the attribute text waits until its tab
    // is chosen.
    EXPECT_EQ(sent(1006), (std::vector<std::vector<std::string>>{{"i16:21"}}));
    WyEngine::WyNode* root = window->getWindow();
    EXPECT_EQ(labelAt(root, "1-1-100-10"), std::string(text("Namer")) + ":Hero");
    EXPECT_EQ(labelAt(root, "1-1-100-11"), std::string(text("gong hui")) + ":Guild");
    EXPECT_EQ(labelAt(root, "1-1-100-12"), std::string(text("Zhi wei")) + ":" + text("vice tuanzhang"));
    // The expected line goes through the same translated format as the window's, so the test holds
    // in whatever language is loaded.
    EXPECT_EQ(labelAt(root, "1-1-101-16"),
              TextFormat::format(text("%dgrade %s %s"), {12, text("batter"), text("mozu")}));

    WyEngine::WyNode* panel = UIEditorParser::getSingleton()->getNodeByID("1-1-100", root);
    std::vector<unsigned> bars;
    bool experience = false, figure = false;
    // The bars, the experience label and the figure are found by type among the panel's children,
    // because the order of the bars is part of what is checked.
    for (scene2d::Node* n : *panel->getChildren()) {
        if (auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(n)) {
            bars.push_back(bar->getValue());
            EXPECT_EQ(bar->getMaxValue(), 100u);
        }
        if (auto* label = dynamic_cast<WyEngine::WyLabel*>(n))
            experience |= std::string(label->getText()) == "500(50%)";
        if (auto* role = dynamic_cast<WyEngine::WyRoleNode*>(n)) {
            figure = true;
            EXPECT_EQ(role->getPosition(), scene2d::Point(220, 85));
        }
    }
    // The first bar stands at the full length of 35 and the second at 17, the fill for 500 of
    // 1000. Both have a maximum of 100, so 35 is the longest the experience bar gets and not a
    // percentage.
    EXPECT_EQ(bars, (std::vector<unsigned>{35, 17}));
    EXPECT_TRUE(experience);
    EXPECT_TRUE(figure);
}

TEST_F(RoleInfoTest, Role_PositionsAndARankOutsideTheTableReadNone) {
    struct Case {
        int rank;
        const char* key;
    };
    // Ranks 1 and 7 are the ends of the table. 0, 8 and 255 lie outside it and must read "wu"
    // without being used as an index.
    for (const Case c :
         {Case{1, "tebi tuanzhang"}, Case{7, "jianxi chengyaun"}, Case{0, "wu"}, Case{8, "wu"}, Case{255, "wu"}}) {
        SCOPED_TRACE(c.rank);
        hero->userInfo()->ucSynRank = uint8_t(c.rank);
        RoleInfoWindow* window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(labelAt(window->getWindow(), "1-1-100-12"), std::string(text("Zhi wei")) + ":" + text(c.key));
        // The window is taken away after each case so that the next open() builds its labels from
        // the new rank; the time step lets the removal finish.
        removeCurentSceneWindowController(2012);
        scene2d::test::advance(0.5f, 0.1f);
    }
}

TEST_F(RoleInfoTest, Role_TabsAskTheirQueriesAndTheOthersFallBack) {
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    auto* tabs =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", window->getWindow()));
    ASSERT_NE(tabs, nullptr);
    WyNetProbe::clear();
    // The first visit to tab 1 asks for the attribute text and makes it the current tab.
    tabs->selectPageWithIndex(1);
    EXPECT_EQ(sent(1006), (std::vector<std::vector<std::string>>{{"i16:22"}}));
    EXPECT_EQ(window->getCurrentTab(), 1);
    WyNetProbe::clear();
    // Choosing the tab that is already open must not repeat its request.
    tabs->selectPageWithIndex(1);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    // Tab 2 sends its query but has no page to stay on, so the selection returns to tab 1. Tab 3
    // does the same with message 1609.
    tabs->selectPageWithIndex(2);
    EXPECT_EQ(sent(1103), (std::vector<std::vector<std::string>>{{"i16:6", "u8:1", "u8:5"}}));
    EXPECT_EQ(tabs->selectedPageIndex(), 1);
    closeBusy();
    tabs->selectPageWithIndex(3);
    EXPECT_EQ(sent(1609), (std::vector<std::vector<std::string>>{{"u16:1", "i32:1001"}}));
    EXPECT_EQ(tabs->selectedPageIndex(), 1);
    // The window's own tab number has to agree with the page control after a fallback, or the next
    // choice would be compared with the wrong tab.
    EXPECT_EQ(window->getCurrentTab(), 1);
    WyNetProbe::clear();
    // Going back to tab 0 asks for the base text again, since the old values may be out of date.
    tabs->selectPageWithIndex(0);
    EXPECT_EQ(sent(1006), (std::vector<std::vector<std::string>>{{"i16:21"}}));
}

TEST_F(RoleInfoTest, Role_CurrenciesExplainThemselvesAndTheirButtonsAct) {
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->setBaseInfoData("a-100_b-20__c-5");
    auto* list =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-1-20", window->getWindow()));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 3u);
    // Rows follow the order of the values in the text, so row 2 shows the third one, 5.
    EXPECT_EQ(labelAt(list->itemAt(2), "2"), "5");
    EXPECT_EQ(labelAt(list->itemAt(0), "4"), text("dianjihuoqu"));

    // Selecting a row opens the explanation for the currency at that index, and OK in that dialog
    // carries out the action belonging to it.
    window->onListBoxItemSelected(list, list->itemAt(2), 2);
    ConfirmationWindow* dialog = window->getExplanation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getText(), text("jinbishuoming"));
    WyNetProbe::clear();
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_EQ(sent(1148), (std::vector<std::vector<std::string>>{{"u16:7"}}));

    struct Case {
        int index;
        uint16_t message;
        std::vector<std::string> fields;
        const char* script;  // run by OK
    };
    // A message of 0 means that the case has no request to check; its OK runs the named script
    // instead.
    const Case cases[] = {
        {5, 1033, {"i16:9", "u8:0"}, nullptr},
        {4, 0, {}, "createDailyCompetetion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        scene2d::RecordingScriptEngine* engine = recordScripts();
        // Called directly because the list has only three rows here, while the table of
        // explanations reaches index 7.
        window->showBaseInfoGet(c.index);
        WyNetProbe::clear();
        window->getExplanation()->onClickSure(window->getExplanation()->getSureButton());
        if (c.message) {
            EXPECT_EQ(sent(c.message), (std::vector<std::vector<std::string>>{c.fields}));
        }
        if (c.script) {
            EXPECT_TRUE(ranGlobal(engine, c.script));
        }
    }
    // Index 0: the store on OK, the charge window on return.
    scene2d::RecordingScriptEngine* engine = recordScripts();
    window->showBaseInfoGet(0);
    // This dialog has a second action on its return button, so the test presses that one and looks
    // for the other script.
    window->getExplanation()->onClickReturn(window->getExplanation()->getReturnButton());
    EXPECT_TRUE(ranGlobal(engine, "createChargeWnd"));
    // Past the table nothing opens.
    ConfirmationWindow* last = window->getExplanation();
    // Index 8 is one past the end. The window must keep the dialog it had, which comparing the
    // pointers shows.
    window->showBaseInfoGet(8);
    EXPECT_EQ(window->getExplanation(), last);
}

TEST_F(RoleInfoTest, Role_TheAttributeListHasItsHeadingAndAPairARow) {
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    window->setAttributeInfo("Strength_12_Agility_7_Luck");
    // A null text leaves the stored attributes as they were; the refresh after it still finds all
    // three.
    window->setAttributeInfo(nullptr);
    window->refreshAttribute();
    auto* list =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-2", window->getWindow()));
    ASSERT_NE(list, nullptr);
    // One heading and three pairs make four rows, so pair i is in row i + 1: "Agility" with 7 is
    // in row 2 and "Luck", which has no value, in row 3.
    ASSERT_EQ(list->itemCount(), 4u);
    EXPECT_EQ(labelAt(list->itemAt(0), "10"), text("player attribute"));
    EXPECT_EQ(labelAt(list->itemAt(3), "10"), "Luck");
    EXPECT_EQ(labelAt(list->itemAt(3), "11"), "");
    EXPECT_EQ(labelAt(list->itemAt(2), "11"), "7");
}

TEST_F(RoleInfoTest, Role_TheBaseButtonsSendOrRunTheirScripts) {
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    // Installed after opening, so the record holds only what the buttons run.
    scene2d::RecordingScriptEngine* engine = recordScripts();
    WyNetProbe::clear();
    // The handlers get null in place of the button, so they must not depend on who called them.
    window->onTitleBtnClick(nullptr);
    window->onVipBtnClick(nullptr);
    window->onClickedStrengthBtn(nullptr);
    window->onGodFuritClick(nullptr);
    EXPECT_EQ(sent(1103), (std::vector<std::vector<std::string>>{{"i16:15"}}));
    EXPECT_EQ(sent(1006), (std::vector<std::vector<std::string>>{{"i16:12"}}));
    EXPECT_TRUE(ranGlobal(engine, "sendStrengthQueryRequest"));
    EXPECT_TRUE(ranGlobal(engine, "sendMagicFruitQuery"));
}

TEST_F(RoleInfoTest, Role_TheMapLayerMakesTheWindowForItsAnswersAndTheDialogGoesWithIt) {
    // Sets up the receiving side, which makes the window by itself. open() is deliberately not
    // called here: the answer alone has to bring the window up and hand it the text.
    WyMsgRecive::getSingleton()->init();
    inject(1006, {"i16:21", "str:a-100_b-20__c-5"});
    scene2d::test::advance(0.5f, 0.1f);
    auto* window = dynamic_cast<RoleInfoWindow*>(getCurentSceneWindowController(2012));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBaseInfo(), "a-100_b-20__c-5");
    // This answer carries two strings, and the window keeps the first as its attribute text. One
    // pair and the heading give two rows.
    inject(1006, {"i16:22", "str:Strength_12", "str:equip"});
    EXPECT_EQ(window->getAttributeInfo(), "Strength_12");
    auto* list =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("1-2", window->getWindow()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount(), 2u);
    // A cut answer changes nothing.
    inject(1006, {"i16:22", "str:Luck_1"});
    // The second string was absent, so the whole answer is dropped and "Luck_1" must not replace
    // the older text.
    EXPECT_EQ(window->getAttributeInfo(), "Strength_12");

    window->showBaseInfoGet(1);
    ConfirmationWindow* dialog = window->getExplanation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->getParent(), nullptr);
    // Keeps the dialog alive past the window's removal, so that it can still be examined and
    // pressed below.
    scene2d::RefPtr<ConfirmationWindow> hold(dialog);
    removeCurentSceneWindowController(2012);
    scene2d::test::advance(0.5f, 0.1f);
    // The dialog hangs outside the window's own nodes as far as its removal goes: the window has
    // to take it off the scene when it leaves.
    EXPECT_EQ(dialog->getParent(), nullptr);
    WyNetProbe::clear();
    // OK on the leftover dialog must not reach the window that has gone, so nothing may be sent.
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(RoleInfoTest, Role_TheScriptFunctionsRunByNameInRealLua) {
    // Uses the application's own bindings, so the calls pass through the same functions that game
    // scripts see.
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    std::ifstream file(ZERITHOL_SOURCE_DIR "/tests/fixtures/lua/window_script_calls.lua");
    const std::string fixture((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A fixture file that cannot be opened reads as an empty string; this check reports that
    // directly and not as a missing function later on.
    ASSERT_FALSE(fixture.empty());
    ASSERT_EQ(lua->runString(fixture), 1);
    RoleInfoWindow* window = open();
    ASSERT_NE(window, nullptr);
    // The order of these four actions is the order the Lua asserts expect in called[1] to
    // called[4], so a new step has to be added in both places.
    window->onClickedStrengthBtn(nullptr);
    window->onGodFuritClick(nullptr);
    window->showBaseInfoGet(4);
    window->getExplanation()->onClickSure(window->getExplanation()->getSureButton());
    window->showBaseInfoGet(0);
    window->getExplanation()->onClickReturn(window->getExplanation()->getReturnButton());
    // A failed assert in the Lua text makes runString return something other than 1, which is how
    // the failure reaches this test. The second argument, #called, puts the actual number of calls
    // in the message.
    EXPECT_EQ(lua->runString(R"(
        assert(#called == 4, #called)
        assert(called[1] == "sendStrengthQueryRequest" and called[2] == "sendMagicFruitQuery")
        assert(called[3] == "createDailyCompetetion" and called[4] == "createChargeWnd")
    )"),
              1);
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}
