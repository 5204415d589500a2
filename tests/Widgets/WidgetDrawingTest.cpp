#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyWindow.h"
#include "WidgetsTestSupport.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Size;

namespace {

class WidgetDrawingTest : public WidgetsTest {
protected:
    WidgetDrawingTest() : WidgetsTest(true) {}
};

}  // namespace

TEST_F(WidgetDrawingTest, Widgets_WindowWithButtonAndLabelDraws) {
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(200, 200));
    w->setPosition(Point(60, 140));
    WyEngine::WyButton* b = WyEngine::WyButton::button();
    b->setBackgroundImage(res("img/btn_normal.png").c_str());
    b->setPosition(Point(20, 20));
    w->addChild(b);
    WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont("HELLO", "Arial", 24);
    ASSERT_NE(label, nullptr);
    label->setPosition(Point(20, 100));
    label->setDoubleRenderWithColor(Color4B(0, 0, 0, 255));
    w->addChild(label);
    ui()->addChild(w);
    frame();

    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    ASSERT_EQ(shot.getWidth(), 320);
    ASSERT_EQ(shot.getHeight(), 480);
    const Color4B background = glPixel(shot, 5, 5);

    // The frame's stretched centre fills the middle of the window (clear of the button and the label).
    const Color4B frameCentre = over(filePixel(res("kernal/window.png"), 24, 24), background);
    const Color4B middle = glPixel(shot, 200, 300);
    EXPECT_TRUE(nearColour(middle, frameCentre)) << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
    // The button's picture over the frame.
    const Color4B buttonCentre = over(filePixel(res("img/btn_normal.png"), 48, 16), middle);
    EXPECT_TRUE(nearColour(glPixel(shot, 60 + 20 + 48, 140 + 20 + 16), buttonCentre));
    // The label's white glyphs: some pixel inside its rectangle is bright.
    bool bright = false;
    const Size ls = label->getContentSize();
    for (int y = 0; y < int(ls.height) && !bright; ++y) {
        for (int x = 0; x < int(ls.width) && !bright; ++x) {
            const Color4B c = glPixel(shot, 60 + 20 + x, 140 + 100 + y);
            bright = c.r > 220 && c.g > 220 && c.b > 220;
        }
    }
    EXPECT_TRUE(bright);
    // Shadow and text: two texture draws per frame.
    EXPECT_EQ(label->getTextureDrawCount(), 2);
    label->setDoubleRenderWithColor(Color4B(9, 9, 9, 0));
    frame();
    EXPECT_EQ(label->getTextureDrawCount(), 3);
    // Outside the window nothing was drawn.
    EXPECT_EQ(glPixel(shot, 300, 460), background);

    const std::string png = m_harness.tempRoot() + "window-with-button.png";
    ASSERT_TRUE(scene2d::GLView::shared()->saveFrameToPng(png));
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

// Pressed, a button without a pressed image dims its background, one with a pressed image shows it;
// the underline is red, half transparent while pressed.
TEST_F(WidgetDrawingTest, Widgets_ButtonDrawsItsPressedState) {
    WyEngine::WyButton* b = WyEngine::WyButton::button();
    b->setBackgroundImage(res("img/btn_normal.png").c_str());
    b->setPosition(Point(100, 200));
    b->setUnderlineVisibled(true);
    ui()->addChild(b);
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const Color4B background = glPixel(shot, 5, 5);
    const Color4B normal = filePixel(res("img/btn_normal.png"), 48, 16);
    const Color4B pressed = filePixel(res("img/btn_pressed.png"), 48, 16);
    auto dim = [](const Color4B& c) {
        auto d = [](int v) { return static_cast<unsigned char>(v * 122 / 255); };
        return Color4B(d(c.r), d(c.g), d(c.b), d(c.a));
    };
    // The underline lies along the bottom edge, in the first row of the button or the one below.
    auto underline = [&](const scene2d::Image& img) {
        const Color4B a = glPixel(img, 130, 200), c = glPixel(img, 130, 199);
        return a.r > c.r ? a : c;
    };
    EXPECT_TRUE(nearColour(glPixel(shot, 148, 216), over(normal, background)));
    EXPECT_TRUE(nearColour(underline(shot), Color4B(255, 0, 0, 255)));

    m_touch.began(1, Point(148, 216));
    ASSERT_TRUE(b->isPressed());
    frame();
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const Color4B dimmed = glPixel(shot, 148, 216);
    EXPECT_TRUE(nearColour(dimmed, over(dim(normal), background)))
        << int(dimmed.r) << "," << int(dimmed.g) << "," << int(dimmed.b);
    const Color4B line = underline(shot);
    EXPECT_GT(line.r, 100);
    EXPECT_LT(line.r, 250);  // half transparent over the dimmed picture
    m_touch.ended(1, Point(148, 216));

    b->setSelectedImage(res("img/btn_pressed.png").c_str());
    m_touch.began(1, Point(148, 216));
    frame();
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    EXPECT_TRUE(nearColour(glPixel(shot, 148, 216), over(pressed, background)));
    m_touch.ended(1, Point(148, 216));
}

// A window draws its frame and title only, never a background colour; frameless it draws nothing of
// its own while its children still draw.
TEST_F(WidgetDrawingTest, Widgets_WindowDrawsOnlyItsFrame) {
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    ASSERT_NE(w, nullptr);
    w->setContentSize(Size(200, 200));
    w->setPosition(Point(60, 140));
    w->setBackgroundColor(Color4B(255, 0, 0, 255));
    WyEngine::WyButton* b = WyEngine::WyButton::button();
    b->setBackgroundImage(res("img/btn_normal.png").c_str());
    b->setPosition(Point(20, 20));
    w->addChild(b);
    ui()->addChild(w);
    frame();
    scene2d::Image shot;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    const Color4B background = glPixel(shot, 5, 5);
    const Color4B frameCentre = over(filePixel(res("kernal/window.png"), 24, 24), background);
    EXPECT_TRUE(nearColour(glPixel(shot, 200, 300), frameCentre));

    w->setFrameVisibled(false);
    frame();
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(shot));
    EXPECT_EQ(glPixel(shot, 200, 300), background);
    EXPECT_TRUE(nearColour(glPixel(shot, 60 + 20 + 48, 140 + 20 + 16),
                           over(filePixel(res("img/btn_normal.png"), 48, 16), background)));
}
