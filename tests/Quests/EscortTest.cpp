// Escort on the game scene over the compiled resources: the requests, the escort window from the
// hub's answers (pages, figures, selection, buttons by escort state, refresh rules and answers),
// and the escort objects that 1703 puts beside their escorter and takes away.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "QuestTestSupport.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/EscortUiController.h"
#include "WyAnimation.h"
#include "WyTile.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Texture2D.h"

using namespace questtest;

namespace {

// Equipment is a list of pairs rather than a map so that a grade can name the same slot twice and
// the order of the pairs is kept.
struct Grade {
    uint32_t id;
    std::string name;
    std::vector<std::pair<int, int>> equipment;
};

// Writes a count byte, then a slot byte and a 32-bit item for each pair: {{3, 501}} becomes u8:1,
// u8:3, i32:501. An empty list still writes its count, u8:0.
std::vector<std::string> pairs(const std::vector<std::pair<int, int>>& equipment) {
    std::vector<std::string> f = {"u8:" + std::to_string(equipment.size())};
    for (const auto& [slot, item] : equipment) {
        f.push_back("u8:" + std::to_string(slot));
        f.push_back("i32:" + std::to_string(item));
    }
    return f;
}

// A 1403 answer 35.
std::vector<std::string> escortInfo(uint32_t current, const std::vector<Grade>& grades, int vip = 1, int number = 3) {
    // The order and widths of the fields are the record's layout: kind, current grade, the number
    // shown in the window, the text, the VIP flag and the count of grades. The current id need not
    // be among the grades, which the refresh cases below rely on.
    std::vector<std::string> f = {"i16:35",
                                  "u32:" + std::to_string(current),
                                  "u8:" + std::to_string(number),
                                  "str:Take the princess to the king",
                                  "u8:" + std::to_string(vip),
                                  "u8:" + std::to_string(grades.size())};
    // Grades differ in length because each ends with its own equipment list, so the pairs of one
    // must be read to find the start of the next.
    for (const Grade& g : grades) {
        // The bare literals are wrapped in std::string because a braced list in a range-for needs
        // elements of one type; a plain literal beside the strings would not compile.
        for (const std::string& v :
             {"u32:" + std::to_string(g.id), std::string("u32:790101"), "str:" + g.name, std::string("u32:0")})
            f.push_back(v);
        for (const std::string& v : pairs(g.equipment)) f.push_back(v);
    }
    return f;
}

// A 1703 action 1.
std::vector<std::string> escortObject(uint32_t escorter, uint32_t object,
                                      const std::vector<std::pair<int, int>>& eq = {}) {
    // The escorter's id comes before the object's own. Swapping them would still make a
    // well-formed record, but for another escorter.
    std::vector<std::string> f = {
        "i16:1", "u32:" + std::to_string(escorter), "u32:" + std::to_string(object), "u32:790101", "str:Princess",
        "u32:0"};
    for (const std::string& v : pairs(eq)) f.push_back(v);
    return f;
}

// Five grades fill one page of three and part of a second. Purple names slot 3 twice to show which
// item wins, and Blue and Gold have no equipment, so Gold's zero count is the last field of an
// escortInfo record.
const std::vector<Grade> kFive = {{70121, "White", {{3, 501}}},
                                  {70122, "Green", {{3, 502}, {5, 601}}},
                                  {70123, "Blue", {}},
                                  {70124, "Purple", {{3, 504}, {3, 505}}},
                                  {70125, "Gold", {}}};

// Null once the window is closed, so tests that keep the pointer from open() must not use it after
// a step that closes the window.
EscortUiController* escortWindow() {
    return dynamic_cast<EscortUiController*>(getCurentSceneWindowController(EscortUiController::kWindowTag));
}

WyEngine::WyNode* at(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

std::string labelText(WyEngine::WyNode* node) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(node);
    return label && label->getText() ? label->getText() : "<none>";
}

// The title is a texture, so its words are read back from the source text that the texture keeps.
// A missing link on the way gives an empty string.
std::string titleOf(WyEngine::WyNode* node) {
    auto* button = dynamic_cast<WyEngine::WyButton*>(node);
    if (!button || !button->getTitleTile() || !button->getTitleTile()->getTexture()) return "";
    return button->getTitleTile()->getTexture()->getSourceText();
}

// Keeps what follows the last slash, so the checks do not depend on the resource folder:
// "a/b/roleBg.png" gives "roleBg.png". A button without a background gives an empty string.
std::string backgroundOf(WyEngine::WyButton* button) {
    if (!button || !button->getBackgroundTile() || !button->getBackgroundTile()->getTexture()) return "";
    const std::string& path = button->getBackgroundTile()->getTexture()->getSourcePath();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> boxTexts() { return gametest::boxTexts(WyEngine::WyBaseScene::getRunningScene()); }

// Runs without a server: answers are injected as records and requests are read back from the
// recorder. The hero's id is 1001, which is why objects injected for that escorter count as his
// own.
class Quests_Escort : public ::testing::Test {
protected:
    // Recording is switched on and cleared last, so that nothing sent while the map loads is
    // counted. A failed ASSERT here keeps the test body from running on a missing map.
    void SetUp() override {
        m_fx = std::make_unique<QuestFixture>();
        ASSERT_TRUE(m_fx->loadMap());
        m_fx->scene()->closeLoadWin();
        m_hero = m_fx->placeHero(450, 150);
        EscortMessageProcessor::getSingleton();
        WyNetProbe::setRecording(true);
        WyNetProbe::clear();
    }
    // The processor and the busy indicator are singletons that outlive the fixture, so they are
    // cleaned up here, before the scene goes, and do not carry over into the next test.
    void TearDown() override {
        EscortMessageProcessor::purgeSingleton();
        WyEngine::WyActivityIndicator::getSingleton()->close();
        m_fx.reset();
    }

    // Injects the window's answer and gives the window a second to open. The recorder is cleared
    // afterwards, so a test sees the requests of its own steps. Returns null if no window opened,
    // so callers assert on the result first.
    EscortUiController* open(uint32_t current, const std::vector<Grade>& grades, int vip = 1) {
        MapFixture::inject(1403, escortInfo(current, grades, vip));
        scene2d::test::advance(1.0f, 0.1f);
        WyNetProbe::clear();
        return escortWindow();
    }

    // The zero-length tick runs a frame without moving time on before the player is looked up. The
    // result is null if he was not added.
    Player* addPlayer(uint32_t id, int x100) {
        MapFixture::inject(1014, MapFixture::playerRecord(id, x100, 250, "Rook"));
        scene2d::test::tick(0);
        return m_fx->layer()->getPlayer(id);
    }

    std::unique_ptr<QuestFixture> m_fx;
    // Borrowed from the fixture's scene, not owned; not to be used after m_fx is reset.
    Hero* m_hero = nullptr;
};

}  // namespace

TEST_F(Quests_Escort, RequestsCarryTheirFieldsAndOnlyTheQuestOnesShowTheBusyIndicator) {
    // The request is held as a function so that it can be made after the recorder and the
    // indicator have been reset for its case.
    struct Case {
        std::function<void()> call;
        uint16_t id;
        std::string fields;
        bool busy;
    };
    EscortMessageProcessor* escort = EscortMessageProcessor::getSingleton();
    // The battle request carries more than its arguments: escortBattle(0, 3004) puts the hero's
    // own id, 1001, before the target. The last case checks that the scene's button sends the same
    // request as openEscorUI().
    const Case cases[] = {
        {[&] { escort->openEscorUI(); }, 1403, "i16:35", true},
        {[&] { escort->reFushEscortQuest(0); }, 1403, "i16:36 u8:0", true},
        {[&] { escort->reFushEscortQuest(1); }, 1403, "i16:36 u8:1", true},
        {[&] { escort->acceptEscortQuest(70123); }, 1403, "i16:37 u32:70123", true},
        {[&] { escort->escortBattle(0, 3004); }, 1158, "u16:5 u8:0 i32:1001 u32:3004", false},
        {[&] { m_fx->scene()->showEscortObjUI(nullptr); }, 1403, "i16:35", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        WyNetProbe::clear();
        // Closed before each call; otherwise an indicator left by the case before would hide a
        // request that fails to show it, or fail the one that must not.
        WyEngine::WyActivityIndicator::getSingleton()->close();
        c.call();
        // Compares the whole list, so a request sent twice fails as well as one with wrong fields.
        EXPECT_EQ(sentNotations(c.id), std::vector<std::string>{c.fields});
        EXPECT_EQ(busyShown(), c.busy);
    }
}

TEST_F(Quests_Escort, TheWindowShowsPagesOfThreeWithFiguresNamesTheNumberAndTheText) {
    EscortUiController* window = open(70122, kFive);
    ASSERT_NE(window, nullptr);
    WyEngine::WyTableBox* box = window->getTableBox();
    EXPECT_EQ(box->getPageCount(), 2);
    WyEngine::WyWindow* root = window->getWindow();
    EXPECT_EQ(labelText(at(root, EscortUiController::kNameLabel)), "Green");
    EXPECT_EQ(labelText(at(root, EscortUiController::kNumberLabel)), "3");
    // This local hides the text() helper, hence the questtest:: qualifier below. The box is
    // expected to hold the answer's text followed by a fixed string from the text table.
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(at(root, EscortUiController::kTextBox));
    EXPECT_EQ(std::string(text->getText()),
              std::string("Take the princess to the king") + questtest::text("hu song gong zhu"));
    // Goes through the second page too: its cells are filled when the window opens, not when they
    // are scrolled to.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labelText(getTableBoxCellNode(box, i, EscortUiController::kCellName)), kFive[size_t(i)].name);
        WyEngine::WyNode* area = getTableBoxCellNode(box, i, EscortUiController::kCellFigure);
        // Exactly one child means that figures do not pile up in a cell, and it makes the access
        // to child 0 below valid.
        ASSERT_EQ(area->getChildrenCount(), 1u);
        auto* node = dynamic_cast<WyEngine::WyRoleNode*>(area->getChildren()->at(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getPosition().x, area->getContentSize().width / 2);
        WyRole* figure = node->getRole();
        // Cleared, then set from the pairs: a repeated slot keeps the later item.
        std::map<int, int> expected;
        // For Purple, {3, 504} and then {3, 505} leave 505 in slot 3.
        for (const auto& [slot, item] : kFive[size_t(i)].equipment) expected[slot] = item;
        // Checks the places without a pair as well: they must read 0, so no default item may
        // remain on the figure.
        for (int place = 0; place < WyRole::kPlaceCount; ++place)
            EXPECT_EQ(figure->getEquipment(place), expected.count(place) ? expected[place] : 0) << place;
        const std::string image = backgroundOf(window->cellButton(i));
        // On opening, the selected cell alone has a background picture. The others get the plain
        // one after a refresh, as the refresh answer test shows.
        EXPECT_EQ(image, i == 1 ? "roleBgSelect.png" : "") << i;
    }
    // Green is at index 1, on the first page, so nothing is scrolled.
    EXPECT_EQ(box->getOffset().x, 0);
}

TEST_F(Quests_Escort, TheSelectedObjectsPageIsScrolledToForEveryPage) {
    const float cell = 200;  // 100 design units at 640 x 960
    // The integer division picks the page: with cells 100 wide, indices 0 to 2 give 0, index 4
    // gives 300 * 1 = 300 and index 6 gives 600.
    for (int index = 0; index < 21; ++index)
        EXPECT_EQ(EscortUiController::pageOffset(index, 100), float(300 * (index / 3))) << index;
    std::vector<Grade> grades;
    for (int i = 0; i < 7; ++i) grades.push_back({uint32_t(70120 + i), "G" + std::to_string(i), {}});
    // One index from each of the three pages. With cells of 200 the expected offsets are 0, 600
    // and 1200.
    for (int selected : {1, 4, 6}) {
        SCOPED_TRACE(selected);
        EscortUiController* window = open(grades[size_t(selected)].id, grades);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getTableBox()->getPageCount(), 3);  // seven grades
        // More time on top of the second inside open(), so that the offset is read after the
        // scroll has come to rest.
        scene2d::test::advance(1.0f, 0.1f);
        EXPECT_EQ(window->getTableBox()->getOffset().x, 3 * cell * float(selected / 3));
        EXPECT_EQ(window->getTableBox()->getPageIndex(), selected / 3);
        removeCurentSceneWindowController(EscortUiController::kWindowTag);
    }
}

TEST_F(Quests_Escort, TheButtonsFollowTheHerosEscortState) {
    for (bool escorting : {false, true}) {
        SCOPED_TRACE(escorting);
        // Set before the window's answer is injected, so that the window already finds the state
        // when it is built.
        m_hero->setKeepEfect(escorting ? uint32_t(Player::kStatusEscort) : 0u);
        EscortUiController* window = open(70121, kFive);
        ASSERT_NE(window, nullptr);
        WyEngine::WyWindow* root = window->getWindow();
        // The same two buttons serve both states: while escorting, the first leads to the goal and
        // the second gives the escort up, where they otherwise accept and leave.
        EXPECT_EQ(titleOf(at(root, EscortUiController::kEscortButton)),
                  escorting ? text("autoGoTo") : std::string("护送"));
        EXPECT_EQ(titleOf(at(root, EscortUiController::kLeaveButton)),
                  escorting ? text("giveUpEscort") : std::string("离开"));
        // The two refresh buttons are hidden during an escort, when the object has already been
        // chosen.
        EXPECT_EQ(at(root, EscortUiController::kRefreshButton)->getIsVisible(), !escorting);
        EXPECT_EQ(at(root, EscortUiController::kVipRefreshButton)->getIsVisible(), !escorting);
        removeCurentSceneWindowController(EscortUiController::kWindowTag);
    }
}

TEST_F(Quests_Escort, RefreshesAreSentOnlyBelowTheTopGradeAndTheVipOneOnlyWithTheFlag) {
    struct Case {
        uint32_t current;
        int button;
        int vip;
        std::vector<std::string> sent;
        std::vector<std::string> message;
    };
    // A plain refresh needs no VIP flag and the VIP one is refused without it. 70120 and 70129 are
    // not among the five grades, yet the first may be refreshed and the second counts as top, so
    // the decision must not depend on finding the id in the list. A refused click sends nothing
    // and shows one message instead.
    const Case cases[] = {
        {70124, EscortUiController::kRefreshButton, 0, {"i16:36 u8:0"}, {}},
        {70120, EscortUiController::kRefreshButton, 1, {"i16:36 u8:0"}, {}},
        {70124, EscortUiController::kVipRefreshButton, 1, {"i16:36 u8:1"}, {}},
        {70123, EscortUiController::kVipRefreshButton, 0, {}, {text("duibuqininbushivipwanjia")}},
        {70125, EscortUiController::kRefreshButton, 1, {}, {text("yijingshizuigaodengjile")}},
        {70129, EscortUiController::kVipRefreshButton, 1, {}, {text("yijingshizuigaodengjile")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " " + std::to_string(c.button));
        EscortUiController* window = open(c.current, kFive, c.vip);
        ASSERT_NE(window, nullptr);
        WyEngine::WyActivityIndicator::getSingleton()->close();
        // Calls the handler directly with the button as sender, which is how it tells the plain
        // refresh from the VIP one.
        window->onReFushBtnClick(at(window->getWindow(), c.button));
        EXPECT_EQ(sentNotations(1403), c.sent);
        // The indicator must follow the request: shown after a refusal, it would wait for an
        // answer that never comes.
        EXPECT_EQ(busyShown(), !c.sent.empty());
        // Reads the boxes of the whole scene, so a message left over from one case would be
        // counted in the next.
        EXPECT_EQ(boxTexts(), c.message);
        for (scene2d::Node* child : *uiNode()->getChildren())
            if (dynamic_cast<WyEngine::WyMessageBox*>(child)) child->removeFromParentAndCleanup(true);
        removeCurentSceneWindowController(EscortUiController::kWindowTag);
    }
    // Grade 5 is the top, so 4 is the last that may still be refreshed.
    EXPECT_TRUE(EscortUiController::canRefresh(4));
    EXPECT_FALSE(EscortUiController::canRefresh(5));
}

TEST_F(Quests_Escort, ARefreshAnswerSelectsTheNewGradeOrKeepsTheSelectionOnFailure) {
    EscortUiController* window = open(70121, kFive);
    ASSERT_NE(window, nullptr);
    WyEngine::WyWindow* root = window->getWindow();
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(at(root, EscortUiController::kTextBox));
    // Stands in for a request under way, since the answers here are injected without one.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // An answer naming the grade already selected, 70121, counts as a failed refresh: the notice
    // says so and the selection stays.
    MapFixture::inject(1403, {"i16:36", "u32:70121", "str:Same again"});
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{questtest::text("shuaxinshibai")});
    EXPECT_EQ(labelText(at(root, EscortUiController::kNameLabel)), "White");
    EXPECT_EQ(window->info().idCurQuest, 70121u);

    // A different id is a success. 70124 is at index 3, so the selection moves to page 3 / 3 = 1
    // and the window scrolls there.
    MapFixture::inject(1403, {"i16:36", "u32:70124", "str:Purple now"});
    scene2d::test::advance(1.0f, 0.1f);
    // Looks at the last box because the failure notice from before may still be on the scene.
    EXPECT_EQ(boxTexts().back(), questtest::text("shuaxinchenggong"));
    EXPECT_EQ(labelText(at(root, EscortUiController::kNameLabel)), "Purple");
    EXPECT_EQ(std::string(text->getText()), std::string("Purple now") + questtest::text("hu song gong zhu"));
    EXPECT_EQ(window->info().idCurQuest, 70124u);
    EXPECT_EQ(window->getTableBox()->getPageIndex(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(backgroundOf(window->cellButton(i)), i == 3 ? "roleBgSelect.png" : "roleBg.png") << i;
    // The plain background is a whole-screen picture: the cells keep their size.
    EXPECT_EQ(window->cellButton(0)->getContentSize(), window->cellButton(3)->getContentSize());
    // An upper bound that a cell stretched to the size of the background picture would break.
    EXPECT_LT(window->cellButton(0)->getContentSize().width, 100);
}

TEST_F(Quests_Escort, TheEscortAndLeaveButtonsActByEscortStateAndCloseTheWindow) {
    struct Case {
        bool escorting;
        int button;
        std::string sent;
    };
    // One button sends different requests by state: accepting carries the id as u32 in kind 37,
    // while the two escorting actions carry it as i32 in kinds 27 and 7. Leaving without an escort
    // sends nothing, which the empty string stands for.
    const Case cases[] = {
        {false, EscortUiController::kEscortButton, "i16:37 u32:70123"},
        {true, EscortUiController::kEscortButton, "i16:27 i32:70123"},
        {true, EscortUiController::kLeaveButton, "i16:7 u8:0 i32:70123"},
        {false, EscortUiController::kLeaveButton, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        m_hero->setKeepEfect(c.escorting ? uint32_t(Player::kStatusEscort) : 0u);
        EscortUiController* window = open(70123, kFive);
        ASSERT_NE(window, nullptr);
        WyEngine::WyNode* button = at(window->getWindow(), c.button);
        tapNode(button);
        EXPECT_EQ(sentNotations(1403), c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
        // The window closes in all four cases without any answer, so the loop has no window to
        // remove before the next case opens its own.
        EXPECT_EQ(escortWindow(), nullptr);
    }
}

TEST_F(Quests_Escort, CutWindowRecordsAreDroppedAndCloseTheBusyIndicator) {
    std::vector<std::string> cut = escortInfo(70121, kFive);
    // Drops Gold's equipment count, the very last field. All that comes before it is whole, so a
    // reader that built the window while still reading would be caught here.
    cut.pop_back();
    WyEngine::WyActivityIndicator::getSingleton()->show();
    MapFixture::inject(1403, cut);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(escortWindow(), nullptr);
    EXPECT_FALSE(busyShown());

    EscortUiController* window = open(70121, kFive);
    ASSERT_NE(window, nullptr);
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // The text is missing but the new id can be read. It must not be applied: the record counts as
    // a whole or not at all, and no notice appears either.
    MapFixture::inject(1403, {"i16:36", "u32:70124"});
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(window->info().idCurQuest, 70121u);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(Quests_Escort, TheHerosOwnObjectStandsBesideHimAndClosesTheWindowAndTheBusyIndicator) {
    // Both directions are tried because the object is to face as the hero does, with its picture
    // mirrored when he looks left.
    for (uint8_t facing : {MapObject::kDirectionRight, MapObject::kDirectionLeft}) {
        SCOPED_TRACE(int(facing));
        m_hero->setDirect(facing);
        ASSERT_NE(open(70121, kFive), nullptr);
        WyEngine::WyActivityIndicator::getSingleton()->show();
        // Slot 3 comes twice, first as 501 and then as 502; the later item must remain.
        MapFixture::inject(1703, escortObject(1001, 9001, {{3, 501}, {5, 601}, {3, 502}}));
        scene2d::test::tick(0);
        // The hero's own object means that his escort has begun, so it closes the window and ends
        // the wait, unlike another player's object in the next test.
        EXPECT_EQ(escortWindow(), nullptr);
        EXPECT_FALSE(busyShown());
        MapObject* object = m_fx->layer()->getPrincess(1001);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getFlag(), MapLayer::kPrincessFlag);
        EXPECT_EQ(object->getTag(), 9001);
        EXPECT_EQ(object->getOwnerID(), 1001u);
        EXPECT_EQ(object->getPosition(), m_hero->getPosition());
        EXPECT_EQ(object->getEquipment(3), 502);
        EXPECT_EQ(object->getEquipment(5), 601);
        EXPECT_EQ(object->getAnimation()->isMirror(), facing == MapObject::kDirectionLeft);
        // Action 2 names the escorter, 1001, not the object, 9001. It also clears the way for the
        // second pass, because a further object for the same escorter would be ignored.
        MapFixture::inject(1703, {"i16:2", "i32:1001"});
        EXPECT_EQ(m_fx->layer()->getPrincess(1001), nullptr);
    }
}

TEST_F(Quests_Escort, AnotherPlayersObjectLeavesTheWindowAndTheBusyIndicatorAlone) {
    Player* rook = addPlayer(3004, 1100);
    ASSERT_NE(rook, nullptr);
    ASSERT_NE(open(70121, kFive), nullptr);
    WyEngine::WyActivityIndicator::getSingleton()->show();
    MapFixture::inject(1703, escortObject(3004, 9002));
    // The first object stays: the tag checked below is still 9002, not 9003.
    MapFixture::inject(1703, escortObject(3004, 9003));  // one object per escorter
    MapFixture::inject(1703, escortObject(4444, 9004));  // nobody on the map
    scene2d::test::tick(0);
    EXPECT_NE(escortWindow(), nullptr);
    // The indicator may belong to a request of the hero's, which another player's object does not
    // answer.
    EXPECT_TRUE(busyShown());
    ASSERT_NE(m_fx->layer()->getPrincess(3004), nullptr);
    EXPECT_EQ(m_fx->layer()->getPrincess(3004)->getTag(), 9002);
    EXPECT_EQ(m_fx->layer()->getPrincess(3004)->getPosition(), rook->getPosition());
    EXPECT_EQ(m_fx->layer()->getArrayOfPrincess()->count(), 1);
    EXPECT_EQ(m_fx->layer()->getPrincess(4444), nullptr);

    // A cut record and unknown actions change nothing; the cut one closes the busy indicator.
    std::vector<std::string> cut = escortObject(1001, 9005, {{3, 501}});
    // Takes away the item of the only pair, so the count promises more than the record holds.
    cut.pop_back();
    MapFixture::inject(1703, cut);
    MapFixture::inject(1703, {"i16:7", "i32:3004"});
    // A removal without an escorter's id takes nothing away; the object of 3004 must still be
    // there below.
    MapFixture::inject(1703, {"i16:2"});
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(m_fx->layer()->getPrincess(1001), nullptr);
    EXPECT_NE(m_fx->layer()->getPrincess(3004), nullptr);
    // The whole record at the end shows that the bad ones before it did not stop later removals
    // from working.
    MapFixture::inject(1703, {"i16:2", "i32:3004"});
    EXPECT_EQ(m_fx->layer()->getArrayOfPrincess()->count(), 0);
}

TEST_F(Quests_Escort, TheObjectWalksWithTheHero) {
    MapFixture::inject(1703, escortObject(1001, 9001));
    MapObject* object = m_fx->layer()->getPrincess(1001);
    ASSERT_NE(object, nullptr);
    // A level walk of 180 units to the east from (450, 150). The object started on the hero's own
    // position and ends 20 units to the west of him, at x = 630 - 20 = 610.
    m_hero->moveToPoint(scene2d::Point(630, 150));
    scene2d::test::advance(4.0f, 0.1f);
    EXPECT_EQ(m_hero->getPosition(), scene2d::Point(630, 150));
    EXPECT_EQ(object->getPosition(), scene2d::Point(610, 150));  // behind him
}
