/*
 * Opens a run with a splash image and then hands over to the update window. init tries the splash
 * first; if it appears, a one-shot timer later calls closePlatformWnd, which takes it down and
 * builds the update window, and if it does not, init builds that window directly. Both paths meet
 * in buildUpdateWindowControllor, which starts the update processor once the window is on the UI
 * node.
 */
#include "Update/UpdateScene.h"

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WindowNotices.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Update/UpdateProcessor.h"
#include "Update/UpdateWindowControllor.h"
#include "World/ShellHelpers.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/MessageBox.h"

using scene2d::Point;

UpdateScene* UpdateScene::node() {
    UpdateScene* scene = new UpdateScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

UpdateScene::~UpdateScene() = default;

bool UpdateScene::init() {
    if (!WyBaseScene::init()) return false;
    if (showPlatformWnd()) return true;
    return buildUpdateWindowControllor();
}

bool UpdateScene::showPlatformWnd() {
    WyString file = WyPath::getInstance()->getResourceFile("", kSplashImage);
    // An empty path means there is no splash picture, which init answers by going straight to the
    // update window.
    if (file.isEmpty()) return false;

    WyEngine::WyWindow* wnd = WyEngine::WyWindow::window();
    WyEngine::WyNode* content = WyEngine::WyNode::node();
    WyEngine::WyImage* image = WyEngine::WyImage::imageWithFile(file.getData());
    // Checked before anything is attached, so a failed build leaves the UI node untouched.
    if (!wnd || !content || !image) {
        wyLog("UpdateScene: the splash cannot be built");
        return false;
    }
    wnd->setFrameVisibled(false);
    wnd->setCloseButtonVisibled(false);

    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    content->setContentSize(win);
    content->setBackgroundColor(scene2d::Color4B(0, 0, 0, 0));
    image->setAnchorPoint(Point(0.5f, 0.5f));
    // With the anchor in the middle, half the window size centres the image: a 960 x 640 window
    // gives (480, 320).
    image->setPosition(Point(win.width / 2, win.height / 2));
    content->addChild(image);
    wnd->addChild(content);
    getUINode()->addChild(wnd);

    m_pPlatformWnd.reset(wnd);
    scheduleOnce(S2D_SCHEDULE(UpdateScene::closePlatformWnd), kSplashSeconds);
    return true;
}

void UpdateScene::closePlatformWnd(float) {
    if (m_pPlatformWnd) {
        m_pPlatformWnd->removeFromParentAndCleanup(true);
        m_pPlatformWnd = nullptr;
    }
    unschedule(S2D_SCHEDULE(UpdateScene::closePlatformWnd));
    buildUpdateWindowControllor();
}

bool UpdateScene::buildUpdateWindowControllor() {
    // Without its window file the installation is broken.
    UpdateWindowControllor* wnd = UpdateWindowControllor::createUpdateWndCtrl();
    if (!wnd || !wnd->getFileNode()) {
        wyLog("UpdateScene: no update window");
        LanguageTextParser* texts = LanguageTextParser::getSingleton();
        scene2d::MessageBox::show(texts->valueOfKey("installing program error"), texts->valueOfKey("sorry"));
        return false;
    }
    wnd->setTag(kUpdateWndTag);
    getUINode()->addChild(wnd);
    WyEngine::noticeWindow(wnd);
    // Comes last, so getUpdateWnd already finds the window by its tag when the processor starts.
    UpdateProcessor::getInstance()->startUpdate();
    return true;
}

WyEngine::WyNode* UpdateScene::getUpdateWnd() { return getUINode()->getChildByTag(kUpdateWndTag); }
