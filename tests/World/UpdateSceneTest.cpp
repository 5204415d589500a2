#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "NativeEntry.h"
#include "Update/UpdateScene.h"
#include "WorldTestSupport.h"
#include "host/HostBridge.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/MessageBox.h"

using WyEngine::WyNode;

namespace {

const char* const kErrorText = "安装程序出错，请重新安装游戏";
const char* const kErrorTitle = "抱歉";
const float kFrame = 1.0f / 24;

int s_windowsMade = 0;
int s_starts = 0;
WyNode* s_lastWindow = nullptr;

WyNode* makeWindow() {
    ++s_windowsMade;
    s_lastWindow = WyNode::node();
    return s_lastWindow;
}
WyNode* makeNoWindow() {
    ++s_windowsMade;
    return nullptr;
}
void startUpdate() { ++s_starts; }

// A resource root with the shipped window images and text table, with or without the splash image.
class UpdateWorld {
public:
    explicit UpdateWorld(bool withSplash) {
        const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
        const std::string& res = m_world.resources();
        std::filesystem::create_directories(res + "img");
        std::filesystem::copy(shipped + "kernal", res + "kernal", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(shipped + "zh-cn.txt", res + "zh-cn.txt");
        if (withSplash)
            std::filesystem::copy_file(shipped + UpdateScene::kSplashImage, res + UpdateScene::kSplashImage);
        resetHooks();
    }
    ~UpdateWorld() { resetHooks(); }

    static void resetHooks() {
        UpdateScene::setUpdateWndFactory(nullptr);
        UpdateScene::setUpdateStarter(nullptr);
        s_windowsMade = s_starts = 0;
        s_lastWindow = nullptr;
        scene2d::MessageBox::clearShown();
    }

    static UpdateScene* run(UpdateScene* scene) {
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        return scene;
    }

private:
    WorldFixture m_world;
};

void expectFailureBox() {
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, kErrorText);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].title, kErrorTitle);
}

}  // namespace

TEST(World, UpdateSceneSplashClosesAfterThreeSecondsThenReportsTheMissingUpdateWindow) {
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
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), 0);
    EXPECT_EQ(scene->getUpdateWnd(), nullptr);
    expectFailureBox();

    // Once only.
    scene2d::test::advance(5.0f, kFrame);
    EXPECT_EQ(scene2d::MessageBox::shown().size(), 1u);
}

TEST(World, UpdateSceneWithoutSplashBuildsTheUpdateWindowAtOnce) {
    struct Case {
        const char* name;
        UpdateScene::UpdateWndFactory factory;
        bool made;
    };
    const Case cases[] = {
        {"no factory", nullptr, false},
        {"factory without window", makeNoWindow, false},
        {"factory with window", makeWindow, true},
    };
    for (const Case& c : cases) {
        UpdateWorld world(false);
        UpdateScene::setUpdateWndFactory(c.factory);
        UpdateScene::setUpdateStarter(startUpdate);
        UpdateScene* scene = UpdateScene::node();
        EXPECT_EQ(s_windowsMade, c.factory ? 1 : 0) << c.name;
        if (!c.made) {
            EXPECT_EQ(scene, nullptr) << c.name;
            EXPECT_EQ(s_starts, 0) << c.name;
            expectFailureBox();
            continue;
        }
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_EQ(scene->getPlatformWnd(), nullptr) << c.name;
        EXPECT_TRUE(scene2d::MessageBox::shown().empty()) << c.name;
        EXPECT_EQ(s_starts, 1) << c.name;
        ASSERT_NE(s_lastWindow, nullptr);
        EXPECT_EQ(scene->getUpdateWnd(), s_lastWindow) << c.name;
        EXPECT_EQ(s_lastWindow->getTag(), UpdateScene::kUpdateWndTag) << c.name;
        EXPECT_EQ(s_lastWindow->getParent(), scene->getUINode()) << c.name;
    }
}

TEST(World, UpdateSceneSplashHandsOverToTheInstalledUpdateWindow) {
    UpdateWorld world(true);
    UpdateScene::setUpdateWndFactory(makeWindow);
    UpdateScene::setUpdateStarter(startUpdate);
    UpdateScene* scene = UpdateWorld::run(UpdateScene::node());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(s_windowsMade, 0);  // not before the splash ends
    EXPECT_EQ(scene->getUpdateWnd(), nullptr);

    scene2d::test::advance(3.05f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    EXPECT_EQ(s_windowsMade, 1);
    EXPECT_EQ(s_starts, 1);
    ASSERT_NE(s_lastWindow, nullptr);
    EXPECT_EQ(scene->getUpdateWnd(), s_lastWindow);
    EXPECT_EQ(s_lastWindow->getTag(), 888);
    EXPECT_EQ(scene->getUINode()->getChildren()->count(), 1);
    EXPECT_TRUE(scene2d::MessageBox::shown().empty());
}

TEST(World, UpdateSceneIsTheFirstSceneAndShowsTheSplash) {
    UpdateWorld world(true);
    scene2d::Director::getInstance()->setGLView(nullptr);
    host::HostBridge::instance().defineDefaultMethods("0 none 0");
    zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
    zeritholNativeInit(640, 960);
    scene2d::test::tick(0);
    auto* scene = dynamic_cast<UpdateScene*>(scene2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPlatformWnd(), nullptr);
    EXPECT_EQ(scene->getPlatformWnd()->getParent(), scene->getUINode());
    scene2d::test::advance(3.05f, kFrame);
    EXPECT_EQ(scene->getPlatformWnd(), nullptr);
    expectFailureBox();
}

TEST(World, UpdateSceneThatCannotBeMadeLeavesTheLaunchWithoutScene) {
    WorldFixture world;  // no resources at all: no splash, no text table
    UpdateWorld::resetHooks();
    scene2d::clearLog();
    scene2d::Director::getInstance()->setGLView(nullptr);
    host::HostBridge::instance().defineDefaultMethods("0 none 0");
    zeritholOnLoad(reinterpret_cast<JavaVM*>(0x1));
    zeritholNativeInit(640, 960);
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_TRUE(scene2d::logContains("launch: the update scene cannot be made; no scene runs"));
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, "installing program error");  // the key stands in
    EXPECT_EQ(scene2d::MessageBox::shown()[0].title, "sorry");
}
