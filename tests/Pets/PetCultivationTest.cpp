// The pet cultivation window (4027) driven by injected 1130 answers, taps and bag refreshes: its
// four tabs, the requests on the net probe, the purchase panels and the buy-material dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/src/WyEventFilterNode.h"
#include "PetCultivationSupport.h"

using namespace petstest;
using namespace cultivationtest;

namespace {

// Each test gets a fresh scene, bag and log recording from CultivationFixture.
class Cultivation : public ::testing::Test, public CultivationFixture {};

// Copies a record out of a node's script content. The size must match T exactly; a null node, no
// content or another size gives a zeroed T. T has to be trivially copyable, as the bytes are
// copied with memcpy.
template <typename T>
T contentOf(WyEngine::WyNode* node) {
    T out{};
    void* data = nullptr;
    unsigned size = 0;
    if (node) node->getScriptContent(&data, size);
    if (data && size == sizeof out) std::memcpy(&out, data, sizeof out);
    return out;
}

bool sameColour(const scene2d::Color4B& a, const scene2d::Color4B& b) { return a == b; }

}  // namespace

TEST_F(Cultivation, Cultivation_TheBasicAnswerOpensTheWindowOnItsAttributeTab) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getPetId(), 11u);
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes);
    WyEngine::WyNode* root = w->getWindow();
    // The value and its percentage share one label: 1200 and 35 become 1200(35%).
    EXPECT_EQ(labelText(root, "799-1-6"), "1200(35%)");
    EXPECT_EQ(labelText(root, "799-1-9"), "900(50%)");
    EXPECT_EQ(labelText(root, "799-1-12"), "700(100%)");
    EXPECT_EQ(boxText(root, "799-2-100"), "attr text");
    ASSERT_NE(w->descriptionBox(), nullptr);
    EXPECT_EQ(std::string(w->descriptionBox()->getText()), "attr description");
    EXPECT_FALSE(nodeAt(root, "799-1-3")->getIsVisible());
    // One tab node under the root; a second 82 fills the same window.
    open(Basic{12});
    // The same pointer with a new pet id proves that the second answer reused the window.
    EXPECT_EQ(openWindow<PetEvolutionUI>(4027), w);
    EXPECT_EQ(w->getPetId(), 12u);
    int tabs = 0;
    for (int i = 0; i < root->getChildren()->count(); ++i) tabs += root->getChildren()->at(i)->getTag() == 799;
    EXPECT_EQ(tabs, 1);
}

TEST_F(Cultivation, Cultivation_TabButtonsSendTheirRequestsAndRetitle) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    // No answers are injected for these taps, so buttons 2 to 4 must send their requests and leave
    // the attribute tab standing.
    tapPath(root, "2");
    tapPath(root, "3");
    tapPath(root, "4");
    EXPECT_TRUE(busyShown());
    // Closed by hand, since no answer 87 comes in this test to close it.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    tapPath(root, "1");
    // In tap order: button 2 sends 83 with the aptitude kind 0, button 3 sends 78, button 4 sends
    // 87 and button 1 sends 82. Only 83 carries a field beyond the pet id.
    EXPECT_EQ(sentFields(1130),
              (Fields{{"i16:83", "u32:11", "u8:0"}, {"i16:78", "u32:11"}, {"i16:87", "u32:11"}, {"i16:82", "u32:11"}}));
    // Only the attribute button switches at once; it comes back with attributes titled red.
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes);
    auto* first = dynamic_cast<WyEngine::WyButton*>(nodeAt(root, "1"));
    auto* second = dynamic_cast<WyEngine::WyButton*>(nodeAt(root, "2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(sameColour(first->getTitleColor(), PetColor::red()));
    EXPECT_TRUE(sameColour(second->getTitleColor(), PetColor::white()));
}

TEST_F(Cultivation, Cultivation_AptitudeKindFollowsItsButtonsAndResetsWhenTheTabIsRebuilt) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(83, qualFields());
    ASSERT_EQ(w->shownTab(), PetEvolutionUI::Tab::Aptitude);
    // The third of the three aptitude buttons 63, 69 and 75, so the kind becomes 2.
    tapPath(root, "799-1-75");
    EXPECT_EQ(w->getAptitudeKind(), 2);
    tapPath(root, "2");
    // Asking for the tab again sends the chosen kind, not the 0 of a fresh tab.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:83", "u32:11", "u8:2"}}));
    // The tab is not rebuilt while shown: the kind stays.
    answer(83, qualFields());
    EXPECT_EQ(w->getAptitudeKind(), 2);
    // Via the attribute tab the aptitude tab is rebuilt and the kind returns to 0.
    answer(82, basicFields());
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes);
    answer(83, qualFields());
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Aptitude);
    EXPECT_EQ(w->getAptitudeKind(), 0);
}

TEST_F(Cultivation, Cultivation_AptitudeBarsOnTheEightyScale) {
    struct Case {
        int32_t current, maximum;
        // Type 2 takes the track of 100 without scaling; the other types tested here use a track
        // of 80 times the scale.
        int device;
        float scale;
        unsigned track, fill;
    };
    // The divisor is the maximum divided by the track length in whole numbers. For 800 on the 80
    // track it is 10, so 600 fills 60; on the 100 track it is 8, so 600 fills 75. A maximum of 79,
    // or of 99 on type 2, would make the divisor 0, and those cases must give an empty bar. A
    // negative current value also gives 0.
    const Case cases[] = {
        {600, 800, 0, 2.0f, 160, 120},  // (600 / 10) x 2
        {600, 800, 3, 1.0f, 80, 60},   {800, 800, 0, 1.0f, 80, 80},
        {50, 79, 0, 2.0f, 160, 0},  // a maximum below 80: an empty bar, no division by zero
        {0, 0, 0, 1.0f, 80, 0},        {-5, 800, 0, 1.0f, 80, 0},
        {600, 800, 2, 2.0f, 100, 75},  // device type 2: 600 / 8, unscaled
        {50, 99, 2, 2.0f, 100, 0},
    };
    for (const Case& c : cases) {
        // Both functions are static, so the table is checked before any window exists.
        EXPECT_EQ(PetEvolutionUI::barTrackValue(c.device, c.scale), c.track) << c.current << "/" << c.maximum;
        EXPECT_EQ(PetEvolutionUI::barFillValue(c.current, c.maximum, c.device, c.scale), c.fill)
            << c.current << "/" << c.maximum << " type " << c.device;
    }
    // On the 640 x 960 frame: the bars inside the three buttons, reused by the next answer.
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    answer(83, qualFields());
    WyEngine::WyNode* root = w->getWindow();
    // Read from the running frame, so the expected values follow the scale the window itself uses.
    const float scale = getUIScale().x;
    EXPECT_EQ(barValue(root, "799-1-63-101"), unsigned(80 * scale));
    // 600 / 10 = 60 before scaling; the next two bars have 300 / 10 = 30 and 0.
    EXPECT_EQ(barValue(root, "799-1-63-104"), unsigned(60 * scale));
    EXPECT_EQ(barValue(root, "799-1-69-105"), unsigned(30 * scale));
    EXPECT_EQ(barValue(root, "799-1-75-106"), 0u);
    scene2d::Node* fill = nodeAt(root, "799-1-63-104");
    Qual q;
    q.cur[0] = 800;
    answer(83, qualFields(q));
    // The same node after a second answer: the bar was given a new value, not made again beside
    // the old one.
    EXPECT_EQ(nodeAt(root, "799-1-63-104"), fill);
    EXPECT_EQ(barValue(root, "799-1-63-104"), unsigned(80 * scale));
    EXPECT_EQ(labelText(root, "799-1-66"), "800/800");
}

TEST_F(Cultivation, Cultivation_CostLinesAndTheirColours) {
    // The non-zero parts are joined in order with nothing between them and zeros are left out. So
    // 500, 20, -3 and 7 read 50020-37, and four zeros give an empty text.
    EXPECT_EQ(PetEvolutionUI::costDigits(500, 0, 0, 0), "500");
    EXPECT_EQ(PetEvolutionUI::costDigits(500, 20, -3, 7), "50020-37");
    EXPECT_EQ(PetEvolutionUI::costDigits(0, 0, 0, 0), "");
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    struct Case {
        uint32_t money, exp;
        int32_t third;
        uint32_t points;
        // What the player has of the third cost. It comes with the answer, while the other three
        // costs are compared with the hero's own record.
        int32_t held;
        uint32_t heroMoney, heroExp, heroPoints;
        std::string digits;
        bool red;
    };
    // A cost turns red when the player has less than it, not when the amounts are equal: 499
    // against 500 is red, 500 against 500 is not. The last row lies above 2147483647, so both the
    // comparison and the digits have to be unsigned; as a signed number 4000000000 would be
    // negative.
    const Case cases[] = {
        {500, 0, 0, 0, 0, 499, 0, 0, "500", true},
        {500, 0, 0, 0, 0, 500, 0, 0, "500", false},
        {0, 20, 0, 0, 0, 0, 19, 0, "20", true},
        {0, 0, 5, 0, 4, 0, 0, 0, "5", true},
        {0, 0, 5, 0, 5, 0, 0, 0, "5", false},
        {0, 0, 0, 9, 0, 0, 0, 8, "9", true},
        {4000000000u, 0, 0, 0, 0, 4000000000u, 0, 0, "4000000000", false},
    };
    for (const Case& c : cases) {
        // Set before the answer, because the label gets its colour while the answer is being
        // filled in.
        heroInfo()->uMoney = c.heroMoney;
        heroInfo()->uExp = c.heroExp;
        heroInfo()->uEmoney = c.heroPoints;
        Qual q;
        q.money = c.money;
        q.exp = c.exp;
        q.third = c.third;
        q.points = c.points;
        q.held = c.held;
        answer(83, qualFields(q));
        EXPECT_EQ(labelText(root, "799-2-61"), std::string(text("fei yong")) + c.digits);
        EXPECT_EQ(sameColour(labelColour(root, "799-2-61"), PetColor::red()), c.red) << c.digits;
    }
    EXPECT_EQ(labelText(root, "799-2-62"), std::string(text("scuu rate")) + "60%");
}

TEST_F(Cultivation, Cultivation_MaterialLabelsShowShortagesAndOwnedCounts) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(83, qualFields());
    EXPECT_EQ(labelText(root, "799-2-150"), "Stone");
    EXPECT_EQ(labelText(root, "799-2-153"), std::string(text("sheng yi")) + "3");
    // One held against three needed in the default material, hence red.
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-150"), PetColor::red()));
    EXPECT_EQ(labelText(root, "799-2-834"), "1");
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-834"), PetColor::gold()));
    EXPECT_EQ(labelText(root, "799-2-10835"), "5");
    EXPECT_EQ(labelText(root, "799-2-157"), "Dust");
    // The buy button carries its own record of the material, which the purchase panels work from.
    // Slot 1 marks the first aptitude material; the growth tab uses slot 2.
    const PetPurchaseRecord record = contentOf<PetPurchaseRecord>(nodeAt(root, "799-2-54"));
    EXPECT_EQ(record.slot, 1);
    EXPECT_EQ(record.idType, 3000007001u);
    EXPECT_EQ(record.amount, 3);
    EXPECT_EQ(record.owned, 1);
    EXPECT_EQ(record.price, 35);
    // The bag now holds three: the counts follow and the labels turn white (never red here).
    bagHolds(3000007001, 3);
    // Three held now meets the need of three, so the equal count is enough for white labels.
    EXPECT_EQ(labelText(root, "799-2-834"), "3");
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-150"), PetColor::white()));
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-153"), PetColor::white()));
    // The answer said 5 of the second material, but the bag holds none of type 3000007002. After a
    // refresh the bag is what counts, so the label drops to 0.
    EXPECT_EQ(labelText(root, "799-2-10835"), "0");
}

TEST_F(Cultivation, Cultivation_CheckBoxAndPromotion) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(83, qualFields());
    // The pointer is kept because ticking changes the box's tag from 60 to 120, after which the
    // path 799-2-60 no longer finds it.
    scene2d::Node* box = nodeAt(root, "799-2-60");
    ASSERT_NE(box, nullptr);
    tapNode(box);
    EXPECT_EQ(box->getTag(), 120);
    EXPECT_EQ(w->getAptitudeOption(), 1);
    // The next answer's promotion record carries the box state of that moment.
    answer(83, qualFields());
    // The option is stored in the button's record when the answer is filled in, so this answer has
    // to come after the tap on the box.
    EXPECT_EQ(contentOf<PetPromotionRecord>(nodeAt(root, "799-2-100")).option, 1);
    tapPath(root, "799-1-69");
    tapPath(root, "799-2-100");
    tapNode(box);
    EXPECT_EQ(box->getTag(), 60);
    EXPECT_EQ(w->getAptitudeOption(), 0);
    // No answer has come since the box was cleared, and its last record said 1. The request must
    // still send 0, the state of the box at the moment of the tap.
    tapPath(root, "799-2-100");
    // After the pet id come the aptitude kind, 1 from button 69, and then the option, 1 for the
    // first promotion and 0 for the second.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:84", "u32:11", "u8:1", "u8:1"}, {"i16:84", "u32:11", "u8:1", "u8:0"}}));
}

TEST_F(Cultivation, Cultivation_PurchasePanelsBuyTheChosenCountAndLeaveWithTheWindow) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(83, qualFields());
    tapPath(root, "799-2-54");
    auto panels = onUiNode<WyEngine::WyWindow>(100);
    ASSERT_EQ(panels.size(), 1u);
    // Choosing a count closes the first panel, tag 100, and opens the confirmation, tag 600. Five
    // pieces at 35 make the 175 in its text.
    tapPath(panels[0], "5");
    EXPECT_TRUE(onUiNode<WyEngine::WyWindow>(100).empty());
    auto confirms = onUiNode<WyEngine::WyWindow>(600);
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(boxText(confirms[0], "3-666"), std::string(text("ni que ding hua feo")) + "175" + text("dian quan") +
                                                 "5" + text("yige") + "Stone" + text("yesOrno"));
    tapPath(confirms[0], "1");
    EXPECT_TRUE(onUiNode<WyEngine::WyWindow>(600).empty());
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:3000007001", "u16:5"}}));
    // Return buys nothing.
    tapPath(root, "799-2-54");
    tapPath(onUiNode<WyEngine::WyWindow>(100)[0], "10");
    tapPath(onUiNode<WyEngine::WyWindow>(600)[0], "2");
    // The probe was not cleared, so a size of 1 means only the earlier purchase was ever sent.
    EXPECT_EQ(sentFields(1033).size(), 1u);
    // A panel left open goes with the window.
    tapPath(root, "799-2-54");
    ASSERT_EQ(onUiNode<WyEngine::WyWindow>(100).size(), 1u);
    // The panels hang under the scene's UI node and not under this window, so removing the window
    // does not take them along by itself; it has to close them.
    removeCurentSceneWindowController(PetEvolutionUI::kWindowTag);
    settle();
    EXPECT_EQ(openWindow<PetEvolutionUI>(4027), nullptr);
    EXPECT_TRUE(onUiNode<WyEngine::WyWindow>(100).empty());
}

TEST_F(Cultivation, Cultivation_GrowthAnswerFillsItsTab) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    WyMsgRecive::guideValue = 4;
    answer(78, growFields());
    ASSERT_EQ(w->shownTab(), PetEvolutionUI::Tab::Growth);
    EXPECT_EQ(labelText(root, "799-2-106"), std::string(text("Grow Up")) + ": 1200");
    EXPECT_EQ(labelText(root, "799-2-108"), std::string(text("grow limit recent")) + "1500");
    // Both rates share one label, the second in brackets: 40 and 60 give 40%(60%).
    EXPECT_EQ(labelText(root, "799-2-115"), std::string(text("scuu rate")) + "40%(60%)");
    EXPECT_EQ(labelText(root, "799-2-116"), std::string(text("fei yong")) + "300");
    EXPECT_EQ(labelText(root, "799-2-111"), "Seed");
    // Four needed and one held, so the label starts red.
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-112"), PetColor::red()));
    EXPECT_EQ(labelText(root, "799-2-832"), "1");
    EXPECT_FALSE(nodeAt(root, "799-2-107")->getIsVisible());
    EXPECT_EQ(boxText(root, "799-1-50-200"), "first text");
    EXPECT_EQ(boxText(root, "799-1-102-201"), "second text");
    EXPECT_EQ(contentOf<PetPurchaseRecord>(nodeAt(root, "799-2-113")).slot, 2);
    tapPath(root, "799-2-117");
    // The growth promotion sends the pet id alone, without the kind and option that the aptitude
    // promotion has.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:79", "u32:11"}}));
    // The purchase panel names the growth material.
    tapPath(root, "799-2-113");
    auto panels = onUiNode<WyEngine::WyWindow>(100);
    ASSERT_EQ(panels.size(), 1u);
    // The panel is the one the aptitude tab uses, so the material type in the request shows that
    // it took the growth button's record.
    tapPath(panels[0], "1");
    tapPath(onUiNode<WyEngine::WyWindow>(600)[0], "1");
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:3000007003", "u16:1"}}));
    // The bag refresh: the owned count and, once enough, white labels.
    bagHolds(3000007003, 4);
    EXPECT_EQ(labelText(root, "799-2-832"), "4");
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-111"), PetColor::white()));
    EXPECT_TRUE(sameColour(labelColour(root, "799-2-112"), PetColor::white()));
}

TEST_F(Cultivation, Cultivation_StarsComeFromTheirFilesAndTellTheirTexts) {
    struct Case {
        int level, first, second;
        int lastOfRowA;  // file of row A's last star
    };
    // The level decides the last star of row A: file 500 for levels 19 and 9, file 400 for level
    // 18. The third case has one star per row, so its first star is also the last.
    const Case cases[] = {{19, 2, 3, 500}, {18, 2, 3, 400}, {9, 1, 1, 500}};
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    for (const Case& c : cases) {
        answer(81, starFields(c.level, c.first, c.second));
        ASSERT_EQ(w->shownTab(), PetEvolutionUI::Tab::Growth);
        ASSERT_EQ(w->stars().size(), size_t(c.first + c.second)) << "level " << c.level;
        for (int i = 0; i < c.second; ++i) {
            // Row A, under 799-3, shows the second list of the record, while row B, under 799-173,
            // shows the first. Swapping them would break both loops.
            scene2d::Node* slot = nodeAt(root, ("799-3-0-" + std::to_string(i)).c_str());
            ASSERT_NE(slot, nullptr);
            // Exactly one child, also after the later cases: each answer has to empty the slots
            // before filling them, or the stars would pile up.
            ASSERT_EQ(slot->getChildrenCount(), 1);
            EXPECT_EQ(slot->getChildren()->at(0)->getTag(), i + 1 == c.second ? c.lastOfRowA : 400);
        }
        for (int j = 0; j < c.first; ++j) {
            scene2d::Node* slot = nodeAt(root, ("799-173-0-" + std::to_string(j)).c_str());
            ASSERT_NE(slot, nullptr);
            ASSERT_EQ(slot->getChildrenCount(), 1);
            // Row B's last star is file 500 at each level tested, so the level plays no part here.
            EXPECT_EQ(slot->getChildren()->at(0)->getTag(), j + 1 == c.first ? 500 : 400);
        }
    }
    // Row B's stars count after the second list: second count 2, first count 3, B's second star is entry 3.
    answer(81, starFields(5, 3, 2));
    // Drains the messages so far, leaving only those of the coming tap.
    takeMessages();
    // The star's child with tag 1 is the button, and its script content holds the index into the
    // star list.
    tapNode(nodeAt(root, "799-173-0-1")->getChildren()->at(0)->getChildByTag(1));
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"first1"});
    tapNode(nodeAt(root, "799-3-0-0")->getChildren()->at(0)->getChildByTag(1));
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"second0"});
    // Fewer stars: the list and the slots hold only this answer's.
    answer(81, starFields(5, 1, 0));
    EXPECT_EQ(w->stars().size(), 1u);
    EXPECT_EQ(nodeAt(root, "799-3-0-0")->getChildrenCount(), 0);
    EXPECT_EQ(nodeAt(root, "799-173-0-1")->getChildrenCount(), 0);
    // An index outside the list does nothing.
    auto* button = dynamic_cast<WyEngine::WyNode*>(nodeAt(root, "799-173-0-0")->getChildren()->at(0)->getChildByTag(1));
    ASSERT_NE(button, nullptr);
    // The list holds one star now, so 7 lies outside it. The index is written over the one stored
    // in the button to stand for a stale or wrong value.
    const int32_t outside = 7;
    button->setScriptContent(&outside, sizeof outside);
    // Called directly, so the handler's own range check is what gets tested.
    w->onStarClicked(button);
    EXPECT_TRUE(takeMessages().empty());
    // More stars than slots: the rows stop at their last slot, nothing beyond is touched.
    answer(81, starFields(5, 9, 9));
    // An upper bound only: two rows of nine would be 18, and how many fit depends on the slots of
    // each row.
    EXPECT_LE(w->stars().size(), 18u);
}

TEST_F(Cultivation, Cultivation_RemodelAnswerFillsItsTabAndItsButtonsSend) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(78, growFields());
    // Fills the star list before the remodel answer, so the check below can tell whether changing
    // the tab empties it.
    answer(81, starFields(5, 2, 2));
    // One short of the cost of 2000, so the cost label must come out red.
    heroInfo()->uMoney = 1999;
    // Shown by hand, so that closing it can only be the work of answer 87.
    WyEngine::WyActivityIndicator::getSingleton()->show();
    answer(87, washFields());
    EXPECT_FALSE(busyShown());
    ASSERT_EQ(w->shownTab(), PetEvolutionUI::Tab::Remodel);
    EXPECT_EQ(w->stars().size(), 4u);  // the remodel tab empties nothing else
    EXPECT_EQ(labelText(root, "799-1-30"), "1300");
    EXPECT_TRUE(sameColour(labelColour(root, "799-1-30"), PetColor::gold()));
    EXPECT_EQ(labelText(root, "799-1-134"), std::string(text("fei yong")) + "2000");
    EXPECT_TRUE(sameColour(labelColour(root, "799-1-134"), PetColor::red()));
    EXPECT_EQ(labelText(root, "799-1-33"), std::string(text("sheng yi")) + "2");
    EXPECT_TRUE(sameColour(labelColour(root, "799-1-34"), PetColor::red()));
    EXPECT_EQ(boxText(root, "799-2-80"), "wash text");
    const float scale = getUIScale().x;
    // Each fill is that percentage of the 80 track: 100 gives 80, 50 gives 40 and 0 gives 0, each
    // times the scale.
    const unsigned fills[3] = {unsigned(80 * scale), unsigned(40 * scale), 0};
    const char* bars[3] = {"799-1-70", "799-1-71", "799-1-72"};
    for (int i = 0; i < 3; ++i) {
        scene2d::Node* bar = nodeAt(root, bars[i]);
        ASSERT_NE(bar, nullptr);
        // The bars are nested: the track is the first child of the holder, and the fill is the
        // first child of the track.
        auto* track = dynamic_cast<WyEngine::WyProgressBar*>(bar->getChildren()->at(0));
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->getValue(), unsigned(80 * scale));
        auto* fill = dynamic_cast<WyEngine::WyProgressBar*>(track->getChildren()->at(0));
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->getValue(), fills[i]) << bars[i];
    }
    // Device type 2 has the unscaled track of 100, so 50 percent is 50 even at a scale of 2.
    EXPECT_EQ(PetEvolutionUI::washFillValue(50, 2, 2.0f), 50u);
    // A second 87 keeps the tab (and its wiring) and rebuilds the bars.
    WyEngine::WyNode* tab = w->tabNode();
    answer(87, washFields());
    EXPECT_EQ(w->tabNode(), tab);
    // Rebuilding has to remove the old pair first; bars that were merely added would leave four
    // children.
    EXPECT_EQ(nodeAt(root, "799-1-70")->getChildrenCount(), 2);  // track and percentage
    tapPath(root, "799-1-136");
    tapPath(root, "799-1-137");
    tapPath(root, "799-1-124");
    // The three buttons send 88, 89 and 92, each with the pet id alone.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:88", "u32:11"}, {"i16:89", "u32:11"}, {"i16:92", "u32:11"}}));
    // The bag refresh recolours and relabels the owned count.
    heroInfo()->uMoney = 2000;
    bagHolds(3000007004, 12);
    EXPECT_TRUE(sameColour(labelColour(root, "799-1-134"), PetColor::gold()));
    EXPECT_TRUE(sameColour(labelColour(root, "799-1-34"), PetColor::white()));
    auto* count = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, "799-1-130-10"));
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->getText(), "12");
    EXPECT_FLOAT_EQ(count->getPosition().x, nodeAt(root, "799-1-130")->getContentSize().width - 12);
}

TEST_F(Cultivation, Cultivation_RemodelBuysThroughTheDialog) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(87, washFields());
    PetMaterialContent carried;
    // The buy button carries the material in its script content, and reading it back must succeed
    // once the answer has been filled in.
    EXPECT_TRUE(PetMaterialContent::fromNode(dynamic_cast<WyEngine::WyNode*>(nodeAt(root, "799-1-35")), carried));
    EXPECT_NE(w->buyDialog().latest(), nullptr);
    tapPath(root, "799-1-35");
    // The dialog now lies over the button: the second opening comes straight.
    w->onBuyMaterialBtnClicked(nodeAt(root, "799-1-35"));
    WyEngine::WyNode* tab = w->tabNode();
    int dialogs = 0;
    for (int i = 0; i < tab->getChildren()->count(); ++i) dialogs += tab->getChildren()->at(i)->getTag() == 500;
    // Opening again replaces the first dialog; two children with tag 500 would mean both stayed.
    EXPECT_EQ(dialogs, 1);
    WyEngine::WyNode* dialog = nodeAt(tab, "500");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(getNodePostion(dialog), scene2d::Point(-3, 98));
    // Ten pieces at the price of 35 give the 350 in the confirmation.
    tapPath(dialog, "10");
    auto confirms = onUiNode<ConfirmationWindow>();
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]->getText(), std::string(text("Are you sure spend")) + "350" + text("dian quan") + "10" +
                                          text("Individual") + "Water");
    tapNode(confirms[0]->getSureButton());
    // The dialog goes when the purchase is confirmed, so it cannot send a second one.
    EXPECT_EQ(nodeAt(tab, "500"), nullptr);
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:3000007004", "u16:10"}}));
}

TEST_F(Cultivation, Cultivation_AnAttributeAnswerOverAnotherTabShowsTheAttributeTab) {
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    answer(83, qualFields());
    // The path 799-2-100 exists on both tabs: here it is the promotion button, on the attribute
    // tab a text box. Reading text there afterwards proves that the tab's content was exchanged.
    scene2d::Node* promote = nodeAt(root, "799-2-100");
    ASSERT_NE(dynamic_cast<WyEngine::WyButton*>(promote), nullptr);
    // No tab button is tapped here; the answer alone must bring the attribute tab back.
    answer(82, basicFields(Basic{12}));
    EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes);
    EXPECT_EQ(boxText(root, "799-2-100"), "attr text");
    EXPECT_EQ(labelText(root, "799-1-6"), "1200(35%)");
    EXPECT_EQ(w->getPetId(), 12u);
}

TEST_F(Cultivation, Cultivation_CutRecordsChangeNothing) {
    struct Case {
        int action;
        Strings fields;
        const char* log;
    };
    // Each action is paired with a piece of the log line its reader writes when a record is cut
    // short.
    const Case cases[] = {{82, basicFields(), "basic attributes"},
                          {83, qualFields(), "aptitude record"},
                          {78, growFields(), "growth record"},
                          {81, starFields(19, 2, 3), "star record"},
                          {87, washFields(), "remodel record"}};
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    for (const Case& c : cases) {
        // Runs from no fields at all up to one field short; the whole record is never sent, since
        // it would rightly change the window.
        for (size_t cut = 0; cut < c.fields.size(); ++cut) {
            const int before = logLines(c.log);
            // Sends the first cut fields, so each possible end between two fields is tried.
            answer(c.action, Strings(c.fields.begin(), c.fields.begin() + long(cut)));
            // For 83, 78, 81 and 87 a changed tab would mean that the reader switched before it
            // had the whole record.
            EXPECT_EQ(w->shownTab(), PetEvolutionUI::Tab::Attributes) << c.action << " cut at " << cut;
            EXPECT_EQ(labelText(root, "799-1-6"), "1200(35%)") << c.action << " cut at " << cut;
            // Exactly one line more: each cut is reported, and reported once.
            EXPECT_EQ(logLines(c.log), before + 1) << c.action << " cut at " << cut;
        }
    }
    EXPECT_EQ(w->getPetId(), 11u);
    // A refused record must not make the window ask again.
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(Cultivation, Cultivation_AnswersWithoutTheWindowAreDropped) {
    // No window has been opened yet, so none of these answers may create one.
    for (int action : {78, 81, 83, 85, 87}) answer(action, {"u32:11"});
    EXPECT_EQ(openWindow<PetEvolutionUI>(4027), nullptr);
    // 85 opens the evolution window only from an open cultivation window; without its factory row
    // nothing is made.
    PetEvolutionUI* w = open();
    ASSERT_NE(w, nullptr);
    answer(85, {"u32:11"});
    EXPECT_EQ(openWindow<PetEvolutionUI>(4027), w);
}

TEST_F(Cultivation, Cultivation_GuidesPointAtTheTabsOfTheirSteps) {
    struct Case {
        int step;
        const char* button;
    };
    for (const Case& c : {Case{5, "2"}, Case{4, "3"}}) {
        // Set before init, which is where the window reads the step and places its guide.
        WyMsgRecive::guideValue = c.step;
        auto* w = new PetEvolutionUI();
        // The window is never pushed onto the scene; the autorelease pool owns it, so the test
        // must not delete it.
        w->autorelease();
        ASSERT_TRUE(w->init());
        scene2d::Node* target = nodeAt(w->getWindow(), c.button);
        ASSERT_NE(target, nullptr);
        auto* guide = dynamic_cast<WyEngine::WyEventFilterNode*>(uiNode()->getChildByTag(Hero::UITagGuide));
        ASSERT_NE(guide, nullptr) << "step " << c.step;
        // The opening of the guide has to start at the same x as the button it points to, measured
        // in world coordinates.
        EXPECT_FLOAT_EQ(guide->getUnFilterRect().origin.x, target->toWorld(scene2d::Point(0, 0)).x)
            << "step " << c.step;
        // Removed before the next step, or the lookup by tag could find the old guide and pass for
        // the wrong button.
        Hero::getSingleton()->delGuide();
    }
    // A step that belongs to neither tab, so no guide may appear.
    WyMsgRecive::guideValue = 1;
    auto* w = new PetEvolutionUI();
    w->autorelease();
    ASSERT_TRUE(w->init());
    EXPECT_EQ(uiNode()->getChildByTag(Hero::UITagGuide), nullptr);
    // The value is static and would carry over into later tests; -1 is also what the scenario
    // fixture starts from.
    WyMsgRecive::guideValue = -1;
}
