// Textures uploaded by the caller from an image decoded elsewhere, then handed to the cache.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "scene2d/Image.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

namespace render_test {
namespace {

using namespace scene2d;

using SceneRenderTextureCache = RenderFixture;

Texture2D* uploaded(int w, int h, const std::string& source) {
    Image image;
    if (!image.initWithRawData(nullptr, w, h)) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image, source)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

TEST_F(SceneRenderTextureCache, SceneRender_AddTextureCachesUnderThePath) {
    TextureCache* cache = TextureCache::getInstance();
    // No file behind the path: a later addImage shares the texture without reading one.
    const std::string p = path("decoded.png");
    Texture2D* t = uploaded(6, 4, p);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->addTexture(p, t), t);
    EXPECT_EQ(t->getRefCount(), 2u);
    EXPECT_EQ(cache->find(p), t);
    EXPECT_EQ(cache->addImage(p), t);

    // The path is taken: the cached texture stays and the newcomer is left alone.
    Texture2D* other = uploaded(2, 2, p);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(cache->addTexture(p, other), t);
    EXPECT_EQ(other->getRefCount(), 1u);
    other->release();

    EXPECT_EQ(cache->addTexture("", t), nullptr);
    EXPECT_EQ(cache->addTexture(path("none.png"), nullptr), nullptr);
    EXPECT_EQ(cache->find(path("none.png")), nullptr);
    EXPECT_EQ(cache->count(), 1u);

    t->release();  // only the cache holds it now
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->find(p), nullptr);
    EXPECT_EQ(cache->count(), 0u);
}

TEST_F(SceneRenderTextureCache, SceneRender_AddedTextureReloadsFromItsPath) {
    Image file;
    ASSERT_TRUE(file.initWithRawData(nullptr, 3, 5));
    ASSERT_TRUE(file.saveToPng(path("a.png")));
    Texture2D* t = uploaded(3, 5, path("a.png"));
    ASSERT_NE(t, nullptr);
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_EQ(cache->addTexture(path("a.png"), t), t);
    t->release();

    // The file changed on disk: a reload picks it up under the same texture.
    ASSERT_TRUE(file.initWithRawData(nullptr, 7, 2));
    ASSERT_TRUE(file.saveToPng(path("a.png")));
    cache->reloadAllTextures();
    EXPECT_EQ(cache->find(path("a.png")), t);
    EXPECT_EQ(t->getPixelWidth(), 7);
    EXPECT_EQ(t->getPixelHeight(), 2);
    EXPECT_NE(t->getName(), 0u);
}

}  // namespace
}  // namespace render_test
