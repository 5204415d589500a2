// Loads images off the engine thread: decoded on the image workers, uploaded on the engine thread,
// kept in the texture cache under the path, then handed to the caller's member as a WyTexture2D.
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

    // The library texture cached under a path, or null.
    static WyTexture2D* findTexture(const std::string& path);
    // Drops from the texture cache those this loader put there that nobody else holds.
    static void removeUnusedTextures();
    static void resetForTest();

private:
    WyAsyncLoadImage() = default;
};
