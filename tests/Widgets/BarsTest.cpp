// Progress bars and the load bar, drawn into the frame and read back by pixels.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Game/src/CountDownNode.h"
#include "Game/src/DesignScale.h"
#include "Game/src/DynamicProgressBar.h"
#include "Game/src/ProgressBarEx.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyLoadBar.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "WyTile.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/RefPtr.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyLoadBar;
using WyEngine::WyProgressBar;

namespace {

class BarsTest : public WidgetsTest {
protected:
    BarsTest() : WidgetsTest(true) {}

    // The frame read back; pixels counted from the bottom-left.
    scene2d::Image shoot() {
        frame();
        scene2d::Image shot;
        EXPECT_TRUE(scene2d::GLView::shared()->readPixels(shot));
        return shot;
    }
};

// The red set: left cap 4 px dark, strip 100 px, right cap 4 px light, all 10 px high.
const Color4B kRedLeft(110, 20, 20, 255), kRedMid(220, 40, 40, 255), kRedRight(237, 147, 147, 255);

}  // namespace

// Half the maximum cuts the strip to its left half with the right cap after it; 0 hides the whole
// bar; a value above the maximum shows the whole strip, never more, and is kept as given.
TEST_F(BarsTest, ProgressBar_DrawsTheStripCutToTheValue) {
    WyProgressBar* bar = WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeRed);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(108, 10));
    bar->setPosition(Point(50, 100));
    ui()->addChild(bar);
    const Color4B ground = glPixel(shoot(), 5, 5);

    struct Case {
        unsigned max, value;
        int capAt;  // x of the right cap in the bar, -1: nothing drawn
    };
    const Case cases[] = {{100, 50, 54}, {100, 0, -1}, {100, 250, 104}, {0, 20, -1}, {200, 200, 104}, {3, 1, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.max);
        bar->setMaxValue(c.max);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getValue(), c.value);
        EXPECT_EQ(bar->getContentSize(), Size(108, 10));  // always the three pictures' width
        const scene2d::Image shot = shoot();
        if (c.capAt < 0) {
            for (int x : {51, 60, 100, 155}) EXPECT_EQ(glPixel(shot, x, 105), ground) << x;
            continue;
        }
        EXPECT_TRUE(nearColour(glPixel(shot, 51, 105), kRedLeft));
        EXPECT_TRUE(nearColour(glPixel(shot, 50 + c.capAt - 2, 105), kRedMid));
        EXPECT_TRUE(nearColour(glPixel(shot, 50 + c.capAt + 2, 105), kRedRight));
        EXPECT_EQ(glPixel(shot, 50 + c.capAt + 6, 105), ground);
        EXPECT_LE(bar->getMiddleTile()->getTextureRect().size.width, 100);
    }
}

TEST_F(BarsTest, ProgressBar_TypesAndMissingImages) {
    for (int type = 0; type <= 3; ++type) {
        WyProgressBar* bar = WyProgressBar::barWithType(static_cast<WyEngine::EnumProgressBarType>(type));
        ASSERT_NE(bar, nullptr) << type;
        EXPECT_TRUE(bar->isKindOfClass(&WyProgressBar::classWyProgressBar));
    }
    EXPECT_EQ(WyProgressBar::barWithType(static_cast<WyEngine::EnumProgressBarType>(4)), nullptr);
    // With one picture of the set missing the type is refused and the bar keeps its old one.
    WyProgressBar* bar = WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGreen);
    WyPath::getInstance()->setRoots((m_harness.tempRoot() + "none/").c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    WyTile* strip = bar->getMiddleTile();
    EXPECT_FALSE(bar->setType(WyEngine::EnumProgressBarTypeBlue));
    EXPECT_EQ(bar->getMiddleTile(), strip);
    EXPECT_EQ(WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeBlue), nullptr);
}

// The thin bar: the grey back bar is always full, the front one fills value / maximum of the width
// (design units), never more than the width.
TEST_F(BarsTest, ProgressBarEx_FillsItsWidth) {
    WyEngine::ProgressBarEx* bar = WyEngine::ProgressBarEx::getProgressBarEx(WyEngine::EnumProgressBarTypeBlue);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(320, 6));
    EXPECT_TRUE(bar->isKindOfClass(&WyEngine::WyDragNode::classWyDragNode));
    EXPECT_FALSE(bar->getDragEnabled());
    EXPECT_FALSE(bar->getFrameVisibled());
    EXPECT_EQ(bar->getBackBar()->getValue(), 320u);
    EXPECT_EQ(bar->getBackBar()->getMaxValue(), 320u);
    EXPECT_EQ(bar->getFrontBar()->getValue(), 0u);
    EXPECT_GT(bar->getChildren()->indexOf(bar->getFrontBar()), bar->getChildren()->indexOf(bar->getBackBar()));
    bar->setWidth(0);
    EXPECT_EQ(bar->getWidth(), 1u);
    bar->setWidth(70);
    EXPECT_EQ(bar->getContentSize(), Size(70, 6));
    EXPECT_EQ(bar->getBackBar()->getValue(), 70u);
    bar->setMaxValue(100);
    struct Case {
        unsigned value, front;
    };
    for (const Case& c : {Case{50, 35}, Case{100, 70}, Case{1000, 70}, Case{0, 0}, Case{1, 0}}) {
        bar->setValue(c.value);
        EXPECT_EQ(bar->getFrontBar()->getValue(), c.front) << c.value;
    }
    bar->setMaxValue(0);
    bar->setValue(5);
    EXPECT_EQ(bar->getFrontBar()->getValue(), 70u);
    bar->setValue(0);
    EXPECT_EQ(bar->getFrontBar()->getValue(), 0u);
}

// Sections: the selector fires on every value that reaches the first section's end; the scheduled
// step advances by speed x max / estimated time every `speed` seconds until stopped.
TEST_F(BarsTest, DynamicProgressBar_SectionsAndScheduledSteps) {
    WyEngine::DynamicProgressBar* bar =
        WyEngine::DynamicProgressBar::getDynamicProgressBar(WyEngine::EnumProgressBarTypeGreen);
    ASSERT_NE(bar, nullptr);
    ui()->addChild(bar);
    bar->setWidth(200);
    EXPECT_EQ(bar->getBackBar()->getValue(), 200u);
    bar->setMaxValue(200);
    bar->setSectionCount(4);
    scene2d::RefPtr<Recorder> rec = scene2d::adoptRef(new Recorder("section"));
    bar->setSelectorOnCompleteInSection(rec.get(), S2D_NODEFN(Recorder::onNode));
    bar->setValue(40);
    EXPECT_EQ(rec->calls, 0);
    bar->setValue(50);
    EXPECT_EQ(rec->calls, 1);
    bar->setValue(120);
    EXPECT_EQ(rec->calls, 2);
    EXPECT_EQ(bar->getCurSectionIndex(), 2);
    bar->setPercentInSection(50, 1);  // 200 / 4 x 50 / 100 + 200 x 1 / 4 = 75
    EXPECT_EQ(bar->getFrontBar()->getValue(), 75u);
    EXPECT_EQ(bar->getCurSectionIndex(), 1);

    bar->setValue(0);
    bar->setTstimateTimeInSection(10, 0);
    bar->setSpeedInSection(0.5f, 0);  // every 0.5 s: + 0.5 x 200 / 10 = 10
    bar->startProgressThread();
    scene2d::test::tick(0.5f);
    scene2d::test::tick(0.5f);
    EXPECT_EQ(bar->getFrontBar()->getValue(), 20u);
    bar->stopProgressThread();
    scene2d::test::tick(0.5f);
    EXPECT_EQ(bar->getFrontBar()->getValue(), 20u);
}

// The load bar: 240 design units when full, the marker added once at the full value and taken
// away by a smaller one; the width is computed in 64 bits.
TEST_F(BarsTest, LoadBar_FillAndMarker) {
    WyLoadBar* bar = new WyLoadBar();
    bar->autorelease();
    ASSERT_TRUE(bar->init());
    EXPECT_EQ(bar->getContentSize(), Size(280, 48));
    EXPECT_EQ(bar->getFillImage()->getParent(), bar->getBottomImage());
    EXPECT_EQ(bar->getFillImage()->getPosition(), Point(20, 28));  // device type 6
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(1, 8));
    bar->setPosition(Point(20, 300));
    ui()->addChild(bar);
    const Color4B fill(250, 200, 40, 255);

    bar->setMaxValue(240);
    bar->setValue(120);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(120, 8));
    scene2d::Image shot = shoot();
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 110, 332), fill));
    EXPECT_FALSE(nearColour(glPixel(shot, 40 + 130, 332), fill));
    EXPECT_EQ(bar->getBottomImage()->getChildByTag(WyLoadBar::kFullMarkerTag), nullptr);

    bar->setMaxValue(3);
    bar->setValue(1);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(80, 8));
    shot = shoot();
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 75, 332), fill));
    EXPECT_FALSE(nearColour(glPixel(shot, 40 + 85, 332), fill));

    bar->setValue(3);
    bar->setValue(7);  // above the maximum: full, shown as the maximum
    EXPECT_EQ(bar->getValue(), 3u);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(240, 8));
    int markers = 0;
    for (int i = 0; i < bar->getBottomImage()->getChildren()->count(); ++i)
        if (bar->getBottomImage()->getChildren()->at(i)->getTag() == WyLoadBar::kFullMarkerTag) ++markers;
    EXPECT_EQ(markers, 1);
    WyEngine::WyNode* marker = bar->getBottomImage()->getChildByTag(WyLoadBar::kFullMarkerTag);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(marker->getPosition(), Point(280 - marker->getContentSize().width / 2, 4.8f));
    shot = shoot();
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 235, 332), fill));

    bar->setValue(2);
    EXPECT_EQ(bar->getBottomImage()->getChildByTag(WyLoadBar::kFullMarkerTag), nullptr);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(160, 8));

    // 3e9 x 240 does not fit in 32 bits.
    bar->setMaxValue(4000000000u);
    bar->setValue(3000000000u);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(180, 8));
    // A maximum of 0 shows the full marker and changes no fill.
    bar->setMaxValue(0);
    bar->setValue(0);
    EXPECT_NE(bar->getBottomImage()->getChildByTag(WyLoadBar::kFullMarkerTag), nullptr);
    EXPECT_EQ(bar->getFillImage()->getContentSize(), Size(180, 8));
}

TEST_F(BarsTest, LoadBar_MissingImagesFailInit) {
    WyPath::getInstance()->setRoots((m_harness.tempRoot() + "none/").c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    WyLoadBar* bar = new WyLoadBar();
    bar->autorelease();
    EXPECT_FALSE(bar->init());
}

// A window with bars at known fills and a running countdown, saved as a picture and read back.
TEST_F(BarsTest, Widgets_WindowWithBarsAndCountdownDraws) {
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(240, 200));
    w->setPosition(Point(40, 140));
    ui()->addChild(w);
    const std::pair<WyEngine::EnumProgressBarType, unsigned> fills[] = {{WyEngine::EnumProgressBarTypeRed, 25},
                                                                        {WyEngine::EnumProgressBarTypeBlue, 50},
                                                                        {WyEngine::EnumProgressBarTypeGreen, 100}};
    for (int i = 0; i < 3; ++i) {
        WyProgressBar* bar = WyProgressBar::barWithType(fills[i].first);
        bar->setMaxValue(100);
        bar->setValue(fills[i].second);
        bar->setPosition(Point(30, 150 - 20.0f * i));
        w->addChild(bar);
    }
    WyEngine::CountDownNode* countdown = buildCountDownNode(20, 1, 65);
    ASSERT_NE(countdown, nullptr);
    countdown->setPosition(Point(30, 40));
    w->addChild(countdown);
    scene2d::test::tick(1.0f);
    EXPECT_STREQ(countdown->getLabel()->getText(), "01:04");

    const scene2d::Image shot = shoot();
    const Color4B blueMid(40, 80, 220, 255), greenRight(147, 227, 157, 255);
    // Red at a quarter: its right cap at strip x 25; blue at half; green full with its cap at 104.
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 30 + 4 + 25 + 2, 140 + 155), kRedRight));
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 30 + 4 + 45, 140 + 135), blueMid));
    EXPECT_FALSE(nearColour(glPixel(shot, 40 + 30 + 4 + 60, 140 + 135), blueMid));
    EXPECT_TRUE(nearColour(glPixel(shot, 40 + 30 + 104 + 2, 140 + 115), greenRight));
    // The countdown's white glyphs lie inside its label.
    bool bright = false;
    const Size ls = countdown->getLabel()->getContentSize();
    for (int y = 0; y < int(ls.height) && !bright; ++y)
        for (int x = 0; x < int(ls.width) && !bright; ++x) {
            const Color4B c = glPixel(shot, 40 + 30 + x, 140 + 40 + y);
            bright = c.r > 220 && c.g > 220 && c.b > 220;
        }
    EXPECT_TRUE(bright);
    const std::string png = m_harness.tempRoot() + "window-with-bars.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
}

// The fill starts where the device type says, in design units.
TEST(Bars, LoadBar_FillStandsWhereTheDeviceTypeSays) {
    struct Case {
        float w, h;
        int type;
        Point at;
    };
    const Case cases[] = {
        {640, 960, 0, {20, 28}},  {480, 800, 1, {12, 15}},  {540, 960, 2, {20, 28}}, {720, 1280, 3, {16, 20}},
        {800, 1280, 4, {16, 20}}, {640, 1136, 5, {20, 28}}, {320, 480, 6, {20, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        scene2d::test::Harness::Options o;
        o.frameWidth = c.w;
        o.frameHeight = c.h;
        scene2d::test::Harness harness(o);
        resetGame();
        useResourceTree(harness.tempRoot());
        ASSERT_EQ(currentDeviceType(), c.type);
        scene2d::RefPtr<WyLoadBar> bar = scene2d::adoptRef(new WyLoadBar());
        ASSERT_TRUE(bar->init());
        EXPECT_EQ(bar->getFillImage()->getPosition(), setPoint(c.at));
        bar = nullptr;
        resetGame();
    }
}
