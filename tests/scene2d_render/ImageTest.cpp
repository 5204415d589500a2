/*
 * Checks that PNG and JPEG data decode to the right pixels, that cut, damaged or foreign data is
 * refused, and that the texture cache shares, drops and reloads its textures. Helpers write test
 * files with direct libpng and libjpeg calls or build single PNG chunks, so the decoder is not
 * judged only by files that Image itself saved. The refusal tests pass the same bytes through
 * memory and through a file, and some also through the cache. Log checks rely on clearing the log
 * just before the load they count.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "RenderFixture.h"
#include "scene2d/Draw.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

namespace render_test {
namespace {

using namespace scene2d;

// Writes a PNG of the given libpng colour type with our own libpng calls (not through Image).
// `rows` holds the packed sample bytes per row; palette and tRNS are optional.
bool writePng(const std::string& file, int w, int h, int colourType, int depth,
              const std::vector<std::vector<unsigned char>>& rows, const std::vector<png_color>& palette = {},
              const std::vector<unsigned char>& trns = {}) {
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns non-zero.
    // The jump target has to be set before the write calls below, and this branch frees the
    // structs and closes the file, since the normal ending is skipped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and transparency must be in the info struct before png_write_info, which writes
    // the chunks that come ahead of the pixels.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a failed write may show only here.
    return std::fclose(fp) == 0;
}

// `pattern` fills (x, y) with an RGB colour; a solid colour when not given.
bool writeJpeg(const std::string& file, int w, int h, unsigned char r, unsigned char g, unsigned char b,
               Color4B (*pattern)(int x, int y) = nullptr) {
    FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, fp);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that is set first. The quality comes after,
    // because the defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(w) * 3);
    // A solid picture fills this row once and sends it again for each line; with a pattern the row
    // is rewritten before each line.
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, so it serves both as the loop counter and as
    // the y passed to the pattern.
    while (cinfo.next_scanline < cinfo.image_height) {
        if (pattern)
            for (int x = 0; x < w; ++x) {
                const Color4B c = pattern(x, int(cinfo.next_scanline));
                row[x * 3] = c.r;
                row[x * 3 + 1] = c.g;
                row[x * 3 + 2] = c.b;
            }
        JSAMPROW rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(fp) == 0;
}

std::vector<unsigned char> readBytes(const std::string& file) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A colour pattern with detail everywhere, so that every part of the file carries pixels.
Color4B busy(int x, int y) {
    // The casts keep the low 8 bits: at (5, 9) the sums 284, 348 and 405 become 28, 92 and 149.
    return Color4B(static_cast<unsigned char>(x * 37 + y * 11), static_cast<unsigned char>((x ^ y) * 29),
                   static_cast<unsigned char>(x * y * 7 + 90), 255);
}

// A smooth picture whose colour still differs at every pixel.
Color4B gradient(int x, int y) {
    // Up to 127 in x and y nothing wraps: (20, 70) gives (40, 140, 210) and (127, 127) gives (254,
    // 254, 128). Without jumps between neighbours, JPEG loss stays small enough to compare within
    // a tolerance.
    return Color4B(static_cast<unsigned char>(x * 2), static_cast<unsigned char>(y * 2),
                   static_cast<unsigned char>(255 - (x + y) / 2), 255);
}

// A chunk with its length and CRC.
std::vector<unsigned char> pngChunk(const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> c;
    const auto n = static_cast<uint32_t>(data.size());
    // The length goes out high byte first and counts the data only, so one data byte gives 0, 0,
    // 0, 1.
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<unsigned char>(n >> (8 * i)));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, hence the 4 bytes skipped at the
    // front.
    const uLong crc = crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4));
    for (int i = 3; i >= 0; --i) c.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    return c;
}

// Log lines holding the text.
size_t logLinesWith(const std::string& text) {
    // Counts lines, not occurrences: a line holding the text twice counts once.
    const auto lines = recentLogLines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

using SceneRenderImage = RenderFixture;

TEST_F(SceneRenderImage, SceneRender_PngKindsDecodeToRgba) {
    struct Case {
        const char* name;
        int colourType, depth;
        std::vector<std::vector<unsigned char>> rows;  // 2×1 pictures
        std::vector<png_color> palette;
        std::vector<unsigned char> trns;
        Color4B left, right;
    };
    // Alpha is kept beside unscaled colours, so (10, 20, 30, 40) comes back unchanged. Samples of
    // 16 bits are reduced to 8: 0x8000 becomes 128 and 0x1000 becomes 16. The palette case gives
    // transparency for entry 0 only, so entry 1 is opaque. In the 1-bit case 0x40 is binary
    // 01000000: the first pixel is 0 and the second is 1, widened to 255.
    const std::vector<Case> cases = {
        {"rgba8",
         PNG_COLOR_TYPE_RGBA,
         8,
         {{10, 20, 30, 40, 250, 240, 230, 255}},
         {},
         {},
         Color4B(10, 20, 30, 40),
         Color4B(250, 240, 230, 255)},
        {"rgb8",
         PNG_COLOR_TYPE_RGB,
         8,
         {{1, 2, 3, 200, 100, 50}},
         {},
         {},
         Color4B(1, 2, 3, 255),
         Color4B(200, 100, 50, 255)},
        {"gray8", PNG_COLOR_TYPE_GRAY, 8, {{0, 128}}, {}, {}, Color4B(0, 0, 0, 255), Color4B(128, 128, 128, 255)},
        {"grayalpha8",
         PNG_COLOR_TYPE_GRAY_ALPHA,
         8,
         {{255, 0, 60, 70}},
         {},
         {},
         Color4B(255, 255, 255, 0),
         Color4B(60, 60, 60, 70)},
        {"rgb16",
         PNG_COLOR_TYPE_RGB,
         16,
         {{0xff, 0xff, 0, 0, 0x80, 0x00, 0, 0, 0xff, 0xff, 0x10, 0x00}},
         {},
         {},
         Color4B(255, 0, 128, 255),
         Color4B(0, 255, 16, 255)},
        {"palette_trns",
         PNG_COLOR_TYPE_PALETTE,
         8,
         {{0, 1}},
         {{9, 8, 7}, {100, 110, 120}},
         {0},
         Color4B(9, 8, 7, 0),
         Color4B(100, 110, 120, 255)},
        {"gray1", PNG_COLOR_TYPE_GRAY, 1, {{0x40}}, {}, {}, Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = path(std::string(c.name) + ".png");
        ASSERT_TRUE(writePng(file, 2, 1, c.colourType, c.depth, c.rows, c.palette, c.trns));
        Image img;
        ASSERT_TRUE(img.initWithFile(file));
        EXPECT_EQ(img.getWidth(), 2);
        EXPECT_EQ(img.getHeight(), 1);
        EXPECT_EQ(img.getPixel(0, 0), c.left);
        EXPECT_EQ(img.getPixel(1, 0), c.right);
    }
}

TEST_F(SceneRenderImage, SceneRender_SaveToPngRoundTripsAndDataLoads) {
    std::vector<unsigned char> px(5 * 3 * 4);
    // The values run through the alpha bytes as well, the first being 3 × 7 = 21, so the
    // comparison below also shows that saving and loading leave colours unscaled by alpha.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
    Image img;
    ASSERT_TRUE(img.initWithRawData(px.data(), 5, 3));
    ASSERT_TRUE(img.saveToPng(path("round.png")));
    std::vector<unsigned char> bytes = readBytes(path("round.png"));
    Image back;
    ASSERT_TRUE(back.initWithData(bytes.data(), bytes.size()));
    ASSERT_EQ(back.getWidth(), 5);
    ASSERT_EQ(back.getHeight(), 3);
    EXPECT_EQ(std::vector<unsigned char>(back.getData(), back.getData() + px.size()), px);
    EXPECT_EQ(back.getPixel(5, 0), Color4B(0, 0, 0, 0));  // outside
    Image empty;
    // An image that never got pixels has nothing to save, and the next check shows that saving
    // does not create a missing directory.
    EXPECT_FALSE(empty.saveToPng(path("empty.png")));
    EXPECT_FALSE(img.saveToPng(path("no/such/dir/x.png")));
}

TEST_F(SceneRenderImage, SceneRender_JpegLoads) {
    ASSERT_TRUE(writeJpeg(path("bg.jpg"), 16, 8, 200, 40, 90));
    Image img;
    ASSERT_TRUE(img.initWithFile(path("bg.jpg")));
    EXPECT_EQ(img.getWidth(), 16);
    EXPECT_EQ(img.getHeight(), 8);
    // JPEG is lossy, so even a solid colour is compared with a tolerance, here 4.
    EXPECT_TRUE(sameColour(img.getPixel(3, 4), Color4B(200, 40, 90, 255), 4));
    Texture2D* tex = TextureCache::getInstance()->addImage(path("bg.jpg"));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelWidth(), 16);
}

TEST_F(SceneRenderImage, SceneRender_MissingOrUndecodableFilesGiveNull) {
    ASSERT_TRUE(writeJpeg(path("ok.jpg"), 8, 8, 1, 2, 3));
    Image good;
    // Null pixels with a size are accepted and still make an image that can be saved.
    ASSERT_TRUE(good.initWithRawData(nullptr, 4, 4));
    ASSERT_TRUE(good.saveToPng(path("ok.png")));
    std::vector<unsigned char> png = readBytes(path("ok.png"));
    std::vector<unsigned char> jpg = readBytes(path("ok.jpg"));

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // The cuts end at different depths: 8 bytes are just the PNG signature, half the file stops
    // partway through, and 20 bytes of the JPEG are only its start marker and JFIF header. The
    // others are not PNG or JPEG data at all.
    const std::vector<Case> cases = {
        {"empty.png", {}},
        {"junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
        {"signature.png", std::vector<unsigned char>(png.begin(), png.begin() + 8)},
        {"truncated.png", std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2)},
        {"header.jpg", std::vector<unsigned char>(jpg.begin(), jpg.begin() + 20)},
        {"gif.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
    };
    TextureCache* cache = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path(c.name), c.bytes);
        Image img;
        EXPECT_FALSE(img.initWithFile(path(c.name)));
        EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(cache->addImage(path(c.name)), nullptr);
    }
    Image img;
    EXPECT_FALSE(img.initWithFile(path("missing.png")));
    EXPECT_EQ(cache->addImage(path("missing.png")), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_FALSE(img.initWithData(nullptr, 0));
    // Failed loads leave no entry behind, so a path that could not be loaded does not take up a
    // place in the cache.
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(SceneRenderImage, SceneRender_TextureCacheSharesAndDropsUnused) {
    Image img;
    ASSERT_TRUE(img.initWithRawData(nullptr, 6, 4));
    ASSERT_TRUE(img.saveToPng(path("a.png")));
    ASSERT_TRUE(img.saveToPng(path("b.png")));
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage(path("a.png"));
    Texture2D* b = cache->addImage(path("b.png"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // A second request for the path returns the same object and adds no reference. The count of 1
    // below is the cache's own, so a caller that wants to keep the texture has to retain it.
    EXPECT_EQ(cache->addImage(path("a.png")), a);
    EXPECT_EQ(cache->find(path("a.png")), a);
    EXPECT_EQ(cache->find(path("c.png")), nullptr);
    EXPECT_EQ(a->getRefCount(), 1u);
    EXPECT_EQ(a->getSourcePath(), path("a.png"));
    EXPECT_EQ(a->getContentSize(), Size(6, 4));

    b->retain();  // someone else holds b
    // Unused means that the cache holds the last reference: a has a count of 1 and goes, b has 2
    // and stays.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->find(path("a.png")), nullptr);
    EXPECT_EQ(cache->find(path("b.png")), b);
    // Removing an entry gives up only the cache's reference. The texture lives on for its other
    // holder, with a count of 1, until the release below.
    cache->remove(path("b.png"));
    EXPECT_EQ(cache->find(path("b.png")), nullptr);
    EXPECT_EQ(b->getRefCount(), 1u);
    EXPECT_GT(b->getPixelWidth(), 0);
    b->release();
    cache->remove(path("b.png"));  // not cached: nothing happens
}

TEST_F(SceneRenderImage, SceneRender_ReloadAllTexturesAfterContextLoss) {
    const unsigned char red[] = {255, 0, 0, 255};
    Image file;
    ASSERT_TRUE(file.initWithRawData(nullptr, 2, 2));
    // The buffer from getData can be written to, 4 bytes a pixel, so the four pixels of the 2×2
    // image are painted red here.
    for (int i = 0; i < 4; ++i) std::copy(red, red + 4, file.getData() + i * 4);
    ASSERT_TRUE(file.saveToPng(path("red.png")));
    Texture2D* fromFile = TextureCache::getInstance()->addImage(path("red.png"));
    ASSERT_NE(fromFile, nullptr);
    const unsigned char green[] = {0, 255, 0, 255};
    Image pixels;
    ASSERT_TRUE(pixels.initWithRawData(green, 1, 1));
    auto* fromPixels = new Texture2D();
    ASSERT_TRUE(fromPixels->initWithImage(&pixels));
    auto* label = new Texture2D();
    ASSERT_TRUE(label->initWithText("Ag", "Arial", 24));

    // Draws the same two quads before the loss, during it and after the reload, so that the three
    // frames can be compared at the same pixels.
    auto drawAll = [&]() {
        EXPECT_TRUE(render::beginFrame());
        fromFile->drawInRect(Rect(0, 0, 10, 10));
        fromPixels->drawInRect(Rect(20, 0, 10, 10));
        render::endFrame();
        return frame();
    };
    Image before = drawAll();
    EXPECT_EQ(glPixel(before, 5, 5), Color4B(255, 0, 0, 255));
    EXPECT_EQ(glPixel(before, 25, 5), Color4B(0, 255, 0, 255));

    // After the loss the texture objects still exist but their GL names are 0. Drawing them is
    // allowed and leaves the frame black in their place.
    GLView::shared()->simulateContextLoss();
    EXPECT_EQ(fromFile->getName(), 0u);
    EXPECT_EQ(fromPixels->getName(), 0u);
    EXPECT_EQ(label->getName(), 0u);
    Image lost = drawAll();
    EXPECT_EQ(glPixel(lost, 5, 5), Color4B(0, 0, 0, 255));
    EXPECT_EQ(glPixel(lost, 25, 5), Color4B(0, 0, 0, 255));

    // Only fromFile came through the cache, yet all three textures get a name again: the reload
    // also reaches textures made directly from an image or from text.
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_NE(fromFile->getName(), 0u);
    EXPECT_NE(fromPixels->getName(), 0u);
    EXPECT_NE(label->getName(), 0u);
    // Both small: each has its own place on a shared page.
    EXPECT_EQ(fromFile->getName(), fromPixels->getName());
    // Because small textures share a GL name, the name alone does not tell two of them apart; the
    // offset does.
    EXPECT_NE(fromFile->getNameOffset(), fromPixels->getNameOffset());
    Image after = drawAll();
    EXPECT_EQ(glPixel(after, 5, 5), Color4B(255, 0, 0, 255));
    EXPECT_EQ(glPixel(after, 25, 5), Color4B(0, 255, 0, 255));
    fromPixels->release();
    label->release();
}

TEST_F(SceneRenderImage, SceneRender_CutOrDamagedPngIsRefused) {
    std::vector<std::vector<unsigned char>> rows(16, std::vector<unsigned char>(16 * 3));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Color4B c = busy(x, y);
            rows[y][x * 3] = c.r, rows[y][x * 3 + 1] = c.g, rows[y][x * 3 + 2] = c.b;
        }
    ASSERT_TRUE(writePng(path("whole.png"), 16, 16, PNG_COLOR_TYPE_RGB, 8, rows));
    const std::vector<unsigned char> png = readBytes(path("whole.png"));
    // The header ends after the 8-byte signature and the 25-byte IHDR chunk (4 length, 4 type, 13
    // data, 4 CRC). IEND has no data and takes the last 12 bytes. The check below confirms the
    // second offset before the cuts rely on it.
    const size_t ihdrEnd = 8 + 25, iendAt = png.size() - 12;
    ASSERT_EQ(std::string(png.begin() + iendAt + 4, png.begin() + iendAt + 8), "IEND");
    Image whole;
    ASSERT_TRUE(whole.initWithData(png.data(), png.size()));
    EXPECT_EQ(whole.getPixel(5, 9), busy(5, 9));

    auto cut = [&](size_t n) { return std::vector<unsigned char>(png.begin(), png.begin() + n); };
    auto inserted = [&](size_t at, const std::vector<unsigned char>& chunk) {
        std::vector<unsigned char> b(png.begin(), png.begin() + at);
        b.insert(b.end(), chunk.begin(), chunk.end());
        b.insert(b.end(), png.begin() + at, png.end());
        return b;
    };
    std::vector<unsigned char> badEnd = png;
    // The last byte belongs to the CRC of IEND, so one flipped bit there damages no pixel.
    badEnd.back() ^= 0x01;
    std::vector<unsigned char> longEnd = cut(iendAt);
    // This IEND has a correct CRC, so the byte of data it carries is the only thing wrong with it.
    const std::vector<unsigned char> iendWithData = pngChunk("IEND", {0});
    longEnd.insert(longEnd.end(), iendWithData.begin(), iendWithData.end());
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Several cases leave the pixel data whole and differ only at or near the end, so finishing
    // the rows is not enough to accept a file. The empty chunks have correct CRCs and fail by
    // their missing content; pHYs, for one, should hold 9 bytes. The iTXt case puts the trouble
    // after the pixels.
    const std::vector<Case> cases = {
        {"cut after the header", cut(ihdrEnd)},
        {"cut inside the data", cut((ihdrEnd + iendAt) / 2)},
        {"cut before the end chunk", cut(iendAt)},
        {"cut inside the end chunk's type", cut(iendAt + 6)},
        {"cut inside the end chunk's CRC", cut(png.size() - 1)},
        {"end chunk with a wrong CRC", badEnd},
        {"end chunk with data", longEnd},
        {"empty zTXt chunk", inserted(ihdrEnd, pngChunk("zTXt", {}))},
        {"empty pHYs chunk", inserted(ihdrEnd, pngChunk("pHYs", {}))},
        {"empty iTXt chunk after the data", inserted(iendAt, pngChunk("iTXt", {}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        Image img;
        EXPECT_FALSE(img.initWithData(c.bytes.data(), c.bytes.size()));
        // A refusal leaves no half-decoded picture behind.
        EXPECT_FALSE(img.isValid());
        writeBytes(path("bad.png"), c.bytes);
        EXPECT_FALSE(img.initWithFile(path("bad.png")));
        // The log was cleared at the top of the round and the message names the file, so only the
        // load from that path matches. The count is taken before addImage, which is given the same
        // path.
        EXPECT_EQ(logLinesWith("Image: cannot decode " + path("bad.png") + ": PNG: "), 1u);
        EXPECT_EQ(TextureCache::getInstance()->addImage(path("bad.png")), nullptr);
    }
    // A well-formed ancillary chunk is no reason to refuse.
    const auto withText = inserted(ihdrEnd, pngChunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'o', 'k'}));
    Image img;
    ASSERT_TRUE(img.initWithData(withText.data(), withText.size()));
    EXPECT_EQ(img.getPixel(5, 9), busy(5, 9));
}

TEST_F(SceneRenderImage, SceneRender_CutJpegIsRefused) {
    // The pattern replaces the solid colour, so the three zeros have no effect.
    ASSERT_TRUE(writeJpeg(path("whole.jpg"), 128, 128, 0, 0, 0, gradient));
    const std::vector<unsigned char> jpg = readBytes(path("whole.jpg"));
    const unsigned char startOfScan[] = {0xff, 0xda};
    // Finds the start-of-scan marker, which stands ahead of the compressed picture data.
    const size_t scanAt = size_t(std::search(jpg.begin(), jpg.end(), startOfScan, startOfScan + 2) - jpg.begin());
    ASSERT_LT(scanAt, jpg.size() / 4);  // every cut below falls inside the picture data
    Image whole;
    clearLog();
    ASSERT_TRUE(whole.initWithData(jpg.data(), jpg.size()));
    EXPECT_EQ(whole.getWidth(), 128);
    // Rows at the top, past the middle and at the very bottom are sampled, so the whole height has
    // to be decoded. The tolerance of 8 allows for JPEG loss.
    for (int y : {0, 70, 127}) EXPECT_TRUE(sameColour(whole.getPixel(20, y), gradient(20, y), 8)) << y;
    EXPECT_EQ(logLinesWith("Image:"), 0u);

    struct Case {
        const char* name;
        size_t keep;  // bytes kept from the start
    };
    // The last case still has all of the picture data and lacks only the 2-byte end marker, and it
    // has to be refused as well.
    const Case cases[] = {
        {"a quarter", jpg.size() / 4},
        {"a half", jpg.size() / 2},
        {"three quarters", jpg.size() * 3 / 4},
        {"all but the end marker", jpg.size() - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes(jpg.begin(), jpg.begin() + c.keep);
        clearLog();
        Image img;
        EXPECT_FALSE(img.initWithData(bytes.data(), bytes.size()));
        EXPECT_FALSE(img.isValid());
        // libjpeg itself treats data that ends early as a warning and fills in the rest, so the
        // loader has to turn that warning into a refusal.
        EXPECT_EQ(logLinesWith("JPEG: corrupt or missing data"), 1u);
        writeBytes(path("cut.jpg"), bytes);
        // Cleared again so that the load from the file is counted apart from the load from memory.
        clearLog();
        EXPECT_FALSE(img.initWithFile(path("cut.jpg")));
        EXPECT_EQ(logLinesWith("Image: cannot decode " + path("cut.jpg") + ": JPEG: corrupt or missing data"), 1u);
        // One failed load gives one line in all, with the path and the reason together.
        EXPECT_EQ(recentLogLines().size(), 1u);
    }
}

}  // namespace
}  // namespace render_test
