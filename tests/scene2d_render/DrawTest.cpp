/*
 * Draws into a frame and reads its pixels back to check fills, lines, textured quads, blending,
 * clipping and scaling. A drawing test opens the frame with render::beginFrame, issues its draws,
 * closes it with render::endFrame and only then compares chosen pixels, many of them just inside
 * and just outside an edge. The draws depend on state shared through the view, the director's
 * content scale and the transform stack, so the order of setting, drawing and resetting matters.
 * The last test leaves drawing aside and checks the keyboard state that the view records.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"

namespace render_test {
namespace {

using namespace scene2d;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);

struct PixelCase {
    int x, y;  // GL pixels, from the bottom-left
    Color4B expected;
};

// Goes through the whole list with EXPECT, so one run reports each wrong pixel and the colour
// found there. The row is turned over because Image counts from the top: y 0 of a 480-high frame
// reads row 479. The int casts make the channels print as numbers.
void expectPixels(const Image& img, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases) {
        Color4B got = img.getPixel(c.x, img.getHeight() - 1 - c.y);
        EXPECT_TRUE(sameColour(got, c.expected)) << "pixel (" << c.x << ", " << c.y << ") is " << int(got.r) << ","
                                                 << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

// A 2×2 picture: red, green on the top row; blue, white below.
Texture2D* quadrantTexture() {
    // Four bytes a pixel in RGBA order, top row first. Drawn upright, red and green therefore have
    // the higher GL y and blue and white the lower.
    const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    Image img;
    EXPECT_TRUE(img.initWithRawData(px, 2, 2));
    auto* tex = new Texture2D();
    EXPECT_TRUE(tex->initWithImage(&img));
    // Without smoothing each texel stays a flat block when stretched, so a probe well inside a
    // block finds the exact colour.
    tex->setSmoothFiltering(false);
    // The caller owns this reference and has to release it.
    return tex;
}

using SceneRenderDraw = RenderFixture;

TEST_F(SceneRenderDraw, SceneRender_FilledRectReadsBackAndSavesAsPng) {
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(10, 20, 30, 40), kRed);
    render::endFrame();
    Image img = frame();
    ASSERT_EQ(img.getWidth(), 320);
    ASSERT_EQ(img.getHeight(), 480);
    // The fill covers x 10..39 (10 + 30 - 1) and y 20..59, so 40 and 60 are the first column and
    // row outside. Pixels that nothing was drawn on read as opaque black.
    const std::vector<PixelCase> cases = {
        {10, 20, kRed},   {39, 59, kRed},   {25, 40, kRed},   {9, 20, kBlack},
        {40, 20, kBlack}, {10, 19, kBlack}, {10, 60, kBlack}, {300, 400, kBlack},
    };
    expectPixels(img, cases);

    // The same pixels come back from the PNG file.
    ASSERT_TRUE(GLView::shared()->saveFrameToPng(path("frame.png")));
    Image saved;
    ASSERT_TRUE(saved.initWithFile(path("frame.png")));
    ASSERT_EQ(saved.getWidth(), 320);
    // The same list with the same row flip fits the file, so the saved PNG has its rows in the
    // same order as the image read from the frame.
    expectPixels(saved, cases);
}

TEST_F(SceneRenderDraw, SceneRender_ScissorLeavesOutsidePixelsUntouched) {
    GLView* view = GLView::shared();
    ASSERT_TRUE(render::beginFrame());
    // A blue ground goes down before the scissor is switched on, so a protected pixel shows that
    // it kept its earlier colour and not merely the background.
    draw::fillRect(Rect(0, 0, 320, 480), kBlue);
    view->setScissorRect(20, 30, 50, 40);
    view->setScissorEnabled(true);
    EXPECT_TRUE(view->isScissorEnabled());
    EXPECT_EQ(view->getScissorRect(), Rect(20, 30, 50, 40));
    draw::fillRect(Rect(0, 0, 320, 480), kGreen);
    view->setScissorEnabled(false);
    draw::fillRect(Rect(300, 0, 20, 20), kRed);  // scissor off again: drawn anywhere
    render::endFrame();
    // The scissor lets through x 20..69 and y 30..69. The green fill covers the whole window, so
    // the blue just outside those ranges is the work of the scissor alone.
    expectPixels(frame(), {{20, 30, kGreen},
                           {69, 69, kGreen},
                           {19, 30, kBlue},
                           {70, 30, kBlue},
                           {20, 29, kBlue},
                           {20, 70, kBlue},
                           {200, 200, kBlue},
                           {310, 10, kRed}});
    EXPECT_FALSE(view->isScissorEnabled());
    // The rectangle stays on record after the scissor is switched off; resetForTest empties the
    // list.
    ASSERT_EQ(view->getScissorRecords().size(), 1u);
    EXPECT_EQ(view->getScissorRecords()[0], Rect(20, 30, 50, 40));
    view->resetForTest();
    EXPECT_TRUE(view->getScissorRecords().empty());
}

TEST_F(SceneRenderDraw, SceneRender_DesignSizeScalesDrawingAndScissor) {
    GLView* view = GLView::shared();
    view->setFrameSize(640, 960);
    view->setDesignSize(320, 480);
    // The scale is frame size over design size: 640 / 320 and 960 / 480.
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 2.0f);
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 10, 10), kRed);
    // The scissor is given in design units like the drawing, so 100..110 becomes pixels 200..219.
    // The green fill after it spans the whole design area and must not touch the red square near
    // the origin.
    view->setScissorRect(100, 100, 10, 10);
    view->setScissorEnabled(true);
    draw::fillRect(Rect(0, 0, 320, 480), kGreen);
    view->setScissorEnabled(false);
    render::endFrame();
    Image img = frame();
    ASSERT_EQ(img.getWidth(), 640);
    ASSERT_EQ(img.getHeight(), 960);
    expectPixels(img, {{0, 0, kRed},
                       {19, 19, kRed},
                       {20, 5, kBlack},
                       {5, 20, kBlack},
                       {200, 200, kGreen},
                       {219, 219, kGreen},
                       {220, 210, kBlack},
                       {199, 210, kBlack},
                       {210, 220, kBlack}});

    // A zero design size stands for none set, and the scale goes back to 1.
    view->setDesignSize(0, 0);
    EXPECT_EQ(view->getDesignSize(), Size());
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
}

TEST_F(SceneRenderDraw, SceneRender_TransformsStackAndPop) {
    ASSERT_TRUE(render::beginFrame());
    AffineTransform move = AffineTransform::translation(100, 100);
    AffineTransform grow = AffineTransform::scaling(2, 2);
    render::pushTransform(move);
    render::pushTransform(grow);
    AffineTransform now = render::currentTransform();
    // The transform pushed last applies first: (5, 5) is doubled to (10, 10) and then moved to
    // (110, 110). The other order would give (210, 210).
    EXPECT_EQ(now.apply(Point(5, 5)), Point(110, 110));
    draw::fillRect(Rect(0, 0, 5, 5), kRed);  // world 100..110
    render::popTransform();
    draw::fillRect(Rect(20, 0, 5, 5), kGreen);  // world 120..125, no scale
    render::popTransform();
    EXPECT_EQ(render::currentTransform().apply(Point(5, 5)), Point(5, 5));
    render::popTransform();  // an extra pop keeps the identity
    EXPECT_EQ(render::currentTransform().apply(Point(1, 2)), Point(1, 2));
    render::endFrame();
    expectPixels(frame(), {{100, 100, kRed},
                           {109, 109, kRed},
                           {110, 100, kBlack},
                           {120, 100, kGreen},
                           {124, 104, kGreen},
                           {125, 100, kBlack}});
}

// Quads wholly beside the window are left out; one reaching in by a pixel, or crossing it, is drawn.
TEST_F(SceneRenderDraw, SceneRender_QuadsBesideTheWindowAreLeftOut) {
    Texture2D* tex = quadrantTexture();
    ASSERT_TRUE(render::beginFrame());
    // The count is compared across the whole frame, endFrame included, so a draw held back until
    // the frame closes would show up too.
    const unsigned long before = render::drawCallCount();
    // The first four rectangles share an edge with the window, as with -40 + 40 = 0 on the left,
    // and the last lies clear of a corner. Sharing an edge covers no pixel, so it does not count
    // as reaching in.
    const Rect beside[] = {Rect(-40, 10, 40, 40), Rect(320, 10, 30, 30), Rect(10, -50, 50, 50), Rect(10, 480, 20, 20),
                           Rect(-100, -100, 50, 50)};
    for (const Rect& r : beside) {
        draw::fillRect(r, kRed);
        draw::texturedQuad(tex, Rect(0, 0, 2, 2), r, kWhite, false);
    }
    render::endFrame();
    EXPECT_EQ(render::drawCallCount(), before);

    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(-39, 100, 40, 10), kGreen);  // its last column is on screen
    draw::fillRect(Rect(-20, 200, 400, 10), kBlue);  // crosses the whole window
    render::pushTransform(AffineTransform::translation(400, 0));
    // The rectangle lies left of the window until the transform moves it to -81 + 400 = 319. The
    // decision to leave a quad out has to use the transformed position, or this one would be lost.
    draw::fillRect(Rect(-81, 300, 2, 2), kRed);  // moved back onto the window's last column
    render::popTransform();
    render::endFrame();
    expectPixels(frame(), {{0, 105, kGreen}, {1, 105, kBlack}, {0, 205, kBlue}, {319, 205, kBlue}, {319, 300, kRed}});
    tex->release();
}

TEST_F(SceneRenderDraw, SceneRender_LinesOutlinesAndBlending) {
    ASSERT_TRUE(render::beginFrame());
    // The width is centred on the line: 4 pixels around y 100 are rows 98..101.
    draw::line(Point(10, 100), Point(60, 100), kRed, 4);
    draw::line(Point(5, 5), Point(5, 5), kRed, 4);  // no length: nothing
    // The outline lies inside its rectangle: with a width of 2 the left side takes columns 100 and
    // 101, while 99 and 102 stay black.
    draw::rectOutline(Rect(100, 100, 40, 40), kGreen, 2);
    draw::fillRect(Rect(200, 200, 20, 20), kRed);
    // White at alpha 128 over red keeps red at 255 and lifts green and blue to 255 × 128 / 255 =
    // 128.
    draw::fillRect(Rect(200, 200, 20, 20), Color4B(255, 255, 255, 128));
    render::endFrame();
    expectPixels(frame(), {{30, 98, kRed},
                           {30, 101, kRed},
                           {30, 96, kBlack},
                           {30, 103, kBlack},
                           {5, 5, kBlack},
                           {100, 120, kGreen},
                           {101, 120, kGreen},
                           {102, 120, kBlack},
                           {139, 120, kGreen},
                           {120, 100, kGreen},
                           {120, 139, kGreen},
                           {120, 120, kBlack},
                           {99, 120, kBlack},
                           {210, 210, Color4B(255, 128, 128, 255)}});
}

TEST_F(SceneRenderDraw, SceneRender_TexturedQuadSourceRectFlipAndTint) {
    Texture2D* tex = quadrantTexture();
    EXPECT_EQ(tex->getPixelWidth(), 2);
    EXPECT_EQ(tex->getContentSizeInPixels(), Size(2, 2));
    ASSERT_TRUE(render::beginFrame());
    // Two texels across 20 pixels make blocks of 10, so the offsets 5 and 15 probe the middle of
    // each block.
    draw::texturedQuad(tex, Rect(0, 0, 2, 2), Rect(0, 0, 20, 20), kWhite, false);
    // The flip swaps left and right only: green comes to the left of red, and the blue and white
    // row stays below.
    draw::texturedQuad(tex, Rect(0, 0, 2, 2), Rect(40, 0, 20, 20), kWhite, true);
    // Source rectangles count y from the top of the picture, so (1, 0) picks the green texel, and
    // (1, 1) in the next call the white one.
    draw::texturedQuad(tex, Rect(1, 0, 1, 1), Rect(80, 0, 20, 20), kWhite, false);
    // The tint multiplies the texel: white times red gives red.
    draw::texturedQuad(tex, Rect(1, 1, 1, 1), Rect(120, 0, 20, 20), Color4B(255, 0, 0, 255), false);
    // Without a texture the call draws nothing, which leaves (170, 10) black.
    draw::texturedQuad(nullptr, Rect(0, 0, 1, 1), Rect(160, 0, 20, 20), kWhite, false);
    tex->drawInRect(Rect(200, 0, 20, 20));
    render::endFrame();
    expectPixels(frame(), {{5, 15, kRed},
                           {15, 15, kGreen},
                           {5, 5, kBlue},
                           {15, 5, kWhite},
                           {45, 15, kGreen},
                           {55, 15, kRed},
                           {45, 5, kWhite},
                           {55, 5, kBlue},
                           {85, 5, kGreen},
                           {95, 15, kGreen},
                           {125, 5, kRed},
                           {135, 15, kRed},
                           {170, 10, kBlack},
                           {205, 15, kRed},
                           {215, 5, kWhite}});
    tex->release();
}

// Quads on several textures, opaque and not, with solid fills between them, land in drawing order;
// a picture replaced within the frame changes only what is drawn after it.
TEST_F(SceneRenderDraw, SceneRender_DrawingOrderHoldsAcrossTexturesAndReplacedPictures) {
    Texture2D* opaque = quadrantTexture();
    const unsigned char halfWhite[] = {255, 255, 255, 128, 255, 255, 255, 128, 255, 255, 255, 128, 255, 255, 255, 128};
    Image halfImage;
    ASSERT_TRUE(halfImage.initWithRawData(halfWhite, 2, 2));
    auto* half = new Texture2D();
    ASSERT_TRUE(half->initWithImage(&halfImage));
    // One texture has full alpha throughout and the other alpha 128, so the draws below mix quads
    // that need blending with quads that do not. Any regrouping by texture or by blending must
    // still give the result of the written order.
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(half->isOpaque());

    const Color4B kPink(255, 128, 128, 255);
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 40, 20), kRed);
    draw::texturedQuad(half, Rect(0, 0, 2, 2), Rect(0, 0, 20, 20), kWhite);     // over red: pink
    draw::texturedQuad(opaque, Rect(0, 0, 2, 2), Rect(20, 0, 20, 20), kWhite);  // covers red
    draw::texturedQuad(half, Rect(0, 0, 2, 2), Rect(20, 0, 10, 20), kWhite);    // over the quadrants
    draw::fillRect(Rect(40, 0, 20, 20), kGreen);
    // The texture is opaque but the tint is not, so the quad still has to blend: red over black
    // gives 255 × 128 / 255 = 128.
    draw::texturedQuad(opaque, Rect(0, 0, 2, 2), Rect(60, 0, 20, 20), Color4B(255, 255, 255, 128));  // tinted: blended
    const unsigned char allBlue[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Image blueImage;
    ASSERT_TRUE(blueImage.initWithRawData(allBlue, 2, 2));
    // The quads already issued at x 20 and x 60 must keep the old picture although the frame is
    // still open; only the one at x 80 shows blue.
    ASSERT_TRUE(opaque->initWithImage(&blueImage));  // the picture changes within the frame
    draw::texturedQuad(opaque, Rect(0, 0, 2, 2), Rect(80, 0, 20, 20), kWhite);
    render::endFrame();
    // The opaque quad spans x 20..39 and the later half-white one only 20..29. So (35, 15) shows
    // plain green, while at x 25 the red and blue texels are lightened halfway to white.
    expectPixels(frame(), {{5, 5, kPink},
                           {15, 15, kPink},
                           {35, 15, kGreen},                       // the quadrants stayed below the later half white
                           {25, 15, Color4B(255, 128, 128, 255)},  // half white over the red quadrant
                           {25, 5, Color4B(128, 128, 255, 255)},   // and over the blue one
                           {45, 5, kGreen},
                           {65, 15, Color4B(128, 0, 0, 255)},  // half-alpha tint over black
                           {75, 5, Color4B(128, 128, 128, 255)},
                           {85, 5, kBlue},
                           {95, 15, kBlue}});
    opaque->release();
    half->release();
}

TEST_F(SceneRenderDraw, SceneRender_ContentScaleMapsPointsToPixels) {
    Director::getInstance()->setContentScaleFactor(2);
    GLView* view = GLView::shared();
    view->setFrameSize(640, 960);
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 10, 10), kRed);  // points
    view->setScissorRect(200, 200, 20, 20);    // design units: points × content scale
    view->setScissorEnabled(true);
    draw::fillRect(Rect(0, 0, 320, 480), kGreen);
    view->setScissorEnabled(false);
    render::endFrame();
    // The fill is doubled, 10 points to pixels 0..19, while the scissor stays at 200..219: the
    // content scale does not apply to the scissor rectangle, so a caller working in points has to
    // multiply first.
    expectPixels(frame(), {{0, 0, kRed},
                           {19, 19, kRed},
                           {20, 5, kBlack},
                           {200, 200, kGreen},
                           {219, 219, kGreen},
                           {220, 210, kBlack},
                           {199, 210, kBlack}});

    Texture2D* tex = quadrantTexture();
    EXPECT_EQ(tex->getContentSizeInPixels(), Size(2, 2));
    // Two pixels at a content scale of 2 make one point.
    EXPECT_EQ(tex->getContentSize(), Size(1, 1));
    tex->release();
}

TEST_F(SceneRenderDraw, SceneRender_BeginFrameNeedsAFrameSize) {
    GLView::shared()->setFrameSize(0, 0);
    // A frame without area is refused, and no endFrame follows the refusal. The next beginFrame
    // works once a size is set, and the image read back has that new size.
    EXPECT_FALSE(render::beginFrame());
    GLView::shared()->setFrameSize(64, 32);
    ASSERT_TRUE(render::beginFrame());
    render::endFrame();
    Image img = frame();
    EXPECT_EQ(img.getWidth(), 64);
    EXPECT_EQ(img.getHeight(), 32);
}

TEST_F(SceneRenderDraw, SceneRender_KeyboardStateIsRecorded) {
    GLView* view = GLView::shared();
    EXPECT_FALSE(view->isKeyboardShown());
    view->setKeyboardType(4);
    view->setReturnKeyType(9);
    view->setKeyboardShown(true);
    // Showing a keyboard that is already shown adds nothing to the count, which is why it is 1
    // below.
    view->setKeyboardShown(true);
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(view->getKeyboardType(), 4);
    EXPECT_EQ(view->getReturnKeyType(), 9);
    EXPECT_EQ(view->getKeyboardShowCount(), 1);
    view->setKeyboardShown(false);
    EXPECT_FALSE(view->isKeyboardShown());
    // The reset puts the keyboard type and the show count back to 0, so counts do not run on into
    // later checks.
    view->resetForTest();
    EXPECT_EQ(view->getKeyboardType(), 0);
    EXPECT_EQ(view->getKeyboardShowCount(), 0);
}

}  // namespace
}  // namespace render_test
