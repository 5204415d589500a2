// The ranking window over a running game scene: its tabs tapped, pages injected as 1151 answers,
// the next page and the own place, player rows running the view scripts from real Lua, cut
// answers, and a window file whose tab table has no cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppDelegate.h"
#include "RankTestSupport.h"
#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "Social/TeamSystem.h"
#include "World/GameSingletons.h"
#include "WyDetectLog.h"
#include "lua.hpp"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

using namespace petstest;
using namespace ranktest;

namespace {

// Fixture without a server: rankAnswer injects a 1151 answer as if it had been received, the
// window reacts, and what it sends is read back with rankRequests. Tests clear the probe between
// steps so that a comparison covers the latest step.
class RankTest : public ::testing::Test, public PetFixture {
protected:
    RankTest() {
        RankSystem::purgeSingleton();
        RankSystem::getSingleton();
        WyNetProbe::clear();
    }
    // Runs the same way for tests that never called startLua. The log is reset because the
    // cut-answer test switches recording on, which would otherwise carry over to the next test.
    ~RankTest() override {
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
        RankSystem::purgeSingleton();
        WyDetectLog::getInstance()->reset();
    }

    // Settles before looking the window up, and clears the probe afterwards so that later checks
    // see what the test itself caused. Returns null when no window opened.
    RankUI* open() {
        RankSystem::getSingleton()->showRankWnd();
        settle();
        WyNetProbe::clear();
        return rankWindow();
    }
    // The window on tab k, its first page asked.
    RankUI* openOnTab(int k) {
        RankUI* ui = open();
        if (!ui) return nullptr;
        // The tap comes after open() cleared the probe, so the tab's first request is still
        // recorded when this returns.
        tapNode(tabButton(ui, k));
        return ui;
    }

    // The script manager takes ownership of the engine, so callers must not delete the returned
    // pointer; the fixture's destructor removes it.
    scene2d::LuaEngine* startLua() {
        auto* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
        EXPECT_EQ(lua->runFile(ZERITHOL_SOURCE_DIR "/resources/lua/viewPlayer.lua"), 1);
        return lua;
    }
    // Evaluates a Lua expression as text. Numbers convert, while nil, tables and booleans come
    // back as "<nil>" unless wrapped in tostring. The copy is made before the pop, while the Lua
    // string is still on the stack.
    static std::string luaText(scene2d::LuaEngine* lua, const char* chunk) {
        if (lua->runString(std::string("luaResult = ") + chunk) != 1) return "<error>";
        lua_State* L = lua->getLuaState();
        lua_getglobal(L, "luaResult");
        const char* s = lua_tostring(L, -1);
        std::string out = s ? s : "<nil>";
        lua_pop(L, 1);
        return out;
    }
    // Counts lines, not occurrences: a line holding the text twice adds 1. Recording must be on
    // before the lines are written.
    static int loggedLines(const char* part) {
        int n = 0;
        for (const std::string& line : WyDetectLog::getInstance()->recorded())
            n += line.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(RankTest, Rank_TheWindowShowsFourTabsAndAsksForNothingYet) {
    RankUI* ui = open();
    ASSERT_NE(ui, nullptr);
    for (int k = 0; k < 4; ++k) {
        WyEngine::WyButton* tab = tabButton(ui, k);
        ASSERT_NE(tab, nullptr) << k;
        EXPECT_NE(tab->getTitleTile(), nullptr) << k;
        EXPECT_EQ(tab->getTitleColor(), scene2d::Color4B(255, 255, 255, 255)) << k;
        // Starts at -1, which matches no tab, so a kind that was not written cannot pass for tab
        // 0.
        int32_t kind = -1;
        EXPECT_TRUE(getScriptContentInt(tab, kind));
        EXPECT_EQ(kind, k);
    }
    EXPECT_STREQ(RankUI::kindKey(1), "caifu");
    EXPECT_EQ(RankUI::kindCode(3), 7000);
    EXPECT_FALSE(ui->getWindow()->getChildByTag(RankUI::kOwnerHeader)->getIsVisible());
    EXPECT_TRUE(rankRequests().empty());
    EXPECT_EQ(ui->getListArea()->getChildrenCount(), 0u);
}

TEST_F(RankTest, Rank_EachTabAsksForItsFirstPageAndFillsItsOwnList) {
    // The three player tabs show different fields of the same row. For place 1, players() gives
    // level 90 - 1 = 89, wealth 100000 - 1 = 99999 and power -1.
    const struct {
        int kind, code;
        const char* valueTitle;
        const char* nameTitle;
        bool owner;
        std::string value;  // the value of the first row (place 1)
        float valueShift;   // design units the value label moved left
    } cases[] = {
        {0, 4000, "dengji", "roel name", false, "89", 20},
        {1, 11000, "caifu", "roel name", false, "99999", 50},
        {2, 1000, "shili", "roel name", false, "-1", 20},
    };
    RankUI* ui = open();
    ASSERT_NE(ui, nullptr);
    // The x is taken from the layout file itself, so the shift is measured from the design: 20
    // units left on tabs 0 and 2, and 50 on tab 1.
    const float fileValueX =
        getNodePostion(UIEditorParser::getSingleton()->getUIWithFile(4026, 602)->getChildByTag(3)).x;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Drops the previous tab's request, so the exact comparison below covers one tab.
        WyNetProbe::clear();
        tapNode(tabButton(ui, c.kind));
        EXPECT_EQ(ui->getKind(), c.kind);
        EXPECT_EQ(rankRequests(), (Fields{request(c.code, 1)}));
        EXPECT_EQ(headerText(ui, RankUI::kNameHeader), text(c.nameTitle));
        EXPECT_EQ(headerText(ui, RankUI::kValueHeader), text(c.valueTitle));
        EXPECT_EQ(ui->getWindow()->getChildByTag(RankUI::kOwnerHeader)->getIsVisible(), c.owner);
        // The tap empties the list area at once; the new list appears when the answer comes.
        EXPECT_EQ(ui->getListArea()->getChildrenCount(), 0u) << "the lists go with the tab";

        rankAnswer(playerPage(3, 4, players(1, 12)));
        WyEngine::WyListBox* list = ui->getListBox(c.kind);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getDelegate(), ui);
        EXPECT_EQ(list->itemCount(), 12u);
        EXPECT_EQ(rowText(list, 0, RankUI::kRowPlace), "1");
        EXPECT_EQ(rowText(list, 11, RankUI::kRowName), "P12");
        EXPECT_EQ(rowText(list, 0, RankUI::kRowValue), c.value);
        EXPECT_FLOAT_EQ(getNodePostion(list->itemAt(0)->getChildByTag(RankUI::kRowValue)).x, fileValueX - c.valueShift);
        EXPECT_EQ(ui->getPlayerRows().size(), 12u);
        EXPECT_FLOAT_EQ(getNodePostion(ui->getWindow()->getChildByTag(RankUI::kNameHeader)).x, 100);
        EXPECT_FLOAT_EQ(getNodePostion(ui->getWindow()->getChildByTag(RankUI::kValueHeader)).x, 250);
    }
}

TEST_F(RankTest, Rank_ThePetTabShowsPetsWithTheirOwners) {
    RankUI* ui = openOnTab(3);
    ASSERT_NE(ui, nullptr);
    // The request made inside openOnTab is still in the probe, because open() cleared it before
    // the tap.
    EXPECT_EQ(rankRequests(), (Fields{request(7000, 1)}));
    EXPECT_EQ(headerText(ui, RankUI::kNameHeader), text("chongwu"));
    EXPECT_EQ(headerText(ui, RankUI::kValueHeader), text("str00012"));
    EXPECT_TRUE(ui->getWindow()->getChildByTag(RankUI::kOwnerHeader)->getIsVisible());
    rankAnswer(petPage(3, {}, {{1, 901, "小白", "Ann", 880}, {2, 902, "阿黄", "Bo", -3}}));
    WyEngine::WyListBox* list = ui->getListBox(3);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemCount(), 2u);
    EXPECT_EQ(rowText(list, 1, RankUI::kRowName), "阿黄");
    EXPECT_EQ(rowText(list, 1, RankUI::kRowValue), "-3");
    EXPECT_EQ(rowText(list, 0, RankUI::kRowOwner), "Ann");
    // The pet tab spreads its headers to 80 and 270, where the player tabs have 100 and 250.
    EXPECT_FLOAT_EQ(getNodePostion(ui->getWindow()->getChildByTag(RankUI::kNameHeader)).x, 80);
    EXPECT_FLOAT_EQ(getNodePostion(ui->getWindow()->getChildByTag(RankUI::kValueHeader)).x, 270);
    // Pet rows are not stored as player rows, which is why a tap on one finds no player to select.
    EXPECT_TRUE(ui->getPlayerRows().empty());
}

TEST_F(RankTest, Rank_TheNextPageFollowsTheRowsShown) {
    // With 12 rows to a page the next page is the row count divided by 12, rounded up, plus 1: 13
    // rows give 2 + 1 = 3. A part-filled page counts as a page, so 5 rows ask for page 2. The
    // result stops at 255, the largest value of the request's one-byte page: 3048 rows reach it
    // exactly and 5000 are held to it.
    const struct {
        unsigned items;
        int page;
    } pages[] = {{0, 1}, {1, 2}, {5, 2}, {12, 2}, {13, 3}, {24, 3}, {25, 4}, {3048, 255}, {5000, 255}};
    for (const auto& p : pages) EXPECT_EQ(int(RankUI::nextPage(p.items)), p.page) << p.items;

    // The rule again through a real scroll. The rows come in one answer, so 24 rows count as two
    // pages although one message brought them.
    for (const auto& p : {std::pair<int, int>{5, 2}, {24, 3}}) {
        RankUI* ui = openOnTab(1);
        ASSERT_NE(ui, nullptr);
        rankAnswer(playerPage(3, 0, players(1, p.first)));
        WyNetProbe::clear();
        ui->onListBoxScrollToEnd(ui->getListBox(1));
        EXPECT_EQ(rankRequests(), (Fields{request(11000, p.second)})) << p.first << " rows";
        // Closing the window lets the next pass start with an empty list instead of adding to this
        // one.
        removeCurentSceneWindowController(ui);
        settle();
    }
}

TEST_F(RankTest, Rank_NoSecondRequestWhileAPageIsPending) {
    RankUI* ui = openOnTab(0);
    ASSERT_NE(ui, nullptr);
    // The tab tap itself marks a page as pending, and the answer below clears the mark.
    EXPECT_TRUE(ui->isPagePending());
    rankAnswer(playerPage(3, 0, players(1, 12)));
    EXPECT_FALSE(ui->isPagePending());
    WyNetProbe::clear();
    WyEngine::WyListBox* list = ui->getListBox(0);
    ui->onListBoxScrollToEnd(list);
    ui->onListBoxScrollToEnd(list);
    EXPECT_EQ(rankRequests(), (Fields{request(4000, 2)})) << "page 2 asked once";
    rankAnswer(playerPage(3, 0, players(13, 12)));
    EXPECT_EQ(list->itemCount(), 24u);
    ui->onListBoxScrollToEnd(list);
    // The probe was not cleared after page 2, so both requests are expected, in order.
    EXPECT_EQ(rankRequests(), (Fields{request(4000, 2), request(4000, 3)}));
    // A tab change asks at once, pending page or not.
    tapNode(tabButton(ui, 2));
    // Page 3 is still unanswered here, yet the request goes out. back() is used because the
    // earlier requests remain in the record.
    EXPECT_EQ(rankRequests().back(), request(1000, 1));
    EXPECT_EQ(ui->getListBox(0), nullptr);
}

TEST_F(RankTest, Rank_TheOwnPlace) {
    EXPECT_EQ(RankUI::ownPlaceText(0), text("dang qian wei jinru paihang"));
    EXPECT_EQ(RankUI::ownPlaceText(7), std::string(text("paimingduos")) + "7" + text("ming"));
    EXPECT_EQ(RankUI::ownPetsText({}), text("str00011"));
    // Builds the line expected for one own pet, ending in the "_" that closes each line, so that
    // several pets can be joined by simple addition.
    auto petLine = [&](const std::string& name, int place) {
        return std::string(text("str00009")) + name + text("str00010") + text("str00013") + std::to_string(place) +
               text("ming") + "_";
    };

    RankUI* ui = openOnTab(0);
    ASSERT_NE(ui, nullptr);
    rankAnswer(playerPage(3, 0, players(1, 2)));
    EXPECT_EQ(ownPlace(ui), text("dang qian wei jinru paihang"));
    // The own place comes with each page, so a later page replaces the text: 0 gave the not-ranked
    // line and 37 now gives a place.
    rankAnswer(playerPage(3, 37, players(3, 2)));
    EXPECT_EQ(ownPlace(ui), RankUI::ownPlaceText(37));

    tapNode(tabButton(ui, 3));
    // A pet name carrying markup keeps its letters only: no colour, link or line end of its own.
    rankAnswer(petPage(3, {{2, "小白"}, {9, "*2#(0,1130095,1,1)坏_"}}, {}));
    // The "*", "#" and "_" are dropped from the name while digits, brackets and commas stay, so
    // the remaining "_" characters are the line ends added after each pet.
    EXPECT_EQ(ownPlace(ui), petLine("小白", 2) + petLine("2(0,1130095,1,1)坏", 9));
    rankAnswer(petPage(3, {}, {}));
    EXPECT_EQ(ownPlace(ui), text("str00011"));
}

TEST_F(RankTest, Rank_APlayerRowSelectsThePlayerAndRunsTheViewScripts) {
    scene2d::LuaEngine* lua = startLua();
    RankUI* ui = openOnTab(2);
    ASSERT_NE(ui, nullptr);
    rankAnswer(playerPage(3, 0, players(1, 3)));
    WyEngine::WyListBox* list = ui->getListBox(2);
    ASSERT_NE(list, nullptr);
    tapNode(list->itemAt(1));
    // Row index 1 is place 2, and players() gives that place the id 5002.
    EXPECT_EQ(TeamSystem::getSingleton()->selectedPlayerId, 5002);
    EXPECT_EQ(luaText(lua, "table.concat(viewPlayerCalls, ',')"), "createViewPlayerWnd:5002,sendViewOtherPlayer:5002");

    // An index past the rows does nothing.
    ui->onListBoxItemSelected(list, list->itemAt(2), 3);
    // Three rows have indexes 0 to 2, so index 3 is the first one out of range. The earlier tap
    // logged two calls, and the count stays at 2.
    EXPECT_EQ(luaText(lua, "tostring(#viewPlayerCalls)"), "2");

    // After a tab change, indexes refer to the new list only.
    tapNode(tabButton(ui, 0));
    rankAnswer(playerPage(3, 0, {{1, 7001, "Zed"}}));
    tapNode(ui->getListBox(0)->itemAt(0));
    EXPECT_EQ(TeamSystem::getSingleton()->selectedPlayerId, 7001);
    // Lua tables count from 1 and a tap logs two calls, so entry 4 is the second call of the
    // second tap.
    EXPECT_EQ(luaText(lua, "viewPlayerCalls[4]"), "sendViewOtherPlayer:7001");

    // A pet row opens nothing.
    tapNode(tabButton(ui, 3));
    rankAnswer(petPage(3, {}, {{1, 901, "小白", "Ann"}}));
    tapNode(ui->getListBox(3)->itemAt(0));
    // A pet row leaves both the call log and the selected player as the last player tap set them.
    EXPECT_EQ(luaText(lua, "tostring(#viewPlayerCalls)"), "4");
    EXPECT_EQ(TeamSystem::getSingleton()->selectedPlayerId, 7001);
}

// Shows how the action decides: 3 updates an open window, 2 opens one when needed and then fills
// it, and 9 does nothing.
TEST_F(RankTest, Rank_AnUnsolicitedPageOpensTheWindowAndAnUpdateNeedsOne) {
    rankAnswer(playerPage(3, 1, players(1, 2)));
    EXPECT_EQ(rankWindow(), nullptr) << "action 3 without a window is dropped";
    rankAnswer(playerPage(9, 1, players(1, 2)));
    EXPECT_EQ(rankWindow(), nullptr) << "an unknown action is ignored";
    rankAnswer(playerPage(2, 5, players(1, 2)));
    RankUI* ui = rankWindow();
    ASSERT_NE(ui, nullptr) << "action 2 opens the window";
    EXPECT_EQ(ui->getKind(), 0);
    ASSERT_NE(ui->getListBox(0), nullptr);
    EXPECT_EQ(ui->getListBox(0)->itemCount(), 2u);
    EXPECT_EQ(ownPlace(ui), RankUI::ownPlaceText(5));
    // A second action 2 uses the open window.
    rankAnswer(playerPage(2, 5, players(3, 2)));
    EXPECT_EQ(rankWindow(), ui);
    // The second page is added to the first: 2 rows plus 2.
    EXPECT_EQ(ui->getListBox(0)->itemCount(), 4u);
    // A window opened by an answer already has its page, so it asks for none.
    EXPECT_TRUE(rankRequests().empty());
}

// An answer is applied whole or not at all. The window is filled first, so that a half-applied
// answer would show as a changed row count, player list or own place.
TEST_F(RankTest, Rank_CutAnswersApplyNothingWithOneLogLine) {
    RankUI* ui = openOnTab(0);
    ASSERT_NE(ui, nullptr);
    rankAnswer(playerPage(3, 4, players(1, 2)));
    WyEngine::WyListBox* list = ui->getListBox(0);
    const std::string shown = ownPlace(ui);

    std::vector<std::vector<std::string>> cut;
    // Counts past the bytes.
    for (int n : {3, 255}) {
        auto f = playerPage(3, 1, players(3, 2));
        // Field 3 is the row count, after the action, the own place and the carried byte. Two rows
        // follow while the count claims 3 or 255, so reading runs out of bytes after two rows that
        // are themselves whole.
        f[3] = num("u8", n);
        cut.push_back(f);
    }
    // A row cut at each of its fields.
    const auto whole = playerPage(3, 1, players(3, 1));
    // The page has 4 header fields and 7 row fields, so keep runs from 1 to 10 and cuts the header
    // as well as the row.
    for (size_t keep = 1; keep < whole.size(); ++keep) cut.emplace_back(whole.begin(), whole.begin() + long(keep));
    for (const auto& fields : cut) {
        // Emptied for each answer, so the single line counted below belongs to this answer and not
        // to the one before.
        WyDetectLog::getInstance()->reset();
        WyDetectLog::getInstance()->setRecording(true);
        rankAnswer(fields);
        EXPECT_EQ(loggedLines("1151"), 1) << fields.size() << " fields";
        // The two whole rows in front of the missing one must not be added either.
        EXPECT_EQ(list->itemCount(), 2u);
        EXPECT_EQ(ui->getPlayerRows().size(), 2u);
        EXPECT_EQ(ownPlace(ui), shown);
    }

    tapNode(tabButton(ui, 3));
    rankAnswer(petPage(3, {{4, "小白"}}, {{1, 901, "小白", "Ann"}}));
    list = ui->getListBox(3);
    const std::string pets = ownPlace(ui);
    const auto wholePets = petPage(3, {{4, "小白"}}, {{2, 902, "阿黄", "Bo"}});
    cut.clear();
    // With one own pet the page has 11 fields, which gives 10 cuts through the own pets, the
    // counts and the row.
    for (size_t keep = 1; keep < wholePets.size(); ++keep)
        cut.emplace_back(wholePets.begin(), wholePets.begin() + long(keep));
    auto lying = petPage(3, {{4, "小白"}}, {{2, 902, "阿黄", "Bo"}});
    // Field 1 is the number of own pets, read before the names, so the claim of 200 runs past the
    // end before the rows are reached.
    lying[1] = "u8:200";  // own pets past the bytes
    cut.push_back(lying);
    for (const auto& fields : cut) {
        WyDetectLog::getInstance()->reset();
        WyDetectLog::getInstance()->setRecording(true);
        rankAnswer(fields);
        EXPECT_EQ(loggedLines("1151"), 1) << fields.size() << " fields";
        EXPECT_EQ(list->itemCount(), 1u);
        EXPECT_EQ(ownPlace(ui), pets);
    }
}

TEST_F(RankTest, Rank_ATabTableWithoutCellsFailsInit) {
    // The compiler refuses a table of no columns: the shipped file is patched in the update directory.
    std::ifstream in(maptest::compiledResources() + "ui/4026/4026.ui", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<char> shape = {0, 1, 0, 1, 0, 4, 0, 76, 0, 40};  // pages, rows, columns, widths
    auto at = std::search(bytes.begin(), bytes.end(), shape.begin(), shape.end());
    ASSERT_NE(at, bytes.end());
    // The pattern must occur once in the file; with a second match the patch could land on some
    // other table.
    ASSERT_EQ(std::search(at + 1, bytes.end(), shape.begin(), shape.end()), bytes.end());
    at[5] = 0;  // no columns
    const std::filesystem::path target =
        std::filesystem::path(WyPath::getInstance()->getUpdateDirectory()) / "ui/4026/4026.ui";
    std::filesystem::create_directories(target.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the window file is loaded below.
    std::ofstream(target, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    EXPECT_EQ(ControllerFactory::getSingleton()->generateControllerByTag(RankUI::kTag), nullptr);
    RankSystem::getSingleton()->showRankWnd();
    EXPECT_EQ(rankWindow(), nullptr);
    // Action 2 normally opens the window, so this checks that the failed init is handled on the
    // answer's path too.
    rankAnswer(playerPage(2, 1, players(1, 2)));
    EXPECT_EQ(rankWindow(), nullptr);
    // The patched copy would be picked up by later tests. The checks since the write are EXPECTs,
    // which do not return early, so this line is reached even when they fail.
    std::filesystem::remove(target);
}

TEST_F(RankTest, Rank_TheBindingsFromRealLua) {
    scene2d::LuaEngine* lua = startLua();
    ASSERT_EQ(lua->runString("RankSystem:getSingleton():showRankWnd()"), 1);
    settle();
    RankUI* ui = rankWindow();
    ASSERT_NE(ui, nullptr);
    ASSERT_EQ(lua->runString("RankSystem:getSingleton():showRankWnd()"), 1);
    EXPECT_EQ(rankWindow(), ui) << "never a second window";
    WyNetProbe::clear();
    ASSERT_EQ(lua->runString("RankSystem:getSingleton():queryRankList(7000, 3, 12)"), 1);
    EXPECT_EQ(rankRequests(), (Fields{request(7000, 3)}));

    ASSERT_EQ(lua->runString("RankSystem:purgeSingleton()"), 1);
    // The static pointer is null as soon as the script has run, although the instance itself is
    // freed a frame later.
    EXPECT_EQ(RankSystem::_singleton, nullptr);
    scene2d::test::tick(0);  // a purge made during a script run frees the instance at the next frame
    rankAnswer(playerPage(3, 1, players(1, 2)));
    EXPECT_EQ(ui->getListArea()->getChildrenCount(), 0u) << "no route without the system";
    ASSERT_EQ(lua->runString("RankSystem:getSingleton()"), 1);
    rankAnswer(playerPage(3, 1, players(1, 2)));
    // The window outlived the system it was opened by, and the new instance finds it again and
    // fills it.
    ASSERT_NE(ui->getListBox(0), nullptr);
    EXPECT_EQ(ui->getListBox(0)->itemCount(), 2u);
}

// Starting and ending a game session must leave the same instance in place, with its message route
// still working.
TEST_F(RankTest, Rank_TheSystemOutlivesFinalization) {
    RankSystem* ranks = RankSystem::getSingleton();
    initialization();
    finalization();
    EXPECT_EQ(RankSystem::_singleton, ranks);
    rankAnswer(playerPage(2, 1, players(1, 2)));
    ASSERT_NE(rankWindow(), nullptr) << "1151 still reaches it";
}
