/*
 * Picks a design resolution for the surface and brings the engine up. The first init sets up the
 * view, hands it to the director and runs a new application object. A later init that finds the
 * director already holding a view reloads textures and GL defaults and returns, so the running
 * game is kept.
 */
#include "NativeEntry.h"

#include <memory>

#include "AppDelegate.h"
#include "Game/src/WindowNotices.h"
#include "WyMainScene.h"
#include "host/HostBridge.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/TextureCache.h"

namespace {

struct DesignRow {
    int hMin, hMax;  // inclusive
    int wMin, wMax;  // inclusive
    int designW, designH;
};

// Stands for no upper bound.
constexpr int kAny = 1 << 30;

const DesignRow kDesignRows[] = {
    {960, 1135, 640, kAny, 640, 960},   {1136, 1279, 640, 719, 640, 1136}, {1280, kAny, 720, 799, 720, 1280},
    {1280, kAny, 800, kAny, 800, 1280}, {960, kAny, 540, 639, 540, 960},   {800, 959, 480, kAny, 480, 800},
};

std::unique_ptr<AppDelegate> s_application;

}  // namespace

// The rows don't overlap, so their order doesn't change the result: 1080 x 1920 gives 800 x 1280,
// while 720 x 1279 matches none. design is written only when the result is true.
bool designSizeForFrame(int w, int h, scene2d::Size& design) {
    for (const DesignRow& row : kDesignRows) {
        if (h >= row.hMin && h <= row.hMax && w >= row.wMin && w <= row.wMax) {
            if (w == row.designW && h == row.designH) return false;
            design = scene2d::Size(static_cast<float>(row.designW), static_cast<float>(row.designH));
            return true;
        }
    }
    return false;
}

jint zeritholOnLoad(JavaVM* vm) {
    host::HostBridge::instance().setJavaVM(vm);
    return JNI_VERSION_1_4;
}

void zeritholNativeInit(int w, int h) {
    scene2d::Director* director = scene2d::Director::getInstance();
    if (director->getGLView()) {
        // The GL context was made again while the library stayed loaded.
        scene2d::TextureCache::getInstance()->reloadAllTextures();
        director->resetGLDefaults();
        s_need_to_reflash_map_texture = 1;
        return;
    }
    scene2d::GLView* view = scene2d::GLView::shared();
    view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    scene2d::Size design;
    if (designSizeForFrame(w, h, design)) view->setDesignSize(design.width, design.height);
    director->setGLView(view);
    WyEngine::installNodePathResolver();
    // Reset first, so the old object is destroyed before the new one is constructed.
    s_application.reset();  // the engine keeps one application object
    s_application = std::make_unique<AppDelegate>();
    s_application->run();
}
