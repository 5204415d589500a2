/*
 * Maps path strings to textures and owns one reference to each entry. addImage loads and uploads
 * on a miss, while addTexture takes in a texture made elsewhere; both return the cached one if the
 * path is taken. The pointers come back without an extra reference, so a caller that keeps one
 * beyond its removal must retain it.
 */
#include "scene2d/TextureCache.h"

#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/Texture2D.h"

namespace scene2d {

// Lives as long as the program: a texture cached after the last clean-up stays reachable, and none is
// released while statics are torn down.
TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture2D* cached = find(path)) return cached;
    Image image;
    if (!image.initWithFile(path)) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image, path)) {
        log("TextureCache: cannot upload %s", path.c_str());
        texture->release();
        return nullptr;
    }
    // The reference from new becomes the cache's own, hence no retain here, unlike in addTexture.
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::addTexture(const std::string& path, Texture2D* texture) {
    if (path.empty()) return nullptr;
    if (Texture2D* cached = find(path)) return cached;
    if (!texture) return nullptr;
    texture->retain();
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    Texture2D* texture = it->second;
    // The entry goes first, so nothing run by the release can find a dying texture under this
    // path.
    textures_.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means that only the cache still holds the texture.
        if (it->second->getRefCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& entry : all) entry.second->release();
}

void TextureCache::reloadAllTextures() {
    // Walks the live textures rather than textures_, so what is reloaded does not depend on the
    // cache's entries.
    for (Texture2D* texture : Texture2D::liveTextures()) {
        if (!texture->reload()) log("TextureCache: cannot reload %s", texture->getSourcePath().c_str());
    }
}

}  // namespace scene2d
