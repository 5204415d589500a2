// Page scroll boxes, page hints and tabbed controls driven as a player does: touches through the
// real dispatcher, frames by tick, what the owner and the scripts hear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyPageScrollBox.h"
#include "WidgetsTestSupport.h"

using namespace widgets_test;
using scene2d::Point;
using scene2d::RecordingScriptEngine;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyMultiPage;
using WyEngine::WyNode;
using WyEngine::WyPageHint;
using WyEngine::WyPageScrollBox;

namespace {

// Checks paging by comparing one shared journal of text lines: this listener appends a line per
// delegate call, and the hook installed in SetUp appends one per script handler call, so the order
// between owner and script is checked along with the content. Tags name the sender in each line.
// The helpers place a control at a fixed spot and run frames until it has settled. Set-up reports
// must be cleared before the action under test: dragFrom and placeControl do this, placeBox does
// not.
class PageListener : public WyEngine::WyPageScrollBoxDelegate, public WyEngine::WyMultiPageDelegate {
public:
    void onPageScrollBoxScrollToPrevious(WyPageScrollBox* box) override {
        journal().push_back("previous " + std::to_string(box->getTag()));
    }
    void onPageScrollBoxScrollToNext(WyPageScrollBox* box) override {
        journal().push_back("next " + std::to_string(box->getTag()));
    }
    void onPageSelected(WyMultiPage* control, int index) override {
        journal().push_back("selected " + std::to_string(control->getTag()) + " " + std::to_string(index));
    }
};

// The page stays at the origin, so a test that wants pages side by side has to position each one
// itself. Tabbed controls need no positions, as they show one page at a time.
WyNode* page(float w, float h, int tag = 0) {
    WyNode* n = WyNode::node();
    n->setContentSize(Size(w, h));
    n->setTag(tag);
    return n;
}

class PagesTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        scripts()->setOnCall([](const RecordingScriptEngine::Call& call) {
            // Other kinds of script calls are dropped here, so an expected journal lists handler
            // calls alone.
            if (call.kind != RecordingScriptEngine::Call::Handler) return;
            std::string line = "script " + std::to_string(call.handler);
            // The handler number comes first, then its integers in order: handler 8 called with
            // box tag 41 becomes "script 8 41".
            for (int v : call.ints) line += " " + std::to_string(v);
            journal().push_back(line);
        });
    }

    // A 300 x 100 viewport at (10, 100) with three pages side by side: extent 900 x 100.
    WyPageScrollBox* placeBox(int pages = 3) {
        WyPageScrollBox* box = WyPageScrollBox::boxWithWidthHeight(300, 100);
        EXPECT_NE(box, nullptr);
        box->setTag(41);
        box->setPosition(Point(10, 100));
        box->setDelegate(&m_listener);
        // Handlers 7 and 8 are arbitrary but different, so the journal shows which direction the
        // script was told about.
        box->luaSetSelectorOnScrollToPrevious(7);
        box->luaSetSelectorOnScrollToNext(8);
        for (int i = 0; i < pages; ++i) {
            WyNode* p = page(300, 100, i);
            p->setPosition(Point(300.0f * float(i), 0));
            box->addChild(p);
        }
        // With three pages the extent is 900 and the viewport 300, so the settled offsets are 0,
        // 300 and 600.
        box->setContentSize(Size(300.0f * float(pages), 100));
        ui()->addChild(box);
        run(0.5f);
        return box;
    }

    // From a settled offset, a drag by `dx` (positive: the finger moves right), released there.
    void dragFrom(WyPageScrollBox* box, float start, float dx) {
        // Setting an offset starts a move, so time has to pass before the drag. The journal is
        // cleared after that wait, which leaves only the reports the drag itself causes.
        box->setOffset(Point(start, 0));
        run(0.5f);
        journal().clear();
        // The finger lands inside the viewport, which covers x 10 to 310 and y 100 to 200. The
        // largest drags used here end at x 50 and 230, still inside it.
        m_touch.began(1, Point(150, 150));
        m_touch.moved(1, Point(150 + dx, 150));
        m_touch.ended(1, Point(150 + dx, 150));
    }

    PageListener m_listener;
};

}  // namespace

// A quarter of the 300-point page is 75, and the cases stand on both sides of it. A drag of -80
// from 300 leaves the offset at 380, past the quarter, and snaps on to 600; a drag of -70 leaves
// it at 370 and falls back to 300. Pulling past the first page by 40 returns to 0 and reports
// nothing.
TEST_F(PagesTest, Widgets_PageScrollBoxSnapsAQuarterPageOnRelease) {
    struct Case {
        float start, dx;  // the offset moves by -dx
        float snapped;
        // The delegate's line stands before the script's; swapping the two calls would fail the
        // comparison.
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {300, -80, 600, {"next 41", "script 8 41"}},
        {300, -70, 300, {}},
        {600, 80, 300, {"previous 41", "script 7 41"}},
        {600, 70, 600, {}},
        {0, 40, 0, {}},
    };
    WyPageScrollBox* box = placeBox();
    EXPECT_EQ(box->getRuntimeClass(), &WyPageScrollBox::classWyPageScrollBox);
    EXPECT_TRUE(box->isKindOfClass(&WyEngine::WyScrollBox::classWyScrollBox));
    EXPECT_EQ(box->getPageSize(), Size(300, 100));
    EXPECT_EQ(box->getPageCount(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.dx);
        dragFrom(box, c.start, c.dx);
        // Read straight after the release: the offset already holds the target page while the
        // content is still on its way, which is why the content node is checked only after more
        // frames.
        EXPECT_EQ(box->getOffset(), Point(c.snapped, 0));
        EXPECT_EQ(journal(), c.heard);
        // No inertia: the content reaches the page in the 0.3 s move and stays.
        run(0.5f);
        // The content moves against the offset, so an offset of 600 puts the content node at x
        // -600.
        EXPECT_EQ(box->getContentNode()->getPosition(), Point(-c.snapped, 0));
        EXPECT_EQ(box->getPageIndex(), int(c.snapped / 300));
    }
}

TEST_F(PagesTest, Widgets_PageScrollBoxMarksTheReachedPageShown) {
    WyPageScrollBox* box = placeBox();
    // The first page counts as shown from the start, without any scroll.
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
    // From 0 this drag leaves the offset at 100, beyond the 75-point quarter, so the box settles
    // on page 1 and clears that page's first-time state.
    dragFrom(box, 0, -100);
    EXPECT_EQ(box->getOffset(), Point(300, 0));
    EXPECT_FALSE(box->isPageFirstTimeSelected(1));
    EXPECT_TRUE(box->isPageFirstTimeSelected(2));
    // This makes the page count as never shown again, so the next query answers true although the
    // box still stands on it.
    box->canclePageSelectedFlag(1);
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
}

TEST_F(PagesTest, Widgets_PageScrollBoxFlagsFollowTheChildren) {
    WyPageScrollBox* box = WyPageScrollBox::boxWithWidthHeight(300, 100);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPageFlagCount(), 0u);
    box->addChild(page(300, 100));
    EXPECT_EQ(box->getPageFlagCount(), 1u);
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    WyNode* second = page(300, 100);
    second->setPosition(Point(300, 0));
    // The three forms of addChild (plain, with a z-order, with a z-order and a tag) are used in
    // turn, because each has to add a flag for its page.
    box->addChild(second, 2);
    box->addChild(page(300, 100), 0, 9);
    EXPECT_EQ(box->getPageCount(), 3);
    EXPECT_EQ(box->getPageFlagCount(), 3u);
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
    // An index without a flag answers true, the same as a page that was never shown.
    EXPECT_TRUE(box->isPageFirstTimeSelected(7));
    EXPECT_NE(box->getChildByTag(9), nullptr);
    // Page 1 shown, then removed: the flags after it move down.
    box->setPageIndexSelected(2, false);
    box->removeChild(second, true);
    EXPECT_EQ(box->getPageCount(), 2);
    EXPECT_EQ(box->getPageFlagCount(), 2u);
    // Index 1 answered true before the removal. It answers false now because the entry of page 2,
    // which was selected just before, has moved into its place.
    EXPECT_FALSE(box->isPageFirstTimeSelected(1));
    box->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(box->getPageCount(), 0);
    EXPECT_EQ(box->getPageFlagCount(), 0u);
    // With no flags left even index 0 is out of range and answers true.
    EXPECT_TRUE(box->isPageFirstTimeSelected(0));
}

TEST_F(PagesTest, Widgets_PageScrollBoxPageBelowOnePointNeverDivides) {
    WyPageScrollBox* box = placeBox();
    // Both sides are below one point, so dividing an offset or a position by the page size would
    // give huge page numbers.
    box->setPageSize(Size(0.5f, 0.5f));
    dragFrom(box, 300, -80);
    // The offset stays where the finger left it, and the page index is 0.
    EXPECT_EQ(box->getOffset(), Point(380, 0));
    EXPECT_EQ(box->getPageIndex(), 0);
    // Skipping the snap does not silence the reports: 80 points is far beyond a quarter of the
    // tiny page, so the owner and the script still hear "next".
    EXPECT_EQ(journal(), (std::vector<std::string>{"next 41", "script 8 41"}));
    // Removing a page does not divide either: the flags stay.
    box->removeChild(static_cast<WyNode*>(box->getChildren()->at(1)), true);
    // Two children remain but three flags: finding the flag of a removed page needs the page size,
    // which is too small to use here.
    EXPECT_EQ(box->getPageFlagCount(), 3u);
}

TEST_F(PagesTest, Widgets_PageScrollBoxVerticalSnapsDownwardsAsPrevious) {
    WyPageScrollBox* box = WyPageScrollBox::boxWithWidthHeight(300, 100);
    box->setTag(42);
    box->setScrollHorizontal(false);
    box->setDelegate(&m_listener);
    box->setPosition(Point(10, 100));
    // No children are added; the 300-point extent over a 100-point viewport is enough to scroll by
    // pages.
    box->setContentSize(Size(300, 300));
    ui()->addChild(box);
    box->setOffset(Point(0, 100));
    run(0.5f);
    journal().clear();
    // The finger moves down 40: the offset goes back to 60, towards the previous page.
    m_touch.began(1, Point(150, 170));
    m_touch.moved(1, Point(150, 130));
    m_touch.ended(1, Point(150, 130));
    // A quarter of the 100-point page is 25, and the drag moved 40, so the box goes on to page 0
    // instead of returning to 100.
    EXPECT_EQ(box->getOffset(), Point(0, 0));
    // No script handlers were set on this box, so the delegate's line stands alone.
    EXPECT_EQ(journal(), (std::vector<std::string>{"previous 42"}));
}

TEST_F(PagesTest, Widgets_PageHintDotsTwoDotWidthsApartWithTheCurrentCentred) {
    WyPageScrollBox* box = placeBox();
    WyPageHint* hint = WyPageHint::hintWithType(WyEngine::EnumPageHintTypeHorizontal);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getOtherDotSize(), Size(10, 10));
    EXPECT_EQ(hint->getCurrentDotSize(), Size(12, 12));
    hint->setContentSize(Size(100, 20));
    hint->setBoundPageScrollBox(box);
    EXPECT_EQ(hint->getBoundPageScrollBox(), box);
    ui()->addChild(hint);
    // Binding a box creates no dots; they are built during the next frame.
    EXPECT_EQ(hint->dotCount(), 0);
    frame();
    ASSERT_EQ(hint->dotCount(), 3);
    // Places 25, 45, 65; the larger current dot moves by one point so it stays centred.
    EXPECT_EQ(hint->dotPositions(), (std::vector<Point>{{24, 4}, {45, 5}, {65, 5}}));
    // One frame is enough to move the current dot, because the hint follows the target offset and
    // does not wait for the content to arrive.
    box->setOffset(Point(300, 0));
    frame();
    EXPECT_EQ(hint->getLastPageIndex(), 1);
    EXPECT_EQ(hint->dotPositions(), (std::vector<Point>{{25, 5}, {44, 4}, {65, 5}}));
    box->addChild(page(300, 100));
    frame();
    EXPECT_EQ(hint->dotCount(), 4);
}

TEST_F(PagesTest, Widgets_PageHintColumnRunsDownwards) {
    WyPageScrollBox* box = placeBox(2);
    WyPageHint* hint = WyPageHint::hintWithType(WyEngine::EnumPageHintTypeVertical);
    ASSERT_NE(hint, nullptr);
    hint->setContentSize(Size(20, 100));
    hint->setBoundPageScrollBox(box);
    ui()->addChild(hint);
    frame();
    // Page 0 is the upper dot, and the next stands 20 points, two dot widths, lower: 65, then 45.
    // The current dot is two points larger, so it moves by one point on both axes, from (5, 65) to
    // (4, 64).
    EXPECT_EQ(hint->dotPositions(), (std::vector<Point>{{4, 64}, {5, 45}}));
}

TEST_F(PagesTest, Widgets_PageHintForgetsItsBoxWhenTheBoxIsDestroyed) {
    WyPageHint* hint = WyPageHint::hintWithType(WyEngine::EnumPageHintTypeHorizontal);
    ASSERT_NE(hint, nullptr);
    ui()->addChild(hint);
    {
        WyPageScrollBox* box = WyPageScrollBox::boxWithWidthHeight(300, 100);
        box->addChild(page(300, 100));
        hint->setBoundPageScrollBox(box);
        frame();
        EXPECT_EQ(hint->dotCount(), 1);
    }
    // The box was only autoreleased: it is gone after the frame.
    frame();
    // The hint does not keep the box alive. When the box goes, the hint's pointer to it must be
    // cleared, or the following frame would read a destroyed object.
    EXPECT_EQ(hint->getBoundPageScrollBox(), nullptr);
    frame();
    // Losing the box leaves the last dots in place.
    EXPECT_EQ(hint->dotCount(), 1);
    // A hint that goes first leaves the box nothing to call.
    WyPageScrollBox* box = placeBox();
    hint->setBoundPageScrollBox(box);
    hint->removeFromParentAndCleanup(true);
    frame();
    box->removeFromParentAndCleanup(true);
    frame();
}

TEST_F(PagesTest, Widgets_PageHintWithoutItsPicturesIsRefused) {
    // The resource root now names a folder without the dot pictures, and the factory answers null
    // instead of returning a hint that has nothing to draw.
    WyPath::getInstance()->setRoots((m_harness.tempRoot() + "empty/").c_str(), "", "");
    EXPECT_EQ(WyPageHint::hintWithType(WyEngine::EnumPageHintTypeHorizontal), nullptr);
}

namespace {

// Builds on the page fixture to reuse its listener and the script hook, so tab reports land in the
// same journal.
class MultiPageTest : public PagesTest {
protected:
    // A 300 x 100 control at (10, 200) with `count` pages tagged 50 + index.
    WyMultiPage* placeControl(int count, WyEngine::EnumMultiPageType type = WyEngine::EnumMultiPageTypeLarge) {
        WyMultiPage* control = WyMultiPage::pageWithType(type);
        EXPECT_NE(control, nullptr);
        control->setTag(61);
        control->setContentSize(Size(300, 100));
        control->setPosition(Point(10, 200));
        control->setDelegate(&m_listener);
        control->luaSetSelectorOnPageSelected(9);
        for (int i = 0; i < count; ++i) control->addPage(page(300, 100, 50 + i));
        ui()->addChild(control);
        // The first page becomes the selected one while the control is being filled. Clearing the
        // journal after a frame keeps any report of that out of the tests.
        frame();
        journal().clear();
        return control;
    }
    // A page is shown exactly when the control is its parent. The hidden pages stay reachable by
    // index but are detached, so a correct control gives a list of one.
    static std::vector<int> shownPages(WyMultiPage* control) {
        std::vector<int> shown;
        for (unsigned i = 0; i < control->getPageCount(); ++i)
            if (control->getPageWithIndex(i)->getParent() == control) shown.push_back(int(i));
        return shown;
    }
};

}  // namespace

TEST_F(MultiPageTest, Widgets_MultiPageTabsCentredOnTheTopEdge) {
    WyMultiPage* control = placeControl(4);
    EXPECT_EQ(control->getRuntimeClass(), &WyMultiPage::classWyMultiPage);
    // Four tabs of 60 take 240 of the 300 points, which leaves 30 on each side; the tabs then
    // follow at steps of 60.
    const float xs[] = {30, 90, 150, 210};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        WyButton* tab = control->getTabWithIndex(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->getTag(), 10086 + int(i));
        EXPECT_EQ(tab->getParent(), control);
        EXPECT_EQ(tab->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(tab->getPosition(), Point(xs[i], 100));
        EXPECT_EQ(tab->getContentSize(), Size(60, 24));
        // The selected tab is raised above its neighbours, and the others stay at 0.
        EXPECT_EQ(tab->getZOrder(), i == 0 ? 10 : 0);
    }
    EXPECT_EQ(shownPages(control), std::vector<int>{0});
    // A narrower control lays the tabs out again.
    control->setContentSize(Size(250, 80));
    // The margin is now (250 - 240) / 2 = 5, and the tabs follow the new top edge at y 80.
    EXPECT_EQ(control->getTabWithIndex(0)->getPosition(), Point(5, 80));
    EXPECT_EQ(control->getTabWithIndex(3)->getPosition(), Point(185, 80));
}

TEST_F(MultiPageTest, Widgets_MultiPageTappingATabSelectsItsPage) {
    WyMultiPage* control = placeControl(4);
    // Tab 10088 covers world x 160..220, y 300..324.
    m_touch.tap(Point(190, 312));
    EXPECT_EQ(control->selectedPageIndex(), 2);
    EXPECT_EQ(control->getCurrentPage(), control->getPageWithIndex(2));
    EXPECT_EQ(shownPages(control), std::vector<int>{2});
    // Owner first, then script; the script gets the control's tag and the page index.
    EXPECT_EQ(journal(), (std::vector<std::string>{"selected 61 2", "script 9 61 2"}));
    EXPECT_EQ(control->getTabWithIndex(2)->getZOrder(), 10);
    EXPECT_EQ(control->getTabWithIndex(0)->getZOrder(), 0);
    EXPECT_FALSE(control->isPageFirstTimeSelected(2));
    // Pages are found by tag whether shown or not; tabs are not.
    EXPECT_EQ(control->getChildByTag(50), control->getPageWithIndex(0));
    EXPECT_EQ(control->getPageWithTag(53), control->getPageWithIndex(3));
    EXPECT_EQ(control->getChildByTag(10086), nullptr);
    // Out of range does nothing.
    control->selectPageWithIndex(4);
    EXPECT_EQ(control->selectedPageIndex(), 2);
    EXPECT_EQ(journal().size(), 2u);
}

TEST_F(MultiPageTest, Widgets_MultiPageFirstTimeFlags) {
    WyMultiPage* empty = WyMultiPage::pageWithType(WyEngine::EnumMultiPageTypeSmall);
    ASSERT_NE(empty, nullptr);
    // Without pages the selected index is -1 and there is no current page, yet a first-time query
    // is still allowed and answers true.
    EXPECT_EQ(empty->selectedPageIndex(), -1);
    EXPECT_EQ(empty->getCurrentPage(), nullptr);
    EXPECT_TRUE(empty->isPageFirstTimeSelected(0));

    // Seven pages are one more than the control keeps flags for, so the last one shows what
    // happens beyond the flags.
    WyMultiPage* control = placeControl(7);
    EXPECT_FALSE(control->isPageFirstTimeSelected(0));
    for (unsigned i = 1; i < 7; ++i) EXPECT_TRUE(control->isPageFirstTimeSelected(i)) << i;
    // Page 6 has no flag: selecting it shows it and changes none.
    control->selectPageWithIndex(6);
    EXPECT_EQ(shownPages(control), std::vector<int>{6});
    EXPECT_FALSE(control->isPageFirstTimeSelected(0));
    for (unsigned i = 1; i < 7; ++i) EXPECT_TRUE(control->isPageFirstTimeSelected(i)) << i;
    control->selectPageWithIndex(4);
    EXPECT_FALSE(control->isPageFirstTimeSelected(4));
    control->canclePageSelectedFlag(4);
    control->canclePageSelectedFlag(0);
    EXPECT_TRUE(control->isPageFirstTimeSelected(4));
    EXPECT_TRUE(control->isPageFirstTimeSelected(0));
}

TEST_F(MultiPageTest, Widgets_MultiPageSmallTabsAndTitles) {
    WyMultiPage* control = placeControl(3, WyEngine::EnumMultiPageTypeSmall);
    // 40-point tabs: (300 - 120) / 2 = 90.
    EXPECT_EQ(control->getTabWithIndex(0)->getPosition(), Point(90, 100));
    EXPECT_EQ(control->getTabWithIndex(2)->getPosition(), Point(170, 100));
    EXPECT_EQ(control->getTabWithIndex(1)->getContentSize(), Size(40, 20));
    // The three title forms are tried in turn: a whole picture, a part of a picture, and text in a
    // font. Each must leave a title on its tab.
    control->setTitleAtPage(res("kernal/page-other.png").c_str(), 0u);
    control->setTitleAtPage(res("kernal/page-other.png").c_str(), scene2d::Rect(0, 0, 4, 4), 1u);
    control->setTitleAtPage("Bag", "Arial", 12, 2u);
    // Tab 3 does not exist, so this title is ignored.
    control->setTitleAtPage("Nothing", "Arial", 12, 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_NE(control->getTabWithIndex(i)->getTitleTile(), nullptr) << i;
    EXPECT_EQ(control->getTabWithIndex(2)->getTitleColor(), scene2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(control->getTabWithIndex(3), nullptr);
    // A null page is ignored and the count stays at 3.
    control->addPage(nullptr);
    EXPECT_EQ(control->getPageCount(), 3u);
}
