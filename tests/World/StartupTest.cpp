/*
 * Drives the game's native entry points as a Java host would and checks the state the launch
 * leaves in the Director, the GLView, the script engine and the device. StartedGame prepares the
 * host's answers and runs both entries; the tests then read the host's call log through callsNamed
 * and the trace through traceHas. This state lives in process-wide singletons, so a test that
 * starts the game makes its WorldFixture first and clears whatever it is going to count. The first
 * scene is running only after a tick, not when the init entry returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppDelegate.h"
#include "NativeEntry.h"
#include "Update/UpdateScene.h"
#include "World/HostCalls.h"
#include "WorldTestSupport.h"
#include "WyAnimationFactory.h"
#include "WyDetectLog.h"
#include "WyDevice.h"
#include "WyMainScene.h"
#include "host/HostBridge.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

namespace {

// A started game: the host's methods defined as the default host does, then the two entries.
class StartedGame {
public:
    // The default frame is exactly a design size, so designSizeForFrame answers false for it and
    // the design size stays 0 x 0. The default answer's leading 0 means no proxy.
    explicit StartedGame(int w = 640, int h = 960, const std::string& wap = "0 none 0") {
        // A view left by an earlier start would turn zeritholNativeInit into a mere texture
        // reload, the path SecondRendererInitOnlyReloadsTextures checks, so it goes first.
        scene2d::Director::getInstance()->setGLView(nullptr);
        host::HostBridge::instance().defineDefaultMethods(wap);
        // Cleared just before the entries run, so the counts in a test cover this launch only.
        host::HostBridge::instance().clearCalls();
        // The value 1 is just a recognisable pointer that StartupLaunchesTheGame compares with
        // getJavaVM.
        zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
        zeritholNativeInit(w, h);
    }
};

// The first scene needs the window images and the splash image of the shipped resources.
void shipSplashResources(const WorldFixture& world) {
    const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    // copy_file below does not create the parent directory, so img has to exist first; the
    // recursive copy makes kernal itself.
    std::filesystem::create_directories(world.resources() + "img");
    std::filesystem::copy(shipped + "kernal", world.resources() + "kernal", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(shipped + "img/platformIcon.png", world.resources() + "img/platformIcon.png");
}

// Compares whole lines, so even the blank at the end of "functionexists! " has to match. Tests
// that use it switch recording on before the launch, because the lines are written during it.
bool traceHas(const std::string& line) {
    for (const std::string& l : WyDetectLog::getInstance()->recorded()) {
        if (l == line) return true;
    }
    return false;
}

// Matches the kind as well as the name, because one host call can leave several entries: a Lookup,
// a CallVoid or CallString, and a DeleteRef.
int callsNamed(const std::string& name, host::HostBridge::Call::Kind kind) {
    int n = 0;
    for (const auto& c : host::HostBridge::instance().calls()) {
        if (c.name == name && c.kind == kind) ++n;
    }
    return n;
}

}  // namespace

TEST(World, DesignSizeTable) {
    struct Case {
        int w, h;
        bool set;
        float dw, dh;
    };
    // The rows sit on both sides of each step. 640x960 is itself a design size and answers false,
    // while one pixel more, 641x960, takes 640x960. The bands also have gaps: 700x1300 could hold
    // 640x1136, yet it gets no design size, and the same goes for 720x1200 and 539x1000.
    const Case cases[] = {
        {640, 960, false, 0, 0},      {641, 960, true, 640, 960},    {640, 1135, true, 640, 960},
        {1000, 1000, true, 640, 960}, {640, 1136, false, 0, 0},      {719, 1279, true, 640, 1136},
        {720, 1200, false, 0, 0},     {720, 1280, false, 0, 0},      {799, 1500, true, 720, 1280},
        {800, 1280, false, 0, 0},     {1600, 2560, true, 800, 1280}, {700, 1300, false, 0, 0},
        {540, 960, false, 0, 0},      {600, 1100, true, 540, 960},   {639, 2000, true, 540, 960},
        {480, 800, false, 0, 0},      {600, 900, true, 480, 800},    {1000, 959, true, 480, 800},
        {479, 900, false, 0, 0},      {320, 480, false, 0, 0},       {539, 1000, false, 0, 0},
        {0, 0, false, 0, 0},          {-5, 2000, false, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -1, so an answer of true that leaves the size unwritten fails the
        // comparison below.
        scene2d::Size design(-1, -1);
        EXPECT_EQ(designSizeForFrame(c.w, c.h, design), c.set) << c.w << "x" << c.h;
        if (c.set) {
            EXPECT_EQ(design, scene2d::Size(c.dw, c.dh)) << c.w << "x" << c.h;
        }
    }
}

TEST(World, StartupLaunchesTheGame) {
    WorldFixture world;
    WyDetectLog::getInstance()->setRecording(true);
    shipSplashResources(world);
    scene2d::Director* director = scene2d::Director::getInstance();
    director->setRetinaAllowed(false);
    // 641 instead of 640 makes the frame miss the exact size, so a design size of 640x960 is
    // really set and can be checked.
    StartedGame game(641, 960);

    EXPECT_EQ(host::HostBridge::instance().getJavaVM(), reinterpret_cast<JavaVM*>(0x1));
    EXPECT_EQ(scene2d::GLView::shared()->getFrameSize(), scene2d::Size(641, 960));
    EXPECT_EQ(scene2d::GLView::shared()->getDesignSize(), scene2d::Size(640, 960));
    EXPECT_EQ(director->getGLView(), scene2d::GLView::shared());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 24);
    EXPECT_EQ(director->getContentScaleFactor(), 1.0f);
    // An ASSERT, since the next statement calls through this pointer.
    ASSERT_NE(scene2d::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    // The script interface is registered: the node class is reachable from a script.
    EXPECT_EQ(scene2d::ScriptEngineManager::getInstance()->getScriptEngine()->runString(
                  "assert(WyNode ~= nil and WyNode.node ~= nil and _LTParser ~= nil)"),
              1);

    // One launch asks for the proxy once and calls delApk once.
    EXPECT_EQ(callsNamed("isCMWAP", host::HostBridge::Call::CallString), 1);
    EXPECT_EQ(callsNamed("delApk", host::HostBridge::Call::CallVoid), 1);
    EXPECT_TRUE(traceHas("jni:isCMWAP functionexists! "));
    EXPECT_TRUE(scene2d::logContains("wap return:0 none 0"));
    char proxy[100] = {0};
    uint16_t port = 0;
    EXPECT_FALSE(WyDevice::isCMWAP(proxy, port));

    EXPECT_EQ(director->getRunningScene(), nullptr);
    // The launch only hands the scene over; the director makes it the running one on the next
    // tick, which is why the line above still expects null.
    scene2d::test::tick(0);
    UpdateScene* first = dynamic_cast<UpdateScene*>(director->getRunningScene());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getUINode(), nullptr);
    EXPECT_NE(first->getNavigationController(), nullptr);
}

TEST(World, StartupWithRetinaAllowed) {
    WorldFixture world;
    // The same allowance that is off in StartupLaunchesTheGame, where the content scale is 1; here
    // the 640x960 frame gets 2.
    scene2d::Director::getInstance()->setRetinaAllowed(true);
    StartedGame game(640, 960);
    EXPECT_EQ(scene2d::GLView::shared()->getDesignSize(), scene2d::Size(0, 0));  // exactly a design size
    EXPECT_EQ(scene2d::Director::getInstance()->getContentScaleFactor(), 2.0f);
}

TEST(World, StartupFrameOutsideTheTableKeepsItsOwnSize) {
    WorldFixture world;
    // 720x1200 falls in a gap of the design table, so the design size stays 0 x 0 and only the
    // frame size is set.
    StartedGame game(720, 1200);
    EXPECT_EQ(scene2d::GLView::shared()->getDesignSize(), scene2d::Size(0, 0));
    EXPECT_EQ(scene2d::GLView::shared()->getFrameSize(), scene2d::Size(720, 1200));
}

TEST(World, SecondRendererInitOnlyReloadsTextures) {
    WorldFixture world;
    StartedGame game(641, 960);
    scene2d::test::tick(0);
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    scene2d::Texture2D* texture =
        scene2d::TextureCache::getInstance()->addImage(std::string(ZERITHOL_BINARY_DIR) + "/res/img/platformIcon.png");
    ASSERT_NE(texture, nullptr);
    // Cleared so that the 1 expected further down can come only from the second init.
    s_need_to_reflash_map_texture = 0;
    host::HostBridge::instance().clearCalls();
    // After the loss the texture object is still there but its name is 0, which lets the test tell
    // a new upload from an old one.
    scene2d::GLView::shared()->simulateContextLoss();
    ASSERT_EQ(texture->getName(), 0u);

    // A size other than the first one: the frame size staying 641x960 shows that the second init
    // does not use its arguments.
    zeritholNativeInit(800, 1280);
    EXPECT_NE(texture->getName(), 0u);  // uploaded again
    EXPECT_EQ(s_need_to_reflash_map_texture, 1);
    EXPECT_TRUE(host::HostBridge::instance().calls().empty());  // the launch did not run again
    EXPECT_EQ(scene2d::GLView::shared()->getFrameSize(), scene2d::Size(641, 960));
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), scene);
}

TEST(World, LaunchWithoutTheJavaMethods) {
    WorldFixture world;
    WyDetectLog::getInstance()->setRecording(true);
    shipSplashResources(world);
    scene2d::Director::getInstance()->setGLView(nullptr);
    host::HostBridge::instance().removeAllMethods();
    // Called directly and not through StartedGame, whose constructor would define the host methods
    // again. The launch must get through to its first scene with both lookups failing.
    zeritholNativeInit(640, 960);
    EXPECT_TRUE(traceHas("jni:isCMWAP function do not exists! "));
    EXPECT_TRUE(traceHas("jni:delApk function do not exists! "));
    EXPECT_EQ(callsNamed("delApk", host::HostBridge::Call::CallVoid), 0);
    char proxy[100] = {0};
    uint16_t port = 0;
    EXPECT_FALSE(WyDevice::isCMWAP(proxy, port));
    upDateApk();
    EXPECT_TRUE(traceHas("jni:upDateApk function do not exists! "));
    scene2d::test::tick(0);
    EXPECT_NE(dynamic_cast<UpdateScene*>(scene2d::Director::getInstance()->getRunningScene()), nullptr);
}

TEST(World, LaunchHandsTheWapProxyToTheDevice) {
    WorldFixture world;
    StartedGame game(640, 960, "1 10.0.0.172 80");
    char proxy[100] = {0};
    uint16_t port = 0;
    // Reads what the launch stored in the device, not a new answer from the host.
    ASSERT_TRUE(WyDevice::isCMWAP(proxy, port));
    EXPECT_STREQ(proxy, "10.0.0.172");
    EXPECT_EQ(port, 80);
}

TEST(World, WapAnswerParsingIsBounded) {
    WorldFixture world;
    struct Case {
        std::string answer;
        bool on;
        std::string host;
        uint16_t port;
    };
    const std::string longHost(300, 'h');
    // The buffer takes 100 bytes, so the 300-character host is cut to 99 characters and a
    // terminator, and its port reads as 0. Any text without a leading number counts as off with an
    // empty host. A leading 2 counts as on, and port 70000 wraps to 70000 - 65536 = 4464.
    const Case cases[] = {
        {"1 10.0.0.172 80", true, "10.0.0.172", 80},
        {"0 none 0", false, "none", 0},
        {"1 " + longHost + " 8080", true, std::string(99, 'h'), 0},  // the rest of the host is not a port
        {"", false, "", 0},
        {"garbage", false, "", 0},
        {"2 proxy", true, "proxy", 0},
        {"1 p 70000", true, "p", static_cast<uint16_t>(70000)},
    };
    for (const Case& c : cases) {
        host::HostBridge::instance().defineDefaultMethods(c.answer);
        char proxy[100] = {0};
        // Starts at 1, so the rows that expect 0 also prove that the port is written when the
        // answer has none.
        uint16_t port = 1;
        EXPECT_EQ(isCMWAP(proxy, port), c.on) << c.answer;
        EXPECT_EQ(std::string(proxy), c.host) << c.answer;
        EXPECT_EQ(port, c.port) << c.answer;
    }
    // The launch with the long host stores at most 99 bytes of it.
    StartedGame game(640, 960, "1 " + longHost + " 8080");
    char proxy[100] = {0};
    uint16_t port = 0;
    ASSERT_TRUE(WyDevice::isCMWAP(proxy, port));
    EXPECT_EQ(std::string(proxy), std::string(99, 'h'));
}

TEST(World, HostCallsReleaseTheClassReference) {
    WorldFixture world;
    host::HostBridge::instance().clearCalls();
    delApk();
    upDateApk();
    char proxy[100] = {0};
    uint16_t port = 0;
    isCMWAP(proxy, port);
    EXPECT_EQ(callsNamed("delApk", host::HostBridge::Call::DeleteRef), 1);
    EXPECT_EQ(callsNamed("upDateApk", host::HostBridge::Call::CallVoid), 1);
    EXPECT_EQ(callsNamed("upDateApk", host::HostBridge::Call::DeleteRef), 1);
    EXPECT_EQ(callsNamed("isCMWAP", host::HostBridge::Call::DeleteRef), 1);
    // Checks where each method is looked up: isCMWAP in wyCmwap with a signature returning a
    // string, and the two others called here in wyUpdateApk.
    for (const auto& c : host::HostBridge::instance().calls()) {
        if (c.kind == host::HostBridge::Call::Lookup && c.name != "isCMWAP") {
            EXPECT_EQ(c.classPath, "com.orvane.zerithol/wyUpdateApk");
        }
        if (c.kind == host::HostBridge::Call::Lookup && c.name == "isCMWAP") {
            EXPECT_EQ(c.classPath, "com.orvane.zerithol/wyCmwap");
            EXPECT_EQ(c.signature, "()Ljava/lang/String;");
        }
    }
}

TEST(World, BackgroundSetsTheFlagAndDropsUnusedAnimations) {
    WorldFixture world;
    StartedGame game;
    WyAnimationFactory* factory = WyAnimationFactory::getInstance();
    factory->resetForTest();
    WyAnimationFactory::GroupData group;
    group.groupId = 7001;
    WyAnimationData animation;
    animation.key = 10;
    animation.frames.resize(1);
    animation.frames[0].durationMs = 100;
    group.animations.push_back(animation);
    ASSERT_TRUE(factory->defineGroupForTest(7001, group));
    ASSERT_NE(factory->generateAnimationById(7001, 10), nullptr);
    // Lets go of the autoreleased animation made above. The group is still loaded afterwards, so
    // its unloading below is the work of enterBackground.
    scene2d::AutoreleasePool::drain();
    ASSERT_TRUE(factory->isGroupLoaded(7001));

    shared_app_did_enter_bkg = 0;
    host::HostBridge::instance().enterBackground();
    EXPECT_EQ(shared_app_did_enter_bkg, 1);
    EXPECT_FALSE(factory->isGroupLoaded(7001));
    factory->resetForTest();
    // Coming back does not clear the flag; it stays 1 until some other code resets it.
    host::HostBridge::instance().enterForeground();
    EXPECT_EQ(shared_app_did_enter_bkg, 1);
}

TEST(World, ExitGameEndsTheDirectorAndTheProcess) {
    WorldFixture world;
    StartedGame game;
    scene2d::test::tick(0);
    // Has to exist before exitGame runs, because it records the exit code where the process would
    // otherwise end.
    host::test::ExitRecorder exits;
    exitGame();
    ASSERT_EQ(exits.codes().size(), 1u);
    EXPECT_EQ(exits.codes()[0], 0);
    scene2d::test::tick(0);
    EXPECT_TRUE(scene2d::Director::getInstance()->isEnded());
}

TEST(World, OnLoadAnswersTheJniVersion) {
    WorldFixture world;
    // 0x00010004 is JNI_VERSION_1_4, the value the Java runtime expects back from a library's load
    // function. A null VM gets the same answer.
    EXPECT_EQ(zeritholOnLoad(nullptr), 0x00010004);
}
