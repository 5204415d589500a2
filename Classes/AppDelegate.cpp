/*
 * Brings the application up and notes when it goes to the background. Launch prepares the director
 * first, then the script engine, the detect log and the text parser, and finally runs the update
 * scene. If that scene cannot be made, launch returns false.
 */
#include "AppDelegate.h"

#include <cstdint>

#include "Script/ScriptExport.h"
#include "Update/UpdateScene.h"
#include "World/HostCalls.h"
#include "World/ShellHelpers.h"
#include "WyAnimationFactory.h"
#include "WyDetectLog.h"
#include "WyDevice.h"
#include "WyScriptBinding.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/ScriptEngine.h"

int shared_app_did_enter_bkg = 0;

bool AppDelegate::onLaunched() {
    scene2d::Director* director = scene2d::Director::getInstance();
    director->setGLView(scene2d::GLView::shared());
    director->setProjection2D();
    director->enableRetinaDisplay(true);
    // The interval is in seconds per frame, so this asks for 24 frames a second.
    director->setAnimationInterval(1.0 / 24);

    // Every binding is registered before the engine is installed.
    scene2d::LuaEngine* engine = scene2d::LuaEngine::create(scriptBindings());
    // A null engine does not stop the launch: it is logged and the update scene is still run.
    if (engine) {
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    } else {
        wyLog("launch: no script engine");
    }

    WyDetectLog::getInstance()->start();
    installSharedTextParser();

    char host[100] = {0};
    uint16_t port = 0;
    // host and port are passed on only when the check succeeds, so their zero start values never
    // reach the device.
    if (isCMWAP(host, port)) WyDevice::setIsCMWAP(true, host, port);

    delApk();

    UpdateScene* first = UpdateScene::node();
    if (!first) {
        scene2d::log("launch: the update scene cannot be made; no scene runs");
        return false;
    }
    director->runScene(first);
    return true;
}

void AppDelegate::onEnterBackground() {
    shared_app_did_enter_bkg = 1;
    WyAnimationFactory::getInstance()->forceRemoveUnusedAnimation();
}

void AppDelegate::onEnterForeground() {}

std::vector<scene2d::LuaEngine::BindingOpener> AppDelegate::scriptBindings() {
    return {tolua_engine_open, tolua_wyengine_open, tolua_scriptexport_open};
}
