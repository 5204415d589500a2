// Gem carving driven by injected 1619 answers and taps: the carving window and the item windows it
// replaces, line activation and locks with their cost factor, the carve, the comparison window's
// keep and discard, and the line states kept per gem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyTextBox.h"
#include "Items/PreciouStoneSystem.h"
#include "Items/PreciousStoneCarve.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"

using namespace items_test;

namespace {

// A carving record with defaults that suit most tests: two open lines, the third not yet
// activated, and 31 essence owned, just above the 30 that one lock costs (10 x 3).
struct Gem {
    int32_t id = 401;
    uint32_t essencePerCarve = 10, essenceOwned = 31;
    uint32_t money = 100, emoney = 20;
    int8_t factorOne = 3, factorTwo = 5;
    int8_t active[3] = {1, 1, 0};
};

// Lays the gem out in wire order. The id appears in each line's text as well, so a test can tell
// which gem's record a window is showing.
std::vector<std::string> gemState(const Gem& g) {
    std::vector<std::string> f = {"i16:1",
                                  "i32:" + std::to_string(g.id),
                                  "u32:1",
                                  "u32:" + std::to_string(g.essencePerCarve),
                                  "u32:" + std::to_string(g.essenceOwned),
                                  "str:Ruby",
                                  "u32:" + std::to_string(g.money),
                                  "u32:" + std::to_string(g.emoney),
                                  "i8:" + std::to_string(g.factorOne),
                                  "i8:" + std::to_string(g.factorTwo)};
    for (int i = 0; i < 3; ++i) {
        f.push_back("i8:" + std::to_string(g.active[i]));
        f.push_back("str:Line " + std::to_string(i + 1) + " of " + std::to_string(g.id));
    }
    return f;
}

class GemCarveTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // The line states are static and are kept for the gem they belong to. Without this reset,
        // locks set on gem 401 by one test would still be there in the next.
        PreciousStoneCarve::lineStatesGemId = 0;
        for (int8_t& s : PreciousStoneCarve::lineStates) s = 0;
        PreciouStoneSystem::getSingleton();
    }
    void TearDown() override {
        // The last step of the comparison test leaves the guide at 100, so it is put back here for
        // the tests that follow.
        WyMsgRecive::guideValue = -1;
        PreciouStoneSystem::purgeSingleton();
        ItemsTest::TearDown();
    }
    PreciousStoneCarve* carve() const {
        return dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(PreciousStoneCarve::kWindowTag));
    }
    WyEngine::WyNode* at(WyEngine::WyWindowController* c, const char* path) const {
        return UIEditorParser::getSingleton()->getNodeByID(path, c->getWindow());
    }
    // Gives a fixed text instead of null when the node is absent or no label, so a wrong path
    // fails as a plain mismatch.
    std::string label(WyEngine::WyWindowController* c, const char* path) const {
        auto* l = dynamic_cast<WyEngine::WyLabel*>(at(c, path));
        return l ? l->getText() : "(none)";
    }
    // Needs an open carving window: carve() is used without a null check.
    std::string cost() const {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(at(carve(), "4"));
        return box ? box->getText() : "(none)";
    }
    void tapLine(int line) {
        frame();
        // Lines count from 0 and their buttons are nodes 8, 9 and 10.
        m_touch.tap(centreOf(at(carve(), std::to_string(8 + line).c_str())));
        frame();
    }
    int messages() const {
        int n = 0;
        for (scene2d::Node* c : *ui()->getChildren()) n += dynamic_cast<WyEngine::WyMessageBox*>(c) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(GemCarveTest, Gem_StateOpensTheCarvingWindowInPlaceOfTheItemWindows) {
    // Opens an item window first, so that there is something for the carving window to replace.
    inject(1032, {"u8:8", "str:a", "str:b", "i32:401", "str:Ruby", "i32:1"});
    run(1);
    ASSERT_NE(getCurentSceneWindowController(3250), nullptr);
    std::vector<std::string> cut = gemState(Gem());
    // Drops the text of the third line. The record must be read to its end before any window is
    // touched, so the item window stays open.
    cut.pop_back();
    inject(1619, cut);
    run(1);
    EXPECT_EQ(carve(), nullptr) << "a cut record opens nothing";
    EXPECT_NE(getCurentSceneWindowController(3250), nullptr);

    inject(1619, gemState(Gem()));
    run(1);
    ASSERT_NE(carve(), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(3250), nullptr);
    EXPECT_EQ(label(carve(), "3"), "Ruby");
    EXPECT_EQ(label(carve(), "5-12"), "Line 1 of 401");
    EXPECT_EQ(label(carve(), "7-14"), "Line 3 of 401");
    EXPECT_EQ(dynamic_cast<WyEngine::WyLabel*>(at(carve(), "6-13"))->getColor(), scene2d::Color4B(247, 213, 76, 255));
    // The states start from the record's flags: 1 for an open line, 0 for an inactive one. A lock
    // turns 1 into 2.
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 1);
    EXPECT_EQ(PreciousStoneCarve::lineStates[2], 0);
    inject(1619, {"i16:99"});  // other sub-codes are ignored
    EXPECT_NE(carve(), nullptr);
}

TEST_F(GemCarveTest, Gem_CostFactorOfTheLocks) {
    inject(1619, gemState(Gem()));
    run(1);
    ASSERT_NE(carve(), nullptr);
    // With no lock the factor is 1: 10 x 1 is below 31, so essence pays. *310 is mark 3 followed
    // by 10, and *331 is mark 3 followed by 31.
    EXPECT_EQ(cost(), "雕琢需要:_宝石精华:*310_当前宝石精华:*331");
    tapLine(0);  // locks line 1: factor 3, 30 below 31
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 2);
    EXPECT_EQ(cost(), "雕琢需要:_宝石精华:*330_当前宝石精华:*331");

    // 30 is not below 30: money and coupons plus second currency instead, "*3" while the hero has them.
    Gem poorer;
    poorer.essenceOwned = 30;
    inject(1619, gemState(poorer));
    EXPECT_EQ(cost(), "雕琢需要:_消耗银两:*3300_消耗点券:*360(优先消耗礼券)");
    poorer.money = 1000000000;
    poorer.emoney = 1000000000;
    inject(1619, gemState(poorer));
    // 1000000000 x 3 does not fit a signed 32-bit number, so the product must be formed wider. The
    // mark changes to 2 because the hero cannot pay.
    EXPECT_EQ(cost(), "雕琢需要:_消耗银两:*23000000000_消耗点券:*23000000000(优先消耗礼券)");
    // A negative factor counts as 0.
    EXPECT_EQ(carve()->carveCostText(-3), "雕琢需要:_宝石精华:*30_当前宝石精华:*330");
    Gem huge;
    huge.essencePerCarve = 4000000000u;
    huge.essenceOwned = 4000000000u;
    huge.money = 4000000000u;
    huge.emoney = 0;
    inject(1619, gemState(huge));
    // 4000000000 x 127 = 508000000000 needs 64 bits, for the essence comparison as well as for the
    // money. With a second price of 0 that part of the text is left out.
    EXPECT_EQ(carve()->carveCostText(127), "雕琢需要:_消耗银两:*2508000000000");
}

TEST_F(GemCarveTest, Gem_LineButtonsActivateLockAndCarve) {
    inject(1619, gemState(Gem()));
    run(1);
    ASSERT_NE(carve(), nullptr);
    WyNetProbe::clear();
    tapLine(2);  // inactive: ask the server to activate it
    // The last field is the line counted from 0, so the third line is sent as 2.
    EXPECT_EQ(sentFields(1619), (std::vector<std::vector<std::string>>{{"i16:2", "u8:0", "i32:401", "i32:2"}}));
    WyNetProbe::clear();
    tapLine(0);
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 2);
    tapLine(1);  // the last open line: refused
    EXPECT_EQ(PreciousStoneCarve::lineStates[1], 1);
    EXPECT_EQ(messages(), 1);
    run(4);
    tapLine(0);  // unlocking sends nothing
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 1);
    // The probe was cleared before the first lock, so this covers locking, the refused lock and
    // unlocking: they change the local state alone.
    EXPECT_TRUE(sentFields(1619).empty());
    tapLine(1);
    m_touch.tap(centreOf(at(carve(), "15")));
    // The server hears of the locks here, along with the carve. With just the second line locked
    // the byte is 2.
    EXPECT_EQ(sentFields(1619), (std::vector<std::vector<std::string>>{{"i16:3", "i32:401", "i8:2"}}));
}

TEST_F(GemCarveTest, Gem_TheSameGemKeepsItsLocksAnotherClearsThem) {
    Gem three;
    // All three lines are open, so two can be locked while one is left to carve.
    three.active[2] = 1;
    inject(1619, gemState(three));
    run(1);
    tapLine(0);
    tapLine(1);
    EXPECT_EQ(PreciousStoneCarve::lineStates[1], 2);
    removeCurentSceneWindowController(PreciousStoneCarve::kWindowTag);
    run(1);
    inject(1619, gemState(three));
    run(1);
    ASSERT_NE(carve(), nullptr);
    // The record says 1 for each line again, yet the locks stay, because lineStatesGemId still
    // matches its id.
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 2);
    EXPECT_EQ(PreciousStoneCarve::lineStates[1], 2);
    // Two locks: factor 5, 50 not below 31.
    EXPECT_EQ(cost(), "雕琢需要:_消耗银两:*3500_消耗点券:*3100(优先消耗礼券)");

    // Another gem's record refreshes the open window and resets the states.
    Gem other;
    other.id = 402;
    inject(1619, gemState(other));
    EXPECT_EQ(PreciousStoneCarve::lineStatesGemId, 402);
    EXPECT_EQ(PreciousStoneCarve::lineStates[0], 1);
    EXPECT_EQ(PreciousStoneCarve::lineStates[1], 1);
    EXPECT_EQ(PreciousStoneCarve::lineStates[2], 0);
    EXPECT_EQ(label(carve(), "5-12"), "Line 1 of 402");
}

TEST_F(GemCarveTest, Gem_CompareKeepsOrDiscards) {
    // The rolled lines come without a gem id. The comparison takes the id and the old texts from
    // the carving window, so it can do little without one.
    const std::vector<std::string> rolled = {"i16:7", "str:Ruby",  "u32:1", "i8:0",     "str:New 1",
                                             "i8:0",  "str:New 2", "i8:0",  "str:New 3"};
    inject(1619, rolled);  // without a carving window keep does nothing
    run(1);
    auto* compare = getCurentSceneWindowController(PreciousStoneCarveComPare::kWindowTag);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(label(compare, "9-18"), "New 1");
    // The old line is empty here; with a carving window open the same label shows that window's
    // first line, as checked further down.
    EXPECT_EQ(label(compare, "6-15"), "");
    WyNetProbe::clear();
    m_touch.tap(centreOf(at(compare, "13")));
    EXPECT_TRUE(sentFields(1619).empty());
    removeCurentSceneWindowController(compare);
    run(1);

    inject(1619, gemState(Gem()));
    run(1);
    inject(1619, rolled);
    run(1);
    compare = getCurentSceneWindowController(PreciousStoneCarveComPare::kWindowTag);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(label(compare, "11-20"), "New 3");
    EXPECT_EQ(label(compare, "6-15"), "Line 1 of 401");
    m_touch.tap(centreOf(at(compare, "13")));
    // The 401 comes from the carving window, as the rolled record does not hold it.
    EXPECT_EQ(sentFields(1619), (std::vector<std::vector<std::string>>{{"i16:4", "u32:401"}}));
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(PreciousStoneCarveComPare::kWindowTag), nullptr);
    EXPECT_NE(carve(), nullptr);

    // The tutorial's discard closes both windows and moves the step on.
    WyMsgRecive::guideValue = 12;
    inject(1619, rolled);
    run(1);
    compare = getCurentSceneWindowController(PreciousStoneCarveComPare::kWindowTag);
    ASSERT_NE(compare, nullptr);
    m_touch.tap(centreOf(at(compare, "14")));
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(PreciousStoneCarveComPare::kWindowTag), nullptr);
    EXPECT_EQ(carve(), nullptr);
    EXPECT_EQ(WyMsgRecive::guideValue, 100);
}

TEST_F(GemCarveTest, Gem_RequestsOfTheItemWindows) {
    // SetUp has made the system already. It is removed so that the static requests have to make it
    // again themselves.
    PreciouStoneSystem::purgeSingleton();
    PreciouStoneSystem::sendQueryPreciouStoneInfo(9);
    PreciouStoneSystem::onSendPreciousStoneResolve(9);
    EXPECT_EQ(sentFields(1619),
              (std::vector<std::vector<std::string>>{{"i16:1", "i32:9"}, {"i16:5", "u8:0", "u32:9"}}));
    EXPECT_NE(PreciouStoneSystem::_singleton, nullptr) << "made on first use, so the answer is heard";
}
