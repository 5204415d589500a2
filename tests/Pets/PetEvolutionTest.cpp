// The evolution window 1016 fed its 85 answer: the growth and price colours (the price against the
// points, in the answer and in the bag refresh), the material, the form cards and their figures,
// evolving (86) and the buy-material dialog.
#include <gtest/gtest.h>

#include "Game/src/WyRoleNode.h"
#include "Game/src/WyScrollBox.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "PetMaterialWindowsSupport.h"
#include "Pets/PetEvolution.h"
#include "World/LookfaceParser.h"
#include "World/MapObject.h"

using namespace petstest;

namespace {

// Distinct looks let a figure be traced back to its form. A look of 0 stands for a form that is
// not there.
constexpr uint32_t kLookA = 790101, kLookB = 790102, kLookC = 790103;

// Puts pet 11 in the roster first, then builds the window directly and hands it records without
// going through the network answer.
class PetEvolutionTest : public ::testing::Test, public PetFixture {
protected:
    PetEvolutionTest() { givePet(PetRec()); }
    // The bag holds raw pointers to items the test created with new, and ItemCtrl is a singleton,
    // so the items are deleted and the list emptied before the next test sees it.
    ~PetEvolutionTest() override {
        for (ItemEx* item : ItemCtrl::getSingleton()->bagItems) delete item;
        ItemCtrl::getSingleton()->bagItems.clear();
    }
    // Init has to succeed for pet 11 before the window is pushed on the scene. On failure the
    // result is null, which each test asserts against.
    PetEvolution* open() {
        auto* w = dynamic_cast<PetEvolution*>(ControllerFactory::getSingleton()->generateControllerByTag(1016));
        EXPECT_NE(w, nullptr);
        if (!w || !w->init(11)) return nullptr;
        pushWindowControllerToCurentScene(w);
        settle();
        return w;
    }
    // The stream belongs to this helper and is released once the window has read it. The ASSERT
    // leaves only this function, not the calling test.
    void load(PetEvolution* w, const Notation& record) {
        WyDataTransStream* s = streamOf(record);
        ASSERT_NE(s, nullptr);
        w->loadEvolutionData(s);
        s->release();
    }
};

std::vector<Form> looks(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return {{a, {}}, {b, {}}, {c, {}}, {d, {}}}; }

WyEngine::WyScrollBox* strip(PetEvolution* w) {
    return dynamic_cast<WyEngine::WyScrollBox*>(nodeAt(w->getWindow(), "1-50"));
}

// Card i carries forms 2i and 2i + 1 in its panels "1" and "2". An index past the last card gives
// null.
WyEngine::WyNode* card(PetEvolution* w, unsigned i) {
    scene2d::NodeArray* cards = strip(w)->getChildren();
    return i < unsigned(cards->count()) ? dynamic_cast<WyEngine::WyNode*>(cards->at(i)) : nullptr;
}

// Gives 0 when any link is missing: the panel, the figure tagged 118, its role or the role's
// lookface. No look used in the tests is 0, so a missing figure cannot pass for a wanted one.
uint32_t figureLook(WyEngine::WyNode* panel) {
    auto* figure = panel ? dynamic_cast<WyEngine::WyRoleNode*>(panel->getChildByTag(118)) : nullptr;
    auto* role = figure ? dynamic_cast<MapObject*>(figure->getRole()) : nullptr;
    return role && role->getLookfaceObject() ? uint32_t(role->getLookfaceObject()->getLookface()) : 0;
}

}  // namespace

TEST_F(PetEvolutionTest, Pets_EvolutionGrowthColourByForm) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        int form, growth;
        scene2d::Color4B colour;
    };
    // The growth needed belongs to the step out of the current form: 100 from form 0 and 300 from
    // form 2, with the exact value already enough. All cases load into one window, so the colour
    // has to change back as well.
    const Case cases[] = {
        {0, 99, kRed},      {0, 100, kWhiteText}, {1, 150, kRed},
        {2, 299, kRed},     {2, 300, kWhiteText}, {3, 0, kWhiteText},  // the last form: white whatever the growth
        {9, 0, kWhiteText},                                            // above 3 counts as 3
    };
    for (const Case& c : cases) {
        load(w, evolutionFields(10, c.form, looks(kLookA, kLookB, kLookC, 0), c.growth));
        EXPECT_EQ(labelColour(w->getWindow(), "1-3"), c.colour) << c.form << " " << c.growth;
        EXPECT_EQ(labelText(w->getWindow(), "1-3"),
                  std::string(text("dang qian chong wu cheng zhang zhi")) + ":" + std::to_string(c.growth));
    }
}

TEST_F(PetEvolutionTest, Pets_EvolutionPriceAgainstPointsInAnswerAndRefresh) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    // The price is 10. Compared with the money it would be white, so red proves that the 5 points
    // are used.
    setMoney(1000000, 5);  // plenty of money, few points
    load(w, evolutionFields(10, 0, looks(kLookA, kLookB, 0, 0), 0));
    EXPECT_EQ(labelText(w->getWindow(), "1-11"), std::string(text("jin hua xu yao xiao hao dian quan")) + ":10");
    EXPECT_EQ(labelColour(w->getWindow(), "1-11"), kRed);
    ItemCtrl::getSingleton()->refresh();
    EXPECT_EQ(labelColour(w->getWindow(), "1-11"), kRed) << "the bag refresh compares with the points too";
    // The reverse case: no money and exactly 10 points. Equal is enough, and the refresh alone
    // recolours the price without a new answer.
    setMoney(0, 10);
    ItemCtrl::getSingleton()->refresh();
    EXPECT_EQ(labelColour(w->getWindow(), "1-11"), kWhiteText);
}

TEST_F(PetEvolutionTest, Pets_EvolutionMaterialAndItsRefresh) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    load(w, evolutionFields(10, 0, looks(kLookA, kLookB, 0, 0), 0));
    WyEngine::WyNode* root = w->getWindow();
    EXPECT_EQ(labelText(root, "1-4-8"), std::string(text("sheng yi")) + "3");
    EXPECT_EQ(labelColour(root, "1-4-8"), kGold);
    EXPECT_EQ(labelText(root, "1-4-5"), "洗髓丹");
    // Red because 3 are needed and the answer gives only 2.
    EXPECT_EQ(labelColour(root, "1-4-5"), kRed);
    ASSERT_NE(nodeAt(root, "1-4-90"), nullptr);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, "1-4-90-10"))->getText(), "2");
    EXPECT_EQ(w->getMaterialType(), 7001u);
    // A second answer leaves one material image.
    load(w, evolutionFields(10, 0, looks(kLookA, kLookB, 0, 0), 0));
    int images = 0;
    // Counts by tag over all children, since a lookup by path would not reveal a second image.
    for (scene2d::Node* n : *nodeAt(root, "1-4")->getChildren()) images += n->getTag() == 90;
    EXPECT_EQ(images, 1);

    // Ten separate items of one each: the count shown must be their sum. It replaces the 2 from
    // the answer, and 10 against the needed 3 turns the name white.
    for (uint32_t id = 1; id <= 10; ++id) ItemCtrl::getSingleton()->bagItems.push_back(new ItemEx(id, 7001, 1));
    ItemCtrl::getSingleton()->refresh();
    EXPECT_EQ(labelColour(root, "1-4-5"), kWhiteText);
    auto* count = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, "1-4-90-10"));
    EXPECT_STREQ(count->getText(), "10");
    EXPECT_EQ(count->getPosition().x, nodeAt(root, "1-4-90")->getContentSize().width - 12);
}

TEST_F(PetEvolutionTest, Pets_EvolutionFormCards) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        std::vector<Form> forms;
        unsigned cards;
        float extent;                   // design units
        std::vector<uint32_t> figures;  // per panel in card order, 0: hidden
    };
    // Each card is 280 wide, so two cards give 560. A card appears when at least one of its two
    // forms has a look, and the panel of the absent form is hidden. With no looks at all there are
    // no cards.
    const Case cases[] = {
        {looks(kLookA, kLookB, kLookC, 0), 2, 560, {kLookA, kLookB, kLookC, 0}},
        {looks(kLookA, kLookB, kLookC, kLookA), 2, 560, {kLookA, kLookB, kLookC, kLookA}},
        {looks(0, kLookB, kLookC, kLookA), 2, 560, {0, kLookB, kLookC, kLookA}},  // form 1 on a card of its own
        {looks(kLookA, kLookB, 0, kLookC), 2, 560, {kLookA, kLookB, 0, kLookC}},
        {looks(kLookA, 0, 0, 0), 1, 280, {kLookA, 0}},
        {looks(0, 0, 0, 0), 0, 0, {}},
    };
    for (const Case& c : cases) {
        // The same window takes every case, so old cards must be replaced and not added to: the
        // count goes from 2 down to 1 and then 0.
        load(w, evolutionFields(10, 1, c.forms, 0));
        ASSERT_EQ(strip(w)->getChildren()->count(), c.cards);
        EXPECT_FALSE(strip(w)->getScrollVertical());
        if (c.cards) {
            EXPECT_EQ(getNodeContentSize(strip(w)), scene2d::Size(c.extent, 195));
        }
        for (unsigned i = 0; i < c.figures.size(); ++i) {
            // Panel 3, for example, is panel "2" of card 1.
            WyEngine::WyNode* panel = nodeAt(card(w, i / 2), i % 2 ? "2" : "1");
            ASSERT_NE(panel, nullptr);
            if (c.figures[i] == 0) {
                EXPECT_FALSE(panel->getIsVisible()) << "panel " << i;
            } else {
                EXPECT_TRUE(panel->getIsVisible()) << "panel " << i;
                EXPECT_EQ(figureLook(panel), c.figures[i]) << "panel " << i;
            }
        }
    }
}

TEST_F(PetEvolutionTest, Pets_EvolutionCurrentFormNamesAndEquipment) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    std::vector<Form> forms = looks(kLookA, kLookB, kLookC, kLookA);
    // Form 1 wears equipment, and its panel is the one whose figure is examined below.
    forms[1].equipment = {{1, 2001}, {3, 4001}};
    load(w, evolutionFields(10, 1, forms, 0));
    WyEngine::WyNode* first = card(w, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(showsImage(nodeAt(first, "1"), "img/roleBgSelect.png"));
    EXPECT_TRUE(showsImage(nodeAt(first, "2"), "img/roleBgSelect.png")) << "form 1 is the current one";
    EXPECT_FALSE(showsImage(nodeAt(card(w, 1), "1"), "img/roleBgSelect.png"));
    EXPECT_EQ(labelText(first, "1-3"), text("pu tong xing xiang"));
    EXPECT_EQ(labelText(first, "2-4"), text("xian ji xing xiang"));
    EXPECT_EQ(labelText(card(w, 1), "2-4"), text("di ji xing xiang"));
    EXPECT_EQ(labelText(first, "1-5"), "") << "form 0 needs nothing";
    // The growth shown is the one that leads to this form, matching the colour thresholds: 100
    // takes form 0 to form 1, and 300 takes form 2 to form 3.
    EXPECT_EQ(labelText(first, "2-6"), std::string(text("xu cheng zhang ti sheng dao")) + "100");
    EXPECT_EQ(labelText(card(w, 1), "2-6"), std::string(text("xu cheng zhang ti sheng dao")) + "300");
    auto* figure = dynamic_cast<WyEngine::WyRoleNode*>(nodeAt(first, "2-118"));
    ASSERT_NE(figure, nullptr);
    auto* role = dynamic_cast<MapObject*>(figure->getRole());
    ASSERT_NE(role, nullptr);
    // A figure sharing the roster's object would put the form's look on the player's real pet.
    EXPECT_NE(role, pets()->getPetById(11)) << "a copy, never the roster pet";
    EXPECT_EQ(figure->getPosition().y, 20);

    struct Offset {
        int type;
        float down;
    };
    // Types 0 to 4 have their own offsets, and the types tested beyond that fall back to 0.
    for (const Offset& o :
         {Offset{0, 0}, Offset{1, 10}, Offset{2, 20}, Offset{3, 20}, Offset{4, 30}, Offset{5, 0}, Offset{6, 0}})
        EXPECT_EQ(PetEvolution::nameOffset(o.type), o.down) << o.type;
}

TEST_F(PetEvolutionTest, Pets_EvolutionWithoutTheRosterPetShowsNoFigure) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    // The pet goes after the window was opened, so the next record finds nothing to copy a figure
    // from. The card itself is still built.
    answer(1, {"i32:11"});  // the pet is released
    load(w, evolutionFields(10, 0, looks(kLookA, kLookB, 0, 0), 0));
    ASSERT_NE(card(w, 0), nullptr);
    EXPECT_EQ(nodeAt(card(w, 0), "1-118"), nullptr);
}

TEST_F(PetEvolutionTest, Pets_EvolutionEvolveAndBuy) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    // The largest 32-bit price must reach the question as an unsigned number.
    load(w, evolutionFields(4294967295u, 0, looks(kLookA, kLookB, 0, 0), 0));
    WyEngine::WyNode* root = w->getWindow();
    WyNetProbe::clear();
    tapNode(nodeAt(root, "1-12"));
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(), std::string(text("Are you sure spend")) + "4294967295" + text("dian quan") + text("he") +
                                "3" + text("Individual") + "洗髓丹" + text("jin hua chong wu ma"));
    confirm();
    // Only the pet id goes with 86. The price and the material named in the question are not sent.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:86", "u32:11"}}));

    tapNode(nodeAt(root, "1-4-6"));
    auto* dialog = dynamic_cast<WyEngine::WyNode*>(root->getChildByTag(500));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(getNodePostion(dialog), scene2d::Point(0, 98));
    tapNode(nodeAt(dialog, "5"));
    c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    // The dialog starts at five pieces, and 175 for them makes 35 each.
    EXPECT_EQ(c->getText(), std::string(text("Are you sure spend")) + "175" + text("dian quan") + "5" +
                                text("Individual") + "洗髓丹");
    confirm();
    EXPECT_EQ(root->getChildByTag(500), nullptr);
    // The purchase carries the material type 7001 and the count 5, but not the total. Confirming
    // also removes the dialog.
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:7001", "u16:5"}}));
}

TEST_F(PetEvolutionTest, Pets_EvolutionCutRecordsApplyNothing) {
    PetEvolution* w = open();
    ASSERT_NE(w, nullptr);
    std::vector<Form> forms = looks(kLookA, kLookB, 0, 0);
    // The equipment gives the record a nested list, so cuts can fall inside it too.
    forms[0].equipment = {{1, 2001}};
    for (const Notation& cut : cuts(evolutionFields(10, 0, forms, 0))) load(w, cut);
    // No whole record was ever loaded, so the label, the strip and the material image must still
    // be as the window opened. This covers fields that came complete before the cut.
    EXPECT_EQ(labelText(w->getWindow(), "1-3"), "");
    EXPECT_EQ(strip(w)->getChildren()->count(), 0u);
    EXPECT_EQ(nodeAt(w->getWindow(), "1-4-90"), nullptr);
}
