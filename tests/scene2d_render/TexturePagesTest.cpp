// Small pictures sharing GL textures: one draw call for a frame of them, each drawn as a texture of
// its own would be (its neighbours never show, its edges clamp), and room given back when they go.
#include <gtest/gtest.h>

#include <algorithm>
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

// Differs from the picture colours and from the white neighbours, so a pixel the quad failed to
// cover counts as wrong.
const Color4B kBackground(0, 0, 80, 255);

// A picture in plain memory, four bytes per pixel with the top row first. It is the source of the
// upload and also what the expected colours are computed from.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Coordinates outside the picture are pulled to the nearest edge, as clamp-to-edge does: on a
    // picture 4 wide, x = -2 reads column 0 and x = 6 reads column 3.
    Color4B at(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const unsigned char* p = px.data() + (y * w + x) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

Picture filled(int w, int h, Color4B c) {
    Picture p{w, h, std::vector<unsigned char>(std::size_t(w) * h * 4)};
    for (int i = 0; i < w * h; ++i) {
        p.px[i * 4] = c.r, p.px[i * 4 + 1] = c.g, p.px[i * 4 + 2] = c.b, p.px[i * 4 + 3] = c.a;
    }
    return p;
}

// Four opaque colours in quarters, so every edge differs from the neighbours' white.
Picture quarters(int w, int h) {
    Picture p = filled(w, h, Color4B(0, 0, 0, 255));
    const Color4B c[4] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255), Color4B(0, 0, 255, 255),
                          Color4B(255, 255, 0, 255)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division picks the quarter: in a 4 by 4 picture, (3, 0) gives 0 * 2 + 1 = 1,
            // green, and (0, 2) gives 1 * 2 + 0 = 2, blue.
            const Color4B& q = c[(y * 2 / h) * 2 + (x * 2 / w)];
            unsigned char* d = p.px.data() + (y * w + x) * 4;
            d[0] = q.r, d[1] = q.g, d[2] = q.b, d[3] = q.a;
        }
    return p;
}

// adopt takes over the reference that new created, so the texture is freed when the last RefPtr to
// it goes. The page tests depend on that to give room back.
RefPtr<Texture2D> upload(const Picture& p, bool smooth = true) {
    Image img;
    EXPECT_TRUE(img.initWithRawData(p.px.data(), p.w, p.h));
    auto t = RefPtr<Texture2D>::adopt(new Texture2D());
    EXPECT_TRUE(t->initWithImage(&img));
    t->setSmoothFiltering(smooth);
    return t;
}

// What a texture of its own with clamp-to-edge shows at texel coordinates (u, v) (pixels, rows from
// the top): bilinear between the four nearest texel centres, or the nearest texel.
Color4B sample(const Picture& p, float u, float v, bool smooth) {
    if (!smooth) return p.at(int(std::floor(u)), int(std::floor(v)));
    // Texel centres lie at half coordinates, hence the shift. For u = 1.25, fx is 0.75, so texel 0
    // counts for a quarter and texel 1 for three quarters. For u = 0.25, x0 is -1, and at() clamps
    // it to column 0, leaving the edge colour unmixed.
    const float fx = u - 0.5f, fy = v - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    auto mix = [&](int channel) {
        auto c = [&](int x, int y) {
            const Color4B t = p.at(x, y);
            const unsigned char v4[4] = {t.r, t.g, t.b, t.a};
            return float(v4[channel]);
        };
        const float top = c(x0, y0) * (1 - ax) + c(x0 + 1, y0) * ax;
        const float bottom = c(x0, y0 + 1) * (1 - ax) + c(x0 + 1, y0 + 1) * ax;
        return (unsigned char)std::lround(top * (1 - ay) + bottom * ay);
    };
    return Color4B(mix(0), mix(1), mix(2), mix(3));
}

using SceneRenderPages = RenderFixture;

TEST_F(SceneRenderPages, SceneRender_SmallPicturesShareAPageAndDrawInOneCall) {
    std::vector<Picture> pictures;
    std::vector<RefPtr<Texture2D>> textures;
    // Widths run from 3 to 9 and heights from 2 to 6. The factor 6 keeps the colour within a byte,
    // since 39 * 6 is 234, and gives each picture a colour of its own.
    for (int i = 0; i < 40; ++i) {
        pictures.push_back(
            filled(3 + i % 7, 2 + i % 5, Color4B((unsigned char)(i * 6), 200, (unsigned char)(255 - i * 6), 255)));
        textures.push_back(upload(pictures.back()));
    }
    // Small in area but 1500 pixels wide, and expected to get a texture of its own instead of a
    // place on the page.
    Picture wide = filled(1500, 4, Color4B(250, 250, 250, 255));
    RefPtr<Texture2D> own = upload(wide);
    EXPECT_EQ(Texture2D::pageCount(), 1);
    for (const auto& t : textures) {
        EXPECT_TRUE(t->isOnPage());
        EXPECT_EQ(t->getName(), textures[0]->getName());
    }
    EXPECT_FALSE(own->isOnPage());
    EXPECT_NE(own->getName(), textures[0]->getName());

    ASSERT_TRUE(render::beginFrame());
    // The count is read again only after endFrame, so drawing held back until the end of the frame
    // is included in the difference.
    const unsigned long before = render::drawCallCount();
    for (std::size_t i = 0; i < textures.size(); ++i)
        textures[i]->drawInRect(Rect(float(i % 8) * 40, float(i / 8) * 40, 20, 20));
    render::endFrame();
    EXPECT_EQ(render::drawCallCount() - before, 1u);
    const Image img = frame();
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const Color4B want = pictures[i].at(0, 0);
        // Squares of 20 stand 40 apart, eight to a row, so adding 10 reaches the centre: picture 9
        // is read at (50, 50). Each picture has one colour, which makes a single pixel enough.
        const Color4B got = glPixel(img, int(i % 8) * 40 + 10, int(i / 8) * 40 + 10);
        EXPECT_TRUE(sameColour(got, want, 0)) << "picture " << i;
    }
}

TEST_F(SceneRenderPages, SceneRender_APictureOnAPageDrawsAsATextureOfItsOwn) {
    // White neighbours on both sides of each picture on its shelf.
    const Picture white = filled(6, 6, Color4B(255, 255, 255, 255));
    // Holds the white neighbours until the frame has been checked; if they were released, their
    // places could go to later uploads.
    std::vector<RefPtr<Texture2D>> keep;
    // The upload order is the point here: white, picture, white, so that a read past either side
    // of the picture would bring in white.
    auto between = [&](const Picture& p, bool smooth) {
        keep.push_back(upload(white));
        RefPtr<Texture2D> t = upload(p, smooth);
        keep.push_back(upload(white));
        return t;
    };
    const Picture small = quarters(4, 4), big = quarters(32, 32);
    struct Case {
        const char* name;
        const Picture* picture;
        bool smooth;
        Rect src, dst;  // dst in whole pixels
        bool flip;
    };
    // The last three cases read outside the picture: the source from -2 to 6 across and -3 to 6
    // down on a 4 by 4 picture must repeat its edge colours there. The corner texel case stays
    // inside but touches two edges.
    const Case cases[] = {
        {"magnified, smooth", &small, true, Rect(0, 0, 4, 4), Rect(10, 10, 64, 64), false},
        {"magnified, nearest", &small, false, Rect(0, 0, 4, 4), Rect(90, 10, 64, 64), false},
        {"magnified, flipped", &small, true, Rect(0, 0, 4, 4), Rect(170, 10, 64, 64), true},
        {"a corner texel", &small, true, Rect(3, 0, 1, 1), Rect(250, 10, 40, 40), false},
        {"minified", &big, true, Rect(0, 0, 32, 32), Rect(10, 100, 12, 12), false},
        {"beyond every edge", &small, true, Rect(-2, -3, 8, 9), Rect(90, 100, 64, 72), false},
        {"beyond, flipped", &small, true, Rect(-2, 0, 6, 4), Rect(170, 100, 72, 48), true},
        {"beyond, nearest", &small, false, Rect(0, 0, 4, 10), Rect(250, 100, 32, 80), false},
    };
    std::vector<RefPtr<Texture2D>> textures;
    for (const Case& c : cases) textures.push_back(between(*c.picture, c.smooth));
    ASSERT_TRUE(render::beginFrame());
    draw::fillRect(Rect(0, 0, 320, 480), kBackground);
    for (std::size_t i = 0; i < textures.size(); ++i)
        draw::texturedQuad(textures[i].get(), cases[i].src, cases[i].dst, Color4B(255, 255, 255, 255), cases[i].flip);
    render::endFrame();
    const Image img = frame();

    // The expected colour comes from sample(), run on the picture in memory at the coordinates
    // each pixel centre maps to. The tolerance of 3 per channel leaves room for rounding in the
    // filtering.
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(textures[i]->isOnPage()) << c.name;
        auto want = [&](float u, float v) { return sample(*c.picture, u, v, c.smooth); };
        std::string first;
        EXPECT_EQ(wrongPixels(img, c.src, c.dst, c.flip, want, 3, first), 0) << c.name << ": first at " << first;
    }
}

TEST_F(SceneRenderPages, SceneRender_PagesGiveBackWhatTheirPicturesFree) {
    // More than one page holds, then all of it freed: one page stays.
    const Picture label = filled(120, 30, Color4B(255, 255, 255, 255));
    std::vector<RefPtr<Texture2D>> many;
    // 5000 labels of 120 by 30 come to 18 million pixels, which is expected to take two pages.
    for (int i = 0; i < 5000; ++i) many.push_back(upload(label));
    EXPECT_EQ(Texture2D::pageCount(), 2);
    many.clear();
    EXPECT_EQ(Texture2D::pageCount(), 1);

    // A freed place takes the next picture of its size.
    RefPtr<Texture2D> a = upload(label);
    RefPtr<Texture2D> b = upload(label);
    // b stays alive beside the freed place, so an equal offset for c means that the place was
    // reused.
    const Point where = a->getNameOffset();
    a = nullptr;
    RefPtr<Texture2D> c = upload(label);
    EXPECT_EQ(c->getNameOffset(), where);

    // Pictures of many sizes coming and going, a few hundred alive at once, stay on the one page.
    std::vector<RefPtr<Texture2D>> live(300);
    for (int i = 0; i < 20000; ++i) {
        // Widths run from 8 to 307 and heights from 8 to 67.
        const int w = 8 + (i * 37) % 300, h = 8 + (i * 11) % 60;
        // 7919 shares no factor with 300, so any 300 consecutive steps visit each slot once, in
        // scattered order. The new picture is uploaded before the assignment drops the old one, so
        // for a moment 301 can be alive.
        live[std::size_t(i * 7919) % live.size()] = upload(filled(w, h, Color4B(1, 2, 3, 255)));
    }
    EXPECT_EQ(Texture2D::pageCount(), 1);
}

}  // namespace
}  // namespace render_test
