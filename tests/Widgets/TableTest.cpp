// Tables, their cells and table boxes: the grid geometry, what a refresh keeps, removes and makes,
// the setters' index rules, the box's pages; and a real Lua script building a table box and a
// tabbed control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTableCell.h"
#include "WidgetsTestSupport.h"
#include "scene2d/RefPtr.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyNode;
using WyEngine::WyTable;
using WyEngine::WyTableBox;
using WyEngine::WyTableCell;

namespace {

// Rows 2, columns 3, heights (40, 50), widths (10, 20, 30), refreshed.
WyTable* twoByThree() {
    // The counts come first, because a size setter ignores an index outside the current count. The
    // setters take the value and then the index, and reflashData at the end lays out the grid and
    // makes the cells.
    WyTable* t = WyTable::table();
    t->setNumberOfRows(2);
    t->setNumberOfColumns(3);
    t->setHeightForRow(40, 0);
    t->setHeightForRow(50, 1);
    t->setWidthForColumn(10, 0);
    t->setWidthForColumn(20, 1);
    t->setWidthForColumn(30, 2);
    t->reflashData();
    return t;
}

// Counts by type, because a table may hold children that are not cells, and getChildren()->count()
// would include them.
int cellChildren(WyTable* t) {
    int n = 0;
    for (scene2d::Node* child : *t->getChildren()) n += dynamic_cast<WyTableCell*>(child) ? 1 : 0;
    return n;
}

class TableTest : public WidgetsTest {};

}  // namespace

TEST_F(TableTest, Widgets_TableGeometryRowZeroOnTop) {
    WyTable* t = twoByThree();
    EXPECT_EQ(t->getRuntimeClass(), &WyTable::classWyTable);
    // The table's record has WyNode as its base, not WyDragNode.
    EXPECT_FALSE(t->isKindOfClass(&WyEngine::WyDragNode::classWyDragNode));
    EXPECT_EQ(t->getContentSize(), Size(60, 90));
    EXPECT_EQ(t->getRowsHeight(), 90u);
    EXPECT_EQ(t->getColumnsWidth(), 60u);
    EXPECT_EQ(cellChildren(t), 6);
    struct Case {
        unsigned row, column;
        Point at;
        Size size;
    };
    // A cell's x is the sum of the widths to its left, and its y the sum of the heights of the
    // rows below it. Cell (0, 2) is at 10 + 20 = 30 and, above row 1, at 50. Tags run row by row:
    // (1, 2) has 2 + 1 x 3 = 5.
    const Case cases[] = {
        {0, 0, {0, 50}, {10, 40}}, {0, 2, {30, 50}, {30, 40}}, {1, 0, {0, 0}, {10, 50}}, {1, 2, {30, 0}, {30, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        WyTableCell* cell = t->cellForRowAndColumn(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getRuntimeClass(), &WyTableCell::classWyTableCell);
        EXPECT_EQ(cell->getPosition(), c.at);
        EXPECT_EQ(t->getPositionForCell(c.row, c.column), c.at);
        EXPECT_EQ(cell->getContentSize(), c.size);
        EXPECT_EQ(cell->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(cell->getTag(), int(c.column + c.row * 3));
        EXPECT_EQ(cell->getRowIndex(), c.row);
        EXPECT_EQ(cell->getColumnIndex(), c.column);
        EXPECT_EQ(cell->boundForTable(), t);
        EXPECT_EQ(t->getCellFromChildren(c.row, c.column), cell);
    }
    EXPECT_EQ(t->cellForRowAndColumn(2, 0), nullptr);
    EXPECT_EQ(t->cellForRowAndColumn(0, 3), nullptr);
    // Outside the grid the position is (0, 0), the same as for cell (1, 0), so this result cannot
    // tell a caller that the index was wrong. The null cell above can.
    EXPECT_EQ(t->getPositionForCell(2, 0), Point(0, 0));
    EXPECT_EQ(WyTableCell::cell()->boundForTable(), nullptr);
}

TEST_F(TableTest, Widgets_TableRefreshKeepsFittingCellsAndRemovesTheRest) {
    WyTable* t = twoByThree();
    // Held here so a removed cell can still be asked for its parent.
    std::vector<scene2d::RefPtr<WyTableCell>> rowZero;
    for (unsigned j = 0; j < 3; ++j) rowZero.emplace_back(t->cellForRowAndColumn(0, j));
    // Something the player put into a cell stays with it.
    WyNode* content = WyNode::node();
    rowZero[1]->addChild(content);
    // A child that is not a cell stays as well.
    WyNode* label = WyNode::node();
    t->addChild(label);
    t->setNumberOfRows(1);
    t->reflashData();
    EXPECT_EQ(cellChildren(t), 3);
    EXPECT_EQ(t->getChildren()->count(), 4);
    for (unsigned j = 0; j < 3; ++j) EXPECT_EQ(t->cellForRowAndColumn(0, j), rowZero[j].get()) << j;
    EXPECT_EQ(content->getParent(), rowZero[1].get());
    EXPECT_EQ(label->getParent(), t);
    EXPECT_EQ(t->getCellFromChildren(1, 0), nullptr);
    // The height list still has row 1's 50 until a setter trims it.
    EXPECT_EQ(t->getContentSize(), Size(60, 90));
    EXPECT_EQ(rowZero[0]->getPosition(), Point(0, 50));
    // The same height again changes no value, but the setter trims the list to the one row left.
    // The stale 50 goes, and row 0 drops from y 50 to 0.
    t->setHeightForRow(40, 0);
    t->reflashData();
    EXPECT_EQ(t->getContentSize(), Size(60, 40));
    EXPECT_EQ(rowZero[0]->getPosition(), Point(0, 0));

    // Growing makes new, empty cells with their row-major tags.
    t->setNumberOfRows(3);
    t->setNumberOfColumns(2);
    t->reflashData();
    EXPECT_EQ(cellChildren(t), 6);
    EXPECT_EQ(t->cellForRowAndColumn(0, 0), rowZero[0].get());
    EXPECT_EQ(t->cellForRowAndColumn(0, 1), rowZero[1].get());
    EXPECT_EQ(rowZero[2]->getParent(), nullptr);
    EXPECT_EQ(t->cellForRowAndColumn(2, 1)->getTag(), 5);

    // No rows: every cell goes, however they stand in the child list.
    t->setNumberOfRows(0);
    t->reflashData();
    EXPECT_EQ(cellChildren(t), 0);
    EXPECT_EQ(t->cellForRowAndColumn(0, 0), nullptr);
}

TEST_F(TableTest, Widgets_TableSettersTakeValueThenIndexAndTrimTheLists) {
    WyTable* t = WyTable::table();
    EXPECT_EQ(t->cellForRowAndColumn(1, 1), nullptr);
    t->setNumberOfColumns(3);
    // Index 3 is one past the last of three columns, so the call is ignored and no list entry is
    // made.
    t->setWidthForColumn(25, 3);
    EXPECT_EQ(t->getColumnWidthCount(), 0u);
    EXPECT_EQ(t->getWidthForColumn(3), 0u);
    EXPECT_EQ(t->getWidthForColumn(1), 0u);
    t->setNumberOfColumns(5);
    for (unsigned j = 0; j < 5; ++j) t->setWidthForColumn(10 + j, j);
    EXPECT_EQ(t->getColumnWidthCount(), 5u);
    EXPECT_EQ(t->getColumnsWidth(), 60u);
    t->setNumberOfColumns(2);
    // Entries beyond the count still count until the next set.
    EXPECT_EQ(t->getColumnsWidth(), 60u);
    // The list still holds 13 for column 3, but the getter checks the index against the column
    // count and answers 0. getColumnsWidth sums the list itself, which is why it still says 60.
    EXPECT_EQ(t->getWidthForColumn(3), 0u);
    // Setting column 0 cuts the list to two entries, 15 and 11, and the sum falls to 26.
    t->setWidthForColumn(15, 0);
    EXPECT_EQ(t->getColumnWidthCount(), 2u);
    EXPECT_EQ(t->getColumnsWidth(), 26u);
    EXPECT_EQ(t->getWidthForColumn(0), 15u);
    t->setNumberOfRows(1);
    t->setHeightForRow(7, 1);
    EXPECT_EQ(t->getRowHeightCount(), 0u);
    t->setHeightForRow(7, 0);
    EXPECT_EQ(t->getHeightForRow(0), 7u);
    EXPECT_EQ(t->getRowsHeight(), 7u);
}

TEST_F(TableTest, Widgets_TableDesignUnitHelpersScaleAndTruncate) {
    // The design space is the window here: uiScale (1, 1) on 320 x 480.
    WyTable* t = WyTable::table();
    t->setNumberOfRows(1);
    t->setNumberOfColumns(1);
    setNodeHeightForRow(t, 33, 0);
    // The sizes are unsigned, so the helper turns -4 into 0 instead of letting it wrap to a huge
    // width. A negative index is ignored, as row 0's unchanged 33 shows further down.
    setNodeWidthForColumn(t, -4, 0);
    EXPECT_EQ(t->getHeightForRow(0), 33u);
    EXPECT_EQ(t->getWidthForColumn(0), 0u);
    setNodeHeightForRow(t, 5, -1);
    EXPECT_EQ(t->getHeightForRow(0), 33u);
    setNodeHeightForRow(nullptr, 5, 0);
    WyEngine::WyPageScrollBox* box = WyEngine::WyPageScrollBox::boxWithWidthHeight(100, 100);
    setRealPagtSize(box, 80, 60);
    EXPECT_EQ(box->getPageSize(), Size(80, 60));
    setRealPagtSize(nullptr, 1, 1);
}

TEST_F(TableTest, Widgets_TableBoxRemovingAMiddleTableShiftsTheLaterOnes) {
    WyTableBox* box = WyTableBox::boxWithWidthHeight(300, 200);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getRuntimeClass(), &WyTableBox::classWyTableBox);
    EXPECT_TRUE(box->isKindOfClass(&WyEngine::WyPageScrollBox::classWyPageScrollBox));
    EXPECT_FALSE(box->getScrollVertical());
    std::vector<WyTable*> tables;
    for (int i = 0; i < 3; ++i) {
        tables.push_back(twoByThree());
        box->addTable(tables.back());
        EXPECT_EQ(tables.back()->getTag(), i);
        EXPECT_EQ(tables.back()->getPosition(), Point(300.0f * float(i), 0));
    }
    EXPECT_EQ(box->getContentSize(), Size(900, 200));
    EXPECT_EQ(box->getPageFlagCount(), 3u);
    EXPECT_EQ(box->getTableByIndex(2), tables[2]);
    EXPECT_EQ(box->getTableByIndex(3), nullptr);
    // A table's tag is its page index and its x is 300 times that. When page 1 goes, the table
    // behind it takes tag 1 and x 300, and the extent shrinks by one page to 600.
    box->removeTableByIndex(1);
    EXPECT_EQ(tables[0]->getPosition(), Point(0, 0));
    EXPECT_EQ(tables[0]->getTag(), 0);
    EXPECT_EQ(tables[2]->getPosition(), Point(300, 0));
    EXPECT_EQ(tables[2]->getTag(), 1);
    EXPECT_EQ(box->getTableByIndex(1), tables[2]);
    EXPECT_EQ(box->getContentSize(), Size(600, 200));
    // The flags are not touched by a table's removal.
    EXPECT_EQ(box->getPageFlagCount(), 3u);
    box->removeTableByIndex(5);
    EXPECT_EQ(box->getPageCount(), 2);
    // A table that is not the box's child with its tag is left alone.
    WyTable* stranger = twoByThree();
    // Tag 0 is also the tag of the box's first table, so a match by tag alone would take off the
    // wrong one. The table itself has to be the box's child.
    stranger->setTag(0);
    box->removeTable(stranger);
    EXPECT_EQ(box->getPageCount(), 2);
    box->removeTable(tables[0]);
    EXPECT_EQ(tables[2]->getTag(), 0);
    EXPECT_EQ(tables[2]->getPosition(), Point(0, 0));
    EXPECT_EQ(box->getContentSize(), Size(300, 200));
    // The last one going leaves the extent as it was.
    box->addTable(twoByThree());
    // Two tables give an extent of 600. It ends at 300, the value left when one table remained.
    // The page flags are cleared here, unlike when a single table is removed.
    box->removeAllTables();
    EXPECT_EQ(box->getPageCount(), 0);
    EXPECT_EQ(box->getPageFlagCount(), 0u);
    EXPECT_EQ(box->getContentSize(), Size(300, 200));
}

namespace {

class PagesScriptTest : public WidgetsScriptTest {
protected:
    void SetUp() override {
        WidgetsScriptTest::SetUp();
        // RES is a Lua global the scripts join directly to a relative path, so resourceRoot() has
        // to end with a separator. It is set after the base SetUp, once scripts can run.
        ASSERT_TRUE(script("RES = '" + resourceRoot() + "'"));
    }
};

}  // namespace

TEST_F(PagesScriptTest, Widgets_ScriptBuildsAndDrivesATableBox) {
    // box and heard are globals because the second script reads them after the touches; the locals
    // end with this chunk. Page 0 counts as selected from the start, so its first-time flag is
    // already used up while page 2 still has its own.
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        box = WyTableBox:boxWithWidthHeight(300, 100)
        box:setTag(71)
        box:setPosition(10, 100)
        for i = 1, 3 do
            local t = WyTable:table()
            t:setNumberOfRows(2)
            t:setNumberOfColumns(3)
            for r = 0, 1 do setNodeHeightForRow(t, 50, r) end
            for c = 0, 2 do t:setWidthForColumn(100, c) end
            t:reflashData()
            assert(t:getRowsHeight() == 100 and t:getColumnsWidth() == 300)
            local cell = t:cellForRowAndColumn(1, 2)
            assert(cell:getRowIndex() == 1 and cell:getColumnIndex() == 2 and cell:getTag() == 5)
            assert(cell:boundForTable():getNumberOfColumns() == 3)
            box:addTable(t)
        end
        assert(box:getPageCount() == 3)
        assert(not box:isPageFirstTimeSelected(0) and box:isPageFirstTimeSelected(2))
        assert(box:getTableByIndex(2):getTag() == 2)
        heard = {}
        box:luaSetSelectorOnScrollToNext(function(tag) heard[#heard + 1] = "next " .. tag end)
        box:luaSetSelectorOnScrollToPrevious(function(tag) heard[#heard + 1] = "previous " .. tag end)
        ui:addChild(box)
    )"));
    scene2d::test::tick(0);
    // The box covers world x 10..310 and y 100..200, so the touch starts inside it. A drag of 100
    // to the left, a third of a page, turns to page 1, and the half second lets the turn finish.
    m_touch.began(1, Point(200, 150));
    m_touch.moved(1, Point(100, 150));
    m_touch.ended(1, Point(100, 150));
    scene2d::test::advance(0.5f, 1.0f / 60);
    // The handler gets the box's tag, 71, and runs once for the turn. Cancelling page 1's flag
    // makes it count as not yet selected. After page 0 is removed two tables remain, the second at
    // x 300, as in the C++ test above.
    EXPECT_TRUE(script(R"(
        assert(#heard == 1 and heard[1] == "next 71", tostring(heard[1]))
        assert(box:getPageIndex() == 1)
        assert(not box:isPageFirstTimeSelected(1))
        box:canclePageSelectedFlag(1)
        assert(box:isPageFirstTimeSelected(1))
        local size = box:getPageSize()
        assert(size.width == 300 and size.height == 100)
        box:removeTableByIndex(0)
        assert(box:getPageCount() == 2 and box:getTableByIndex(1):getPosition().x == 300)
        box:removeTable(box:getTableByIndex(0))
        assert(box:getPageCount() == 1)
        setRealPagtSize(box, 150, 50)
        assert(box:getPageSize().width == 150)
        box:removeAllTables()
        assert(box:getPageCount() == 0)
        local plain = WyPageScrollBox:boxWithWidthHeight(100, 100)
        plain:addChild(WyNode:node())
        plain:addChild(WyNode:node(), 1)
        plain:addChild(WyNode:node(), 1, 4)
        assert(plain:getPageCount() == 3)
        plain:removeAllChildrenWithCleanup(true)
        assert(plain:getPageCount() == 0)
    )"));
}

TEST_F(PagesScriptTest, Widgets_ScriptBuildsAndDrivesATabbedControl) {
    // setTitleAtPage is called in two forms, with text, font and size or with a picture's path;
    // both end with the page index. getChildByTag finds the pages by their tags 90 to 93 but
    // answers nil for 10086. Page 0 is selected before a touch arrives.
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        tabs = WyMultiPage:pageWithType(EnumMultiPageTypeLarge)
        assert(EnumMultiPageTypeSmall == 1)
        tabs:setTag(81)
        local size = tabs:getContentSize()
        size.width, size.height = 300, 100
        tabs:setContentSize(size)
        tabs:setPosition(10, 200)
        for i = 0, 3 do
            local p = WyNode:node()
            p:setTag(90 + i)
            tabs:addPage(p)
        end
        tabs:setTitleAtPage("Bag", "Arial", 12, 0)
        tabs:setTitleAtPage(RES .. "kernal/page-other.png", 1)
        picked = {}
        tabs:luaSetSelectorOnPageSelected(function(tag, index) picked[#picked + 1] = tag .. " " .. index end)
        assert(tabs:selectedPageIndex() == 0)
        assert(tabs:getCurrentPage():getTag() == 90)
        assert(tabs:getChildByTag(93):getTag() == 93)
        assert(tabs:getPageWithTag(92) == tabs:getPageWithIndex(2))
        assert(tabs:getChildByTag(10086) == nil)
        assert(tabs:isPageFirstTimeSelected(1))
        ui:addChild(tabs)
    )"));
    scene2d::test::tick(0);
    // Tab 10088 at x 150..210 of the control, on its top edge.
    m_touch.tap(Point(190, 312));
    // The handler receives the control's tag and the page index, "81 2". Selecting page 3 from the
    // script calls it as well, so the count rises to 2 without a touch.
    EXPECT_TRUE(script(R"(
        assert(#picked == 1 and picked[1] == "81 2", tostring(picked[1]))
        assert(tabs:selectedPageIndex() == 2)
        assert(not tabs:isPageFirstTimeSelected(2))
        tabs:selectPageWithIndex(3)
        assert(tabs:getCurrentPage():getTag() == 93 and #picked == 2)
    )"));
}
