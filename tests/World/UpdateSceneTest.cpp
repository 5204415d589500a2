#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "NativeEntry.h"
#include "Update/UpdateProcessor.h"
#include "Update/UpdateScene.h"
#include "Update/UpdateWindowControllor.h"
#include "WorldTestSupport.h"
#include "host/HostBridge.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/MessageBox.h"

using WyEngine::WyNode;

namespace {

// Time step passed to the advance calls, about 0.042 s. The checks at 2.9 s and 3.1 s therefore
// lie a little over two steps either side of the three second limit.
const float kFrame = 1.0f / 24;

// Counts the update processor's starts (its waiting animation) while the real windows stay out.
class CountingWindows : public UpdateWindows {
public:
    // Hiding adds nothing, so the count never falls when an animation ends and a second start
    // would still show.
    void showWaitingAni(bool show) override { starts += show ? 1 : 0; }
    void setVerInfo(int, int) override {}
    void setDownloadProgress(int, const std::string&) override {}
    void setUnzipProgress(int) override {}
    void hideUnzip() override {}
    void showConfirmation(int, const char*, const char*, const char*) override {}
    void showVersionNotes(const char*, const char*, const std::vector<WyString>&) override {}
    int starts = 0;
};
// Lives for the whole program, so the address given to setWindows stays valid in every test. The
// count carries over between tests until resetHooks clears it.
CountingWindows s_windows;

// The scene's update window: the real one, tagged 888, on the UI node.
void expectUpdateWindow(UpdateScene* scene) {
    WyNode* wnd = scene->getUpdateWnd();
    // The cast also yields null for a missing window, so this covers both absence and a wrong
    // type. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(dynamic_cast<UpdateWindowControllor*>(wnd), nullptr);
    EXPECT_EQ(wnd->getTag(), 888);
    EXPECT_EQ(wnd->getParent(), scene->getUINode());
}

// A resource root with the shipped window images and text table, with or without the splash image.
class UpdateWorld {
public:
    // m_world is built before this body runs, so the temporary root already exists. Build the
    // scene only after this, because the files present decide whether it shows a splash.
    explicit UpdateWorld(bool withSplash) {
        const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
        const std::string& res = m_world.resources();
        std::filesystem::create_directories(res + "img");
        // The recursive copy of ui/2668 below creates only the last directory level, so its parent
        // must exist first.
        std::filesystem::create_directories(res + "ui");
        std::filesystem::copy(shipped + "kernal", res + "kernal", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(shipped + "zh-cn.txt", res + "zh-cn.txt");
        std::filesystem::copy(shipped + "ui/2668", res + "ui/2668", std::filesystem::copy_options::recursive);
        if (withSplash)
            std::filesystem::copy_file(shipped + UpdateScene::kSplashImage, res + UpdateScene::kSplashImage);
        resetHooks();
    }
    ~UpdateWorld() {
        // This registers the counting windows again, so clearing them has to come second. The
        // fixture member is torn down after both.
        resetHooks();
        UpdateProcessor::setWindows(nullptr);
    }

    // Static so that a test without an UpdateWorld can use it too. Zeroing the count after the
    // purge drops any start reported during it.
    static void resetHooks() {
        UpdateProcessor::purgeInstance();
        s_windows.starts = 0;
        UpdateProcessor::setWindows(&s_windows);
        scene2d::MessageBox::clearShown();
    }

    // Hands the same pointer back after a zero-length tick, so the scene can be checked before any
    // time has passed.
    static UpdateScene* run(UpdateScene* scene) {
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        return scene;
    }

private:
    WorldFixture m_world;
};

}  // namespace

TEST(World, UpdateSceneSplashClosesAfterThreeSecondsThenShowsTheUpdateWindow) {
    UpdateWorld world(true);
    UpdateScene* scene = UpdateScene::node();
    ASSERT_NE(scene, nullptr);
    UpdateWorld::run(scene);

    // The splash: a frameless window without close button on the UI node, holding a clear
    // window-sized node with the image centred.
    WyEngine::WyWindow* splash = scene->getPlatformWnd();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getParent(), scene->getUINode());
    EXPECT_FALSE(splash->isFrameVisible());
    EXPECT_FALSE(splash->getCloseButton()->getIsVisible());
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    WyNode* content = nullptr;
    // The window's own buttons are children too, so they are skipped to find the content node.
    for (int i = 0; i < splash->getChildren()->count(); ++i) {
        WyNode* child = dynamic_cast<WyNode*>(splash->getChildren()->at(i));
        if (child && child != splash->getCloseButton() && child != splash->getBackButton()) content = child;
    }
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getContentSize(), win);
    EXPECT_EQ(content->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 0));
    ASSERT_EQ(content->getChildren()->count(), 1);
    auto* image = dynamic_cast<WyEngine::WyImage*>(content->getChildren()->at(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getAnchorPoint(), scene2d::Point(0.5f, 0.5f));
    EXPECT_EQ(image->getPosition(), scene2d::Point(win.width / 2, win.height / 2));
    EXPECT_EQ(image->getContentSize(), scene2d::Size(200, 200));

    scene2d::test::advance(2.9f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), splash);
    EXPECT_EQ(splash->getParent(), scene->getUINode());
    EXPECT_TRUE(scene2d::MessageBox::shown().empty());

    scene2d::test::advance(0.2f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    // One child means the splash has left the UI node and only the update window remains.
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), 1);
    expectUpdateWindow(scene);
    // The exact number of starts is left open; it is kept to compare after another five seconds.
    const int starts = s_windows.starts;
    EXPECT_GT(starts, 0);

    // Once only.
    scene2d::test::advance(5.0f, kFrame);
    EXPECT_EQ(s_windows.starts, starts);
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), 1);
    EXPECT_TRUE(scene2d::MessageBox::shown().empty());
}

TEST(World, UpdateSceneWithoutSplashBuildsTheUpdateWindowAtOnce) {
    UpdateWorld world(false);
    UpdateScene* scene = UpdateWorld::run(UpdateScene::node());
    ASSERT_NE(scene, nullptr);
    // Only the zero-length tick has run, so no splash delay can have passed here.
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    EXPECT_TRUE(scene2d::MessageBox::shown().empty());
    expectUpdateWindow(scene);
}

TEST(World, UpdateSceneSplashHandsOverToTheUpdateWindow) {
    UpdateWorld world(true);
    UpdateScene* scene = UpdateWorld::run(UpdateScene::node());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getUpdateWnd(), nullptr);  // not before the splash ends
    EXPECT_EQ(s_windows.starts, 0);

    scene2d::test::advance(3.05f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    EXPECT_GT(s_windows.starts, 0);
    expectUpdateWindow(scene);
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), 1);
    EXPECT_TRUE(scene2d::MessageBox::shown().empty());
}

TEST(World, UpdateSceneIsTheFirstSceneAndShowsTheSplash) {
    UpdateWorld world(true);
    scene2d::Director::getInstance()->setGLView(nullptr);
    host::HostBridge::instance().defineDefaultMethods("0 none 0");
    // A non-null dummy, not a real VM, so nothing on this path may dereference it.
    zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
    zeritholNativeInit(640, 960);
    scene2d::test::tick(0);
    auto* scene = dynamic_cast<UpdateScene*>(scene2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPlatformWnd(), nullptr);
    EXPECT_EQ(scene->getPlatformWnd()->getParent(), scene->getUINode());
    scene2d::test::advance(3.05f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    expectUpdateWindow(scene);
}

TEST(World, UpdateSceneThatCannotBeMadeLeavesTheLaunchWithoutScene) {
    // The bare fixture makes empty root directories, whereas UpdateWorld would copy the text table
    // in.
    WorldFixture world;  // no resources at all: no splash, no text table
    UpdateWorld::resetHooks();
    // Cleared before the launch so that the message found below must come from it.
    scene2d::clearLog();
    scene2d::Director::getInstance()->setGLView(nullptr);
    host::HostBridge::instance().defineDefaultMethods("0 none 0");
    zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
    zeritholNativeInit(640, 960);
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(scene2d::logContains("launch: the update scene cannot be made; no scene runs"));
    // Must be an ASSERT, as the lines below index the first entry.
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, "installing program error");  // the key stands in
    EXPECT_EQ(scene2d::MessageBox::shown()[0].title, "sorry");
}
