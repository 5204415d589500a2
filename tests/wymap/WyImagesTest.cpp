// Image loaders, label pieces and the nine-patch, tile and draw helpers.
#include <gtest/gtest.h>

#include "WyAsyncLoadImage.h"
#include "WyDraw.h"
#include "WyMapFixture.h"
#include "WyPoint9Atlas.h"
#include "WyPreLoadImage.h"
#include "WyTexture2D.h"
#include "WyTile.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;
using namespace wymaptest;

namespace {

// Checks the loaders against small pictures the tests write to disk, and the drawing helpers
// against the pixels of a finished frame. A loader test hands over a receiver, runs engine frames
// until it is called and compares what it recorded. A drawing test puts a closure into the node's
// fn; frameNow runs one frame, which reaches the closure through draw, and returns the pixels.
// Node space has y going up while the pixels count rows down a view 480 high, so node y 400 is
// view row 80.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

using wymap_Images = MapFixture;

}  // namespace

TEST_F(wymap_Images, WyAsyncLoadImage_CallsBackOnTheEngineThread) {
    ASSERT_TRUE(writePng(res("img/a.png"), 8, 4, {kRed}, 8));
    ASSERT_TRUE(writeFile(res("img/bad.png"), {1, 2, 3, 4}));
    auto* r = new Receiver();
    WyAsyncLoadImage::loadImage(res("img/a.png").c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    // The callback must not run inside loadImage, even for a tiny file; it arrives while frames
    // are pumped.
    EXPECT_TRUE(r->textures.empty());
    EXPECT_EQ(r->getRefCount(), 2u);  // held until the call
    ASSERT_TRUE(test::pumpUntil([&] { return !r->textures.empty(); }));
    EXPECT_EQ(r->textures[0]->getPixelWidth(), 8);
    EXPECT_EQ(r->textures[0]->getPixelHeight(), 4);
    EXPECT_EQ(r->getRefCount(), 1u);

    // A second load of the same path shares the texture; a bad file and a cancelled load call nothing.
    WyAsyncLoadImage::loadImage(res("img/a.png").c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    WyAsyncLoadImage::loadImage(res("img/bad.png").c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    // The bad file never calls back, so the wait goes by the pending count; waiting for a third
    // texture would run into the timeout.
    ASSERT_TRUE(test::pumpUntil([&] { return WyAsyncLoadImage::pendingCount() == 0; }));
    ASSERT_EQ(r->textures.size(), 2u);
    EXPECT_EQ(r->textures[1], r->textures[0]);
    WyAsyncLoadImage::loadImage(res("img/a.png").c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    WyAsyncLoadImage::cancelLoadsForTarget(r);
    // Cancelling drops the loader's reference at once, without waiting for a frame.
    EXPECT_EQ(r->getRefCount(), 1u);
    // Two more frames give a cancelled load the chance to call back by mistake.
    test::tick(0);
    test::tick(0);
    EXPECT_EQ(r->textures.size(), 2u);

    // In synchronous mode the callback runs inside loadImage, so the third texture is there with
    // no frame in between.
    WyAsyncLoadImage::setSynchronous(true);
    WyAsyncLoadImage::loadImage(res("img/a.png").c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    EXPECT_EQ(r->textures.size(), 3u);
    r->release();
}

TEST_F(wymap_Images, WyPreLoadImage_ReportsOnceEveryImageWasHandled) {
    ASSERT_TRUE(writePng(res("img/a.png"), 4, 4, {kRed}, 4));
    ASSERT_TRUE(writePng(res("img/b.png"), 4, 4, {kGreen}, 4));
    WyPreLoadImage* pre = WyPreLoadImage::getInstance();
    Receiver r;
    pre->setCompletionSelector(&r, S2D_OBJFN(Receiver::onDone));
    pre->start();  // empty: next frame
    EXPECT_EQ(r.done, 0);
    test::tick(0);
    EXPECT_EQ(r.done, 1);

    pre->addImage(res("img/a.png").c_str());
    pre->addImage(res("img/b.png").c_str());
    // A file that does not exist counts as handled but not as loaded: getCount gives 3,
    // getLoadedCount 2, and completion is still reported.
    pre->addImage(res("img/missing.png").c_str());
    EXPECT_EQ(pre->getCount(), 3);
    pre->start();
    // The counter runs on from the empty start above, so this run's single report takes it from 1
    // to 2.
    ASSERT_TRUE(test::pumpUntil([&] { return r.done == 2; }));
    EXPECT_EQ(pre->getLoadedCount(), 2);
    EXPECT_NE(TextureCache::getInstance()->find(res("img/a.png")), nullptr);
    EXPECT_NE(TextureCache::getInstance()->find(res("img/b.png")), nullptr);
    test::tick(0);
    EXPECT_EQ(r.done, 2);
}

TEST_F(wymap_Images, WyTexture2D_TextPiecesAndTheEmptyTexture) {
    WyTexture2D* empty = WyTexture2D::emptyTexture();
    EXPECT_EQ(empty, WyTexture2D::emptyTexture());
    EXPECT_EQ(empty->getPixelWidth(), 0);
    EXPECT_TRUE(WyTexture2D::isEmpty(empty));
    EXPECT_TRUE(WyTexture2D::isEmpty(nullptr));

    auto* t = new WyTexture2D();
    std::vector<WyGlyphPiece> pieces;
    EXPECT_FALSE(t->initWithTextPieces(nullptr, "Arial", 16, pieces));
    EXPECT_FALSE(t->initWithTextPieces("", "Arial", 16, pieces));
    EXPECT_FALSE(t->initWithTextPieces("abc", "", 16, pieces));
    // The three escaped bytes are one UTF-8 character, which puts a multi-byte character after the
    // line break. The same object is used again after three refused calls, so a failed init must
    // leave it usable.
    ASSERT_TRUE(t->initWithTextPieces("ab cd\n\xE4\xB8\xAD", "Arial", 16, pieces));
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_GT(t->getPixelWidth(), 0);
    bool sawBreak = false;
    for (const auto& p : pieces) sawBreak = sawBreak || p.lineBreak;
    EXPECT_TRUE(sawBreak);
    EXPECT_FALSE(WyTexture2D::isEmpty(t));
    t->release();
}

namespace {

class DrawingNode : public Node {
public:
    static DrawingNode* make() {
        auto* n = new DrawingNode();
        n->init();
        n->autorelease();
        return n;
    }
    void draw() override {
        // Calling an empty std::function throws, so a frame with no closure set draws nothing
        // here.
        if (fn) fn();
    }
    std::function<void()> fn;
};

class wymap_Drawing : public MapFixture {
protected:
    // Static because it runs to build the argument of the base constructor, before the fixture
    // object exists.
    static test::Harness::Options drawing() {
        test::Harness::Options o;
        o.drawing = true;
        return o;
    }
    wymap_Drawing() : MapFixture(drawing()) {}
    void SetUp() override {
        Scene* root = harness_.runNewScene();
        node_ = DrawingNode::make();
        // The root takes its own reference; node_ is only borrowed and is valid as long as this
        // scene lives.
        root->addChild(node_);
    }
    Image frameNow() {
        // A step of zero seconds draws a frame without moving time on.
        test::tick(0);
        Image shot;
        // An ASSERT macro returns without a value and cannot be used in a function that returns an
        // Image, hence EXPECT.
        EXPECT_TRUE(GLView::shared()->readPixels(shot));
        return shot;
    }
    DrawingNode* node_ = nullptr;
};

// 48 x 48: a red 16-pixel frame around a green centre.
bool writeNinePatch(const std::string& path) {
    std::vector<unsigned char> px(48 * 48 * 4);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            bool centre = x >= 16 && x < 32 && y >= 16 && y < 32;
            // Four bytes per pixel, row by row: the first centre pixel (16, 16) starts at byte (16
            // * 48 + 16) * 4 = 3136.
            unsigned char* p = &px[(y * 48 + x) * 4];
            p[0] = centre ? 0 : 255;
            p[1] = centre ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    }
    Image image;
    return image.initWithRawData(px.data(), 48, 48) && image.saveToPng(path);
}

}  // namespace

TEST_F(wymap_Drawing, WyPoint9Atlas_StretchesEdgesAndCentre) {
    ASSERT_TRUE(writeNinePatch(res("img/nine.png")));
    ASSERT_TRUE(writeFile(res("img/nine.txt"), {'1', '6', ' ', '1', '6', ' ', '1', '6', ' ', '1', '6', '\n'}));
    // The fifth number, 0, leaves the centre out; the file above has no fifth number and gets its
    // centre drawn.
    ASSERT_TRUE(writeFile(res("img/nine0.txt"), {'1', '6', ' ', '1', '6', ' ', '1', '6', ' ', '1', '6', ' ', '0'}));
    // Margins of 40 and 10 add up to 50, more than the 48 pixels of the picture, and this file
    // must be refused.
    ASSERT_TRUE(writeFile(res("img/bad.txt"), {'4', '0', ' ', '0', ' ', '1', '0', ' ', '0'}));
    WyPoint9Atlas atlas;
    EXPECT_FALSE(atlas.initWithFile(res("img/nine.png").c_str(), res("img/missing.txt").c_str()));
    EXPECT_FALSE(atlas.initWithFile(res("img/missing.png").c_str(), res("img/nine.txt").c_str()));
    EXPECT_FALSE(atlas.initWithFile(res("img/nine.png").c_str(), res("img/bad.txt").c_str()));
    ASSERT_TRUE(atlas.initWithFile(res("img/nine.png").c_str(), res("img/nine.txt").c_str()));
    // 120 x 100 pixels with its top edge at y 400 (node space, y up): view (0..120, 80..180).
    atlas.setRect(Rect(0, 400, 120, 100));
    node_->fn = [&] { atlas.draw(); };
    Image shot = frameNow();
    EXPECT_EQ(shot.getPixel(8, 88), kRed);      // corner
    EXPECT_EQ(shot.getPixel(60, 88), kRed);     // top edge
    EXPECT_EQ(shot.getPixel(60, 130), kGreen);  // centre, stretched
    // With 16-pixel margins the centre spans x 16..104 and y 96..164, so x 100 is green only if
    // the centre really was stretched.
    EXPECT_EQ(shot.getPixel(100, 130), kGreen);
    EXPECT_EQ(shot.getPixel(112, 172), kRed);
    EXPECT_NE(shot.getPixel(60, 190), kRed);  // outside
    WyPoint9Atlas hollow;
    ASSERT_TRUE(hollow.initWithFile(res("img/nine.png").c_str(), res("img/nine0.txt").c_str()));
    hollow.setRect(Rect(0, 400, 120, 100));
    node_->fn = [&] { hollow.draw(); };
    shot = frameNow();
    EXPECT_EQ(shot.getPixel(8, 88), kRed);
    EXPECT_NE(shot.getPixel(60, 130), kGreen);  // centre left out
    // The closure refers to atlases on this test's stack and must be gone before they are.
    node_->fn = nullptr;
}

TEST_F(wymap_Drawing, WyTileAndWyDraw_PlacePicturesInNodeSpace) {
    ASSERT_TRUE(writePng(res("img/t.png"), 20, 10, {kRed, kBlue}, 10));
    WyTile* tile = WyTile::tileWithFile(res("img/t.png").c_str());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(WyTile::tileWithFile(res("img/none.png").c_str()), nullptr);
    // This reference keeps the tile alive across the frame; the release at the end balances it.
    tile->retain();
    EXPECT_EQ(tile->getWidth(), 20);
    tile->setPosition(Point(50, 400));  // bottom-left in node pixels: view (50..70, 70..80)
    WyTile* mapTile = WyTile::tileWithTexture(tile->getTexture());
    mapTile->retain();
    // With a map size set, the position is read in map space with y going down. The map is as
    // large as the view, so map and view coordinates agree.
    mapTile->setMapSize(Size(320, 480));
    // Both tiles share one texture, but the cut-out belongs to this tile alone: the first one
    // still shows red and blue.
    mapTile->setTextureRect(Rect(10, 0, 10, 10));  // the blue half
    mapTile->setPosition(Point(200, 300));         // top-left at map (200, 300)
    node_->fn = [&] {
        tile->draw();
        mapTile->draw();
        // The rectangle grows upwards from its y, unlike the atlas rectangle, whose y is the top
        // edge: it covers view rows 470..480.
        WyDraw::drawRecttangle(Rect(0, 0, 10, 10), kGreen);
        WyDraw::drawTextureAtPoint(tile->getTexture(), Point(100, 100), Color4B(), true);
    };
    Image shot = frameNow();
    EXPECT_EQ(shot.getPixel(55, 75), kRed);
    EXPECT_EQ(shot.getPixel(65, 75), kBlue);
    EXPECT_EQ(shot.getPixel(205, 305), kBlue);
    EXPECT_EQ(shot.getPixel(5, 475), kGreen);
    EXPECT_EQ(shot.getPixel(105, 375), kBlue);  // flipped: blue on the left
    EXPECT_EQ(shot.getPixel(115, 375), kRed);
    // Cleared before the releases because the closure draws both tiles.
    node_->fn = nullptr;
    tile->release();
    mapTile->release();
}
