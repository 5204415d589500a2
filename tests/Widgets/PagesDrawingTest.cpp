// A window holding a tabbed control, a table-box page with its page hint, two bars at known fills
// and a running countdown, drawn into the frame, written as a PNG under the build tree and read
// back by pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/CountDownNode.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTableCell.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;

namespace {

class PagesDrawingTest : public WidgetsTest {
protected:
    PagesDrawingTest() : WidgetsTest(true) {}
};

const Color4B kCellRed(200, 40, 40, 255), kCellBlue(40, 40, 200, 255), kPageGreen(30, 120, 60, 255);

// One row of four 50 x 60 cells, red and blue by turns.
WyEngine::WyTable* stripe() {
    WyEngine::WyTable* t = WyEngine::WyTable::table();
    t->setNumberOfRows(1);
    t->setNumberOfColumns(4);
    t->setHeightForRow(60, 0);
    for (unsigned j = 0; j < 4; ++j) t->setWidthForColumn(50, j);
    t->reflashData();
    for (unsigned j = 0; j < 4; ++j) t->cellForRowAndColumn(0, j)->setBackgroundColor(j % 2 ? kCellBlue : kCellRed);
    return t;
}

}  // namespace

TEST_F(PagesDrawingTest, Widgets_WindowWithTabsTablePagesBarsAndCountdownDraws) {
    // The window covers world (10, 40) to (310, 440).
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(300, 400));
    w->setPosition(Point(10, 40));
    ui()->addChild(w);

    // Tabs: two 60-point tabs centred on a 260-wide control, at world x 100 and 160, y 380..404.
    WyEngine::WyMultiPage* tabs = WyEngine::WyMultiPage::pageWithType(WyEngine::EnumMultiPageTypeLarge);
    ASSERT_NE(tabs, nullptr);
    tabs->setContentSize(Size(260, 100));
    tabs->setPosition(Point(20, 240));
    for (int i = 0; i < 2; ++i) {
        WyEngine::WyNode* p = WyEngine::WyNode::node();
        p->setContentSize(Size(260, 100));
        p->setBackgroundColor(i == 0 ? kPageGreen : kCellBlue);
        tabs->addPage(p);
    }
    w->addChild(tabs);

    // Two tables as pages of a 200 x 60 box at world (30, 190); its hint of two dots below it.
    WyEngine::WyTableBox* box = WyEngine::WyTableBox::boxWithWidthHeight(200, 60);
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(20, 150));
    box->addTable(stripe());
    box->addTable(stripe());
    w->addChild(box);
    WyEngine::WyPageHint* hint = WyEngine::WyPageHint::hintWithType(WyEngine::EnumPageHintTypeHorizontal);
    ASSERT_NE(hint, nullptr);
    hint->setContentSize(Size(200, 16));
    hint->setPosition(Point(20, 130));
    hint->setBoundPageScrollBox(box);
    w->addChild(hint);

    // Red at half of 100 at world (30, 140); blue full at (30, 120).
    WyEngine::WyProgressBar* red = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeRed);
    red->setMaxValue(100);
    red->setValue(50);
    red->setPosition(Point(20, 100));
    w->addChild(red);
    WyEngine::WyProgressBar* blue = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeBlue);
    blue->setMaxValue(100);
    blue->setValue(100);
    blue->setPosition(Point(20, 80));
    w->addChild(blue);

    WyEngine::CountDownNode* countdown = buildCountDownNode(20, 1, 65);
    ASSERT_NE(countdown, nullptr);
    countdown->setPosition(Point(20, 30));
    w->addChild(countdown);
    scene2d::test::tick(1.0f);
    EXPECT_STREQ(countdown->getLabel()->getText(), "01:04");
    scene2d::test::tick(1.0f);
    EXPECT_STREQ(countdown->getLabel()->getText(), "01:03");

    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/Widgets/window-with-pages.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    ASSERT_GT(std::filesystem::file_size(png), 0u);
    // The file's rows run from the top.
    auto at = [&](int x, int y) { return filePixel(png, x, 479 - y); };
    for (int y : {192, 300, 392}) EXPECT_EQ(at(130, y), glPixel(shot, 130, y)) << y;

    // The current tab's picture, then the other; the first page below them.
    EXPECT_TRUE(nearColour(at(130, 392), filePixel(res("kernal/multi-page-large-current.png"), 30, 12)));
    EXPECT_TRUE(nearColour(at(190, 392), filePixel(res("kernal/multi-page-large-other.png"), 30, 12)));
    EXPECT_TRUE(nearColour(at(150, 330), kPageGreen));
    // Table 0 fills the box's viewport: red, blue, red, blue; table 1 is clipped away.
    const Color4B cells[] = {kCellRed, kCellBlue, kCellRed, kCellBlue};
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(nearColour(at(30 + 50 * j + 25, 220), cells[j])) << j;
    EXPECT_FALSE(nearColour(at(240, 220), kCellRed));
    // The dots: current (page 0) centred at (120, 178), the other at (140, 178).
    EXPECT_TRUE(nearColour(at(120, 178), filePixel(res("kernal/page-current.png"), 6, 6)));
    EXPECT_TRUE(nearColour(at(140, 178), filePixel(res("kernal/page-other.png"), 5, 5)));
    // The red bar's strip ends at half with its right cap after it; the blue one is full.
    EXPECT_TRUE(nearColour(at(30 + 4 + 25, 145), Color4B(220, 40, 40, 255)));
    EXPECT_TRUE(nearColour(at(30 + 4 + 50 + 2, 145), Color4B(237, 147, 147, 255)));
    EXPECT_FALSE(nearColour(at(30 + 4 + 75, 145), Color4B(220, 40, 40, 255)));
    EXPECT_TRUE(nearColour(at(30 + 4 + 90, 125), Color4B(40, 80, 220, 255)));
    // The countdown's white glyphs lie inside its label.
    bool bright = false;
    const Size ls = countdown->getLabel()->getContentSize();
    for (int y = 0; y < int(ls.height) && !bright; ++y)
        for (int x = 0; x < int(ls.width) && !bright; ++x) {
            const Color4B c = at(30 + x, 70 + y);
            bright = c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_TRUE(bright);

    // A swipe to the second table moves the current dot.
    box->setOffset(Point(200, 0));
    run(0.5f);
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    EXPECT_TRUE(nearColour(glPixel(shot, 140, 178), filePixel(res("kernal/page-current.png"), 6, 6)));
    EXPECT_TRUE(nearColour(glPixel(shot, 120, 178), filePixel(res("kernal/page-other.png"), 5, 5)));
}
