// The application object: the engine calls it when the application has launched and when it
// goes to the background or comes back.
#pragma once
#include <vector>

#include "scene2d/Application.h"
#include "scene2d/LuaEngine.h"

// Set to 1 at the first move to the background; never cleared.
extern int shared_app_did_enter_bkg;

class AppDelegate : public scene2d::Application {
public:
    bool onLaunched() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

    // The script bindings the Lua engine is made with, in opening order: the engine, the engine
    // library, the game.
    static std::vector<scene2d::LuaEngine::BindingOpener> scriptBindings();
};
