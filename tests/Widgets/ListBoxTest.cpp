// The list box as a player uses it: rows stacked from the top, taps that select, drags that
// scroll, the pull beyond the last row; and a script that builds and drives one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyListBox.h"
#include "WidgetsTestSupport.h"
#include "lua.hpp"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Scheduler.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyListBox;
using WyEngine::WyNode;

namespace {

// Makes a bare node of the given size. Its position and tag are left alone, because the list
// assigns both when it takes the row in.
WyNode* row(float height, float width = 200) {
    WyNode* n = WyNode::node();
    n->setContentSize(Size(width, height));
    return n;
}

// Joins the numbers with commas, so {77, 1, 1} becomes "77,1,1" and an empty vector an empty
// string. The separator goes in front of a number once something has been written.
std::string str(const std::vector<int>& v) {
    std::string s;
    for (int i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
    return s;
}

// Writes every notice to the journal.
class ListDelegate : public WyEngine::WyListBoxDelegate {
public:
    // Writes the list's tag, the row's tag and the index, as in "selected 77 1 1". The last two
    // agree as long as the list keeps tags equal to indexes, so a lapse in the renumbering shows
    // up in the journal.
    void onListBoxItemSelected(WyListBox* box, WyNode* item, unsigned index) override {
        journal().push_back("selected " + std::to_string(box->getTag()) + " " + std::to_string(item->getTag()) + " " +
                            std::to_string(index));
    }
    void onListBoxItemUnSelected(WyListBox* box, WyNode* item, unsigned index) override {
        journal().push_back("unselected " + std::to_string(box->getTag()) + " " + std::to_string(item->getTag()) + " " +
                            std::to_string(index));
    }
    void onListBoxScrollToEnd(WyListBox* box) override { journal().push_back("end " + std::to_string(box->getTag())); }
};

// Script notices and delegate notices go to the same journal, so a test can compare the order
// between the two as well as their content.
class ListBoxTest : public WidgetsTest {
protected:
    // A 200 x 100 list at (50, 100) on the UI node: world x 50..250, y 100..200.
    WyListBox* placeList(const std::vector<float>& heights) {
        WyListBox* list = WyListBox::boxWithWidthHeight(200, 100);
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns a pointer.
        EXPECT_NE(list, nullptr);
        list->setTag(77);
        list->setPosition(Point(50, 100));
        for (float h : heights) list->addItem(row(h));
        ui()->addChild(list);
        list->setDelegate(&m_delegate);
        // Handler calls are written as "script", the handler's number and its arguments, for
        // example "script 5 77,1,1". Other kinds of script call are left out of the journal.
        scripts()->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
            if (call.kind == scene2d::RecordingScriptEngine::Call::Handler)
                journal().push_back("script " + std::to_string(call.handler) + " " + str(call.ints));
        });
        // Gives the new list some frames to run before a test touches it.
        run(0.5f);
        return list;
    }
    // Positions are in the content node's coordinates and mark the rows' top edges, because rows
    // are anchored at their top left corner.
    static std::vector<float> ys(WyListBox* list) {
        std::vector<float> v;
        for (unsigned i = 0; i < list->itemCount(); ++i) v.push_back(list->itemAt(i)->getPosition().y);
        return v;
    }
    static std::vector<int> tags(WyListBox* list) {
        std::vector<int> v;
        for (unsigned i = 0; i < list->itemCount(); ++i) v.push_back(list->itemAt(i)->getTag());
        return v;
    }
    // Begins at `from`, moves by `dy` in steps of `step`, ends there.
    void drag(Point from, float dy, float step) {
        // The moves go up by step, and the last one is cut so that it lands exactly on dy: 10 in
        // steps of 2 makes five moves, 11 in steps of 11 makes one. With dy 0 there is no move at
        // all and the drag is a plain tap. The step must be above 0, or the loop would not end.
        m_touch.began(1, from);
        for (float done = 0; done < dy;) {
            done = std::min(dy, done + step);
            m_touch.moved(1, Point(from.x, from.y + done));
        }
        m_touch.ended(1, Point(from.x, from.y + dy));
    }
    // Asks the scheduler whether the scroll box's slow-down callback is scheduled for this list,
    // which tells a scroll that runs on from a tap.
    bool inertiaRunning(WyListBox* list) {
        return scene2d::Director::getInstance()->getScheduler()->isScheduled(
            S2D_SCHEDULE(WyEngine::WyScrollBox::deaccelerateScrolling), list);
    }
    ListDelegate m_delegate;
};

}  // namespace

TEST_F(ListBoxTest, Widgets_ListBoxStacksRowsFromTheTopAndKeepsTagsEqualToIndexes) {
    WyListBox* list = placeList({40, 50, 60});
    EXPECT_EQ(list->getRuntimeClass(), &WyListBox::classWyListBox);
    EXPECT_TRUE(list->isKindOfClass(&WyEngine::WyScrollBox::classWyScrollBox));
    EXPECT_FALSE(list->getScrollHorizontal());
    // The first top edge is at the viewport's height, 100; the next ones follow at 100 - 40 = 60
    // and 60 - 50 = 10. The last row reaches down to -50, below the viewport.
    EXPECT_EQ(ys(list), (std::vector<float>{100, 60, 10}));
    EXPECT_EQ(tags(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->itemAt(2)->getAnchorPoint(), Point(0, 1));
    EXPECT_EQ(list->itemAt(2)->getParent(), list->getContentNode());
    // The extent's height is the sum of the rows, 40 + 50 + 60 = 150.
    EXPECT_EQ(list->getContentSize(), Size(200, 150));

    list->insertItemAtIndex(row(30), 1);
    // The new row takes the edge at 60. The rows after it move down by its height of 30, from 60
    // to 30 and from 10 to -20, and the extent grows from 150 to 180.
    EXPECT_EQ(ys(list), (std::vector<float>{100, 60, 30, -20}));
    EXPECT_EQ(tags(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list->getContentSize(), Size(200, 180));
    // Rows behind the insertion get new tags, so a lookup by tag through the list finds the same
    // row as a lookup by index.
    EXPECT_EQ(list->getChildByTag(3), list->itemAt(3));

    // Out of range, null and foreign items do nothing.
    list->insertItemAtIndex(row(10), 5);
    list->insertItemAtIndex(nullptr, 0);
    list->addItem(nullptr);
    // With four rows the last index is 3, so 4 is one past the end.
    list->removeItemAtIndex(4);
    list->removeItem(nullptr);
    list->removeItem(row(10));
    EXPECT_EQ(list->itemCount(), 4u);

    list->removeItemAtIndex(0);
    // Without the row of 40 the heights are 30, 50 and 60: edges at 100, 70 and 20, and an extent
    // of 140.
    EXPECT_EQ(ys(list), (std::vector<float>{100, 70, 20}));
    EXPECT_EQ(tags(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->getContentSize(), Size(200, 140));
    list->removeItem(list->itemAt(2));
    list->removeItem(list->itemAt(1));
    // One short row left: all rows fit, the extent stays.
    EXPECT_EQ(ys(list), (std::vector<float>{100}));
    EXPECT_EQ(list->getContentSize(), Size(200, 140));
    list->removeAllItems();
    EXPECT_EQ(list->itemCount(), 0u);
    EXPECT_EQ(list->getChildren()->count(), 0);
    // Emptying the list brings the extent back to the viewport's own size, unlike the single
    // removals above.
    EXPECT_EQ(list->getContentSize(), Size(200, 100));
}

// The box itself, its ancestors and rows of another tree are refused as rows: kept as a row without
// becoming a child, the box held itself and was never freed.
TEST_F(ListBoxTest, Widgets_ListBoxRefusesItselfItsAncestorsAndRowsOfAnotherTree) {
    WyListBox::boxWithWidthHeight(200, 100);  // the bars' images cached before the count
    run(0.1f);
    // Temporary objects of the warm-up have to be gone before the count is taken, or they would
    // hide a leak of the same number later.
    scene2d::AutoreleasePool::drain();
    const std::size_t objects = scene2d::Ref::liveCount();
    {
        WyNode* holder = WyNode::node();
        // Keeps the holder alive through the scope; the release at the end of the scope balances
        // it.
        holder->retain();
        WyListBox* list = WyListBox::boxWithWidthHeight(200, 100);
        holder->addChild(list);
        list->addItem(row(40));
        WyNode* elsewhere = row(30);
        // With a parent other than the list, this node is a row of another tree and has to stay
        // where it is.
        holder->addChild(elsewhere);
        list->addItem(list);
        list->addItem(holder);
        list->insertItemAtIndex(elsewhere, 0);
        // A row that is already in the list is refused as well, so it cannot be held twice.
        list->addItem(list->itemAt(0));
        EXPECT_EQ(list->itemCount(), 1u);
        EXPECT_EQ(elsewhere->getParent(), holder);
        // The one accepted row is 40 high, less than the viewport, so the extent stays at 200 x
        // 100.
        EXPECT_EQ(list->getContentSize(), Size(200, 100));
        // Taking the list out of the holder drops the tree's reference to it. Had the list kept
        // itself or the holder as a row, those objects would survive and the count below would
        // stay above the earlier one.
        holder->removeAllChildrenWithCleanup(true);
        holder->release();
    }
    scene2d::AutoreleasePool::drain();
    EXPECT_EQ(scene2d::Ref::liveCount(), objects);
}

// The limit is on the distance from where the touch began, not on a single move: eleven moves of
// one point end the tap just as one move of eleven does.
TEST_F(ListBoxTest, Widgets_ListBoxTapsUpToTenPointsSelectLongerDragsScroll) {
    struct Case {
        const char* name;
        float dy, step;
        bool selects;
    };
    const Case cases[] = {
        {"still", 0, 1, true},
        {"10 points in one move", 10, 10, true},
        {"10 points in steps", 10, 2, true},
        {"11 points in one move", 11, 11, false},
        {"11 points in steps", 11, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five rows of 40 make an extent of 200 in a viewport of 100, which leaves 100 points to
        // scroll.
        WyListBox* list = placeList({40, 40, 40, 40, 40});
        journal().clear();
        // Row 1 spans world y 120..160 at offset 0; the finger and the rows move together.
        drag(Point(100, 150), c.dy, c.step);
        if (c.selects) {
            EXPECT_EQ(journal(), (std::vector<std::string>{"selected 77 1 1"}));
            EXPECT_EQ(list->getSelectedItem(), list->itemAt(1));
            EXPECT_FALSE(inertiaRunning(list));
        } else {
            EXPECT_TRUE(journal().empty());
            EXPECT_EQ(list->getSelectedItem(), nullptr);
            // Letting go after a real drag hands the movement to the slow-down callback; a tap
            // must not start it.
            EXPECT_TRUE(inertiaRunning(list));
        }
        // The next case puts its list at the same place, so this one has to be gone first, or both
        // would lie under the finger.
        list->removeFromParentAndCleanup(true);
        run(0.1f);
    }
}

TEST_F(ListBoxTest, Widgets_ListBoxSelectionNoticesUnselectThenSelect) {
    WyListBox* list = placeList({40, 40, 40});
    list->luaSetSelectorOnItemSelected(5);
    list->luaSetSelectorOnItemUnSelected(6);
    list->luaSetSelectorOnScrollToEnd(7);
    journal().clear();
    // The whole row's width counts, also where the row's node is narrower.
    list->itemAt(1)->setContentSize(Size(20, 40));
    // At offset 0 row 0 covers world y 160..200, row 1 120..160 and row 2 80..120. This tap is 190
    // points into the list, far beyond the narrowed node's 20, and still hits row 1.
    m_touch.tap(Point(240, 150));
    m_touch.tap(Point(60, 110));
    m_touch.tap(Point(61, 111));
    m_touch.tap(Point(100, 199));
    // For selections the delegate is told before the script. A tap on the row that is already
    // selected is not ignored: it gives an unselect and a select for the same row.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "selected 77 1 1", "script 5 77,1,1",                                          // first tap
                             "unselected 77 1 1", "script 6 77,1,1", "selected 77 2 2", "script 5 77,2,2",  // row 2
                             "unselected 77 2 2", "script 6 77,2,2", "selected 77 2 2", "script 5 77,2,2",  // again
                             "unselected 77 2 2", "script 6 77,2,2", "selected 77 0 0", "script 5 77,0,0",  // row 0
                         }));
    // Below the last row nothing is hit.
    list->removeItemAtIndex(2);
    journal().clear();
    // Two rows are left, covering y 120..200, so y 110 is inside the list but below its rows. The
    // earlier selection stays without a notice.
    m_touch.tap(Point(100, 110));
    EXPECT_TRUE(journal().empty());
    // Removing the selected row clears the selection.
    list->removeItemAtIndex(0);
    EXPECT_EQ(list->getSelectedItem(), nullptr);

    // Replaced handlers are released, and the rest when the list goes.
    list->luaSetSelectorOnItemSelected(8);
    // Setting handler 8 lets go of handler 5 at once, while 6 and 7 stay held until the list is
    // destroyed.
    EXPECT_EQ(scripts()->released(), std::vector<int>{5});
    list->removeFromParentAndCleanup(true);
    run(0.1f);
    std::vector<int> released = scripts()->released();
    // Sorted because the order in which a dying list lets go of its handlers is not part of the
    // check.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{5, 6, 7, 8}));
}

TEST_F(ListBoxTest, Widgets_ListBoxScrollToEndOncePerTouchPast20Points) {
    WyListBox* list = placeList({40, 50, 60});  // extent 150: the bottom edge at offset 50
    list->luaSetSelectorOnScrollToEnd(9);
    journal().clear();
    // Offset 70: exactly 20 beyond, not more.
    drag(Point(100, 110), 70, 5);
    EXPECT_TRUE(journal().empty());
    run(0.5f);
    // Beyond 20 the script handler runs, then the delegate; once, however far the pull goes.
    m_touch.began(1, Point(100, 110));
    // Goes 71 points up from y 110, one more than the drag above, which stopped right at the
    // limit.
    m_touch.moved(1, Point(100, 181));
    // Here the script comes first and the delegate second, the reverse of the order for
    // selections.
    EXPECT_EQ(journal(), (std::vector<std::string>{"script 9 77", "end 77"}));
    m_touch.moved(1, Point(100, 190));
    m_touch.moved(1, Point(100, 150));
    m_touch.moved(1, Point(100, 195));
    m_touch.ended(1, Point(100, 195));
    // Pulling further, going back and pulling out again within the same touch adds no second pair.
    EXPECT_EQ(journal().size(), 2u);
    run(0.5f);
    // A new touch arms it again.
    drag(Point(100, 110), 80, 40);
    // The journal was not cleared in between, so it holds the pair of each of the two touches.
    EXPECT_EQ(journal(), (std::vector<std::string>{"script 9 77", "end 77", "script 9 77", "end 77"}));
}

TEST_F(ListBoxTest, Widgets_ListBoxButtonInARowLosesItsPressOnceTheListMovesElevenPoints) {
    struct Case {
        const char* name;
        std::vector<float> moves;  // finger y after each move
        bool click;
    };
    // The touch begins at y 150. Ending at 160 is 10 points and still a click; 161 is 11 points,
    // and the second move at the same height gives the button a further event after the list began
    // to scroll.
    const Case cases[] = {
        {"ten points", {151, 152, 153, 154, 155, 156, 157, 158, 159, 160}, true},
        {"eleven points, then one more move", {161, 161}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WyListBox* list = placeList({});
        Recorder clicks("click");
        for (int i = 0; i < 5; ++i) {
            WyNode* r = row(40);
            WyButton* b = WyButton::button();
            b->setBackgroundImage(res("img/btn_normal.png").c_str());  // 96 x 32
            b->setTag(i);
            // In row 1 the button covers world x 60..156 and y 124..156, so the touch at (100,
            // 150) starts on it. Rows move along with the finger, so after ten points the finger
            // is still on the button.
            b->setPosition(Point(10, 4));
            b->setSelectorOnButtonClicked(&clicks, S2D_NODEFN(Recorder::onNode));
            r->addChild(b);
            list->addItem(r);
        }
        // The viewport reaches the buttons in three frames.
        for (int i = 0; i < 4; ++i) frame();
        WyButton* button = static_cast<WyButton*>(list->itemAt(1)->getChildByTag(1));
        // Checked before the touch, because the case is about a button that already knows the
        // list's viewport.
        ASSERT_TRUE(button->isClipEnabled());
        journal().clear();
        m_touch.began(1, Point(100, 150));  // on row 1's button
        // The press has to be there first, or a missing click would prove nothing about losing it.
        EXPECT_TRUE(button->isPressed());
        for (float y : c.moves) m_touch.moved(1, Point(100, y));
        m_touch.ended(1, Point(100, c.moves.back()));
        EXPECT_EQ(clicks.calls, c.click ? 1 : 0);
        // A click takes the touch: the list selects nothing either way.
        EXPECT_EQ(list->getSelectedItem(), nullptr);
        list->removeFromParentAndCleanup(true);
        run(0.1f);
    }
}

namespace {

// The game's script bindings in a real Lua engine.
class ListBoxScriptTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Uses the bindings of the application itself, so a function missing there fails these
        // tests.
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
    }
    ::testing::AssertionResult script(const std::string& chunk) {
        // Clears the log first, so that the last line quoted on a failure comes from this chunk
        // and not from an earlier one.
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the script engine manager
};

}  // namespace

TEST_F(ListBoxScriptTest, Widgets_ListBoxBuiltAndDrivenByAScript) {
    // Variables without "local" stay in the Lua state between chunks. The later chunk reads list,
    // picked, dropped and ends to see what the taps in between have caused.
    ASSERT_TRUE(script(R"(
        -- The engine's binding has no Size constructor: a size comes from a node and is changed.
        function Size(w, h)
            local s = WyNode:node():getContentSize()
            s.width, s.height = w, h
            return s
        end
        local ui = WyBaseScene:getRunningScene():getUINode()
        list = WyListBox:boxWithWidthHeight(200, 100)
        list:setTag(31)
        list:setPosition(50, 100)
        for i = 1, 5 do
            local r = WyNode:node()
            r:setContentSize(Size(200, 40))
            list:addItem(r)
        end
        list:addItem(nil)
        list:insertItemAtIndex(WyNode:node(), 99)
        assert(list:itemCount() == 5)
        assert(list:getChildByTag(4) ~= nil)
        assert(list:getContentSize().height == 200)
        assert(not list:getScrollHorizontal())
        picked, dropped, ends = {}, {}, 0
        list:luaSetSelectorOnItemSelected(function(l, item, index) picked[#picked + 1] = l .. ":" .. item .. ":" .. index end)
        list:luaSetSelectorOnItemUnSelected(function(l, item, index) dropped[#dropped + 1] = item .. ":" .. index end)
        list:luaSetSelectorOnScrollToEnd(function(l) ends = ends + 1 end)
        ui:addChild(list)
    )"));
    // The list was attached by the script, so it gets its first frames here, before the touches.
    run(0.5f);
    m_touch.tap(Point(100, 150));  // row 1
    m_touch.tap(Point(100, 110));  // row 2
    // Pulled to the end: offset 100 + 21 beyond.
    m_touch.began(1, Point(100, 105));
    // From y 105 the two moves add up to 121 points. Five rows of 40 in a viewport of 100 let the
    // offset go to 100, so the pull ends 21 beyond the end, just over the limit of 20.
    m_touch.moved(1, Point(100, 160));
    m_touch.moved(1, Point(100, 226));
    m_touch.ended(1, Point(100, 226));
    // Time for the pulled list to return to its end; the chunk below expects an offset of exactly
    // 100.
    run(0.5f);
    // The long pull selects nothing, so row 2 is still the selected one. The scroll box part
    // checks clamping: 300 x 400 in a box of 120 x 80 allows offsets up to 180 across and 320 up,
    // so (500, -3) becomes (180, 0).
    ASSERT_TRUE(script(R"(
        assert(table.concat(picked, ",") == "31:1:1,31:2:2", table.concat(picked, ","))
        assert(table.concat(dropped, ",") == "1:1", table.concat(dropped, ","))
        assert(ends == 1, ends)
        assert(list:getSelectedItem():getTag() == 2)
        local o = list:getOffset()
        assert(o.x == 0 and o.y == 100, o.y)
        list:setOffset(Point(0, 40))
        list:removeItemAtIndex(0)
        assert(list:itemCount() == 4 and list:getChildByTag(3) ~= nil)
        assert(list:getItems() ~= nil)
        list:removeItem(nil)
        list:removeAllItems()
        assert(list:itemCount() == 0 and list:getSelectedItem() == nil)
        assert(list:getContentSize().height == 100)

        box = WyScrollBox:boxWithWidthHeight(120, 80)
        assert(box:getWidth() == 120 and box:getHeight() == 80)
        box:setContentSize(Size(300, 400))
        box:setOffset(Point(500, -3))
        local bo = box:getOffset()
        assert(bo.x == 180 and bo.y == 0)
        box:setVisibleVerticalSlider(true)
        assert(box:getVisibleVerticalSlider() and not box:getVisibleHorizontalSlider())
        box:setIncreaseRender(false)
        assert(not box:getIncreaseRender())
        local child = WyNode:node()
        box:addChild(child, 1, 12)
        assert(box:getChildByTag(12) ~= nil)
        box:removeChildByTag(12, true)
        assert(box:getChildByTag(12) == nil)
        box:addChild(nil)

        local designed = WyScrollBox:boxWithWidthHeight(1, 1)
        setWyrollBoxWithWidthHeight(designed, 90, 70)
        local l2 = WyListBoxInitWithWidthHeight(WyListBox:boxWithWidthHeight(1, 1), 60, 50)
        assert(l2:getWidth() == 60 and l2:getHeight() == 50)
    )"));
}

// The offset and the extent a script reads are the box's own: read once, they show every later
// move and resize.
TEST_F(ListBoxScriptTest, Widgets_ScrollBoxOffsetAndExtentReadByAScriptFollowTheBox) {
    // Reads offset and extent into globals while they are (0, 0) and 300 x 400, and then moves the
    // box. The new offset of (50, 60) is within the limits of 180 and 320, so clamping does not
    // change it.
    ASSERT_TRUE(script(R"(
        function Size(w, h)
            local s = WyNode:node():getContentSize()
            s.width, s.height = w, h
            return s
        end
        box = WyScrollBox:boxWithWidthHeight(120, 80)
        WyBaseScene:getRunningScene():getUINode():addChild(box)
        box:setContentSize(Size(300, 400))
        offset, extent = box:getOffset(), box:getContentSize()
        assert(offset.x == 0 and offset.y == 0 and extent.width == 300 and extent.height == 400)
        box:setOffset(Point(50, 60))
    )"));
    run(0.5f);
    // Neither value is read from the box again: copies would still show the old numbers here.
    ASSERT_TRUE(script(R"(
        assert(offset.x == 50 and offset.y == 60, offset.x .. "," .. offset.y)
        box:setContentSize(Size(500, 600))
        assert(extent.width == 500 and extent.height == 600, extent.width .. "," .. extent.height)
    )"));
}
