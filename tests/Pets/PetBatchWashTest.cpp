// The batch remodel window 1015 driven by injected 89 and 90 answers and taps: the values, cost and
// material colours, the ten placeholder and result rows, the batch (90), keeping a result (91, 87),
// the buy-material dialog (1033) and the bag refresh.
#include <gtest/gtest.h>

#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "PetMaterialWindowsSupport.h"
#include "Pets/PetBatchWashPulpController.h"

using namespace petstest;

namespace {

// Joins the gtest fixture with PetFixture. This class's destructor runs before PetFixture's, so
// the bag is emptied while the scene set up by the base still stands.
class PetBatchWashTest : public ::testing::Test, public PetFixture {
protected:
    // Injects answer 89 for pet 11 and settles before the lookup, since the window is made and
    // pushed by the answer itself. The result is null when no window came up, so callers assert on
    // it before use.
    PetBatchWashPulpController* open(uint32_t cost = 300, const Material& m = Material()) {
        answer(89, batchInfoFields(11, cost, m));
        settle();
        return openWindow<PetBatchWashPulpController>(PetBatchWashPulpController::kWindowTag);
    }
    // The bag holds raw pointers in a singleton that outlives the test. Each item is deleted first
    // and the list cleared afterwards, so the next test finds no dangling entries.
    ~PetBatchWashTest() override {
        for (ItemEx* item : ItemCtrl::getSingleton()->bagItems) delete item;
        ItemCtrl::getSingleton()->bagItems.clear();
    }
};

// Finds a part of a result row by its tag. Null means the row is absent, the tag is absent or the
// child is not a WyNode.
WyEngine::WyNode* rowPart(PetBatchWashPulpController* w, unsigned row, int tag) {
    WyEngine::WyNode* item = w->resultList()->itemAt(row);
    return item ? dynamic_cast<WyEngine::WyNode*>(item->getChildByTag(tag)) : nullptr;
}

}  // namespace

TEST_F(PetBatchWashTest, Pets_BatchWashAnswerOpensTheWindowWithTenPlaceholders) {
    // One below the cost of 300, so the cost label must be red. The refill further down uses
    // exactly 300 and covers the equal case, which counts as enough.
    setMoney(299, 0);
    auto* w = open(300);
    ASSERT_NE(w, nullptr) << "the answer makes, fills and pushes the window";
    EXPECT_EQ(w->getPetId(), 11u);
    WyEngine::WyNode* root = w->getWindow();
    EXPECT_EQ(labelText(root, "1-2-3"), std::string(text("gong")) + ":120(35%)");
    EXPECT_EQ(labelText(root, "1-4-5"), std::string(text("fang")) + ":90(40%)");
    EXPECT_EQ(labelText(root, "1-6-7"), std::string(text("ti")) + ":200(55%)");
    EXPECT_EQ(labelText(root, "50-21"), "300");
    EXPECT_EQ(labelColour(root, "50-21"), kRed) << "300 with 299 money";
    EXPECT_EQ(labelColour(root, "50-22"), kGreen);
    EXPECT_EQ(labelText(root, "50-24"), "洗髓丹 ×3");
    EXPECT_EQ(labelColour(root, "50-24"), kRed) << "two held, three needed";
    for (const char* icon : {"1-2", "1-4", "1-6"}) EXPECT_EQ(nodeAt(root, icon)->getChildren()->count(), 2u) << icon;
    auto* count = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, "50-23-10"));
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->getText(), "2");
    // Asserted rather than expected, because the loop below dereferences a part of each row from 0
    // to 9.
    ASSERT_EQ(w->resultList()->itemCount(), 10u);
    for (unsigned i = 0; i < 10; ++i) EXPECT_FALSE(rowPart(w, i, 1)->getIsVisible()) << i;

    // A later answer refills the same window: 300 with 300 money is gold, enough material white.
    setMoney(300, 0);
    Material enough;
    enough.have = 3;
    // Pet and cost stay the same, and the material now has three held against three needed. The
    // window pointer must not change, which shows a refill and not a second window.
    answer(89, batchInfoFields(11, 300, enough));
    EXPECT_EQ(openWindow<PetBatchWashPulpController>(1015), w);
    EXPECT_EQ(labelColour(root, "50-21"), kGold);
    EXPECT_EQ(labelColour(root, "50-24"), kWhiteText);
    // Still ten: a refill that added its placeholders to the old ones would give twenty.
    EXPECT_EQ(w->resultList()->itemCount(), 10u);
}

TEST_F(PetBatchWashTest, Pets_BatchWashResultsAndKeepingOne) {
    answer(90, batchResultFields(11));  // no window: dropped
    EXPECT_EQ(openWindow<PetBatchWashPulpController>(1015), nullptr);
    auto* w = open();
    ASSERT_NE(w, nullptr);
    answer(90, batchResultFields(11));
    ASSERT_EQ(w->resultList()->itemCount(), 10u) << "exactly ten rows";
    // Row index 3 ties the two halves of this test together: its texts are checked here, and the
    // tap below must send the same index as u8:3.
    EXPECT_EQ(labelText(w->resultList()->itemAt(3), "2"), std::string(text("gong")) + ":13%");
    EXPECT_EQ(labelText(w->resultList()->itemAt(3), "3"), std::string(text("fang")) + ":23%");
    EXPECT_EQ(labelColour(w->resultList()->itemAt(3), "3"), kGold);
    EXPECT_EQ(labelText(w->resultList()->itemAt(3), "4"), std::string(text("ti")) + ":33%");
    EXPECT_EQ(labelColour(w->resultList()->itemAt(3), "4"), kGreen);
    // This part must leave touches alone, because the row as a whole is what gets tapped to keep a
    // result.
    EXPECT_FALSE(rowPart(w, 3, 1)->getIsTouchEnabled());

    WyNetProbe::clear();
    tapNode(w->resultList()->itemAt(3));
    // The order counts. First 91 keeps row 3 for pet 11, then 87 asks for the remodel values of
    // the same pet, so the request for fresh values follows the change.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:91", "u32:11", "u8:3"}, {"i16:87", "u32:11"}}));

    // An index outside the rows does nothing.
    WyNetProbe::clear();
    // 10 is the first index past the last row, 9. The request carries the index as a u8, where 256
    // would become 0 and 4294967295 would become 255, so the range check has to come before the
    // narrowing; otherwise 256 would keep row 0.
    for (unsigned index : {10u, 255u, 256u, 4294967295u}) w->onListBoxItemSelected(w->resultList(), nullptr, index);
    EXPECT_TRUE(sentFields(1130).empty());
}

TEST_F(PetBatchWashTest, Pets_BatchWashConfirmationSendsTheBatch) {
    // The largest uint32 cost. The confirmation must print it in full; passed through a signed
    // 32-bit value it would read -1.
    auto* w = open(4294967295u);
    ASSERT_NE(w, nullptr);
    WyNetProbe::clear();
    tapNode(nodeAt(w->getWindow(), "50-26"));
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(),
              std::string(text("Are you sure spend")) + "4294967295" + text("jinqian") + text("piliangchongshu"));
    confirm();
    // One request stands for the whole batch. It carries the pet id alone, with neither the cost
    // nor a row count.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:90", "u32:11"}}));
}

TEST_F(PetBatchWashTest, Pets_BatchWashBuysTheLatestMaterialAndRefreshes) {
    auto* w = open();
    ASSERT_NE(w, nullptr);
    WyEngine::WyNode* root = w->getWindow();
    tapNode(nodeAt(root, "50-25"));
    ASSERT_NE(root->getChildByTag(600), nullptr);
    w->onClickBuyMaterialBtn(nodeAt(root, "50-25"));  // the dialog lies over the button now
    int dialogs = 0;
    // The comparison adds 0 or 1 per child, so the sum is the number of dialogs with tag 600 under
    // the root.
    for (scene2d::Node* n : *root->getChildren()) dialogs += n->getTag() == 600;
    EXPECT_EQ(dialogs, 1) << "a second opening replaces the first dialog";
    auto* dialog = dynamic_cast<WyEngine::WyNode*>(root->getChildByTag(600));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(getNodePostion(dialog), scene2d::Point(-3, 98));

    // The record changes while the dialog is open: the purchase names the latest material.
    Material latest;
    // Type and price both change, so a dialog that kept the material it was opened with would show
    // up in the text and in the request.
    latest.type = 7002;
    latest.price = 40;
    answer(89, batchInfoFields(11, 300, latest));
    WyNetProbe::clear();
    // The choice tagged 10 buys ten pieces: 10 x 40 = 400 at the new price.
    tapNode(nodeAt(dialog, "10"));
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getText(), std::string(text("Are you sure spend")) + "400" + text("Gold buy") + "10" +
                                text("Individual") + "洗髓丹");
    confirm();
    // Confirming closes the buy dialog as well as sending the purchase.
    EXPECT_EQ(root->getChildByTag(600), nullptr);
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:7002", "u16:10"}}));

    // The bag now holds twelve pieces; the money fell below the cost.
    for (uint32_t id = 1; id <= 12; ++id) ItemCtrl::getSingleton()->bagItems.push_back(new ItemEx(id, 7002, 1));
    setMoney(10, 0);
    WyNetProbe::clear();
    // No new answer 89 arrives here: the refresh alone must recount the material and compare the
    // money, now 10, with the stored cost of 300.
    ItemCtrl::getSingleton()->refresh();
    EXPECT_EQ(labelColour(root, "50-24"), kWhiteText);
    EXPECT_EQ(labelColour(root, "50-21"), kRed);
    auto* count = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, "50-23-10"));
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->getText(), "12");
    EXPECT_EQ(count->getPosition().x, nodeAt(root, "50-23")->getContentSize().width - 12);
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:87", "u32:11"}})) << "the remodel tab behind follows";
}

TEST_F(PetBatchWashTest, Pets_BatchWashCutRecordsApplyNothing) {
    // No window is open yet, so a cut record must not make one, however many of its fields
    // arrived.
    for (const Notation& cut : cuts(batchInfoFields(11, 300))) {
        answer(89, cut);
        EXPECT_EQ(openWindow<PetBatchWashPulpController>(1015), nullptr) << "cut at " << cut.size();
    }
    auto* w = open(300);
    ASSERT_NE(w, nullptr);
    // These records name pet 12 and cost 5 while the window shows pet 11 and 300. A field stored
    // before the whole record had been read would therefore be visible below.
    for (const Notation& cut : cuts(batchInfoFields(12, 5))) answer(89, cut);
    EXPECT_EQ(w->getPetId(), 11u);
    EXPECT_EQ(labelText(w->getWindow(), "50-21"), "300");
    for (const Notation& cut : cuts(batchResultFields(11))) answer(90, cut);
    // Cut results must neither add rows nor replace the placeholders, so the count stays at ten
    // and part 1 of the first row stays hidden.
    ASSERT_EQ(w->resultList()->itemCount(), 10u);
    EXPECT_FALSE(rowPart(w, 0, 1)->getIsVisible()) << "the placeholders stay";
}
