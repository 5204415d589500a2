// Test seams: a harness that resets the engine between tests, touch and text injection, and a
// bounded pump for waiting on worker threads.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scene2d/RefPtr.h"
#include "scene2d/Touch.h"
#include "scene2d/Types.h"

namespace scene2d {
class Scene;
class RecordingScriptEngine;
}  // namespace scene2d

namespace scene2d::test {

class Harness {
public:
    struct Options {
        float frameWidth = 320, frameHeight = 480;  // GL view frame, pixels
        float contentScale = 1;                     // 2 with a 640×960 frame gives 320×480 points
        float designWidth = 0, designHeight = 0;    // 0 = no design size
        bool drawing = false;                       // GL drawing in step 7
        bool recordingScripts = false;              // install a RecordingScriptEngine
    };

    // Resets singletons, director (manual clock), dispatcher, queue and recorders, then applies
    // the options. The destructor resets again and removes the temporary root.
    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Also runs the reset hooks, in the order they were added.
    static void resetEngine();
    // A reset for a library above the engine, run by every resetEngine from now on.
    static void addResetHook(std::function<void()> hook);

    // A fresh temporary directory (ends with '/'), made on first use.
    const std::string& tempRoot();
    // A new Scene run and switched to by one frame of dt 0; returns it.
    Scene* runNewScene();
    // The installed recorder (null unless Options::recordingScripts).
    RecordingScriptEngine* scripts() const { return scripts_; }
    // A frame hook that the harness removes at its end.
    void addFrameHook(std::function<void(float)> hook);

private:
    Options options_;
    std::string tempRoot_;
    RecordingScriptEngine* scripts_ = nullptr;
    std::vector<int> hooks_;
};

// Director shortcuts.
void tick(float dt);
void advance(float seconds, float step = 0);
// Runs frames with dt 0 (no game time passes) until the condition holds; false (and a log line)
// after realTimeoutSeconds of wall time.
[[nodiscard]] bool pumpUntil(const std::function<bool()>& condition, double realTimeoutSeconds = 15.0);

// Touches through the real dispatcher, dispatched at once. Points are GL points (y up) unless
// the name ends in InView (view points, y down).
class TouchInjector {
public:
    TouchInjector() = default;
    ~TouchInjector();
    TouchInjector(const TouchInjector&) = delete;
    TouchInjector& operator=(const TouchInjector&) = delete;

    void began(int id, const Point& p);
    void moved(int id, const Point& p);
    void ended(int id, const Point& p);
    void cancelled(int id, const Point& p);
    void tap(const Point& p, int id = 0);
    void beganInView(int id, const Point& p);
    void movedInView(int id, const Point& p);
    void endedInView(int id, const Point& p);
    void cancelledInView(int id, const Point& p);
    void tapInView(const Point& p, int id = 0);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void send(int id, const Point& viewPoint, Phase phase);
    std::map<int, RefPtr<Touch>> touches_;
};

// Keyboard input to the attached text delegate.
void typeText(const std::string& bytes);
void pressReturn();
void pressBackspace();

}  // namespace scene2d::test
