// The image loaders decode each file once on the workers and leave the texture in the texture cache.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "WyAsyncLoadImage.h"
#include "WyMapFixture.h"
#include "WyPreLoadImage.h"
#include "WyTexture2D.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;
using namespace wymaptest;

namespace {

const Color4B kRed(255, 0, 0, 255);

// Without running a frame: waits until the workers posted `n` results to the engine thread.
bool waitForWorkers(std::size_t n) {
    const auto start = std::chrono::steady_clock::now();
    while (EngineQueue::pending() < n) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

using wymap_ImageCache = MapFixture;

}  // namespace

TEST_F(wymap_ImageCache, WyAsyncLoadImage_DecodesOnceIntoTheTextureCache) {
    const std::string a = res("img/a.png");
    ASSERT_TRUE(writePng(a, 8, 4, {kRed}, 8));
    ASSERT_EQ(EngineQueue::pending(), 0u);
    auto* r = new Receiver();
    WyAsyncLoadImage::loadImage(a.c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_TRUE(waitForWorkers(1));
    // Decoded already: a file changed now is not read again before the upload.
    ASSERT_TRUE(writePng(a, 2, 2, {kRed}, 2));
    ASSERT_TRUE(test::pumpUntil([&] { return !r->textures.empty(); }));
    WyTexture2D* t = r->textures[0];
    EXPECT_EQ(t->getPixelWidth(), 8);
    EXPECT_EQ(TextureCache::getInstance()->find(a), t);
    EXPECT_EQ(WyAsyncLoadImage::findTexture(a), t);
    EXPECT_EQ(TextureCache::getInstance()->addImage(a), t);
    EXPECT_EQ(t->getRefCount(), 1u);  // the cache's

    // Cached: later loads share it without decoding, even from a file that no longer decodes.
    ASSERT_TRUE(writeFile(a, {1, 2, 3, 4}));
    WyAsyncLoadImage::loadImage(a.c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_TRUE(test::pumpUntil([&] { return WyAsyncLoadImage::pendingCount() == 0; }));
    WyAsyncLoadImage::setSynchronous(true);
    WyAsyncLoadImage::loadImage(a.c_str(), r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_EQ(r->textures.size(), 3u);
    EXPECT_EQ(r->textures[1], t);
    EXPECT_EQ(r->textures[2], t);

    // It reloads from its path.
    ASSERT_TRUE(writePng(a, 2, 2, {kRed}, 2));
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(t->getPixelWidth(), 2);

    WyAsyncLoadImage::removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->find(a), nullptr);
    EXPECT_EQ(WyAsyncLoadImage::findTexture(a), nullptr);
    r->release();
}

TEST_F(wymap_ImageCache, WyAsyncLoadImage_KeepsAPlainTextureCachedUnderThePath) {
    const std::string a = res("img/a.png");
    ASSERT_TRUE(writePng(a, 8, 4, {kRed}, 8));
    Texture2D* plain = TextureCache::getInstance()->addImage(a);
    ASSERT_NE(plain, nullptr);
    Receiver r;
    WyAsyncLoadImage::setSynchronous(true);
    WyAsyncLoadImage::loadImage(a.c_str(), &r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_EQ(r.textures.size(), 1u);
    // The library texture outlives the callback (the receiver does not retain it) and is shared by later loads.
    WyTexture2D* t = r.textures[0];
    EXPECT_NE(t, plain);
    EXPECT_EQ(t->getPixelWidth(), 8);
    EXPECT_EQ(t->getRefCount(), 1u);  // the loader's
    EXPECT_EQ(WyAsyncLoadImage::findTexture(a), t);
    WyAsyncLoadImage::loadImage(a.c_str(), &r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_EQ(r.textures.size(), 2u);
    EXPECT_EQ(r.textures[1], t);
    EXPECT_EQ(TextureCache::getInstance()->find(a), plain);
    WyAsyncLoadImage::removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance()->find(a), plain);
    EXPECT_EQ(WyAsyncLoadImage::findTexture(a), nullptr);
}

TEST_F(wymap_ImageCache, WyPreLoadImage_DecodesOnceIntoTheTextureCache) {
    const std::string a = res("img/a.png"), b = res("img/b.png");
    ASSERT_TRUE(writePng(a, 4, 4, {kRed}, 4));
    ASSERT_TRUE(writePng(b, 6, 2, {kRed}, 6));
    ASSERT_EQ(EngineQueue::pending(), 0u);
    WyPreLoadImage* pre = WyPreLoadImage::getInstance();
    Receiver r;
    pre->setCompletionSelector(&r, S2D_OBJFN(Receiver::onDone));
    pre->addImage(a.c_str());
    pre->addImage(b.c_str());
    pre->start();
    ASSERT_TRUE(waitForWorkers(2));
    ASSERT_TRUE(writeFile(a, {1, 2, 3, 4}));
    ASSERT_TRUE(writeFile(b, {1, 2, 3, 4}));
    ASSERT_TRUE(test::pumpUntil([&] { return r.done == 1; }));
    EXPECT_EQ(pre->getLoadedCount(), 2);
    auto* ta = dynamic_cast<WyTexture2D*>(TextureCache::getInstance()->find(a));
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->getPixelWidth(), 4);
    ASSERT_NE(TextureCache::getInstance()->find(b), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->find(b)->getPixelWidth(), 6);
    EXPECT_EQ(ta->getSourcePath(), a);

    // Preloading a cached path and loading it afterwards read nothing: both files no longer decode.
    pre->addImage(a.c_str());
    pre->start();
    ASSERT_TRUE(test::pumpUntil([&] { return r.done == 2; }));
    EXPECT_EQ(pre->getLoadedCount(), 1);
    WyAsyncLoadImage::loadImage(a.c_str(), &r, WY_TEXTUREFN(Receiver::onTexture));
    ASSERT_TRUE(test::pumpUntil([&] { return !r.textures.empty(); }));
    EXPECT_EQ(r.textures[0], ta);
}
