// The bag grid on the running scene, driven by injected touches and the director clock: cells over
// pages, items by cell, clicks and drags reported to the delegate, function buttons, money labels,
// the tutorial arrow, owners clearing themselves and the grid moving between windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../rescompile/RescompileTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "ItemsTestSupport.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Action.h"

using namespace items_test;
using WyEngine::WyButton;

namespace {

// Keeps where the guide pointer was put.
class GuideHero : public Hero {
public:
    std::vector<std::string> guides;
    scene2d::Node* guided = nullptr;
    void showGuide(int side, scene2d::Node* node, const char* text) override {
        // A call is stored as the side, a space and the text in quotes, so side 2 with an empty
        // text reads 2 ''.
        guides.push_back(std::to_string(side) + " '" + text + "'");
        guided = node;
    }
};

// Gives each test a five-page grid on the UI node with the listener as its delegate, so a tap or
// drag ends as a line in listener.calls. Tests that need another owner swap the delegate
// themselves.
class BagNodeTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // The titles are in the order right, left, leftmost. The empty left title hides that
        // button, and the final false leaves the money button shown;
        // Items_FunctionButtonsAndTitles checks both.
        grid = BagNode::bagNode(5, "Right", "", "LeftMost", false);
        ASSERT_NE(grid, nullptr);
        grid->setBagDelegate(&listener);
        ui()->addChild(grid);
        frame();
    }
    void TearDown() override {
        // A plain pointer to a node on the scene, dropped before the base fixture takes its world
        // down.
        grid = nullptr;
        ItemsTest::TearDown();
    }
    // A bag record in the item control at that cell.
    ItemEx* bagItem(uint32_t id, uint16_t grid, int16_t plus = 0, uint16_t amount = 1) {
        Rec r;
        r.id = id;
        r.grid = grid;
        r.plus = plus;
        r.amount = amount;
        r.limit = 20;
        // An amount above 1 also switches the type number. 2600000000 does not fit a signed 32-bit
        // integer, so the type has to stay unsigned wherever it is handled.
        r.type = amount > 1 ? 2600000000u : 100000001u;
        // Spreads the icons over 1 to 3: id 1 gives 2, id 2 gives 3 and id 3 gives 1.
        r.icon = 1 + id % 3;
        giveRecord(r);
        // The record goes in by the same path as a server record and is looked up by id
        // afterwards, so the result is the control's own object and not a copy of r.
        return items->GetItemEx(id);
    }

    BagNode* grid = nullptr;
    // A member of the fixture, so it still exists while TearDown removes the grid that reports to
    // it.
    GridListener listener;
};

}  // namespace

TEST_F(BagNodeTest, Items_GridCellsOverPages) {
    EXPECT_EQ(grid->getPageCount(), 5);
    EXPECT_EQ(grid->getCellsPerPage(), 20);
    // With 20 cells to a page, 47 / 20 is page 2 and 47 % 20 is cell 7. The two checks on the
    // button's parents below expect just these numbers.
    WyButton* b47 = grid->getItemBagCellBtn(47);
    ASSERT_NE(b47, nullptr);
    EXPECT_EQ(b47->getTag(), BagNode::kCellButton);
    EXPECT_EQ(b47->getParent()->getTag(), 7);
    EXPECT_EQ(b47->getParent()->getParent(), grid->getPageBox()->getTableByIndex(2));
    // Both ends are probed. In C++ -1 / 20 is page 0 with remainder -1, while -20 / 20 is page -1
    // with remainder 0, so a check of the page alone or of the remainder alone would let one of
    // them through.
    for (int index : {100, 101, -1, -20}) EXPECT_EQ(grid->getItemBagCellBtn(index), nullptr) << index;
    // The last valid index, 5 * 20 - 1.
    EXPECT_NE(grid->getItemBagCellBtn(99), nullptr);
}

TEST_F(BagNodeTest, Items_GridShowsItemsByCellAndReportsClicks) {
    ItemEx* a = bagItem(1, 3);
    ItemEx* b = bagItem(2, 7, 3, 5);
    bagItem(3, 300);  // beyond the last page: not shown
    // With these flags the cell comes from the record's own grid number, so the items land in
    // cells 3 and 7 and cell 0 stays empty.
    grid->loadBagItemEx(items->bagItems, false, true, true);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(3)), a);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(7)), b);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(0)), nullptr);

    m_touch.tap(centreOf(grid->getItemBagCellBtn(3)));
    m_touch.tap(centreOf(grid->getItemBagCellBtn(4)));
    m_touch.tap(centreOf(grid->getItemBagCellBtn(7)));
    // A touch line holds the item id and then the cell, so item 2 in cell 7 reads "touch 2 7". An
    // empty cell reports its index alone.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"touch 1 3", "empty 4", "touch 2 7"}));

    // By order the list positions are the cells.
    grid->loadBagItemEx(items->bagItems, true, false, true);
    // The list holds items 1, 2 and 3, so they take cells 0, 1 and 2. Item 3 now shows although
    // its record names cell 300, because that number plays no part here.
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(0)), a);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(2)), items->GetItemEx(3));
    // Cell 7 held an item in the first layout, so this also proves that a reload empties the cells
    // it does not fill.
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(7)), nullptr);
}

TEST_F(BagNodeTest, Items_AnItemCellCarriesTheIconAmountAndPlus) {
    bagItem(2, 7, 3, 5);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    WyEngine::WyNode* cell = grid->getItemBagCellBtn(7)->getChildByTag(BagNode::kItemCell);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(dynamic_cast<WyEngine::WyDragNode*>(cell)->getDragEnabled());
    std::vector<std::string> labels;
    WyEngine::WyImage* icon = nullptr;
    // Walks the direct children of the cell only. A label placed under the icon is not collected
    // here.
    for (scene2d::Node* n : *cell->getChildren()) {
        if (auto* l = dynamic_cast<WyEngine::WyLabel*>(n)) {
            labels.push_back(l->getText());
            EXPECT_EQ(l->getPosition().x, 3);
            EXPECT_EQ(l->getPosition().y, cell->getContentSize().height - 15);
            EXPECT_TRUE(l->getColor() == scene2d::Color4B(247, 213, 76, 255));
        }
        if (auto* i = dynamic_cast<WyEngine::WyImage*>(n)) icon = i;
    }
    // The plus is the one label directly on the cell. The amount 5 is missing from this list
    // because it hangs under the icon, as checked next.
    EXPECT_EQ(labels, std::vector<std::string>{"+3"});
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->getChildren()->count(), 1);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(icon->getChildren()->at(0))->getText(), "5");
}

TEST_F(BagNodeTest, Items_ARemovedRecordReadsAsAnEmptyCell) {
    bagItem(1, 3);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    inject(1009, {"i16:3", "i32:1", "u8:0"});  // this grid is not the bag window's: it is not reloaded
    // The cell node outlives its record until the next reload. The item is therefore resolved at
    // the moment of asking and comes back null, and a tap takes the path of an empty cell.
    ASSERT_NE(grid->getItemBagCellBtn(3)->getChildByTag(BagNode::kItemCell), nullptr);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(3)), nullptr);
    m_touch.tap(centreOf(grid->getItemBagCellBtn(3)));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"empty 3"});

    // The same for a record replaced by 1008 into another list.
    ItemEx* b = bagItem(2, 4);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    // The same id with another position moves the record from the bag list to the equipment list.
    // The grid still has a node for it in cell 4, but that node must no longer resolve to an item.
    Rec equip;
    equip.id = 2;
    equip.position = 3;
    giveRecord(equip);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(items->getItem(2, items->equipItems), nullptr);
    EXPECT_EQ(BagNode::getItemOfCellButton(grid->getItemBagCellBtn(4)), nullptr);

    // Reloading leaves no cell of a removed item behind.
    grid->loadBagItemEx(items->bagItems, false, true, true);
    // Covers the whole grid, 5 pages of 20 cells.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(grid->getItemBagCellBtn(i)->getChildByTag(BagNode::kItemCell), nullptr) << i;
}

TEST_F(BagNodeTest, Items_DragReportsTheItemAndGetItemExByPoint) {
    bagItem(1, 3);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    const scene2d::Point from = centreOf(grid->getItemBagCellBtn(3));
    const scene2d::Point to = centreOf(grid->getItemBagCellBtn(6));
    m_touch.began(1, from);
    // The finger rests on the cell for 0.6 seconds before it moves. The gesture must then count as
    // one drag and leave no touch line behind.
    run(0.6f);
    m_touch.moved(1, to);
    frame();
    m_touch.ended(1, to);
    run(0.5f);
    // The report names only the item. Where it was dropped is found from the point through
    // getItemExByPoint.
    EXPECT_EQ(listener.calls, std::vector<std::string>{"drag 1"});
    // Despite its name this returns a cell index, and it does so for an empty cell too: nothing
    // was moved into cell 6, since the listener merely logs the drag. A point outside the grid
    // gives -1.
    EXPECT_EQ(grid->getItemExByPoint(to), 6);
    EXPECT_EQ(grid->getItemExByPoint(from), 3);
    EXPECT_EQ(grid->getItemExByPoint(scene2d::Point(-50, -50)), -1);
}

TEST_F(BagNodeTest, Items_FunctionButtonsAndTitles) {
    EXPECT_TRUE(grid->getRightButton()->getIsVisible());
    EXPECT_FALSE(grid->getLeftButton()->getIsVisible());
    EXPECT_TRUE(grid->getLeftMostButton()->getIsVisible());
    EXPECT_TRUE(grid->getMoneyInfoButton()->getIsVisible());
    EXPECT_EQ(grid->getMoneyInfoButton()->getContentSize().width, BagNode::kMoneyButtonWidth);
    m_touch.tap(centreOf(grid->getRightButton()));
    m_touch.tap(centreOf(grid->getLeftMostButton()));
    // The hidden button keeps its selector: shown again, it reports.
    grid->getLeftButton()->setIsVisible(true);
    frame();
    m_touch.tap(centreOf(grid->getLeftButton()));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"right", "leftmost", "left"}));

    // Null titles hide the buttons just as the empty title did, and the final true hides the money
    // button.
    BagNode* hidden = BagNode::bagNode(1, nullptr, nullptr, nullptr, true);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->getRightButton()->getIsVisible());
    EXPECT_FALSE(hidden->getMoneyInfoButton()->getIsVisible());
    EXPECT_EQ(hidden->getPageCount(), 1);
}

TEST_F(BagNodeTest, Items_MoneyLabelsShowTheUserRecord) {
    EXPECT_STREQ(grid->getMoneyLabel()->getText(), "1000");
    EXPECT_STREQ(grid->getEmoneyLabel()->getText(), "30");
    EXPECT_STREQ(grid->getCouponLabel()->getText(), "88");
    Hero::replaceSingleton(nullptr);
    // The marker text shows whether refreshMoney wrote to the label. Comparing with "1000" alone
    // could not tell an untouched label from one rewritten with the same amount.
    grid->getMoneyLabel()->setText("x");
    grid->refreshMoney();  // without a record nothing changes
    EXPECT_STREQ(grid->getMoneyLabel()->getText(), "x");
    giveHeroRecord();
    grid->refreshMoney();
    EXPECT_STREQ(grid->getMoneyLabel()->getText(), "1000");
}

TEST_F(BagNodeTest, Items_TutorialArrowOnTheFirstItemAtStep100) {
    auto* hero = new GuideHero();
    Hero::replaceSingleton(hero);
    giveHeroRecord();
    Rec r;
    r.id = 8;
    r.grid = 2;
    r.type = ItemCtrl::kGuideItemTypeId;
    giveRecord(r);
    grid->loadBagItemEx(items->bagItems, false, true, true);
    // The item is already in its cell, yet no arrow may appear before the tutorial reaches step
    // 100.
    EXPECT_TRUE(hero->guides.empty());
    WyMsgRecive::guideValue = 100;
    grid->loadBagItemEx(items->bagItems, false, true, true);
    EXPECT_EQ(hero->guides, std::vector<std::string>{"2 ''"});
    // The arrow is attached to the button of cell 2, the cell named by the item's record.
    EXPECT_EQ(hero->guided, grid->getItemBagCellBtn(2));
    // The step is a static that outlives the test, so it is put back here; otherwise later tests
    // in the same process would run with the tutorial at step 100.
    WyMsgRecive::guideValue = -1;
}

TEST_F(BagNodeTest, Items_AnOwnerClearsItselfAndOnlyItself) {
    {
        auto* owner = new HeroBagController();
        // Puts the test's grid into the static through which the bag window shares it, so that the
        // owner is tied to this grid when it goes.
        HeroBagController::s_bagNode.reset(grid);
        grid->setBagDelegate(owner);
        // The only reference is the one from new, so this release destroys the owner. A delegate
        // pointer left in the grid would dangle and the tap below would call into freed memory.
        owner->release();  // its exit: the grid forgets it
    }
    EXPECT_EQ(grid->getBagDelegate(), nullptr);
    m_touch.tap(centreOf(grid->getItemBagCellBtn(1)));  // reaches nothing

    grid->setBagDelegate(&listener);
    auto* other = new TempBag();
    other->release();  // not the grid's delegate: nothing changes
    EXPECT_EQ(grid->getBagDelegate(), &listener);
    TempBag::s_bagNode.reset(grid);
    auto* picker = new TempBag();
    grid->setBagDelegate(picker);
    picker->release();
    EXPECT_EQ(grid->getBagDelegate(), nullptr);
    // The statics hold the grid beyond the test, so both are emptied before the fixture tears the
    // scene down.
    HeroBagController::s_bagNode.reset();
    TempBag::s_bagNode.reset();
}

TEST_F(BagNodeTest, Items_MovingTheSharedGridKeepsItRunning) {
    WyEngine::WyNode* first = WyEngine::WyNode::node();
    WyEngine::WyNode* second = WyEngine::WyNode::node();
    ui()->addChild(first);
    ui()->addChild(second);
    grid->moveToParent(first);
    // A ten-second action serves as a witness. Removing a node with cleanup would stop its
    // actions, so a count that stays at 1 across the move shows the grid was taken over without
    // one.
    grid->runAction(scene2d::DelayTime::create(10));
    EXPECT_EQ(grid->numberOfRunningActions(), 1);
    grid->moveToParent(second);
    EXPECT_EQ(grid->getParent(), second);
    EXPECT_EQ(first->getChildren()->count(), 0);
    EXPECT_EQ(grid->numberOfRunningActions(), 1);  // no cleanup on the way
    // Moving to the present parent must not add the grid a second time.
    grid->moveToParent(second);
    EXPECT_EQ(second->getChildren()->count(), 1);
}

TEST_F(BagNodeTest, Items_AFirstPageWithoutCellsFailsInit) {
    const std::string upd = m_harness.tempRoot() + "upd/";
    rctest::TempTree tree;
    tree.write("ui/100/100.json", R"({"elements": [
        {"id": 100, "type": "node", "width": 300, "height": 300},
        {"id": 3, "type": "formset", "parent": 100, "width": 280, "height": 220, "pages": 1, "rows": 4, "columns": 5,
         "columnWidth": 56, "rowHeight": 55, "cells": [101]},
        {"id": 8, "type": "button", "parent": 100}, {"id": 21, "type": "button", "parent": 100},
        {"id": 87, "type": "button", "parent": 100}, {"id": 25, "type": "button", "parent": 100},
        {"id": 9, "type": "label", "parent": 100}, {"id": 10, "type": "label", "parent": 100},
        {"id": 24, "type": "label", "parent": 100}]})");
    CompileError err;
    ASSERT_TRUE(tree.build(err)) << err.toString();
    // The compiler refuses a form set without pages; the file's page count is set to 0 afterwards.
    std::vector<uint8_t> bytes = tree.output("ui/100/100.ui");
    // The five layout numbers as big-endian 16-bit values: 1 page, 4 rows, 5 columns, column width
    // 56 and row height 55, as in the source above. Changing them there means changing them here.
    const std::vector<uint8_t> counts = {0, 1, 0, 4, 0, 5, 0, 56, 0, 55};
    auto at = std::search(bytes.begin(), bytes.end(), counts.begin(), counts.end());
    ASSERT_NE(at, bytes.end());
    // The low byte of the page count, so 1 becomes 0 and the other numbers stay as compiled.
    at[1] = 0;
    std::filesystem::create_directories(upd + "ui/100");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before bagNode loads it.
    std::ofstream(upd + "ui/100/100.ui", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The five pages asked for do not help: without a first cell in the form, creation gives null
    // and leaves one trace line.
    EXPECT_EQ(BagNode::bagNode(5, "a", "b", "c", false), nullptr);
    EXPECT_EQ(traceLinesWith("has no cell"), 1);
}
