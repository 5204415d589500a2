// Loads images off the engine thread: decoded on the image workers, uploaded on the engine thread,
// kept in the texture cache under the path, then handed to the caller's member as a WyTexture2D.
// The texture stays valid while the loader keeps it (until a purge of unused textures); a receiver that
// keeps it past that retains it.
// Where a plain texture already holds the path in the texture cache, the loader keeps its own beside it.
#pragma once
#include <map>
#include <string>

#include "scene2d/Ref.h"

class WyTexture2D;

using TextureFn = void (scene2d::Ref::*)(WyTexture2D*);
#define WY_TEXTUREFN(m) static_cast<TextureFn>(&m)

class WyAsyncLoadImage {
public:
    static WyAsyncLoadImage* getInstance();

    // The target is retained until its callback ran; an undecodable file calls nothing.
    static void loadImage(const char* path, scene2d::Ref* target, TextureFn callback);
    // Drops the target's pending loads without calling it.
    static void cancelLoadsForTarget(scene2d::Ref* target);
    // On: decode and upload at once, in loadImage.
    static void setSynchronous(bool synchronous);
    static bool isSynchronous();
    static int pendingCount();

    // The library texture kept under a path (in the texture cache or beside a plain one there), or null.
    static WyTexture2D* findTexture(const std::string& path);
    // Drops from the texture cache those this loader put there that nobody else holds.
    static void removeUnusedTextures();
    static void resetForTest();

private:
    WyAsyncLoadImage() = default;
};
