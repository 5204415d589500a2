// Drawing only the part of a quad whose texels are not wholly transparent: the part a texture
// reports for a source rectangle, and frames drawn with it that match, pixel for pixel, what the
// whole quad blends over the background.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "scene2d/Draw.h"
#include "scene2d/Image.h"
#include "scene2d/RefPtr.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"

namespace render_test {
namespace {

using namespace scene2d;

constexpr int kSide = 64;
const Color4B kGreen(0, 160, 0, 255);

// A 64 x 64 picture, transparent but for a red patch (columns 20..23, rows 10..12 from the top)
// and one half-transparent blue texel at column 50, row 40.
std::vector<unsigned char> spritePixels() {
    std::vector<unsigned char> px(kSide * kSide * 4, 0);
    auto set = [&](int x, int y, Color4B c) {
        unsigned char* p = px.data() + (y * kSide + x) * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int y = 10; y <= 12; ++y)
        for (int x = 20; x <= 23; ++x) set(x, y, Color4B(255, 0, 0, 255));
    set(50, 40, Color4B(0, 0, 255, 128));
    return px;
}

RefPtr<Texture2D> texture(const std::vector<unsigned char>& px, int w, int h) {
    Image img;
    EXPECT_TRUE(img.initWithRawData(px.data(), w, h));
    auto t = RefPtr<Texture2D>::adopt(new Texture2D());
    EXPECT_TRUE(t->initWithImage(&img));
    t->setSmoothFiltering(false);
    return t;
}

Color4B texel(const std::vector<unsigned char>& px, int x, int y) {
    const unsigned char* p = px.data() + (y * kSide + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// The texel blended over the background as GL does with the source's alpha.
Color4B over(const Color4B& t, const Color4B& bg) {
    auto mix = [&](int s, int d) { return (unsigned char)std::lround((s * t.a + d * (255 - t.a)) / 255.0); };
    return Color4B(mix(t.r, bg.r), mix(t.g, bg.g), mix(t.b, bg.b), 255);
}

using SceneRenderVisiblePart = RenderFixture;

TEST_F(SceneRenderVisiblePart, SceneRender_VisiblePartCoversEveryVisibleTexelWithinTheSource) {
    const std::vector<unsigned char> px = spritePixels();
    RefPtr<Texture2D> sprite = texture(px, kSide, kSide);
    std::vector<unsigned char> solid(4 * 4 * 4, 255);
    RefPtr<Texture2D> opaque = texture(solid, 4, 4);
    std::vector<unsigned char> clear(16 * 16 * 4, 0);
    RefPtr<Texture2D> empty = texture(clear, 16, 16);
    struct Case {
        const char* name;
        Texture2D* t;
        Rect src, expected;
    };
    // Blocks of 8 pixels hold the patch (16..23, 8..15) and the blue texel (48..55, 40..47); one
    // pixel more on each side, within the source.
    const Case cases[] = {
        {"whole", sprite.get(), Rect(0, 0, 64, 64), Rect(15, 7, 42, 42)},
        {"patch cell", sprite.get(), Rect(0, 0, 32, 32), Rect(15, 7, 10, 10)},
        {"patch cell cut", sprite.get(), Rect(18, 9, 10, 20), Rect(18, 9, 7, 8)},
        {"blue cell", sprite.get(), Rect(32, 32, 32, 32), Rect(47, 39, 10, 10)},
        {"transparent cell", sprite.get(), Rect(0, 32, 32, 32), Rect(0, 32, 0, 0)},
        {"opaque", opaque.get(), Rect(1, 1, 2, 2), Rect(1, 1, 2, 2)},
        {"all transparent", empty.get(), Rect(0, 0, 16, 16), Rect(0, 0, 0, 0)},
        {"outside the picture", sprite.get(), Rect(70, 0, 8, 8), Rect(70, 0, 8, 8)},
        {"beyond the picture", sprite.get(), Rect(0, 0, 32, 100), Rect(0, 0, 32, 100)},
    };
    for (const Case& c : cases) {
        const Rect got = c.t->visiblePart(c.src);
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.getMinX() << "," << got.getMinY() << " " << got.size.width
                                   << "x" << got.size.height;
    }
}

TEST_F(SceneRenderVisiblePart, SceneRender_TrimmedQuadsBlendAsTheWholeQuadWould) {
    const std::vector<unsigned char> px = spritePixels();
    RefPtr<Texture2D> sprite = texture(px, kSide, kSide);
    struct Case {
        const char* name;
        Rect src;
        Rect dst;  // GL points, whole pixels; no pixel centre falls on a texel's edge
        bool flip;
    };
    const Case cases[] = {
        {"whole", Rect(0, 0, 64, 64), Rect(10, 20, 64, 64), false},
        {"whole, twice as large", Rect(0, 0, 64, 64), Rect(100, 30, 128, 128), false},
        {"whole, flipped", Rect(0, 0, 64, 64), Rect(10, 200, 64, 64), true},
        {"patch cell, twice, flipped", Rect(0, 0, 32, 32), Rect(150, 300, 64, 64), true},
        {"blue cell, four times as large", Rect(32, 32, 32, 32), Rect(180, 170, 128, 128), false},
        {"transparent cell", Rect(0, 32, 32, 32), Rect(250, 400, 32, 32), false},
    };
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 320, 480), kGreen);
    for (const Case& c : cases) draw::texturedQuad(sprite.get(), c.src, c.dst, Color4B(255, 255, 255, 255), c.flip);
    render::endFrame();
    const Image img = frame();

    for (const Case& c : cases) {
        // The texel the pixel's centre samples in the whole quad.
        auto want = [&](float u, float v) { return over(texel(px, int(u), int(v)), kGreen); };
        std::string first;
        EXPECT_EQ(wrongPixels(img, c.src, c.dst, c.flip, want, 2, first), 0) << c.name << ": first at " << first;
    }
    // Around the quads only the background.
    EXPECT_TRUE(sameColour(glPixel(img, 5, 5), kGreen));
}

// A source reaching beyond the picture stretches the edge texels, as a bar's middle does.
TEST_F(SceneRenderVisiblePart, SceneRender_ASourceBeyondThePictureStretchesItsEdge) {
    // 4 x 4, transparent but for the bottom row.
    std::vector<unsigned char> px(4 * 4 * 4, 0);
    for (int x = 0; x < 4; ++x) {
        unsigned char* p = px.data() + (3 * 4 + x) * 4;
        p[2] = 255, p[3] = 255;
    }
    RefPtr<Texture2D> bar = texture(px, 4, 4);
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 320, 480), kGreen);
    draw::texturedQuad(bar.get(), Rect(0, 0, 4, 12), Rect(10, 100, 8, 24), Color4B(255, 255, 255, 255));
    render::endFrame();
    const Image img = frame();
    const Color4B blue(0, 0, 255, 255);
    // Source rows 0..2 are the top 6 pixels; the rest is row 3 stretched.
    for (int y = 100; y < 124; ++y) {
        const Color4B want = y >= 118 ? kGreen : blue;
        EXPECT_TRUE(sameColour(glPixel(img, 13, y), want)) << "row " << y;
    }
}

}  // namespace
}  // namespace render_test
