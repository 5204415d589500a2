// Textures loaded from files, shared by path. The cache holds one reference to each.
#pragma once
#include <map>
#include <string>

namespace scene2d {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture for the path, loading it on first use; null when missing or undecodable.
    Texture2D* addImage(const std::string& path);
    // Engine thread: caches a texture the caller already uploaded (from an image decoded elsewhere) and
    // returns it; when the path is cached already, returns the cached one and leaves the argument alone.
    Texture2D* addTexture(const std::string& path, Texture2D* texture);
    Texture2D* find(const std::string& path) const;
    void remove(const std::string& path);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAll();
    // Uploads every live texture again from its source (after a context loss).
    void reloadAllTextures();
    std::size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, Texture2D*> textures_;
};

}  // namespace scene2d
