/*
 * Gives tests a known engine state and the means to drive it. A Harness resets the shared
 * singletons, applies its options with a manual clock, and resets them again when destroyed.
 * Frames then advance only as tests call tick(), advance() or pumpUntil(), while TouchInjector and
 * the typing helpers feed input through the same dispatcher and text input the engine uses. Since
 * the state is shared by the process, two harnesses alive together would reset each other.
 */
#include "scene2d/Testing.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/MessageBox.h"
#include "scene2d/Scene.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/TextInput.h"
#include "scene2d/TextureCache.h"
#include "scene2d/TouchDispatcher.h"

namespace scene2d::test {

namespace {
// Created on first use, so a hook can be added from another file's static initializer whatever the
// initialization order. The vector is not destroyed at exit.
std::vector<std::function<void()>>& resetHooks() {
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}
}  // namespace

void Harness::addResetHook(std::function<void()> hook) {
    // An empty function is dropped here, since calling it in resetEngine() would throw.
    if (hook) resetHooks().push_back(std::move(hook));
}

// Runs both before and after a test, so it must work on a fresh engine as well as a used one.
// Hooks stay registered and run again at the next reset.
void Harness::resetEngine() {
    AutoreleasePool::drain();
    Director::getInstance()->resetForTest();
    // Resetting the director can autorelease more objects, so the pool is drained again before the
    // hooks run.
    AutoreleasePool::drain();
    for (const auto& hook : resetHooks()) hook();
    EngineQueue::clear();
    TextInput::getInstance()->resetForTest();
    MessageBox::clearShown();
    ScriptEngineManager::getInstance()->removeScriptEngine();
    GLView::shared()->resetForTest();
    TextureCache::getInstance()->removeAll();
    // The last drain picks up what the steps above released late; the log is cleared after it, so
    // messages from the teardown do not reach the next test.
    AutoreleasePool::drain();
    clearLog();
}

Harness::Harness() : Harness(Options()) {}

Harness::Harness(const Options& options) : options_(options) {
    resetEngine();
    GLView* view = GLView::shared();
    view->setFrameSize(options.frameWidth, options.frameHeight);
    view->setDesignSize(options.designWidth, options.designHeight);
    Director* d = Director::getInstance();
    d->setGLView(view);
    d->setContentScaleFactor(options.contentScale);
    d->setDrawEnabled(options.drawing);
    // With the manual clock, time moves by the amounts passed to tick() and not by the real clock.
    d->setClockMode(Director::ClockMode::Manual);
    if (options.recordingScripts) {
        // The script engine manager owns this object; scripts_ is a plain pointer that the
        // destructor here does not delete.
        scripts_ = new RecordingScriptEngine();
        ScriptEngineManager::getInstance()->setScriptEngine(scripts_);
    }
}

Harness::~Harness() {
    // The ids in hooks_ belong to this harness, so they are removed while the director still knows
    // them, before the reset.
    for (int id : hooks_) Director::getInstance()->removeFrameHook(id);
    resetEngine();
    if (!tempRoot_.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(tempRoot_, ec);
    }
}

// The directory is made on first request and reused afterwards. mkdtemp replaces the X characters
// in place, and the stored path ends in "/" so file names can be appended directly. If creation
// fails the result is empty, and a later call tries again.
const std::string& Harness::tempRoot() {
    if (tempRoot_.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "scene2d-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) tempRoot_ = pattern + "/";
    }
    return tempRoot_;
}

Scene* Harness::runNewScene() {
    Scene* scene = Scene::create();
    Director::getInstance()->runScene(scene);
    // A tick of zero length lets the director process a frame with the new scene without moving
    // game time.
    Director::getInstance()->tick(0);
    return scene;
}

void Harness::addFrameHook(std::function<void(float)> hook) {
    int id = Director::getInstance()->addFrameHook(std::move(hook));
    // An id of 0 means there is nothing to remove later.
    if (id) hooks_.push_back(id);
}

void tick(float dt) { Director::getInstance()->tick(dt); }

void advance(float seconds, float step) { Director::getInstance()->advance(seconds, step); }

// The condition is tested before the timeout, so one that already holds succeeds even with a
// timeout of 0. The timeout counts real seconds, while the ticks pass zero game time; actions and
// timers therefore do not progress here.
bool pumpUntil(const std::function<bool()>& condition, double realTimeoutSeconds) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (;;) {
        if (condition()) return true;
        if (std::chrono::duration<double>(clock::now() - start).count() > realTimeoutSeconds) {
            log("pumpUntil: condition not met after %.1f s", realTimeoutSeconds);
            return false;
        }
        Director::getInstance()->tick(0);
        // Waiting for worker threads: give them the processor when nothing arrived.
        if (EngineQueue::pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TouchInjector::~TouchInjector() = default;

// One Touch object lives in touches_ from began to ended or cancelled, so handlers can compare
// pointers between phases. Moved or ended for an unknown id creates a touch at that point instead
// of failing.
void TouchInjector::send(int id, const Point& viewPoint, Phase phase) {
    RefPtr<Touch>& touch = touches_[id];
    if (phase == Phase::Began || !touch) {
        touch = adoptRef(new Touch(id, viewPoint));
    } else {
        touch->setLocationInView(viewPoint);
    }
    // erase() below destroys the map's entry and leaves the reference dangling, so a second RefPtr
    // keeps the touch alive through the dispatch. Erasing first also means a handler may begin a
    // new touch with the same id without losing it afterwards.
    const RefPtr<Touch> t = touch;
    if (phase == Phase::Ended || phase == Phase::Cancelled) touches_.erase(id);
    TouchSet set;
    set.add(t.get());
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    switch (phase) {
        case Phase::Began:
            d->touchesBegan(&set);
            break;
        case Phase::Moved:
            d->touchesMoved(&set);
            break;
        case Phase::Ended:
            d->touchesEnded(&set);
            break;
        case Phase::Cancelled:
            d->touchesCancelled(&set);
            break;
    }
}

// These four take points in GL coordinates and convert them to view coordinates; the InView
// versions below pass theirs on unchanged.
void TouchInjector::began(int id, const Point& p) { send(id, Director::getInstance()->glToView(p), Phase::Began); }
void TouchInjector::moved(int id, const Point& p) { send(id, Director::getInstance()->glToView(p), Phase::Moved); }
void TouchInjector::ended(int id, const Point& p) { send(id, Director::getInstance()->glToView(p), Phase::Ended); }
void TouchInjector::cancelled(int id, const Point& p) {
    send(id, Director::getInstance()->glToView(p), Phase::Cancelled);
}
void TouchInjector::tap(const Point& p, int id) {
    began(id, p);
    ended(id, p);
}
void TouchInjector::beganInView(int id, const Point& p) { send(id, p, Phase::Began); }
void TouchInjector::movedInView(int id, const Point& p) { send(id, p, Phase::Moved); }
void TouchInjector::endedInView(int id, const Point& p) { send(id, p, Phase::Ended); }
void TouchInjector::cancelledInView(int id, const Point& p) { send(id, p, Phase::Cancelled); }
void TouchInjector::tapInView(const Point& p, int id) {
    beganInView(id, p);
    endedInView(id, p);
}

// The length goes along explicitly, so zero bytes inside the string do not cut it short.
void typeText(const std::string& bytes) { TextInput::getInstance()->insertText(bytes.data(), int(bytes.size())); }

void pressReturn() { TextInput::getInstance()->pressReturn(); }

void pressBackspace() { TextInput::getInstance()->deleteBackward(); }

}  // namespace scene2d::test
