/*
 * Creates the scene's HTTP client, publishes it through s_http_client and then puts the login
 * window at the root of the navigation stack.
 */
#include "Login/LoginSystemScene.h"

#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindowController.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "WyHttpClient.h"

WyHttpClient* s_http_client = nullptr;

LoginSystemScene* LoginSystemScene::node() {
    LoginSystemScene* scene = new LoginSystemScene();
    // Ahead of init, so that the pool also frees a scene whose init fails.
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

LoginSystemScene::LoginSystemScene() : m_http(new WyHttpClient()) { s_http_client = m_http.get(); }

LoginSystemScene::~LoginSystemScene() {
    // A later scene may have published its own client by now; that pointer must stay.
    if (s_http_client == m_http.get()) s_http_client = nullptr;
}

void LoginSystemScene::onEnter() { WyBaseScene::onEnter(); }

bool LoginSystemScene::init() {
    if (!WyBaseScene::init()) return false;
    WyEngine::WyWindowController* login = ControllerFactory::getSingleton()->generateControllerByTag(kLoginWindowTag);
    if (!login || !getNavigationController()->setRootWindowController(login)) {
        wyLog("LoginSystemScene: no login window");
        return false;
    }
    setTag(kSceneTag);
    return true;
}
