/*
 * Runs one scene through the director's tick and reads back the pixels, with a 640×960 frame and a
 * content scale of 2. Two nested nodes that fill their own rectangles show how position and scale
 * carry from parent to child, and a second tick with drawing disabled shows that the earlier frame
 * stays.
 */
#include <gtest/gtest.h>

#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"

namespace render_test {
namespace {

using namespace scene2d;

// Fills its content rectangle in its own node space.
class Swatch : public Node {
public:
    explicit Swatch(const Color4B& c) : colour_(c) {}
    void draw() override { draw::fillRect(Rect(Point(), getContentSize()), colour_); }

private:
    Color4B colour_;
};

// Image counts rows from the top and GL from the bottom: in a 960-high image, y 0 reads row 959.
Color4B glPixel(const Image& img, int x, int y) { return img.getPixel(x, img.getHeight() - 1 - y); }

TEST(SceneRenderDirector, SceneRender_TickDrawsTheSceneScaledToPixels) {
    test::Harness::Options options;
    options.frameWidth = 640;
    options.frameHeight = 960;
    options.contentScale = 2;
    options.drawing = true;
    test::Harness harness(options);
    Scene* scene = harness.runNewScene();
    auto* parent = new Swatch(Color4B(255, 0, 0, 255));
    parent->setAnchorPoint(Point(0, 0));
    parent->setContentSize(Size(40, 30));
    parent->setPosition(50, 60);
    auto* child = new Swatch(Color4B(0, 0, 255, 255));
    child->setAnchorPoint(Point(0, 0));
    child->setContentSize(Size(5, 5));
    child->setPosition(10, 10);
    child->setScale(2);
    parent->addChild(child);
    scene->addChild(parent);
    // Gives up the reference from new. The parent is still used below, so the tree has to hold it
    // by then.
    child->release();
    parent->release();

    test::tick(1.0f / 60);
    Image img;
    ASSERT_TRUE(GLView::shared()->readPixels(img));
    ASSERT_EQ(img.getWidth(), 640);
    // Points × 2: the parent covers pixels 100..179 × 120..179, the child (10 points wide) 120..139.
    EXPECT_EQ(glPixel(img, 100, 120), Color4B(255, 0, 0, 255));
    EXPECT_EQ(glPixel(img, 179, 179), Color4B(255, 0, 0, 255));
    EXPECT_EQ(glPixel(img, 99, 120), Color4B(0, 0, 0, 255));
    EXPECT_EQ(glPixel(img, 180, 150), Color4B(0, 0, 0, 255));
    // The child starts at (50 + 10) × 2 = 120 and (60 + 10) × 2 = 140; its 5 points, doubled
    // twice, span 20 pixels.
    EXPECT_EQ(glPixel(img, 120, 140), Color4B(0, 0, 255, 255));
    EXPECT_EQ(glPixel(img, 139, 159), Color4B(0, 0, 255, 255));
    EXPECT_EQ(glPixel(img, 140, 150), Color4B(255, 0, 0, 255));

    // With drawing off the frame is left as it was.
    parent->setPosition(0, 0);
    Director::getInstance()->setDrawEnabled(false);
    test::tick(1.0f / 60);
    ASSERT_TRUE(GLView::shared()->readPixels(img));
    // Redrawn at the origin, the parent would cover only 0..79 × 0..59, so red here means nothing
    // was redrawn.
    EXPECT_EQ(glPixel(img, 100, 120), Color4B(255, 0, 0, 255));
}

}  // namespace
}  // namespace render_test
