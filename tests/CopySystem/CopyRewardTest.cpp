// The copy reward windows on the game scene over the compiled resources, driven by 1170 answers
// and taps: the requests, the countdown, the box placements, locking and arrows, the team cells,
// the sure rewards, records cut short and dialogs that outlive their window.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CopyTestSupport.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTimerAnimation.h"
#include "World/GameSingletons.h"

using namespace copytest;

namespace {

// Drops are written as icon, kind, name, amount. A and B share kind 1 and differ in icon, name and
// amount, so the kind alone does not tell the entries of this group apart.
const Drop kA{1, 1, "A", 10};
const Drop kB{2, 1, "B", 20};
const Drop kC{3, 3, "C", 30};
const Drop kD{4, 4, "D", 40};
const std::vector<Drop> kFree = {kA, kB, kC, kD};
const Drop kP1{1, 101, "P1", 1};
const Drop kP2{2, 2001, "P2", 2};  // an item
const Drop kP3{3, 102, "P3", 3};
const Drop kP4{4, 104, "P4", 4};
// P2 has kind 2001 and stands for an item among three currencies, so one paid group covers both
// ways a box can be drawn.
const std::vector<Drop> kPaid = {kP1, kP2, kP3, kP4};
const Drop kOther{5, 5, "X", 99};  // in no group

// Builds a group larger than the four boxes that can show it. The index gives name and amount, and
// the icon runs through 1 to 5: entry 1 has icon 2, entry 5 has icon 1, entry 9 has icon 5.
std::vector<Drop> nine(const char* prefix, uint32_t kind) {
    std::vector<Drop> out;
    for (uint32_t i = 1; i <= 9; ++i) out.push_back({i % 5 + 1, kind, prefix + std::to_string(i), i});
    return out;
}

// Googletest makes a new object for each test, so each one starts with its own CopyFixture: hero
// 1001 on the map, recorded messages cleared and no copy window open.
class Copy_Rewards : public ::testing::Test {
protected:
    // A tap on a box; a paid box's confirmation is confirmed by a tap on its OK button.
    void click(HeroCopyAward* w, int box) {
        // The count is taken before the tap so that exactly one more dialog can be demanded, even
        // if others are open. Free boxes, 2 to 5, return early because they ask nothing. A failing
        // ASSERT here leaves only this helper, and the calling test runs on.
        const size_t before = confirmations().size();
        questtest::tapNode(w->box(box));
        if (box < HeroCopyAward::kFirstPaidBox) return;
        std::vector<ConfirmationWindow*> open = confirmations();
        ASSERT_EQ(open.size(), before + 1);
        // The dialog carries the number of its box as its tag, so the tag shows which box is about
        // to be paid for.
        EXPECT_EQ(open.back()->getTag(), box);
        EXPECT_EQ(open.back()->getText(), text("ni que ren hua wu dian quan da kai bao xiang ma"));
        questtest::tapNode(open.back()->getSureButton());
    }

    // Collects box number and name for the revealed boxes only. An unopened paid box bears the
    // "five yuan" label and is skipped like an empty name, so an empty map means that nothing has
    // been revealed.
    std::map<int, std::string> shown(HeroCopyAward* w) {
        std::map<int, std::string> out;
        for (int box = 2; box <= 9; ++box) {
            const std::string name = boxName(w, box);
            if (!name.empty() && name != text("five yuan")) out[box] = name;
        }
        return out;
    }

    // The box window lies over the team window; it goes so a tap reaches the team window.
    void closeBoxes() {
        // The first second lets a window that has just been pushed finish its animation before it
        // is removed, the second one lets the removal settle before the next tap.
        scene2d::test::advance(1.0f, 0.1f);
        removeCurentSceneWindowController(HeroCopyAward::kWindowTag);
        scene2d::test::advance(1.0f, 0.1f);
    }

    CopyFixture fx;
};

}  // namespace

TEST_F(Copy_Rewards, RequestsCarryTheirFieldsAndTheBusyIndicator) {
    CopySystem::getSingleton()->leaveCopyMap();
    EXPECT_TRUE(questtest::busyShown());
    CopySystem::getSingleton()->requestMopUpCopyAward(3001);
    EXPECT_EQ(sentNotations(1170), (std::vector<std::string>{"i16:5", "i16:9 u32:3001"}));
    // Any answer closes the indicator.
    MapFixture::inject(1170, {"i16:99"});
    EXPECT_FALSE(questtest::busyShown());

    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    click(w, 3);
    EXPECT_TRUE(questtest::busyShown());
    // The result for box 3 is delivered before box 8 is opened, as the server would do it. In the
    // requests below, 77 is the record number that contents() puts in by default, and the last
    // field is 0 for a free box and 1 for a paid one.
    MapFixture::inject(1170, result(1001, kB, 0));
    click(w, 8);
    EXPECT_EQ(sentNotations(1170), (std::vector<std::string>{"i16:8 i32:77 i8:0", "i16:8 i32:77 i8:1"}));
}

TEST_F(Copy_Rewards, TheGameScenesLeaveButtonLeavesThroughTheCopySystem) {
    fx.scene()->onSureLeaveCopyMapClick(nullptr);
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:5"});
    EXPECT_TRUE(questtest::busyShown());
}

TEST_F(Copy_Rewards, TheCountdownIsClampedToWhatTheTimerShows) {
    // Pairs of the seconds sent and the seconds shown: 1000 comes down to 99, -5 comes up to 0,
    // and 99, 10 and 0 pass unchanged.
    const std::pair<int32_t, int> cases[] = {{1000, 99}, {99, 99}, {10, 10}, {0, 0}, {-5, 0}};
    for (const auto& [given, shownSeconds] : cases) {
        // The answer is injected directly because soloBoxes() would advance the clock by a second
        // and the start value could no longer be read.
        MapFixture::inject(1170, soloStart(kFree, kPaid, given));
        HeroCopyAward* w = boxWindow();
        ASSERT_NE(w, nullptr) << given;
        ASSERT_NE(w->getCountDown(), nullptr) << given;
        EXPECT_EQ(w->getCountDown()->getRemainingSeconds(), shownSeconds) << given;
        EXPECT_EQ(w->getCountDown()->getParent(), UIEditorParser::getSingleton()->getNodeByID("13", w->getWindow()));
        // The window has to be gone before the next round, or boxWindow() could return the one
        // with the previous countdown.
        removeCurentSceneWindowController(w);
        scene2d::test::advance(1.0f, 0.1f);
    }
}

TEST_F(Copy_Rewards, TheBoxWindowGoesWhenTheCountdownEndsUnlessTheTeamWindowIsOpen) {
    // soloBoxes() itself uses up one of the 3 seconds. After 1.5 more, 2.5 have passed and the
    // window must still stand; after another 2.0 it is 4.5 and the window must be gone.
    ASSERT_NE(fx.soloBoxes(kFree, kPaid, 3), nullptr);
    scene2d::test::advance(1.5f, 0.25f);
    EXPECT_NE(boxWindow(), nullptr);
    scene2d::test::advance(2.0f, 0.25f);
    EXPECT_EQ(boxWindow(), nullptr);

    MapFixture::inject(1170, teamStart({1001}));
    scene2d::test::advance(1.0f, 0.1f);
    ASSERT_NE(teamWindow(), nullptr);
    ASSERT_NE(boxWindow(), nullptr);
    // Read one second after the team start, so this is already a running value and not the
    // starting one. The 30 seconds that follow outlast it: the timer node goes, but the box window
    // stays because the team window is open.
    EXPECT_EQ(boxWindow()->getCountDown()->getRemainingSeconds(), 24);
    scene2d::test::advance(30.0f, 0.5f);
    EXPECT_NE(boxWindow(), nullptr);
    EXPECT_EQ(boxWindow()->getCountDown(), nullptr);
}

TEST_F(Copy_Rewards, BoxPlacementsByTheSelectedBoxAndTheResult) {
    // One answer of the server: the drop that was won and the paid flag sent with it.
    struct Result {
        Drop drop;
        int paid;
    };
    // Clicks and results are paired by index, and results beyond the last click arrive without
    // one. An empty expected map also makes the test send the results under another role's id.
    struct Case {
        const char* what;
        std::vector<Drop> free, paid;
        std::vector<int> clicks;
        std::vector<Result> results;
        std::map<int, std::string> expected;
    };
    // The selected box gets the drop that was won. The group then loses its matching entry, and
    // what is left fills the other boxes of the group in ascending order until they run out. With
    // C won in box 4, A, B and D go to 2, 3 and 5. With X, which matches nothing, box 3 shows X,
    // the others take A, B and C, and D is left out. If the first result is a paid one, the free
    // group is revealed too, as a group without a match: box 2 shows the won drop and 3 to 5 show
    // A, B and C.
    const std::vector<Case> cases = {
        {"won third, box 4", kFree, kPaid, {4}, {{kC, 0}}, {{4, "C"}, {2, "A"}, {3, "B"}, {5, "D"}}},
        {"won first, box 2", kFree, kPaid, {2}, {{kA, 0}}, {{2, "A"}, {3, "B"}, {4, "C"}, {5, "D"}}},
        {"won last, box 5", kFree, kPaid, {5}, {{kD, 0}}, {{5, "D"}, {2, "A"}, {3, "B"}, {4, "C"}}},
        {"no match, box 3", kFree, kPaid, {3}, {{kOther, 0}}, {{3, "X"}, {2, "A"}, {4, "B"}, {5, "C"}}},
        {"a free group of 9",
         nine("F", 1),
         kPaid,
         {2},
         {{{4, 1, "F5", 5}, 0}},
         {{2, "F5"}, {3, "F1"}, {4, "F2"}, {5, "F3"}}},
        {"paid box 7 first",
         kFree,
         kPaid,
         {7},
         {{kP2, 1}},
         {{2, "P2"}, {3, "A"}, {4, "B"}, {5, "C"}, {7, "P2"}, {6, "P1"}, {8, "P3"}, {9, "P4"}}},
        {"paid box 9, no match",
         kFree,
         kPaid,
         {9},
         {{kOther, 1}},
         {{2, "X"}, {3, "A"}, {4, "B"}, {5, "C"}, {9, "X"}, {6, "P1"}, {7, "P2"}, {8, "P3"}}},
        {"free box 3, then paid box 6",
         kFree,
         kPaid,
         {3, 6},
         {{kB, 0}, {kP1, 1}},
         {{3, "B"}, {2, "A"}, {4, "C"}, {5, "D"}, {6, "P1"}, {7, "P2"}, {8, "P3"}, {9, "P4"}}},
        {"a paid group of 9, box 8",
         kFree,
         nine("Q", 101),
         {2, 8},
         {{kA, 0}, {{3, 101, "Q2", 2}, 1}},
         {{2, "A"}, {3, "B"}, {4, "C"}, {5, "D"}, {8, "Q2"}, {6, "Q1"}, {7, "Q3"}, {9, "Q4"}}},
        {"a paid match while a free box is selected joins the rest",
         kFree,
         kPaid,
         {3},
         {{kB, 0}, {kP2, 1}},
         {{3, "B"}, {2, "A"}, {4, "C"}, {5, "D"}, {6, "P1"}, {7, "P2"}, {8, "P3"}, {9, "P4"}}},
        {"another role's result shows nothing", kFree, kPaid, {2}, {{kA, 0}}, {}},
    };
    for (const Case& c : cases) {
        HeroCopyAward* w = fx.soloBoxes(c.free, c.paid);
        ASSERT_NE(w, nullptr) << c.what;
        // Role 1001 is the hero. Results for 5002 must leave his boxes as they were.
        const uint32_t role = c.expected.empty() ? 5002 : 1001;
        for (size_t i = 0; i < c.clicks.size(); ++i) {
            click(w, c.clicks[i]);
            // Each result follows its own click, because the placement depends on the box selected
            // at the moment the result arrives.
            if (i < c.results.size()) MapFixture::inject(1170, result(role, c.results[i].drop, c.results[i].paid));
        }
        // In the case with one click and two results, P2 arrives while free box 3 is still the
        // selected one. No paid box was chosen for it, so the paid group is laid out in its own
        // order, P1 to P4 in boxes 6 to 9.
        for (size_t i = c.clicks.size(); i < c.results.size(); ++i)
            MapFixture::inject(1170, result(role, c.results[i].drop, c.results[i].paid));
        EXPECT_EQ(shown(w), c.expected) << c.what;
        removeCurentSceneWindowController(w);
        scene2d::test::advance(1.0f, 0.1f);
    }
}

TEST_F(Copy_Rewards, ABoxShowsAnItemWithItsDetailsAndACurrencyWithoutItsPicture) {
    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    click(w, 7);
    MapFixture::inject(1170, result(1001, kP2, 1));
    WyEngine::WyNode* item = w->box(7);
    // Opening a paid box locks its whole group, yet a revealed item can be touched again, now to
    // show its details. The script content holds the item's kind for that.
    EXPECT_TRUE(item->getIsTouchEnabled());
    int32_t type = 0;
    EXPECT_TRUE(getScriptContentInt(item, type));
    EXPECT_EQ(type, 2001);
    EXPECT_TRUE(w->boxPart(7, HeroCopyAward::kPartImage)->getIsVisible());
    EXPECT_EQ(labelText(w->boxPart(7, HeroCopyAward::kPartAmount)), "2");
    WyEngine::WyNode* money = w->box(6);  // P1, a currency
    // P1 was not won but is revealed along with the rest of the group. As a currency it has no
    // details, so its box stays locked and its picture hidden, while the amount still shows.
    EXPECT_FALSE(money->getIsTouchEnabled());
    EXPECT_FALSE(w->boxPart(6, HeroCopyAward::kPartImage)->getIsVisible());
    EXPECT_EQ(labelText(w->boxPart(6, HeroCopyAward::kPartAmount)), "1");
}

TEST_F(Copy_Rewards, OpeningLocksItsGroupAndMovesTheArrow) {
    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(hasArrow(w, 2));
    EXPECT_EQ(labelText(w->boxPart(6, HeroCopyAward::kPartName)), text("five yuan"));
    click(w, 4);
    for (int box = 2; box <= 9; ++box) {
        // Opening box 4 locks the free group, 2 to 5, and leaves the paid group, 6 to 9, open to
        // taps. The arrow that stood at box 2 must now be at box 4 alone.
        EXPECT_EQ(w->box(box)->getIsTouchEnabled(), box >= 6) << box;
        EXPECT_EQ(hasArrow(w, box), box == 4) << box;
    }
    EXPECT_EQ(w->getSelectedBox(), 4);
    questtest::tapNode(w->box(3));  // locked
    // The one message is the request for box 4; the tap on locked box 3 must not add a second.
    EXPECT_EQ(sentNotations(1170).size(), 1u);
    MapFixture::inject(1170, result(1001, kC, 0));
    click(w, 6);
    for (int box = 6; box <= 9; ++box) EXPECT_FALSE(w->box(box)->getIsTouchEnabled()) << box;
    EXPECT_TRUE(hasArrow(w, 4));  // arrows stay after the first result
    EXPECT_TRUE(hasArrow(w, 6));
}

TEST_F(Copy_Rewards, ABoxClickWithoutContentsDoesNothing) {
    // A team start opens the box window before any contents have come, which is the state this
    // test needs.
    MapFixture::inject(1170, teamStart({1001}));
    scene2d::test::advance(1.0f, 0.1f);
    HeroCopyAward* w = boxWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->hasBoxItem());
    questtest::tapNode(w->box(2));
    // The confirm handler is called directly, since without contents a tap opens no dialog through
    // which it could be reached.
    w->onConfirmMoneyClikced(w->box(6));
    EXPECT_TRUE(sentNotations(1170).empty());
    EXPECT_TRUE(confirmations().empty());
    // With contents, a click while the team window is open asks with code 1.
    MapFixture::inject(1170, contents(kFree, {}));
    // The paid group just sent is empty, so its four boxes are hidden while the free ones stay.
    for (int box = 6; box <= 9; ++box) EXPECT_FALSE(w->box(box)->getIsVisible()) << box;
    EXPECT_TRUE(w->box(2)->getIsVisible());
    questtest::tapNode(w->box(2));
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:1 i32:77 i8:0"});
}

TEST_F(Copy_Rewards, AnEmptyFreeGroupHidesTheFreeBoxes) {
    HeroCopyAward* w = fx.soloBoxes({}, kPaid);
    ASSERT_NE(w, nullptr);
    for (int box = 2; box <= 9; ++box) EXPECT_EQ(w->box(box)->getIsVisible(), box >= 6) << box;
}

TEST_F(Copy_Rewards, SureRewardsListTheNonZeroValuesAndTheItem) {
    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    // Seven numbers follow the action code. Only the first, third and seventh are not zero, and
    // each of these becomes a label, its value and an underscore: 100, 5 and 3. The zeros leave no
    // trace in the text, and the item 3001 closes it with its count.
    MapFixture::inject(1170, {"i16:4", "i32:100", "i32:0", "i32:5", "i32:0", "i32:0", "i32:0", "i32:3", "u8:2", "u8:1",
                              "i32:9", "u8:2", "i32:8", "i32:3001", "i32:2"});
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("11", w->getWindow()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getText()), std::string(text("huo de jingyan")) + "100_" + text("huo de chubeijin") +
                                               "5_" + text("str00065") + "3_" + text("huo de wupin") + "#(3001,0)X2");
    // A default-made record has nothing to list and must give an empty text, without stray labels
    // or underscores.
    _stCopySurelyGet_ none;
    EXPECT_EQ(HeroCopyAward::surelyGetText(none), "");
}

TEST_F(Copy_Rewards, RecordsCutShortAreDroppedWithTheBusyIndicatorClosed) {
    // The complete record from which two of the cases are cut. Its first six fields end with the
    // name of drop A, just before the amount. The group of 200 carries the fields of a single
    // drop, so a reader that trusted the count would run past the end.
    const std::vector<std::string> whole = soloStart(kFree, kPaid, 20);
    const std::vector<std::pair<const char*, std::vector<std::string>>> cut = {
        {"team start, 3 members with 1", {"i16:0", "u32:1", "u32:2", "u8:3", "i32:1001", "i32:0"}},
        {"solo start without its countdown", std::vector<std::string>(whole.begin(), whole.end() - 1)},
        {"solo start inside a drop", std::vector<std::string>(whole.begin(), whole.begin() + 6)},
        {"solo start, a group of 200 with 4", {"i16:7", "i32:77", "u8:200", "u32:1", "u32:1", "str:A", "u32:10"}},
    };
    for (const auto& [what, fields] : cut) {
        // The indicator is shown by hand before each record, so finding it closed afterwards
        // proves that even a dropped answer closes it.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        MapFixture::inject(1170, fields);
        EXPECT_FALSE(questtest::busyShown()) << what;
        EXPECT_EQ(boxWindow(), nullptr) << what;
        EXPECT_EQ(teamWindow(), nullptr) << what;
    }
    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    // These contents hold one drop where the open window has four. If the cut record were taken
    // over even in part, the count of free drops checked at the end would no longer be 4.
    const std::vector<std::string> box = contents({kOther}, {}, 3);
    const std::vector<std::string> res = result(1001, kA, 0);
    const std::vector<std::pair<const char*, std::vector<std::string>>> cutInWindow = {
        {"contents without the carried value", std::vector<std::string>(box.begin(), box.end() - 1)},
        {"a result without its amount", std::vector<std::string>(res.begin(), res.end() - 1)},
        {"sure rewards without the item",
         {"i16:4", "i32:100", "i32:0", "i32:5", "i32:0", "i32:0", "i32:0", "i32:3", "u8:0"}},
    };
    for (const auto& [what, fields] : cutInWindow) {
        WyEngine::WyActivityIndicator::getSingleton()->show();
        MapFixture::inject(1170, fields);
        EXPECT_FALSE(questtest::busyShown()) << what;
    }
    EXPECT_EQ(w->getBoxItem().freeDrops.size(), 4u);
    // The cut result must not reveal any box, and the cut sure rewards must leave their text box
    // empty, although their first values had been complete.
    EXPECT_TRUE(shown(w).empty());
    EXPECT_STREQ(dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("11", w->getWindow()))
                     ->getText(),
                 "");
}

TEST_F(Copy_Rewards, ABoxConfirmationTappedAfterItsWindowWentDoesNothing) {
    HeroCopyAward* w = fx.soloBoxes(kFree, kPaid);
    ASSERT_NE(w, nullptr);
    // The box is tapped directly because click() would confirm the dialog at once, and here it has
    // to stay open.
    questtest::tapNode(w->box(6));
    ASSERT_EQ(confirmations().size(), 1u);
    // The reference keeps the dialog alive whatever happens to it on the scene, so its button can
    // still be tapped after the box window has gone.
    scene2d::RefPtr<ConfirmationWindow> dialog(confirmations()[0]);
    // Action 2 from the server closes the box window.
    MapFixture::inject(1170, {"i16:2"});
    scene2d::test::advance(1.0f, 0.1f);
    ASSERT_EQ(boxWindow(), nullptr);
    questtest::tapNode(dialog->getSureButton());
    EXPECT_TRUE(sentNotations(1170).empty());
    // The tap sends nothing but still takes the dialog off the scene.
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(Copy_Rewards, TheTeamWindowShowsTheMembersAndWaitsForTheirResults) {
    // Member 5002 has to be on the map before the team start, because a figure is drawn only for a
    // role found there. 6003 is left out on purpose.
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1200, "Aria"));
    MapFixture::inject(1170, teamStart({1001, 5002, 6003}));
    scene2d::test::advance(1.0f, 0.1f);
    TeamCopyAward* w = teamWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(boxWindow(), nullptr);
    EXPECT_EQ(w->getAwardStart().members, (std::vector<int32_t>{1001, 5002, 6003}));
    // True if the cell holds exactly one child and that child is a role figure; an empty cell or
    // any other content gives false.
    auto figure = [&](int i) {
        WyEngine::WyNode* cell = w->memberCell(i, TeamCopyAward::kFigureCell);
        return cell && cell->getChildrenCount() == 1 &&
               dynamic_cast<WyEngine::WyRoleNode*>(cell->getChildren()->at(0)) != nullptr;
    };
    EXPECT_TRUE(figure(0));
    EXPECT_TRUE(figure(1));
    EXPECT_FALSE(figure(2));  // not on the map
    // The hero's own panel has no waiting mark. The other members keep theirs until their result
    // comes, and it does not matter whether they are on the map.
    EXPECT_EQ(w->memberPanel(0)->getChildByTag(TeamCopyAward::kWaitingPart), nullptr);
    EXPECT_NE(w->memberPanel(1)->getChildByTag(TeamCopyAward::kWaitingPart), nullptr);
    EXPECT_NE(w->memberPanel(2)->getChildByTag(TeamCopyAward::kWaitingPart), nullptr);

    const Drop sword{1, 2001, "Sword", 1};
    // The last argument makes this action 1, the team form of a result, where result() uses 8 by
    // default.
    MapFixture::inject(1170, result(5002, sword, 0, 1));
    EXPECT_EQ(w->memberPanel(1)->getChildByTag(TeamCopyAward::kWaitingPart), nullptr);
    WyEngine::WyNode* freeCell = w->memberCell(1, TeamCopyAward::kFreeCell);
    ASSERT_EQ(freeCell->getChildrenCount(), 1);
    // An item appears in the cell as a button that carries its kind, with the remaining count as
    // its label.
    auto* button = dynamic_cast<WyEngine::WyButton*>(freeCell->getChildren()->at(0));
    ASSERT_NE(button, nullptr);
    int32_t type = 0;
    EXPECT_TRUE(getScriptContentInt(button, type));
    EXPECT_EQ(type, 2001);
    EXPECT_EQ(labelsUnder(button), std::string(text("sheng yi")) + "1");
    // The free result alone already puts an image into the member's paid cell. The paid result
    // that follows is a currency and writes its name and amount there.
    WyEngine::WyNode* paidCell = w->memberCell(1, TeamCopyAward::kPaidCell);
    ASSERT_EQ(paidCell->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<WyEngine::WyImage*>(paidCell->getChildren()->at(0)), nullptr);
    MapFixture::inject(1170, result(5002, {1, 107, "Magic", 5}, 1, 1));
    EXPECT_EQ(labelsUnder(paidCell), std::string(text("magic jing")) + text("colon") + "5");
    // No panel belongs to role 7777. Nothing is checked afterwards; the test asks only that such a
    // result is handled without a crash.
    MapFixture::inject(1170, result(7777, sword, 0, 1));  // not a member
}

TEST_F(Copy_Rewards, ThePaidFlagPicksTheCellByBeingOne) {
    // The flag is a whole byte and only the value 1 means paid. Treating every non-zero value as
    // paid would put 7 and 255 into the wrong cell.
    const std::pair<int, int> cases[] = {{0, TeamCopyAward::kFreeCell},
                                         {1, TeamCopyAward::kPaidCell},
                                         {7, TeamCopyAward::kFreeCell},
                                         {255, TeamCopyAward::kFreeCell}};
    for (const auto& [flag, cell] : cases) {
        MapFixture::inject(1170, teamStart({1001}));
        TeamCopyAward* w = teamWindow();
        ASSERT_NE(w, nullptr) << flag;
        MapFixture::inject(1170, result(1001, {1, 1, "Gold", 9}, flag, 1));
        EXPECT_EQ(labelsUnder(w->memberCell(0, cell)), std::string(text("jin bi")) + text("colon") + "9") << flag;
        const int other = cell == TeamCopyAward::kFreeCell ? TeamCopyAward::kPaidCell : TeamCopyAward::kFreeCell;
        // Only label texts are collected, so an image in the other cell does not disturb this
        // check.
        EXPECT_EQ(labelsUnder(w->memberCell(0, other)), "") << flag;
        // The team start opened both windows, so both are removed before the next flag is tried.
        removeCurentSceneWindowController(TeamCopyAward::kWindowTag);
        removeCurentSceneWindowController(HeroCopyAward::kWindowTag);
        scene2d::test::advance(1.0f, 0.1f);
    }
}

TEST_F(Copy_Rewards, CurrencyNamesByKind) {
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "jin bi"},      {3, "xiu wei"},   {4, "jing yan"},           {5, "yue li"},
        {101, "li quan"},   {102, "ling li"}, {104, "bao shi jing hua"}, {106, "huan shou shui jing"},
        {107, "magic jing"}};
    for (const auto& [kind, key] : cases) EXPECT_STREQ(TeamCopyAward::currencyKey(kind), key) << kind;
    // These kinds lie in the gaps between the named currencies and on either side of them; they
    // must give a null key and not a neighbour's name.
    for (uint32_t kind : {0u, 2u, 100u, 103u, 105u, 108u}) EXPECT_EQ(TeamCopyAward::currencyKey(kind), nullptr) << kind;
    WyEngine::WyNode* cell = WyEngine::WyNode::node();
    cell->setContentSize(scene2d::Size(50, 40));
    // Kind 2 has no currency name, so the label begins with the colon and the amount is still
    // shown. The height checked below, 20, is half of the cell's 40.
    TeamCopyAward::showAwardMoney(2, cell, 7);
    EXPECT_EQ(labelsUnder(cell), std::string(text("colon")) + "7");
    auto* label = dynamic_cast<WyEngine::WyLabel*>(cell->getChildren()->at(0));
    EXPECT_FLOAT_EQ(label->getPosition().x, -20);
    EXPECT_FLOAT_EQ(label->getPosition().y, 20);
}

TEST_F(Copy_Rewards, LeavingAloneGoesAtOnceAndInATeamAfterAConfirmation) {
    MapFixture::inject(1170, teamStart({1001}));
    closeBoxes();
    WyEngine::WyNode* leave = UIEditorParser::getSingleton()->getNodeByID("6", teamWindow()->getWindow());
    questtest::tapNode(leave);
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:5"});
    EXPECT_TRUE(questtest::busyShown());
    // Alone, the window closes and the request goes out on the tap itself, without waiting for an
    // answer from the server.
    EXPECT_EQ(teamWindow(), nullptr);
    EXPECT_TRUE(confirmations().empty());

    WyNetProbe::clear();
    // The hero now has the team member status and the start lists a second member, so the same
    // button must ask first. Nothing may be sent until the dialog is confirmed.
    fx.hero->setKeepEfect(Player::kStatusTeamMember);
    MapFixture::inject(1170, teamStart({1001, 5002}));
    closeBoxes();
    leave = UIEditorParser::getSingleton()->getNodeByID("6", teamWindow()->getWindow());
    questtest::tapNode(leave);
    ASSERT_EQ(confirmations().size(), 1u);
    EXPECT_EQ(confirmations()[0]->getText(), text("ni shi fou que ding li kai fu ben"));
    EXPECT_TRUE(sentNotations(1170).empty());
    questtest::tapNode(confirmations()[0]->getSureButton());
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:5"});
    EXPECT_EQ(teamWindow(), nullptr);

    // A confirmation whose window went first sends nothing.
    WyNetProbe::clear();
    // The hero still has the team member status set above, so the leave button asks again.
    MapFixture::inject(1170, teamStart({1001, 5002}));
    closeBoxes();
    questtest::tapNode(UIEditorParser::getSingleton()->getNodeByID("6", teamWindow()->getWindow()));
    ASSERT_EQ(confirmations().size(), 1u);
    // Held by reference so that the dialog outlives the removal of its window and can be tapped
    // after it.
    scene2d::RefPtr<ConfirmationWindow> dialog(confirmations()[0]);
    removeCurentSceneWindowController(TeamCopyAward::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);
    questtest::tapNode(dialog->getSureButton());
    EXPECT_TRUE(sentNotations(1170).empty());
}

// This is a plain TEST because CopyFixture makes the copy system itself, which would hide whether
// initialization() does.
TEST(Copy_System, InitializationMakesItWithItsRouteAndFinalizationTakesBoth) {
    WorldFixture world(frame(640, 960));
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    // Removes a copy system that an earlier test may have left, so that the route found later can
    // only come from initialization().
    CopySystem::purgeSingleton();
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(CopySystem::kMsgCopy));
    initialization();
    // The static pointer is read directly, since getSingleton() would make the object and the
    // check could not fail.
    ASSERT_NE(CopySystem::_singleton, nullptr);
    EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(CopySystem::kMsgCopy));
    finalization();
    EXPECT_EQ(CopySystem::_singleton, nullptr);
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(CopySystem::kMsgCopy));
    // initialization() is not limited to the copy system, so the game singletons are reset for the
    // tests that follow.
    gametest::resetGameSingletons();
}

TEST_F(Copy_Rewards, TheBoxesComeEvenWhenTheTeamWindowCannotBeBuilt) {
    // A team window file without its leave button, found in the update folder first.
    const std::string dir = fx.world().harness().tempRoot() + "upd/ui/3100/";
    std::filesystem::create_directories(dir);
    // Another window's file is put in under the team window's name, so loading succeeds but the
    // node of the leave button is not found.
    std::filesystem::copy_file(maptest::compiledResources() + "ui/4025/600.ui", dir + "3100.ui");
    MapFixture::inject(1170, teamStart({1001}));
    // The file is needed only while the answer is handled. Removing it right away keeps it from
    // being picked up by a later load.
    std::filesystem::remove(dir + "3100.ui");
    EXPECT_EQ(teamWindow(), nullptr);
    HeroCopyAward* w = boxWindow();
    ASSERT_NE(w, nullptr);
    // No time has been advanced since the start, so the full team countdown must still show.
    EXPECT_EQ(w->getCountDown()->getRemainingSeconds(), CopySystem::kTeamCountDown);
    MapFixture::inject(1170, contents(kFree, kPaid));
    scene2d::test::advance(1.0f, 0.1f);
    questtest::tapNode(w->box(2));
    // The box is asked for with code 8, as in a copy played alone, because no team window is open;
    // with one open the code would be 1.
    EXPECT_EQ(sentNotations(1170), std::vector<std::string>{"i16:8 i32:77 i8:0"});
}
