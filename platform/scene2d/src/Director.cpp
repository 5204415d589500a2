/*
 * Drives the engine one frame at a time. tickMicroseconds() runs the phases in a fixed order;
 * tick() and advance() feed it given times, and mainLoop() the wall time since its last call.
 * Scene changes and the end are only requested between or during frames and are carried out at the
 * start of the next one, so no scene is swapped out while its own code runs in a later phase. The
 * director also gives the window size in points, which the touch and GL coordinate conversions
 * rest on.
 */
#include "scene2d/Director.h"

#include <chrono>
#include <cmath>

#include "scene2d/Action.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/GLView.h"
#include "scene2d/Log.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Scene.h"
#include "scene2d/Scheduler.h"
#include "scene2d/TouchDispatcher.h"

namespace scene2d {

namespace {
int64_t wallMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t toUs(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(seconds * 1e6));
}
}  // namespace

Director* Director::getInstance() {
    static auto* instance = new Director();
    return instance;
}

void Director::setGLView(GLView* view) { view_ = view; }

// The drawing code sets the 2D projection and GL state at the start of every frame.
void Director::setProjection2D() {}

void Director::resetGLDefaults() {}

bool Director::enableRetinaDisplay(bool enabled) {
    if (enabled && retinaAllowed_) {
        contentScale_ = 2;
        return true;
    }
    contentScale_ = 1;
    // The result tells whether the request was met: turning it off succeeds, while turning it on
    // without permission leaves the scale at 1 and returns false.
    return !enabled;
}

void Director::setContentScaleFactor(float scale) {
    if (scale > 0)
        contentScale_ = scale;
    else
        log("Director::setContentScaleFactor: %f refused", double(scale));
}

// The design size wins when both its sides are positive; otherwise the view's frame size is used.
// Without a view the size is zero.
Size Director::getWindowSizeInPixels() const {
    if (!view_) return Size();
    Size design = view_->getDesignSize();
    if (design.width > 0 && design.height > 0) return design;
    return view_->getFrameSize();
}

Size Director::getWindowSize() const {
    Size px = getWindowSizeInPixels();
    // Pixels become points: 960 x 640 at a scale of 2 gives 480 x 320. The setter refuses scales
    // that aren't positive, which keeps this division valid.
    return Size(px.width / contentScale_, px.height / contentScale_);
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) animationInterval_ = seconds;
}

void Director::runScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director: null scene refused");
        return;
    }
    if (scene == nextScene_) return;
    // Refused, and a different scene that is already waiting stays in line.
    if (scene == runningScene_) {
        log("Director: the scene is already running");
        return;
    }
    nextScene_.reset(scene);  // a scene still waiting is dropped without entering
}

// Takes effect at the next frame, where it wins over a waiting scene and drops that one too.
void Director::end() { endRequested_ = true; }

// onExit() comes before cleanup(), and only for a scene that has entered. The reference is given
// up last, so the scene outlives both calls.
void Director::dropRunningScene() {
    if (Scene* old = runningScene_.get()) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        runningScene_ = nullptr;
    }
}

void Director::switchScene() {
    // The waiting scene is taken out before any callback runs, so a replaceScene() from onExit()
    // or onEnter() makes a new request for the next frame. The old scene has left completely
    // before the new one enters.
    RefPtr<Scene> next = std::move(nextScene_);
    dropRunningScene();
    runningScene_ = std::move(next);
    if (runningScene_) runningScene_->onEnter();
}

// Flips y between a top-left and a bottom-left origin. The same sum undoes itself: with a height
// of 320, 20 becomes 300 and 300 becomes 20.
Point Director::viewToGL(const Point& p) const { return Point(p.x, getWindowSize().height - p.y); }

Point Director::glToView(const Point& p) const { return Point(p.x, getWindowSize().height - p.y); }

void Director::tick(float dt) { tickMicroseconds(toUs(dt)); }

void Director::tickMicroseconds(int64_t us) {
    if (us < 0) us = 0;
    // Code running inside a frame can't start another: the nested call is logged and ignored, and
    // its time isn't added to the clock.
    if (inFrame_) {
        log("Director::tick: a frame is already running");
        return;
    }
    const float dt = float(double(us) / 1e6);
    inFrame_ = true;
    ++frames_;
    lastDt_ = dt;
    Scheduler* scheduler = getScheduler();
    ActionManager* actions = getActionManager();

    // 1. Clock and scene switch.
    totalUs_ += us;
    // The frame numbers move on before the scene switch, so actions added in a scene's onEnter()
    // are first stepped in the following frame.
    scheduler->beginFrame();
    actions->beginFrame();
    if (endRequested_) {
        endRequested_ = false;
        nextScene_ = nullptr;
        dropRunningScene();
        ended_ = true;
    } else if (nextScene_) {
        switchScene();
    }

    // 2. Worker results.
    EngineQueue::drain();

    // 3. Host input.
    if (inputHook_) {
        // Called through a copy, so the hook may replace or clear inputHook_ while it runs.
        auto hook = inputHook_;
        hook();
    }

    // 4, 5. Timers and actions.
    scheduler->update(dt);
    actions->update(dt);

    // 6. Frame hooks (a copy: hooks may add or remove hooks).
    if (!hooks_.empty()) {
        const auto hooks = hooks_;
        // The lookup skips a hook that an earlier one has just removed; a hook added here waits
        // for the next frame.
        for (const auto& [id, hook] : hooks)
            if (hooks_.count(id)) hook(dt);
    }

    // 7. Visit, and draw when enabled.
    drawingFrame_ = drawEnabled_ && view_ && render::beginFrame();
    // The scene is visited even when nothing is drawn, and the local reference keeps it alive
    // until the visit returns.
    if (RefPtr<Scene> scene = runningScene_) scene->visit();
    if (drawingFrame_) render::endFrame();
    drawingFrame_ = false;

    // 8. Autoreleased objects.
    AutoreleasePool::drain();
    // Cleared after the drain, so a destructor run by it can't start a nested frame either.
    inFrame_ = false;
}

// Splits the time into frames of one step and a shorter last one: 0.05 s in steps of 0.02 s gives
// 20000, 20000 and 10000 microseconds. A step that isn't positive means the animation interval,
// and zero seconds run no frame.
void Director::advance(float seconds, float step) {
    int64_t left = toUs(seconds);
    int64_t stepUs = toUs(step > 0 ? double(step) : animationInterval_);
    // A step under half a microsecond rounds to 0, and the loop below would then not end.
    if (stepUs < 1) stepUs = 1;
    while (left > 0) {
        const int64_t us = left < stepUs ? left : stepUs;
        tickMicroseconds(us);
        left -= us;
    }
}

void Director::mainLoop() {
    const int64_t now = wallMicroseconds();
    // The first call has no earlier time to measure from, marked by a negative value, so it counts
    // as one animation interval.
    const int64_t us = lastMainLoopUs_ < 0 ? toUs(animationInterval_) : now - lastMainLoopUs_;
    lastMainLoopUs_ = now;
    tickMicroseconds(us);
}

int Director::addFrameHook(std::function<void(float)> hook) {
    if (!hook) return 0;
    int id = nextHookId_++;
    hooks_[id] = std::move(hook);
    return id;
}

void Director::removeFrameHook(int id) { hooks_.erase(id); }

Scheduler* Director::getScheduler() const { return Scheduler::getInstance(); }

ActionManager* Director::getActionManager() const { return ActionManager::getInstance(); }

TouchDispatcher* Director::getTouchDispatcher() const { return TouchDispatcher::getInstance(); }

void Director::resetForTest() {
    // The scene leaves before the scheduler, actions and touches are reset, so whatever its exit
    // callbacks register there is cleared as well.
    RefPtr<Scene> running = std::move(runningScene_);
    nextScene_ = nullptr;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
        running = nullptr;
    }
    endRequested_ = false;
    ended_ = false;
    retinaAllowed_ = false;
    contentScale_ = 1;
    orientation_ = Orientation::Portrait;
    animationInterval_ = 1.0 / 60;
    clockMode_ = ClockMode::Manual;
    epochSeconds_ = 1600000000;
    totalUs_ = 0;
    frames_ = 0;
    lastDt_ = 0;
    drawEnabled_ = true;
    drawingFrame_ = false;
    lastMainLoopUs_ = -1;
    getScheduler()->resetForTest();
    getActionManager()->resetForTest();
    getTouchDispatcher()->resetForTest();
}

// In manual mode the time is the epoch plus the frame time run so far, so it stands still within a
// frame after the clock step. An epoch of 1600000000 and 2.5 s of frames give 1600000002 s and
// 500000 microseconds. A null pointer returns 0 with nothing written.
int getTimeOfDay(struct timeval* tv) {
    if (!tv) return 0;
    Director* d = Director::getInstance();
    if (d->getClockMode() == Director::ClockMode::Real) return gettimeofday(tv, nullptr);
    const int64_t us = d->getManualEpoch() * 1000000 + d->getTotalTimeUs();
    tv->tv_sec = time_t(us / 1000000);
    tv->tv_usec = suseconds_t(us % 1000000);
    return 0;
}

}  // namespace scene2d
