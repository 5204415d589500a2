// The material entries, their flat copy and owned-count label, and the buy-material dialog in its
// three variants, driven by taps over the game scene.
#include <gtest/gtest.h>

#include <memory>

#include "PetCultivationSupport.h"
#include "Pets/BuyMaterialDialog.h"

using namespace petstest;
using namespace cultivationtest;

namespace {

// The unique_ptr frees the raw stream when the caller's scope ends, so a record has to be built
// from s.get() while the pointer is still held.
std::unique_ptr<WyDataTransStream> stream(const Strings& fields) {
    return std::unique_ptr<WyDataTransStream>(wytest::streamFromNotation(1130, fields));
}

// Stands in for a cultivation window: forwards the dialog's handlers.
class Owner : public scene2d::Ref {
public:
    explicit Owner(BuyMaterialDialog::Variant v) : dialog(v) {}
    // A confirmation on the scene can outlive its owner. Clearing the selectors aimed at this
    // object keeps a later tap on OK from calling onAffirm on freed memory; the last test of this
    // file depends on it.
    ~Owner() override { ConfirmationWindow::clearSelectorsOfTarget(this); }
    // Second step of the chain: open() wires this handler to the count buttons, askCount() puts up
    // the confirmation, and the confirmation's OK arrives in onAffirm().
    void onCount(scene2d::Node* button) { dialog.askCount(button, this, S2D_NODEFN(Owner::onAffirm)); }
    // Adding up what affirm() returns lets a test see both that OK reached the owner and that it
    // did so exactly once.
    void onAffirm(scene2d::Node* confirmation) { affirmed += dialog.affirm(confirmation, parent, also); }

    BuyMaterialDialog dialog;
    // Plain pointers that keep nothing alive: a test sets them before the dialog opens and must
    // not tap OK after their nodes are gone. The second one stays null for variants that have no
    // further node to tidy.
    WyEngine::WyNode* parent = nullptr;
    WyEngine::WyNode* also = nullptr;
    int affirmed = 0;
};

class PetMaterial : public ::testing::Test, public CultivationFixture {
protected:
    WyEngine::WyNode* addNode(WyEngine::WyNode* to, int tag) {
        WyEngine::WyNode* n = WyEngine::WyNode::node();
        n->setTag(tag);
        n->setContentSize(scene2d::Size(640, 960));
        to->addChild(n);
        return n;
    }
    // Null means none or more than one, so a caller's ASSERT_NE also proves that a single
    // confirmation is up.
    static ConfirmationWindow* confirmation() {
        auto all = onUiNode<ConfirmationWindow>();
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Looks at direct children only; each comparison adds 0 or 1 to the count.
    static int childrenTagged(scene2d::Node* parent, int tag) {
        int n = 0;
        for (int i = 0; i < parent->getChildrenCount(); ++i) n += parent->getChildren()->at(i)->getTag() == tag;
        return n;
    }
};

}  // namespace

TEST_F(PetMaterial, Material_EntriesReadInOrderAndCutOnesFail) {
    // Type and price both lie above 2147483647, the largest signed 32-bit value, so a signed read
    // would bring them back negative.
    const Strings fields = materialFields(Material{3000007001, "Stone", 9, 3, 1, 4000000000});
    auto s = stream(fields);
    const __EudGrowUpMaterial__ m(s.get());
    EXPECT_FALSE(m.failed);
    EXPECT_EQ(m.idType, 3000007001u);
    EXPECT_EQ(m.strName.str(), "Stone");
    EXPECT_EQ(m.idIcon, 9u);
    EXPECT_EQ(m.usNeed, 3);
    EXPECT_EQ(m.usHave, 1);
    EXPECT_EQ(m.uPrice, 4000000000u);
    // The price of this second record type is signed: -5 has to survive, whereas the first type
    // reads 4000000000 as unsigned.
    auto q = stream(materialFields(Material{7001, "Stone", 9, 3, 1, -5}, true));
    EXPECT_EQ(_EudPromoteQualMaterial_(q.get()).nPrice, -5);
    // Starts at 0, the empty stream, and ends one field short of the whole, where only the price
    // is absent. Each of these lengths must set the failed flag.
    for (size_t cut = 0; cut < fields.size(); ++cut) {
        auto c = stream(Strings(fields.begin(), fields.begin() + long(cut)));
        EXPECT_TRUE(__EudGrowUpMaterial__(c.get()).failed) << cut;
        EXPECT_TRUE(_EudPromoteQualMaterial_(c.get()).failed) << cut;
    }
}

TEST_F(PetMaterial, Material_TheFlatCopyCutsLongNamesAtACharacterAndPricesStayWide) {
    __EudGrowUpMaterial__ m;
    m.idType = 5;
    m.uPrice = 4000000000u;
    std::string name;
    // 30 characters of three bytes make 90 bytes, more than the 63 the flat copy is expected to
    // keep.
    for (int i = 0; i < 30; ++i) name += "石";  // three bytes each
    m.strName = WyString(name.c_str());
    const PetMaterialContent c(m);
    EXPECT_EQ(std::string(c.name), name.substr(0, 63));  // 21 whole characters
    // The product needs a price wider than 32 bits: in unsigned 32-bit arithmetic 4000000000 * 10
    // would wrap round to 1345294336.
    EXPECT_EQ(c.price * 10, 40000000000LL);
    WyEngine::WyNode* holder = WyEngine::WyNode::node();
    c.putOn(holder);
    PetMaterialContent back;
    ASSERT_TRUE(PetMaterialContent::fromNode(holder, back));
    EXPECT_EQ(back.idType, 5u);
    const int32_t other = 3;
    // Puts a bare four-byte integer where the entry was. fromNode() has to recognise that this is
    // not a material entry and return false, just as it does for a null node.
    holder->setScriptContent(&other, sizeof other);
    EXPECT_FALSE(PetMaterialContent::fromNode(holder, back));
    EXPECT_FALSE(PetMaterialContent::fromNode(nullptr, back));
}

TEST_F(PetMaterial, Material_OwnedCountLabelSitsSixPointsPerDigitFromTheRightEdge) {
    // The pairs sit on both sides of each change of digit count: 9 gives 6 points, 10 gives 12.
    // The offset stops growing at five digits, so the ten digits of 4000000000 still give 30 and
    // not 60.
    const struct {
        uint32_t owned;
        int offset;
    } cases[] = {{0, 6},    {9, 6},     {10, 12},   {99, 12},    {100, 18},
                 {999, 18}, {1000, 24}, {9999, 24}, {10000, 30}, {4000000000u, 30}};
    WyEngine::WyNode* image = WyEngine::WyNode::node();
    image->setContentSize(scene2d::Size(72, 72));
    WyEngine::WyLabel* first = nullptr;
    for (const auto& c : cases) {
        EXPECT_EQ(ownedCountOffset(c.owned), c.offset) << c.owned;
        WyEngine::WyLabel* label = setOwnedCountLabel(image, c.owned);
        ASSERT_NE(label, nullptr);
        // The first round creates the label; each later round must hand back the same pointer with
        // new text and a new position.
        if (!first) first = label;
        EXPECT_EQ(label, first);  // relabelled, never a second one
        EXPECT_EQ(label->getTag(), kOwnedCountTag);
        EXPECT_STREQ(label->getText(), std::to_string(c.owned).c_str());
        EXPECT_EQ(label->getColor(), PetColor::gold());
        // Measured from the width of 72: an owned count of 100 has the offset 18 and therefore
        // sits at x = 54.
        EXPECT_FLOAT_EQ(label->getPosition().x, 72.0f - float(c.offset)) << c.owned;
        EXPECT_FLOAT_EQ(label->getPosition().y, 0.0f);
    }
    EXPECT_EQ(image->getChildrenCount(), 1);
    EXPECT_FLOAT_EQ(first->getFontSize(), float(petFont12()));
    // A child 10 of another kind is left alone.
    WyEngine::WyNode* other = WyEngine::WyNode::node();
    addNode(other, kOwnedCountTag);
    // The tag is already taken by a node that is not a label, so the call returns null instead of
    // casting that node or adding a label beside it.
    EXPECT_EQ(setOwnedCountLabel(other, 5), nullptr);
    EXPECT_EQ(setOwnedCountLabel(nullptr, 5), nullptr);
}

TEST_F(PetMaterial, Material_FontRules) {
    const float scale = getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
    // The formula below is checked for device types other than 6 only; on type 6 the test stops
    // here.
    ASSERT_NE(currentDeviceType(), 6);
    // The product is cut to an integer, not rounded: a scale of 1.3 would give 15 from 15.6, and
    // 19 from 19.5 for the next size.
    EXPECT_EQ(petFont12(), int(scale * 12));
    EXPECT_EQ(petFont15(), int(scale * 15));
    EXPECT_EQ(petFont18(), int(scale * 18));
}

TEST_F(PetMaterial, Dialog_EachVariantOpensOnceUnderItsParentAndBuysWhatItsConfirmationNames) {
    using V = BuyMaterialDialog::Variant;
    // What differs between the variants: the dialog's tag and position, the text key of the
    // currency in the question, and whether affirm() also has to remove a child 500 from a second
    // node.
    const struct {
        V variant;
        int tag;
        scene2d::Point position;
        const char* currency;
        bool also;
    } cases[] = {{V::BatchWash, 600, {-3, 98}, "Gold buy", false},
                 {V::Evolution, 500, {0, 98}, "dian quan", false},
                 {V::RemodelTab, 500, {-3, 98}, "dian quan", true}};
    for (const auto& c : cases) {
        // The probe keeps messages between rounds; without this the purchase of the previous
        // variant would still be in the list compared at the end.
        WyNetProbe::clear();
        // adoptRef takes over the reference that new starts with, so the owner is destroyed at the
        // end of each round.
        scene2d::RefPtr<Owner> owner = scene2d::adoptRef(new Owner(c.variant));
        owner->parent = addNode(uiNode(), 77);
        if (c.also) {
            owner->also = addNode(uiNode(), 1016);
            addNode(owner->also, 500);
        }
        __EudGrowUpMaterial__ m;
        m.idType = 7004;
        m.strName = WyString("Water");
        m.uPrice = 35;
        const PetMaterialContent entry(m);
        owner->dialog.setLatest(entry);
        WyEngine::WyNode* opener = addNode(uiNode(), 78);
        entry.putOn(opener);
        EXPECT_EQ(owner->dialog.dialogTag(), c.tag);
        // Opened twice on purpose: the second call must still return a dialog, while the parent
        // ends up with one child of that tag.
        owner->dialog.open(owner->parent, opener, owner.get(), S2D_NODEFN(Owner::onCount));
        WyEngine::WyNode* dialog = owner->dialog.open(owner->parent, opener, owner.get(), S2D_NODEFN(Owner::onCount));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(childrenTagged(owner->parent, c.tag), 1);
        EXPECT_EQ(dialog->getTag(), c.tag);
        EXPECT_EQ(getNodePostion(dialog), c.position);
        EXPECT_EQ(dialog->getBackgroundColor(), PetColor::dialog());
        EXPECT_EQ(boxText(dialog, "25"), text("Please choose what level of study you want to buy the number"));
        // The opener goes before the count is chosen: the dialog holds nothing of it.
        opener->removeFromParentAndCleanup(true);
        // The tap runs onCount(), which asks for confirmation. The chosen count travels as the
        // confirmation's tag, so the tag must be 10 here.
        tapPath(dialog, "10");
        ConfirmationWindow* confirm = confirmation();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->getTag(), 10);
        // The amount is price times count, 35 * 10 = 350, followed by the currency, the count and
        // the material's name.
        EXPECT_EQ(confirm->getText(), std::string(text("Are you sure spend")) + "350" + text(c.currency) + "10" +
                                          text("Individual") + "Water");
        // OK leads to onAffirm(), where affirm() closes the dialog under the parent, clears the
        // second node if there is one, and sends the purchase.
        tapNode(confirm->getSureButton());
        EXPECT_EQ(owner->affirmed, 1);
        EXPECT_EQ(childrenTagged(owner->parent, c.tag), 0);
        if (c.also) {
            EXPECT_EQ(owner->also->getChildByTag(500), nullptr);
        }
        // Exactly one purchase message: after the leading 7 come the material type and the count.
        EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:7004", "u16:10"}}));
        // These nodes hang under the UI node that all rounds share, so they are taken off before
        // the next variant adds its own with the same tags.
        owner->parent->removeFromParentAndCleanup(true);
        if (owner->also) owner->also->removeFromParentAndCleanup(true);
    }
}

TEST_F(PetMaterial, Dialog_TheLatestRecordIsBoughtAndAnEmptyOpenerBuysNothing) {
    scene2d::RefPtr<Owner> owner = scene2d::adoptRef(new Owner(BuyMaterialDialog::Variant::Evolution));
    owner->parent = addNode(uiNode(), 77);
    __EudGrowUpMaterial__ a;
    a.idType = 1;
    a.strName = WyString("Old");
    a.uPrice = 2;
    __EudGrowUpMaterial__ b;
    b.idType = 2;
    b.strName = WyString("New");
    b.uPrice = 3;
    WyEngine::WyNode* opener = addNode(uiNode(), 78);
    PetMaterialContent(a).putOn(opener);
    owner->dialog.setLatest(PetMaterialContent(a));
    WyEngine::WyNode* dialog = owner->dialog.open(owner->parent, opener, owner.get(), S2D_NODEFN(Owner::onCount));
    ASSERT_NE(dialog, nullptr);
    // The opener still carries "Old" at 2, but the newer record wins when a count is tapped: 5
    // pieces at 3 make the 15 in the question.
    owner->dialog.setLatest(PetMaterialContent(b));
    tapPath(dialog, "5");
    ConfirmationWindow* confirm = confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getText(),
              std::string(text("Are you sure spend")) + "15" + text("dian quan") + "5" + text("Individual") + "New");
    // A record arriving after the question does not change what OK buys.
    owner->dialog.setLatest(PetMaterialContent(a));
    tapNode(confirm->getSureButton());
    // Type 2 is sent although type 1 is the latest record again: the purchase is fixed at the
    // moment the question is asked.
    EXPECT_EQ(sentFields(1033), (Fields{{"u16:7", "u32:2", "u16:5"}}));

    // An opener without a material entry: the count buttons ask nothing.
    WyNetProbe::clear();
    // The dialog still has a latest record from above, but that is not enough: without an entry on
    // the opener a count button leads nowhere. The check also needs the earlier confirmation to be
    // gone, since confirmation() would return a leftover one.
    WyEngine::WyNode* bare = addNode(uiNode(), 79);
    dialog = owner->dialog.open(owner->parent, bare, owner.get(), S2D_NODEFN(Owner::onCount));
    ASSERT_NE(dialog, nullptr);
    tapPath(dialog, "1");
    EXPECT_EQ(confirmation(), nullptr);
    // Without a parent nothing opens.
    EXPECT_EQ(owner->dialog.open(nullptr, opener, owner.get(), S2D_NODEFN(Owner::onCount)), nullptr);
    EXPECT_TRUE(sentFields(1033).empty());
}

TEST_F(PetMaterial, Dialog_AnOwnerThatWentAwayIsNotCalledByItsConfirmation) {
    // Parent and opener are made outside the block below, so they and the dialog stay on the scene
    // when the owner goes.
    WyEngine::WyNode* parent = addNode(uiNode(), 77);
    WyEngine::WyNode* opener = addNode(uiNode(), 78);
    __EudGrowUpMaterial__ m;
    m.idType = 9;
    ConfirmationWindow* confirm = nullptr;
    {
        // Leaving the block drops the test's reference, and the owner's destructor withdraws its
        // handlers while the confirmation is still showing.
        scene2d::RefPtr<Owner> owner = scene2d::adoptRef(new Owner(BuyMaterialDialog::Variant::BatchWash));
        owner->parent = parent;
        PetMaterialContent(m).putOn(opener);
        owner->dialog.setLatest(PetMaterialContent(m));
        WyEngine::WyNode* dialog = owner->dialog.open(parent, opener, owner.get(), S2D_NODEFN(Owner::onCount));
        ASSERT_NE(dialog, nullptr);
        tapPath(dialog, "1");
        confirm = confirmation();
        ASSERT_NE(confirm, nullptr);
    }
    // The button is still there to tap but has no owner to call, so no purchase may go out.
    tapNode(confirm->getSureButton());
    EXPECT_TRUE(sentFields(1033).empty());
}
