// Shared set-up of the widget tests: an engine harness whose path service reads the compiled
// resource tree, a running WyBaseScene, and small recorders for selectors and touches.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNode.h"
#include "World/ShellHelpers.h"
#include "WyAnimationFactory.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "lua.hpp"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"
#include "scene2d/TextureCache.h"
#include "scene2d/TouchDispatcher.h"

namespace widgets_test {

inline std::string resourceRoot() { return std::string(ZERITHOL_BINARY_DIR) + "/res/"; }
inline std::string res(const std::string& name) { return resourceRoot() + name; }

// Every call a test cares about, in order.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// The path service reads the compiled resource tree; updates and data go below `tmp`.
inline void useResourceTree(const std::string& tmp) {
    std::filesystem::create_directories(tmp + "upd/");
    std::filesystem::create_directories(tmp + "data/");
    WyPath::getInstance()->setRoots(resourceRoot().c_str(), (tmp + "upd/").c_str(), (tmp + "data/").c_str());
}

// Lets go of what the engine library, the widgets and the shell keep between tests.
inline void resetGame() {
    WyEngine::WyActivityIndicator::purgeSingleton();
    journal().clear();
    wytest::resetEngineLibrary();
    WyAnimationFactory::getInstance()->resetForTest();
    scene2d::TextureCache::getInstance()->removeAll();
    resetShellHelperCaches();
}

// A target for selectors: records "<name> <what>".
class Recorder : public scene2d::Ref {
public:
    explicit Recorder(std::string name) : m_name(std::move(name)) {}
    void onNode(scene2d::Node* node) {
        journal().push_back(m_name + " " + std::to_string(node ? node->getTag() : -1));
        ++calls;
    }
    void onSecond(scene2d::Node*) { journal().push_back(m_name + " second"); }
    int calls = 0;

private:
    std::string m_name;
};

// A standard handler behind the widgets (priority 0): sees what they left of each phase.
class TouchProbe : public scene2d::StandardTouchDelegate {
public:
    TouchProbe() { scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, 0); }
    ~TouchProbe() override { scene2d::TouchDispatcher::getInstance()->removeDelegate(this); }
    void touchesBegan(scene2d::TouchSet* t) override { began += t->count(); }
    void touchesMoved(scene2d::TouchSet* t) override { moved += t->count(); }
    void touchesEnded(scene2d::TouchSet* t) override { ended += t->count(); }
    void touchesCancelled(scene2d::TouchSet* t) override { cancelled += t->count(); }
    int began = 0, moved = 0, ended = 0, cancelled = 0;
};

// Pixel at (x, y) counted from the bottom-left of a frame read back top row first.
inline scene2d::Color4B glPixel(const scene2d::Image& img, int x, int y) {
    const unsigned char* p = img.getData() + ((img.getHeight() - 1 - y) * img.getWidth() + x) * 4;
    return scene2d::Color4B(p[0], p[1], p[2], p[3]);
}
// Pixel (x, y) of an image file, counted from its top-left.
inline scene2d::Color4B filePixel(const std::string& path, int x, int y) {
    scene2d::Image img;
    EXPECT_TRUE(img.initWithFile(path));
    const unsigned char* p = img.getData() + (y * img.getWidth() + x) * 4;
    return scene2d::Color4B(p[0], p[1], p[2], p[3]);
}
// The picture's pixel blended over the background as the view blends it.
inline scene2d::Color4B over(const scene2d::Color4B& src, const scene2d::Color4B& dst) {
    auto mix = [&](int s, int d) { return static_cast<unsigned char>((s * src.a + d * (255 - src.a)) / 255); };
    return scene2d::Color4B(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255);
}

inline bool nearColour(const scene2d::Color4B& a, const scene2d::Color4B& b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels of the frame inside a node's rectangle that are near the colour.
inline int pixelsNear(const scene2d::Image& shot, scene2d::Node* node, const scene2d::Color4B& colour, int tolerance) {
    const scene2d::Point o = node->toWorld(scene2d::Point(0, 0));
    const scene2d::Size& s = node->getContentSize();
    int n = 0;
    for (int y = static_cast<int>(o.y); y < static_cast<int>(o.y + s.height); ++y)
        for (int x = static_cast<int>(o.x); x < static_cast<int>(o.x + s.width); ++x)
            n += nearColour(glPixel(shot, x, y), colour, tolerance);
    return n;
}

// Saves the current frame as test-frames/<name> under the build tree; its path, empty on failure.
inline std::string saveFrameUnderBuild(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(ZERITHOL_BINARY_DIR) / "test-frames";
    std::filesystem::create_directories(dir);
    const std::string png = (dir / name).string();
    return scene2d::GLView::shared()->saveFrameToPng(png) ? png : std::string();
}

// Whether one of the engine's recent log lines holds `needle`.
inline bool logHas(const std::string& needle) {
    for (const std::string& line : scene2d::recentLogLines())
        if (line.find(needle) != std::string::npos) return true;
    return false;
}

class WidgetsTest : public ::testing::Test {
protected:
    // contentScale 2 runs a 640 x 960 frame as 320 x 480 points.
    explicit WidgetsTest(bool drawing = false, float contentScale = 1) : m_harness(options(drawing, contentScale)) {}
    // A frame of that many pixels at content scale 1, as the host runs a device of that size.
    WidgetsTest(bool drawing, float frameWidth, float frameHeight)
        : m_harness(options(drawing, 1, frameWidth, frameHeight)) {}

    void SetUp() override {
        resetGame();
        useResourceTree(m_harness.tempRoot());
        ASSERT_TRUE(std::filesystem::exists(res("kernal/window.png"))) << "resource tree not built";
        m_scene = WyEngine::WyBaseScene::scene();
        ASSERT_NE(m_scene, nullptr);
        scene2d::Director::getInstance()->runScene(m_scene);
        scene2d::test::tick(0);
    }
    void TearDown() override { resetGame(); }

    static scene2d::test::Harness::Options options(bool drawing, float contentScale, float frameWidth = 0,
                                                   float frameHeight = 0) {
        scene2d::test::Harness::Options o;
        o.drawing = drawing;
        o.contentScale = contentScale;
        o.frameWidth = frameWidth > 0 ? frameWidth : 320 * contentScale;
        o.frameHeight = frameHeight > 0 ? frameHeight : 480 * contentScale;
        o.recordingScripts = true;
        return o;
    }

    WyEngine::WyNode* ui() const { return m_scene->getUINode(); }
    scene2d::RecordingScriptEngine* scripts() const { return m_harness.scripts(); }
    // One frame without time, so the widgets are re-ranked in drawing order.
    static void frame() { scene2d::test::tick(0); }
    // Frames of 1/60 s until `seconds` have passed.
    static void run(float seconds) { scene2d::test::advance(seconds, 1.0f / 60); }

    scene2d::test::Harness m_harness;
    scene2d::test::TouchInjector m_touch;
    WyEngine::WyBaseScene* m_scene = nullptr;
};

// A real Lua engine with the game's registration, installed as at launch, over a running scene.
// Scripts find the resource tree's root in the global RES.
class WidgetsScriptTest : public ::testing::Test {
protected:
    WidgetsScriptTest() : m_harness(options()) {}

    void SetUp() override {
        resetGame();
        useResourceTree(m_harness.tempRoot());
        ASSERT_TRUE(std::filesystem::exists(res("kernal/window.png"))) << "resource tree not built";
        m_lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
        ASSERT_NE(m_lua, nullptr);
        m_restingTop = lua_gettop(m_lua->getLuaState());
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_lua);
        m_scene = WyEngine::WyBaseScene::scene();
        ASSERT_NE(m_scene, nullptr);
        scene2d::Director::getInstance()->runScene(m_scene);
        frame();
        ASSERT_TRUE(script("RES = '" + resourceRoot() + "'"));
    }
    void TearDown() override { resetGame(); }

    static scene2d::test::Harness::Options options() {
        scene2d::test::Harness::Options o;
        o.frameWidth = 320;
        o.frameHeight = 480;
        return o;
    }

    // Runs a chunk; a failure carries the engine's last log line.
    ::testing::AssertionResult script(const std::string& chunk) {
        scene2d::clearLog();
        if (m_lua->runString(chunk) == 1) return ::testing::AssertionSuccess();
        const auto lines = scene2d::recentLogLines();
        return ::testing::AssertionFailure() << (lines.empty() ? "(no log line)" : lines.back());
    }

    // The object held by a script global, null when it holds none.
    template <class T>
    T* global(const char* name) {
        lua_State* L = m_lua->getLuaState();
        lua_getglobal(L, name);
        T* object = lua_isuserdata(L, -1) ? *static_cast<T**>(lua_touserdata(L, -1)) : nullptr;
        lua_pop(L, 1);
        return object;
    }

    // A registry reference to the value the expression gives, also published as the global `name`.
    int reference(const std::string& name, const std::string& expression) {
        lua_State* L = m_lua->getLuaState();
        EXPECT_EQ(luaL_loadstring(L, ("return " + expression).c_str()), 0);
        lua_call(L, 0, 1);
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushinteger(L, ref);
        lua_setglobal(L, name.c_str());
        return ref;
    }

    WyEngine::WyNode* ui() const { return m_scene->getUINode(); }
    static void frame() { scene2d::test::tick(0); }
    static void run(float seconds) { scene2d::test::advance(seconds, 1.0f / 60); }

    scene2d::test::Harness m_harness;
    scene2d::test::TouchInjector m_touch;
    scene2d::LuaEngine* m_lua = nullptr;  // owned by the script engine manager
    int m_restingTop = 0;                 // what the engine keeps on its stack between calls
    WyEngine::WyBaseScene* m_scene = nullptr;
};

// A looping group of one w x h frame of the image, its foot at the middle of the frame's bottom.
inline bool defineOneFrameGroup(int group, const char* image, int w, int h) {
    WyAnimationFactory::GroupData one;
    one.groupId = group;
    one.image = image;
    WyAnimationData data;
    data.key = 1;
    data.flags = WyAnimationData::kFlagLoop;
    WyAnimationFrameData f;
    f.rectW = w;
    f.rectH = h;
    f.offsetX = -w / 2;
    f.offsetY = -h;
    f.durationMs = 100;
    data.frames.push_back(f);
    one.animations.push_back(data);
    return WyAnimationFactory::getInstance()->defineGroupForTest(group, one);
}

// A one-frame 32 x 20 arrow of the group.
inline bool defineGuideArrow(int group) { return defineOneFrameGroup(group, "img/ani/100.png", 32, 20); }

// The buttons among a node's children, in child order.
inline std::vector<WyEngine::WyButton*> buttonsOf(WyEngine::WyNode* node) {
    std::vector<WyEngine::WyButton*> out;
    scene2d::NodeArray* children = node->getChildren();
    for (int i = 0; children && i < children->count(); ++i)
        if (auto* b = dynamic_cast<WyEngine::WyButton*>(children->at(i))) out.push_back(b);
    return out;
}

}  // namespace widgets_test
