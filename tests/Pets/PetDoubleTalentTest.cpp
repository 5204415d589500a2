// The double talent window 1704 driven by injected 92 answers and taps: the talent states, the
// value bars, the countdown, switching (93 then 87) and opening the locked talent (94).
#include <gtest/gtest.h>

#include "Game/src/CountDownNode.h"
#include "PetMaterialWindowsSupport.h"
#include "Pets/PetDoubleTalentController.h"

using namespace petstest;

namespace {

// Each test feeds the window through the fixture's injected 92 answers and reads the result back
// from the node tree, so the node paths used here are part of what is tested.
class PetDoubleTalentTest : public ::testing::Test, public PetFixture {
protected:
    // The window is not built here. The injected 92 answer makes it open, and it is then looked up
    // by its tag, so callers assert that the result is not null before going on.
    PetDoubleTalentController* open(const Notation& record) {
        answer(92, record);
        settle();
        return openWindow<PetDoubleTalentController>(PetDoubleTalentController::kWindowTag);
    }
    // Path "12" is the first talent's button and "13" the second's. The cast gives null when the
    // node at the path is not a button.
    WyEngine::WyButton* button(PetDoubleTalentController* w, const char* path) {
        return dynamic_cast<WyEngine::WyButton*>(nodeAt(w->getWindow(), path));
    }
};

// Only the state is set. The other fields keep Talent's defaults, so the state tests do not depend
// on values or percentages.
Talent inState(uint8_t state) {
    Talent t;
    t.state = state;
    return t;
}

std::string countdownText(PetDoubleTalentController* w) {
    WyEngine::WyNode* holder = nodeAt(w->getWindow(), "1");
    if (!holder || holder->getChildren()->count() != 1) return "<not one>";
    auto* countdown = dynamic_cast<WyEngine::CountDownNode*>(holder->getChildren()->at(0));
    return countdown && countdown->getLabel() ? countdown->getLabel()->getText() : "<none>";
}

}  // namespace

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentStatesWireTheButtons) {
    // The record's numbers are the pet id 11, 125 seconds left and the opening price 100, followed
    // by the two talents.
    auto* w = open(talentFields(11, 125, 100, inState(1), inState(0)));
    ASSERT_NE(w, nullptr) << "the answer opens the window";
    EXPECT_EQ(w->getPetId(), 11u);
    WyEngine::WyButton* first = button(w, "12");
    WyEngine::WyButton* second = button(w, "13");
    // State 1 is the talent in use: its button is grey and dead and its mark is shown. State 0 is
    // one that can be switched to: its button is white and live, without the mark.
    EXPECT_EQ(first->getTitleColor(), kGrey);
    EXPECT_FALSE(first->getIsTouchEnabled());
    EXPECT_TRUE(nodeAt(w->getWindow(), "100-55")->getIsVisible());
    EXPECT_EQ(second->getTitleColor(), kWhiteText);
    EXPECT_TRUE(second->getIsTouchEnabled());
    EXPECT_FALSE(nodeAt(w->getWindow(), "101-56")->getIsVisible());

    WyNetProbe::clear();
    tapNode(second);
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(), text("shi fou shi yong ci tian fu"));
    confirm();
    // The whole list is compared, so the order 93 before 87 counts, as does the absence of further
    // messages since the probe was cleared.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:93", "u32:11"}, {"i16:87", "u32:11"}}));

    // The server's next answer swaps the states; an unknown state leaves its button as it was.
    answer(92, talentFields(11, 125, 100, inState(0), inState(7)));
    EXPECT_EQ(first->getTitleColor(), kWhiteText);
    EXPECT_TRUE(first->getIsTouchEnabled());
    EXPECT_FALSE(nodeAt(w->getWindow(), "100-55")->getIsVisible());
    EXPECT_EQ(second->getTitleColor(), kWhiteText);
    EXPECT_TRUE(second->getIsTouchEnabled());
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentLockedTalentOpensForItsPrice) {
    auto* w = open(talentFields(11, 60, 100, inState(1), inState(2)));
    ASSERT_NE(w, nullptr);
    WyNetProbe::clear();
    // The same button that asks to switch in state 0 asks to buy in state 2.
    tapNode(button(w, "13"));
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(),
              std::string(text("Are you sure spend")) + "100" + text("Gold buy 1") + text("Open the second day fu"));
    confirm();
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:94", "u32:11"}}));

    // A 2^32 - 1 price stays whole.
    answer(92, talentFields(11, 60, 4294967295u, inState(1), inState(2)));
    tapNode(button(w, "13"));
    c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    // Passed through a signed 32-bit integer this price would print as -1.
    EXPECT_NE(c->getText().find("4294967295"), std::string::npos);
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentButtonWithoutAPriceDoesNothing) {
    auto* w = open(talentFields(11, 60, 100, inState(1), inState(0)));
    ASSERT_NE(w, nullptr);
    // The handler is called directly because a tap on a button in state 0 leads to the switch
    // question instead. The record does name a price of 100, yet no dialog may appear for this
    // button.
    w->onClickOpenTalentBtn(button(w, "13"));
    EXPECT_EQ(confirmationOnScene(), nullptr);
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentValuesAndBars) {
    Talent a;  // 100 %, 50 %, 0 %
    Talent b;
    b.attack = 7;
    b.attackPercent = 255;  // past 100: the bar is full, never wider
    b.state = 0;
    a.state = 1;
    auto* w = open(talentFields(11, 60, 0, a, b));
    ASSERT_NE(w, nullptr);
    // The talent and attribute indexes choose the label path. The fill is in design units of a bar
    // 70 wide: 100 % gives 70, 50 % gives 35, and 255 % would give 178 but stops at 70.
    struct Case {
        int talent, attribute;
        std::string text;
        unsigned fill;
    };
    const Case cases[] = {
        {0, 0, std::string(text("gong")) + ":100", 70},
        {0, 1, std::string(text("fang")) + ":80", 35},
        {0, 2, std::string(text("ti")) + ":60", 0},
        {1, 0, std::string(text("gong")) + ":7", 70},
    };
    for (const Case& c : cases) {
        const WyString path = PetDoubleTalentController::valueLabelPath(c.talent, c.attribute);
        EXPECT_EQ(labelText(w->getWindow(), path.getData()), c.text) << path.getData();
        WyEngine::WyNode* label = nodeAt(w->getWindow(), path.getData());
        ASSERT_EQ(label->getChildren()->count(), 1u) << "one bar, the last answer's";
        auto* bar = dynamic_cast<WyEngine::ProgressBarEx*>(label->getChildren()->at(0));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getWidth(), 70u);
        EXPECT_EQ(bar->getPosition(), scene2d::Point(0, -20));
        // The bar's value is in scaled units, cut to a whole number: a fill of 35 at a scale of
        // 1.5 gives 52.
        EXPECT_EQ(bar->getFrontBar()->getValue(), unsigned(float(c.fill) * getUIScale().x)) << path.getData();
    }
    EXPECT_EQ(std::string(PetDoubleTalentController::valueLabelPath(1, 2).getData()), "9-19");
    // Each answer rebuilds the bars.
    answer(92, talentFields(11, 60, 0, a, b));
    EXPECT_EQ(nodeAt(w->getWindow(), "4-14")->getChildren()->count(), 1u);
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentCountdownRestartsAndIsClamped) {
    auto* w = open(talentFields(11, 125, 0, inState(1), inState(0)));
    ASSERT_NE(w, nullptr);
    answer(92, talentFields(11, 125, 0, inState(1), inState(0)));
    EXPECT_EQ(countdownText(w), "00:02:05") << "the second answer starts it again";
    scene2d::test::advance(2.0f, 1.0f);
    EXPECT_EQ(countdownText(w), "00:02:03");
    answer(92, talentFields(11, 4294967295u, 0, inState(1), inState(0)));
    // The clamp lies at 359999 seconds, which is 99 * 3600 + 59 * 60 + 59.
    EXPECT_EQ(countdownText(w), "99:59:59") << "one countdown, clamped to what two hour digits show";
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentCutRecordsApplyNothing) {
    const Notation whole = talentFields(11, 125, 100, inState(1), inState(0));
    for (const Notation& cut : cuts(whole)) {
        answer(92, cut);
        EXPECT_EQ(getCurentSceneWindowController(PetDoubleTalentController::kWindowTag), nullptr) << cut.size();
    }
    auto* w = open(whole);
    ASSERT_NE(w, nullptr);
    const std::string shown = countdownText(w);
    // Differs from the shown record in pet id, time and both states, so a cut applied even in part
    // would show in one of the checks below.
    const Notation other = talentFields(12, 30, 100, inState(0), inState(1));
    for (const Notation& cut : cuts(other)) answer(92, cut);
    EXPECT_EQ(w->getPetId(), 11u);
    EXPECT_EQ(countdownText(w), shown);
    EXPECT_FALSE(button(w, "12")->getIsTouchEnabled());
}

TEST_F(PetDoubleTalentTest, Pets_DoubleTalentConfirmationAfterTheWindowWentReachesNothing) {
    auto* w = open(talentFields(11, 125, 100, inState(1), inState(0)));
    ASSERT_NE(w, nullptr);
    tapNode(button(w, "13"));
    ASSERT_NE(confirmationOnScene(), nullptr);
    // The dialog outlives the window that opened it. From here on w must not be used, and
    // confirming must send nothing.
    removeCurentSceneWindowController(w);
    settle();
    WyNetProbe::clear();
    confirm();
    EXPECT_TRUE(sentFields(1130).empty());
}
