// Treasure and gift boxes driven by injected 1148 answers and taps: the layout of the closed boxes
// and the extra awards, the pick and the revealed result, and both kinds of gift box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Items/ItemAwardCtrl.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"

using namespace items_test;

namespace {

// Builds the list part of an 1148 message: a one-byte count, then three numbers for an entry, the
// first being the item id. The last is what a cell's label shows. Taking it from the id's final
// digit makes it predictable: 93 gives 3.
std::vector<std::string> entries(const std::vector<uint32_t>& types) {
    std::vector<std::string> f = {"u8:" + std::to_string(types.size())};
    for (uint32_t t : types) {
        f.push_back("u32:" + std::to_string(t));
        f.push_back("u32:1");
        f.push_back("u32:" + std::to_string(t % 10));
    }
    return f;
}

// The extra awards come before the boxes in the message, and both lists are written even when
// empty, as a count of 0.
std::vector<std::string> treasure(const std::vector<uint32_t>& extras, const std::vector<uint32_t>& boxes,
                                  int subCode = 3) {
    std::vector<std::string> f = {"i16:" + std::to_string(subCode), "u8:0"};
    for (const auto& part : {entries(extras), entries(boxes)}) f.insert(f.end(), part.begin(), part.end());
    return f;
}

// The number after the sub code, 5, is the kind: 10 opens at once, while 1 makes the player choose
// an item first.
std::vector<std::string> gift(int kind, const std::vector<uint32_t>& types) {
    std::vector<std::string> f = {"i16:5", "u8:" + std::to_string(kind)};
    const std::vector<std::string> e = entries(types);
    f.insert(f.end(), e.begin(), e.end());
    return f;
}

class AwardBoxTest : public ItemsTest {
protected:
    // The used item's id is set before the message arrives because the window's later requests
    // carry it as 73. The result is null if no window with this tag is open or it is of another
    // class, so callers check it first.
    ItemAwardCtrl* open(const std::vector<std::string>& message) {
        items->lastUsedItemId = 73;
        inject(1148, message);
        run(1);
        return dynamic_cast<ItemAwardCtrl*>(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag));
    }
    std::vector<int> tags(const std::vector<WyEngine::WyButton*>& buttons) const {
        std::vector<int> out;
        for (WyEngine::WyButton* b : buttons) out.push_back(b->getTag());
        return out;
    }
    // Looks at the direct children of the UI node; the comparison adds 1 for a message box and 0
    // for anything else.
    int messages() const {
        int n = 0;
        for (scene2d::Node* c : *ui()->getChildren()) n += dynamic_cast<WyEngine::WyMessageBox*>(c) != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(AwardBoxTest, Box_SixBoxesLayOutAsFivePlusOne) {
    ItemAwardCtrl* award = open(treasure({}, {11, 12, 13, 14, 15, 16}));
    ASSERT_NE(award, nullptr);
    const auto& boxes = award->getBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(award->getWindow()->getContentSize().height, 250);
    const float w = boxes[0]->getContentSize().width, h = boxes[0]->getContentSize().height;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Box 5 starts the second row: column 0 and row 1 give x 10 and a y one box height plus 5
        // below the first row. The casts drop fractions, as the positions are whole numbers.
        const int column = i % 5, row = i / 5;
        EXPECT_EQ(boxes[i]->getPosition().x, static_cast<int>((w + 5) * column + 10));
        EXPECT_EQ(boxes[i]->getPosition().y, static_cast<int>(250 - ((h + 5) * row + 10) - 47));
        EXPECT_EQ(boxes[i]->getTag(), i);
    }
    // Without extra awards their caption must not be created at all.
    EXPECT_EQ(award->getWindow()->getChildByTag(ItemAwardCtrl::kExtraLabel), nullptr);
}

TEST_F(AwardBoxTest, Box_ExtrasBelowTheBoxes) {
    ItemAwardCtrl* award = open(treasure({91, 92, 93, 94, 95, 96}, {11, 12}));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->getWindow()->getContentSize().height, 47 + 319);
    scene2d::Node* label = award->getWindow()->getChildByTag(ItemAwardCtrl::kExtraLabel);
    ASSERT_NE(label, nullptr);
    const WyEngine::WyButton* box = award->getBoxes()[0];
    // y grows upwards and a box's position is its top edge, so subtracting the height and a gap of
    // 5 puts the caption just under the box.
    EXPECT_EQ(label->getPosition().y, box->getPosition().y - box->getContentSize().height - 5);
    EXPECT_EQ(tags(award->getCells()), (std::vector<int>{91, 92, 93, 94, 95, 96}));
    auto* count = dynamic_cast<WyEngine::WyLabel*>(award->getCells()[2]->getChildren()->at(0));
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->getText(), "3");
    // Forgets earlier traffic, so the comparison below sees the request from this click alone.
    WyNetProbe::clear();
    award->onClickMustGetItem(award->getCells()[0]);
    EXPECT_EQ(sentFields(1032), (std::vector<std::vector<std::string>>{{"u8:2", "i32:91"}}));
}

TEST_F(AwardBoxTest, Box_PickAndTheRevealedResult) {
    struct Case {
        std::vector<uint32_t> contents;
        int picked;
        int awarded;
        std::vector<int> shown;  // the boxes' tags after the result
    };
    // The picked box shows the award, and the others take the remaining contents in order. With
    // 11, 12, 13, 14, box 2 picked and 11 awarded, the first 11 is skipped, so boxes 0, 1 and 3
    // show 12, 13 and 14.
    const Case cases[] = {
        {{11, 12, 13, 14}, 2, 11, {12, 13, 11, 14}},  // the first entry: the others show 2, 3, 4
        {{11, 12, 13}, 0, 13, {13, 11, 12}},
        {{7, 7, 8}, 1, 7, {7, 7, 8}},         // duplicate ids: only the first match is skipped
        {{11, 12, 13}, 1, 99, {11, 99, 12}},  // not among them: closed under the overlay, and 13 is left over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awarded);
        ItemAwardCtrl* award = open(treasure({}, c.contents));
        ASSERT_NE(award, nullptr);
        WyNetProbe::clear();
        frame();
        m_touch.tap(centreOf(award->getBoxes()[static_cast<size_t>(c.picked)]));
        // The request names the used item but not the box; which box was picked is remembered in
        // the window.
        EXPECT_EQ(sentFields(1148), (std::vector<std::vector<std::string>>{{"u16:4", "u8:0", "u32:73"}}));
        EXPECT_EQ(award->getPickedBox(), c.picked);
        // The answer has the same sub code, 4, as the request and brings the awarded id, which the
        // window combines with the remembered box.
        inject(1148, {"i16:4", "i32:" + std::to_string(c.awarded)});
        EXPECT_EQ(tags(award->getBoxes()), c.shown);
        WyEngine::WyButton* picked = award->getBoxes()[static_cast<size_t>(c.picked)];
        EXPECT_NE(picked->getChildByTag(ItemAwardCtrl::kDarkNode), nullptr);
        // The revealed boxes now tell about their items.
        WyNetProbe::clear();
        frame();
        // The same box is tapped a second time. After the result it has to ask about its item with
        // 1032 instead of sending another pick.
        m_touch.tap(centreOf(picked));
        EXPECT_EQ(sentFields(1032),
                  (std::vector<std::vector<std::string>>{{"u8:2", "i32:" + std::to_string(c.awarded)}}));
        EXPECT_EQ(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag), award) << "stays open";
        // The window does not close by itself, so it is removed here and given time to go.
        // Otherwise the next open() could find this one.
        removeCurentSceneWindowController(award);
        run(1);
    }
}

TEST_F(AwardBoxTest, Gift_KindTenOpensAtOnce) {
    ItemAwardCtrl* award = open(gift(10, {21, 22}));
    ASSERT_NE(award, nullptr);
    ASSERT_NE(award->getGiftButton(), nullptr);
    EXPECT_EQ(award->getGiftButton()->getTag(), ItemAwardCtrl::kOpenButton);
    EXPECT_EQ(award->getWindow()->getContentSize().height, 155);
    WyNetProbe::clear();
    // Clicks the second cell, yet no overlay appears and the request below still carries 0 for the
    // choice.
    award->onClickGiftBoxItem(award->getCells()[1]);  // choosing first changes nothing sent
    EXPECT_EQ(award->getCells()[1]->getChildByTag(ItemAwardCtrl::kDarkNode), nullptr);
    frame();
    m_touch.tap(centreOf(award->getGiftButton()));
    EXPECT_EQ(sentFields(1148), (std::vector<std::vector<std::string>>{{"u16:6", "u32:73", "i32:0"}}));
    run(1);
    // Sending the request closes the window; it does not wait for an answer.
    EXPECT_EQ(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag), nullptr);
}

TEST_F(AwardBoxTest, Gift_ChooseOneThenConfirm) {
    ItemAwardCtrl* award = open(gift(1, {21, 22, 23, 24, 25, 26}));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->getWindow()->getContentSize().height, 47 + 155);
    EXPECT_EQ(award->getGiftButton()->getTag(), ItemAwardCtrl::kConfirmButton);
    WyNetProbe::clear();
    // Confirming with nothing chosen must send nothing. It shows a message and leaves the gift
    // window open for another try.
    frame();
    m_touch.tap(centreOf(award->getGiftButton()));
    EXPECT_TRUE(sentFields(1148).empty());
    EXPECT_EQ(messages(), 1) << "choose a item";
    // Long enough for the message box to disappear on its own, so that it cannot affect the taps
    // that follow.
    run(3.5f);
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag), award);

    frame();
    // Two choices in a row: the overlay moves from the first cell to the sixth, since one gift can
    // be chosen at a time. Both taps also ask for item details, hence the two 1032 requests.
    m_touch.tap(centreOf(award->getCells()[0]));
    m_touch.tap(centreOf(award->getCells()[5]));
    EXPECT_EQ(award->getCells()[0]->getChildByTag(ItemAwardCtrl::kDarkNode), nullptr);
    EXPECT_NE(award->getCells()[5]->getChildByTag(ItemAwardCtrl::kDarkNode), nullptr);
    EXPECT_EQ(award->getChosenGift(), 26u);
    EXPECT_EQ(sentFields(1032), (std::vector<std::vector<std::string>>{{"u8:2", "i32:21"}, {"u8:2", "i32:26"}}));
    m_touch.tap(centreOf(award->getGiftButton()));
    // The confirmation carries the chosen item's id, 26, and not its cell index, 5.
    EXPECT_EQ(sentFields(1148), (std::vector<std::vector<std::string>>{{"u16:6", "u32:73", "u32:26"}}));
    run(1);
    EXPECT_EQ(getCurentSceneWindowController(ItemAwardCtrl::kWindowTag), nullptr);
}
