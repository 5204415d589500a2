// The director: the running scene, the frame loop and its clock, window sizes and coordinate
// conversion, and the engine-wide scheduler, action manager and touch dispatcher.
//
// A frame (tick(dt), dt in whole microseconds):
//  1. the manual clock advances; a pending scene takes over
//  2. EngineQueue drained in posting order
//  3. queued host input (the headless host's hook)
//  4. scheduler: updates, then interval timers
//  5. actions
//  6. frame hooks
//  7. visit (and draw, when enabled) of the running scene
//  8. autorelease pool drained
#pragma once
#include <sys/time.h>

#include <cstdint>
#include <functional>
#include <map>

#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace scene2d {

class ActionManager;
class GLView;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    enum class ClockMode { Manual, Real };

    static Director* getInstance();

    void setGLView(GLView* view);
    GLView* getGLView() const { return view_; }
    // Orthographic 2D projection in points, origin bottom-left (applied by the drawing code).
    void setProjection2D();
    void resetGLDefaults();

    // Scale 2 when the host allows it (setRetinaAllowed), else 1 and false.
    bool enableRetinaDisplay(bool enabled);
    void setRetinaAllowed(bool allowed) { retinaAllowed_ = allowed; }
    bool isRetinaAllowed() const { return retinaAllowed_; }
    bool isRetinaDisplay() const { return contentScale_ == 2.0f; }
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }

    // Pixels: the GL view's design size when set, else its frame size. Points: pixels ÷ scale.
    Size getWindowSize() const;
    Size getWindowSizeInPixels() const;

    Orientation getOrientation() const { return orientation_; }
    void setOrientation(Orientation o) { orientation_ = o; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // The scene takes over at step 1 of the next frame; until then the old one keeps running.
    // A second call before the switch releases the first pending scene unentered.
    void runScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }
    // The running scene exits at the next frame; then isEnded() is true and the host loop stops.
    void end();
    bool isEnded() const { return ended_; }

    // View points (y down) <-> GL points (y up).
    Point viewToGL(const Point& p) const;
    Point glToView(const Point& p) const;

    // One frame with dt seconds (negative counts as 0).
    void tick(float dt);
    void tickMicroseconds(int64_t us);
    // Frames of `step` (default: the animation interval) until `seconds` have passed exactly.
    void advance(float seconds, float step = 0);
    // One frame with the wall time elapsed since the previous call.
    void mainLoop();
    void setClockMode(ClockMode mode) { clockMode_ = mode; }
    ClockMode getClockMode() const { return clockMode_; }
    // Seconds of the manual epoch (default 1 600 000 000).
    void setManualEpoch(int64_t seconds) { epochSeconds_ = seconds; }
    int64_t getManualEpoch() const { return epochSeconds_; }
    // Ticked time since start (or the last reset).
    int64_t getTotalTimeUs() const { return totalUs_; }
    double getTotalTime() const { return double(totalUs_) / 1e6; }
    uint64_t getFrameCount() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }
    bool isInFrame() const { return inFrame_; }

    // Off: step 7 still visits (touch re-ranking), but nothing is drawn and no GL call is made.
    void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
    bool isDrawEnabled() const { return drawEnabled_; }
    // True inside step 7 of a frame whose GL frame began (nodes then draw).
    bool isDrawingFrame() const { return drawingFrame_; }

    // Step 6 callbacks with the frame's dt, in the order added. The id removes it again.
    int addFrameHook(std::function<void(float)> hook);
    void removeFrameHook(int id);
    // Step 3 (the headless host's queued input).
    void setHostInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;

    // Back to the start-up state: the scenes exit and are released, clock manual at 0, scale 1,
    // portrait, drawing on, interval 1/60, not ended. Frame hooks and the host hook stay.
    void resetForTest();

private:
    Director() = default;
    void switchScene();
    // The running scene exits, cleans up and is let go.
    void dropRunningScene();

    GLView* view_ = nullptr;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool endRequested_ = false;
    bool ended_ = false;
    bool retinaAllowed_ = false;
    float contentScale_ = 1;
    Orientation orientation_ = Orientation::Portrait;
    double animationInterval_ = 1.0 / 60;
    ClockMode clockMode_ = ClockMode::Manual;
    int64_t epochSeconds_ = 1600000000;
    int64_t totalUs_ = 0;
    uint64_t frames_ = 0;
    float lastDt_ = 0;
    bool inFrame_ = false;
    bool drawEnabled_ = true;
    bool drawingFrame_ = false;
    int64_t lastMainLoopUs_ = -1;
    int nextHookId_ = 1;
    std::map<int, std::function<void(float)>> hooks_;
    std::function<void()> inputHook_;
};

// Manual clock: the epoch plus the ticked time; real clock: the wall clock. Returns 0.
int getTimeOfDay(struct timeval* tv);

}  // namespace scene2d
