/*
 * Checks the text renderer by comparing its answers with one another, not with stored pictures:
 * measured sizes against rendered images, piece positions against summed widths, and pixels drawn
 * with the glyph cache against pixels drawn without it. Passing a piece vector to render also
 * changes the layout, putting everything in one row where line breaks are only marked. The
 * renderer is a singleton, so tests that change its glyph budget hold a guard that restores the
 * default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "scene2d/Director.h"
#include "scene2d/Image.h"
#include "scene2d/TextRenderer.h"
#include "scene2d/Texture2D.h"

namespace render_test {
namespace {

using namespace scene2d;

// Counts pixels with any alpha in the columns from x0 up to but not including x1, over the full
// height. A negative x1 stands for the image width.
int coveredPixels(const Image& img, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = img.getWidth();
    int n = 0;
    for (int y = 0; y < img.getHeight(); ++y) {
        for (int x = x0; x < x1; ++x) n += img.getPixel(x, y).a > 0 ? 1 : 0;
    }
    return n;
}

using SceneRenderText = RenderFixture;

TEST_F(SceneRenderText, SceneRender_LabelTextureSizeIsTheMeasuredSize) {
    struct Case {
        std::string text, font;
        float size;
    };
    // The list covers an empty font name, a fractional size, leading and trailing spaces, mixed
    // scripts, and a text that is nothing but a line break.
    const std::vector<Case> cases = {
        {"Hello", "Arial", 12},
        {"Hello, world!", "", 20.5f},
        {"a b  c ", "MarkerFelt-Wide", 16},
        {"  lead", "Arial", 14},
        {"两行\n文字 and more", "Arial", 18},
        {"\n", "Arial", 10},
        {"混合 mixed 文本", "Helvetica", 24},
    };
    TextRenderer* tr = TextRenderer::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Size measured = tr->measure(c.text, c.font, c.size);
        // Even the lone line break has to measure at least one pixel wide, and the width must be a
        // whole number so that it can equal an image width exactly.
        EXPECT_GE(measured.width, 1);
        EXPECT_EQ(measured.width, std::ceil(measured.width));
        auto* tex = new Texture2D();
        ASSERT_TRUE(tex->initWithText(c.text, c.font, c.size));
        EXPECT_EQ(tex->getContentSizeInPixels(), measured);
        EXPECT_EQ(tex->getContentSize(), measured);  // content scale 1
        Image img;
        ASSERT_TRUE(tr->render(c.text, c.font, c.size, img));
        EXPECT_EQ(float(img.getWidth()), measured.width);
        EXPECT_EQ(float(img.getHeight()), measured.height);
        tex->release();
    }
}

TEST_F(SceneRenderText, SceneRender_LabelContentSizeFollowsTheContentScale) {
    Director::getInstance()->setContentScaleFactor(2);
    Size measured = TextRenderer::instance()->measure("Scaled label", "Arial", 24);
    auto* tex = new Texture2D();
    ASSERT_TRUE(tex->initWithText("Scaled label", "Arial", 24));
    EXPECT_EQ(tex->getContentSizeInPixels(), measured);
    // The pixel size ignores the content scale; only the content size is divided by it, here by 2.
    EXPECT_EQ(tex->getContentSize(), Size(measured.width / 2, measured.height / 2));
    tex->release();
}

TEST_F(SceneRenderText, SceneRender_LinesStackAtTheLineHeight) {
    TextRenderer* tr = TextRenderer::instance();
    int lh = tr->lineHeight("Arial", 20);
    ASSERT_GT(lh, 0);
    EXPECT_EQ(tr->measure("A", "Arial", 20).height, float(lh));
    EXPECT_EQ(tr->measure("A\nB\nC", "Arial", 20).height, float(3 * lh));
    Size wide = tr->measure("WWWW", "Arial", 20);
    // The widest line sets the width, so the narrow lines above and below must not change it.
    EXPECT_EQ(tr->measure("i\nWWWW\nj", "Arial", 20).width, wide.width);
    EXPECT_GT(tr->measure("AB", "Arial", 20).width, tr->measure("A", "Arial", 20).width);
    EXPECT_GT(tr->lineHeight("Arial", 40), lh);
}

TEST_F(SceneRenderText, SceneRender_ChineseRendersWhiteCoverage) {
    TextRenderer* tr = TextRenderer::instance();
    Image img;
    std::vector<GlyphPiece> pieces;
    ASSERT_TRUE(tr->render("中文", "Arial", 32, img, &pieces));
    ASSERT_EQ(pieces.size(), 2u);
    Image first, second;
    ASSERT_TRUE(tr->render("中", "Arial", 32, first));
    ASSERT_TRUE(tr->render("文", "Arial", 32, second));
    // Each character has its own shape (a missing glyph would draw the same box twice).
    EXPECT_GT(coveredPixels(img, int(pieces[0].x), int(pieces[0].x + pieces[0].w)), 30);
    EXPECT_GT(coveredPixels(img, int(pieces[1].x), int(pieces[1].x + pieces[1].w)), 30);
    // Equal sizes are required before the loop below, which uses the first image's bounds to read
    // both images.
    ASSERT_EQ(first.getWidth(), second.getWidth());
    ASSERT_EQ(first.getHeight(), second.getHeight());
    bool differ = false;
    for (int y = 0; y < first.getHeight() && !differ; ++y) {
        for (int x = 0; x < first.getWidth() && !differ; ++x) differ = first.getPixel(x, y) != second.getPixel(x, y);
    }
    EXPECT_TRUE(differ);
    int opaque = 0;
    for (int y = 0; y < img.getHeight(); ++y) {
        for (int x = 0; x < img.getWidth(); ++x) {
            Color4B p = img.getPixel(x, y);
            // Colour stays white even where alpha is 0; the glyph's shape is carried by alpha
            // alone.
            EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255);
            opaque += p.a == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 0);
}

TEST_F(SceneRenderText, SceneRender_GlyphPiecesFollowTheRules) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;  // "\n" marks a line break piece
    };
    // Spaces stay with the piece before them, and leading spaces form a piece of their own. Each
    // Chinese character is a separate piece, so "a中 b" splits into "a", "中 " and "b". A line break
    // ends the current piece, which is why the spaces after it in "x \n  y" stand alone.
    const std::vector<Case> cases = {
        {"Hello", {"Hello"}},
        {"Hello world", {"Hello ", "world"}},
        {"hi,  there!", {"hi,  ", "there!"}},
        {"  lead in", {"  ", "lead ", "in"}},
        {"中文abc", {"中", "文", "abc"}},
        {"a中 b", {"a", "中 ", "b"}},
        {"one\ntwo", {"one", "\n", "two"}},
        {"x \n  y", {"x ", "\n", "  ", "y"}},
        {"\n\n", {"\n", "\n"}},
        {"end  ", {"end  "}},
    };
    TextRenderer* tr = TextRenderer::instance();
    const float size = 18;
    const float lh = float(tr->lineHeight("Arial", size));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Image img;
        std::vector<GlyphPiece> pieces;
        ASSERT_TRUE(tr->render(c.text, "Arial", size, img, &pieces));
        ASSERT_EQ(pieces.size(), c.pieces.size());
        // Running sum of the piece widths; every piece must start exactly where the one before it
        // ended.
        float x = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(c.pieces[i]);
            const GlyphPiece& p = pieces[i];
            EXPECT_FLOAT_EQ(p.x, x);
            EXPECT_EQ(p.y, 0);
            EXPECT_EQ(p.h, lh);
            if (c.pieces[i] == "\n") {
                EXPECT_TRUE(p.lineBreak);
                EXPECT_EQ(p.w, 0);
            } else {
                EXPECT_FALSE(p.lineBreak);
                // Piece widths are not rounded, while measure rounds up and returns at least 1: a
                // piece 10.2 wide measures 11.
                EXPECT_EQ(std::max(1.0f, std::ceil(p.w)), tr->measure(c.pieces[i], "Arial", size).width);
            }
            x += p.w;
        }
        // One row holds every piece.
        EXPECT_EQ(img.getHeight(), int(lh));
        // Rounding happens once, on the total. For "\n\n" both pieces have width 0, so the sum is
        // 0 and the image is still 1 pixel wide.
        EXPECT_EQ(img.getWidth(), std::max(1, int(std::ceil(x))));
    }
}

// A rendered text: its pixels and pieces.
struct Rendered {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    std::vector<GlyphPiece> pieces;
};

// Renders once and copies the result out of the image so that two renderings can be compared
// later. withPieces selects the layout as well as the extra output, so both sides of a comparison
// must use the same value.
Rendered renderText(const std::string& text, const std::string& font, float size, bool withPieces) {
    Rendered r;
    Image img;
    r.ok = TextRenderer::instance()->render(text, font, size, img, withPieces ? &r.pieces : nullptr);
    r.width = img.getWidth();
    r.height = img.getHeight();
    // Four bytes per pixel; the cast to size_t makes the whole product be computed in that type.
    if (img.getData()) r.pixels.assign(img.getData(), img.getData() + std::size_t(r.width) * r.height * 4);
    return r;
}

// A failed ASSERT here returns from this helper only, and the calling test carries on. The piece
// counts are asserted before the loop because it indexes both vectors by the first one's size.
void expectSameRendering(const Rendered& a, const Rendered& b) {
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_TRUE(a.pixels == b.pixels);
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        EXPECT_EQ(a.pieces[i].x, b.pieces[i].x);
        EXPECT_EQ(a.pieces[i].w, b.pieces[i].w);
        EXPECT_EQ(a.pieces[i].lineBreak, b.pieces[i].lineBreak);
    }
}

int coverageSum(const Rendered& r) {
    int sum = 0;
    // Alpha is the fourth byte of each pixel, so the sum starts at index 3 and steps by 4.
    for (std::size_t i = 3; i < r.pixels.size(); i += 4) sum += r.pixels[i];
    return sum;
}

// Puts the default glyph budget back whatever a test set.
struct GlyphBudgetGuard {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early.
    ~GlyphBudgetGuard() { TextRenderer::instance()->setGlyphCacheBudget(TextRenderer::kDefaultGlyphCacheBudget); }
};

TEST_F(SceneRenderText, SceneRender_KeptGlyphsRenderTheSamePixels) {
    struct Case {
        std::string text, font;
        float size;
        bool pieces;
    };
    // The same glyphs at neighbouring sizes, in several faces, lines and pieces, clipped by the image edge.
    const std::vector<Case> cases = {
        {"Hello, world!", "Arial", 15, true},
        {"Hello, world!", "Arial", 16, true},
        {"Hello, world!", "Arial", 15.5f, false},
        {"两行\n文字 and more", "Arial", 18, false},
        {"中文abc 中文", "Helvetica", 24, true},
        {"jgypq\nfiT", "MarkerFelt-Wide", 13, false},
        {"  lead  ", "", 11, true},
    };
    GlyphBudgetGuard guard;
    TextRenderer* tr = TextRenderer::instance();
    // With a budget of 0 nothing is kept, so these renderings are the reference for the cached
    // ones.
    tr->setGlyphCacheBudget(0);
    std::vector<Rendered> uncached;
    for (const Case& c : cases) uncached.push_back(renderText(c.text, c.font, c.size, c.pieces));
    EXPECT_EQ(tr->glyphCacheBytes(), 0u);

    tr->setGlyphCacheBudget(TextRenderer::kDefaultGlyphCacheBudget);
    EXPECT_EQ(tr->glyphCacheBytes(), 0u);
    // The first pass fills the cache and the second draws from what was kept; both must match the
    // reference byte for byte.
    for (int pass = 0; pass < 2; ++pass) {  // cold, then warm
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].text + " pass " + std::to_string(pass));
            // Without this check, two blank renderings would compare equal and pass.
            EXPECT_GT(coverageSum(uncached[i]), 0);
            expectSameRendering(uncached[i], renderText(cases[i].text, cases[i].font, cases[i].size, cases[i].pieces));
        }
        EXPECT_GT(tr->glyphCacheBytes(), 0u);
    }
    // Repeating a text that was already rendered must not add a byte, which shows that its glyphs
    // are found again and not stored twice.
    const std::size_t warm = tr->glyphCacheBytes();
    renderText("Hello, world!", "Arial", 15, true);
    EXPECT_EQ(tr->glyphCacheBytes(), warm);  // nothing new to keep
}

TEST_F(SceneRenderText, SceneRender_KeptGlyphsStayWithinTheBudget) {
    GlyphBudgetGuard guard;
    TextRenderer* tr = TextRenderer::instance();
    std::vector<std::string> texts;
    // Runs over the 94 characters from '!' to '~', each repeated three times, such as "!!!", so
    // one text also uses the same glyph repeatedly.
    for (char c = '!'; c <= '~'; ++c) texts.push_back(std::string(3, c));
    texts.push_back("中文字体渲染");
    const float size = 30;
    tr->setGlyphCacheBudget(0);
    std::vector<Rendered> uncached;
    for (const std::string& t : texts) uncached.push_back(renderText(t, "Arial", size, false));
    // Drawn while the budget is still 0, to serve as the reference for the oversized glyph at the
    // end.
    const Rendered hugeUncached = renderText("W", "Arial", 200, false);

    const std::size_t budget = 8 * 1024;
    tr->setGlyphCacheBudget(budget);
    std::size_t most = 0;
    bool emptied = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(texts[i]);
            // The byte count is taken on both sides of one rendering, so a drop between the two
            // means glyphs were discarded during it.
            std::size_t before = tr->glyphCacheBytes();
            expectSameRendering(uncached[i], renderText(texts[i], "Arial", size, false));
            std::size_t after = tr->glyphCacheBytes();
            EXPECT_LE(after, budget);
            most = std::max(most, after);
            emptied = emptied || after < before;
        }
    }
    // Staying under the limit would be easy for a cache that kept nothing. The peak must therefore
    // pass half the budget, 4096 of 8192 bytes, and at least one rendering must have made the
    // count fall.
    EXPECT_GT(most, budget / 2);
    EXPECT_TRUE(emptied);

    // A glyph larger than the whole budget is drawn but not kept.
    tr->setGlyphCacheBudget(budget);
    // Checks the premise of this case: even half of the image's pixel count has to exceed 8192,
    // which means an image of more than 16384 pixels.
    ASSERT_GT(std::size_t(hugeUncached.width) * hugeUncached.height / 2, budget);
    expectSameRendering(hugeUncached, renderText("W", "Arial", 200, false));
    // Zero also requires that none of the glyphs kept by the loop above are still counted.
    EXPECT_EQ(tr->glyphCacheBytes(), 0u);
    EXPECT_GT(coverageSum(hugeUncached), 0);
}

TEST_F(SceneRenderText, SceneRender_BadTextInputFailsCleanly) {
    TextRenderer* tr = TextRenderer::instance();
    Image img;
    // Starts with three entries so the check below proves that a failed render empties the vector
    // and does not just leave it alone.
    std::vector<GlyphPiece> pieces(3);
    EXPECT_FALSE(tr->render("", "Arial", 12, img, &pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(tr->measure("", "Arial", 12), Size());
    EXPECT_FALSE(tr->render("abc", "Arial", 0, img));
    EXPECT_FALSE(tr->render("abc", "Arial", -4, img));
    EXPECT_EQ(tr->measure("abc", "Arial", 0), Size());
    auto* tex = new Texture2D();
    EXPECT_FALSE(tex->initWithText("", "Arial", 12));
    // A texture whose initialisation failed holds no GL name, but the object itself still has to
    // be released.
    EXPECT_EQ(tex->getName(), 0u);
    tex->release();
    // Broken UTF-8 and control characters still render.
    const std::string broken = "\xff\xfe ok \xe4\xb8 \x01\t\r";
    // The string holds two bytes that cannot occur in UTF-8, a three-byte sequence cut off after
    // two bytes, and control characters. Rendering has to succeed, and measure must arrive at the
    // same width as the image.
    ASSERT_TRUE(tr->render(broken, "Arial", 12, img));
    EXPECT_EQ(float(img.getWidth()), tr->measure(broken, "Arial", 12).width);
    // An unknown font name still falls back to an installed font.
    EXPECT_GT(tr->measure("abc", "NoSuchFontAnywhere", 12).width, 1);
}

}  // namespace
}  // namespace render_test
