// Timers and per-frame updates of engine objects. Targets are not retained; a destroyed target's
// entries go away with it.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scene2d/Ref.h"

namespace scene2d {

class Scheduler {
public:
    // The repeat count of a timer that fires until it is unscheduled.
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    static Scheduler* getInstance();

    // interval 0 = every frame (fires once per frame with the frame's dt). A timer with interval > 0
    // fires while its elapsed time reaches the interval, each time with dt = interval (at most
    // 1000 times per frame; the rest of a longer backlog is dropped). Scheduling a pair again
    // changes its interval and keeps the elapsed time; there is never a second timer.
    void schedule(ScheduleFn fn, Ref* target, float interval, bool paused);
    // Fires first when `delay` has passed (dt = delay; none: after the first interval), then every
    // interval, repeat + 1 times in all, then is gone. Scheduling the pair again changes its interval
    // and repeat count and keeps its elapsed time and the fires so far.
    void schedule(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    // Fires once after `delay`, then is gone.
    void scheduleOnce(ScheduleFn fn, Ref* target, float delay, bool paused);
    void unschedule(ScheduleFn fn, Ref* target);
    // Timers and update.
    void unscheduleAllForTarget(Ref* target);
    // Calls target->update(dt) every frame; lower priorities first, ties in registration order.
    void scheduleUpdate(Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;
    bool isScheduled(ScheduleFn fn, Ref* target) const;
    bool isUpdateScheduled(Ref* target) const;
    int timerCount() const;
    // Targets with a per-frame update.
    int updateCount() const;

    // The director's frame: begin (step 1) fixes what may advance in it; update (step 4) runs the
    // updates, then the timers in first-scheduled order. Entries made during a frame first
    // advance in the next one.
    void beginFrame();
    void update(float dt);

    // Drops every entry.
    void resetForTest();

private:
    struct Timer {
        ScheduleFn fn = nullptr;
        Ref* target = nullptr;
        int64_t intervalUs = 0;
        int64_t elapsedUs = 0;
        int64_t delayUs = 0;
        bool delayPending = false;
        unsigned repeat = kRepeatForever;  // fires after the first
        unsigned fired = 0;
        bool alive = true;
        uint64_t activeFrom = 0;
    };
    struct Update {
        Ref* target = nullptr;
        int priority = 0;
        bool alive = true;
        uint64_t activeFrom = 0;
    };
    struct TargetState {
        bool paused = false;
        std::vector<Timer*> timers;
        Update* update = nullptr;
    };

    static void onObjectDestroyed(Ref* object);
    void addTimer(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    // Calls the timer once; its last fire unschedules it first.
    void fire(Timer* t, float dt);
    void compact();

    uint8_t mark_ = 0;  // destroy mark of the targets with entries
    uint64_t frame_ = 0;
    int running_ = 0;               // inside update()
    std::vector<Timer*> timers_;    // first-scheduled order
    std::vector<Update*> updates_;  // priority order
    std::unordered_map<Ref*, TargetState> targets_;
    std::vector<Timer*> deadTimers_;
    std::vector<Update*> deadUpdates_;
};

}  // namespace scene2d
