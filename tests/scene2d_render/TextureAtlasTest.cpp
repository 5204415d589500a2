/*
 * Tests the atlas in two ways: its index and capacity rules through a table of steps run on one
 * atlas, and its drawing by reading back a frame. Both use a two-pixel texture, red beside blue,
 * so texture coordinates alone decide which colour a quad shows. Each test retains the atlas it
 * gets from create, then releases it and drains the autorelease pool before letting go of the
 * texture.
 */
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Image.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureAtlas.h"

namespace render_test {
namespace {

using namespace scene2d;

// Builds an upright quad with (x, y) as its bottom-left corner. Positions grow upwards while v
// grows downwards, so v0 belongs to the top corners and v1 to the bottom ones.
Quad quadAt(float x, float y, float w, float h, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    Quad q;
    q.tl.x = x, q.tl.y = y + h, q.tl.u = u0, q.tl.v = v0;
    q.bl.x = x, q.bl.y = y, q.bl.u = u0, q.bl.v = v1;
    q.tr.x = x + w, q.tr.y = y + h, q.tr.u = u1, q.tr.v = v0;
    q.br.x = x + w, q.br.y = y, q.br.u = u1, q.br.v = v1;
    return q;
}

// The caller owns the returned reference and must release it. Smooth filtering is off so red and
// blue do not blend where they meet.
Texture2D* twoColourTexture() {
    const unsigned char px[] = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
    Image img;
    EXPECT_TRUE(img.initWithRawData(px, 2, 1));
    auto* tex = new Texture2D();
    EXPECT_TRUE(tex->initWithImage(&img));
    tex->setSmoothFiltering(false);
    return tex;
}

using SceneRenderAtlas = RenderFixture;

TEST_F(SceneRenderAtlas, SceneRender_AtlasIndexRules) {
    Texture2D* tex = twoColourTexture();
    EXPECT_EQ(TextureAtlas::create(nullptr, 3), nullptr);
    EXPECT_EQ(TextureAtlas::create(tex, -1), nullptr);
    TextureAtlas* atlas = TextureAtlas::create(tex, 3);
    ASSERT_NE(atlas, nullptr);
    atlas->retain();
    EXPECT_EQ(atlas->getTexture(), tex);
    // One reference comes from new and the other is held by the atlas.
    EXPECT_EQ(tex->getRefCount(), 2u);

    struct Step {
        enum Op { Set, Capacity, Clear } op;
        // The index for Set and the new capacity for Capacity; Clear does not read it.
        int arg;
        bool ok;
        int countAfter;
    };
    // The steps build on each other, so their order matters. An index is accepted when it is at
    // most the count and below the capacity: with 3 quads and capacity 3, index 3 fails, and once
    // the capacity is 5 the same index appends a fourth.
    const std::vector<Step> steps = {
        {Step::Set, 1, false, 0},                                // past the count
        {Step::Set, -1, false, 0},                               // negative
        {Step::Set, 0, true, 1},                                 // == count appends
        {Step::Set, 1, true, 2},      {Step::Set, 0, true, 2},   // < count replaces
        {Step::Set, 2, true, 3},      {Step::Set, 3, false, 3},  // full capacity
        {Step::Capacity, 5, true, 3}, {Step::Set, 3, true, 4},   {Step::Capacity, -1, false, 4},
        {Step::Capacity, 2, true, 2},  // shrinking drops the tail
        {Step::Set, 2, false, 2},     {Step::Clear, 0, true, 0}, {Step::Set, 0, true, 1},
        {Step::Capacity, 0, true, 0}, {Step::Set, 0, false, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // Clear returns nothing to check, so ok keeps this value for it.
        bool ok = true;
        if (s.op == Step::Set) ok = atlas->setQuad(quadAt(float(s.arg), 0, 1, 1), s.arg);
        if (s.op == Step::Capacity) ok = atlas->setCapacity(s.arg);
        if (s.op == Step::Clear) atlas->clearQuads();
        EXPECT_EQ(ok, s.ok);
        EXPECT_EQ(atlas->getQuadCount(), s.countAfter);
        EXPECT_LE(atlas->getQuadCount(), atlas->getCapacity());
    }
    EXPECT_EQ(atlas->getCapacity(), 0);
    EXPECT_EQ(atlas->getQuad(0), nullptr);
    atlas->release();
    AutoreleasePool::drain();  // the pool's reference from create
    // Back to 1 because the atlas gave up its texture reference when its own last reference went.
    EXPECT_EQ(tex->getRefCount(), 1u);
    tex->release();
}

TEST_F(SceneRenderAtlas, SceneRender_AtlasDrawsItsQuads) {
    Texture2D* tex = twoColourTexture();
    TextureAtlas* atlas = TextureAtlas::create(tex, 4);
    ASSERT_NE(atlas, nullptr);
    atlas->retain();
    ASSERT_TRUE(atlas->setQuad(quadAt(0, 0, 10, 10, 0, 0, 0.5f, 1), 0));   // red half
    ASSERT_TRUE(atlas->setQuad(quadAt(20, 0, 10, 10, 0.5f, 0, 1, 1), 1));  // blue half
    Quad tinted = quadAt(40, 0, 10, 10, 0, 0, 0.5f, 1);
    tinted.tl.color = tinted.bl.color = tinted.tr.color = tinted.br.color = Color4B(255, 255, 255, 0);
    ASSERT_TRUE(atlas->setQuad(tinted, 2));  // fully transparent
    ASSERT_TRUE(render::beginFrame());
    atlas->draw();
    render::endFrame();
    Image img = frame();
    EXPECT_EQ(glPixel(img, 5, 5), Color4B(255, 0, 0, 255));
    EXPECT_EQ(glPixel(img, 25, 5), Color4B(0, 0, 255, 255));
    // The gap between the first two quads and the area under the transparent one must both show
    // the plain black background.
    EXPECT_EQ(glPixel(img, 15, 5), Color4B(0, 0, 0, 255));
    EXPECT_EQ(glPixel(img, 45, 5), Color4B(0, 0, 0, 255));
    atlas->release();
    AutoreleasePool::drain();
    tex->release();
}

}  // namespace
}  // namespace render_test
