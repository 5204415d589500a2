// The login scene (tag 1): the login window at the root of its stack, and the account-server HTTP
// client every login request goes through, which lives exactly as long as the scene.
#pragma once
#include <memory>

#include "Game/src/WyBaseScene.h"

class WyHttpClient;

// The account-server client of the login scene that exists; null without one.
extern WyHttpClient* s_http_client;

class LoginSystemScene : public WyEngine::WyBaseScene {
public:
    enum : int {
        kSceneTag = 1,
        kLoginWindowTag = 3600,
    };

    // Made, initialised and autoreleased; null when init fails.
    static LoginSystemScene* node();

    LoginSystemScene();
    ~LoginSystemScene() override;

    void onEnter() override;
    // The base scene, the login window from the window-tag factory as the stack's root, tag 1.
    bool init() override;

private:
    std::unique_ptr<WyHttpClient> m_http;
};
