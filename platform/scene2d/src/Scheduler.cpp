/*
 * Calls per-frame updates in priority order, then timers, for targets that are not paused. Each
 * target's entry groups its timers, its update and one shared pause flag, while the flat lists
 * give the calling order. Callbacks may add or remove entries: new ones wait for a later frame,
 * and removed ones are marked dead and deleted once no update is running. beginFrame() must
 * advance the frame number before update(), or new entries stay inactive. Targets are not
 * retained; a destroy hook drops their entries.
 */
#include "scene2d/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "scene2d/Log.h"

namespace scene2d {

namespace {
constexpr int kMaxCatchUps = 1000;

int64_t toUs(float seconds) {
    // Written as a negation so that NaN gives 0 as well. Whole microseconds keep repeated
    // subtraction exact: 0.5 becomes 500000.
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(double(seconds) * 1e6));
}
}  // namespace

Scheduler* Scheduler::getInstance() {
    static Scheduler* instance = [] {
        auto* s = new Scheduler();
        s->mark_ = addRefDestroyHook(&Scheduler::onObjectDestroyed, true);
        return s;
    }();
    return instance;
}

void Scheduler::onObjectDestroyed(Ref* object) { getInstance()->unscheduleAllForTarget(object); }

void Scheduler::schedule(ScheduleFn fn, Ref* target, float interval, bool paused) {
    addTimer(fn, target, interval, kRepeatForever, 0, paused);
}

void Scheduler::schedule(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay, bool paused) {
    addTimer(fn, target, interval, repeat, delay, paused);
}

void Scheduler::scheduleOnce(ScheduleFn fn, Ref* target, float delay, bool paused) {
    // The delay is passed as the interval with no repeats, so the first firing is also the last. A
    // delay of 0 fires on the next active frame.
    addTimer(fn, target, delay, 0, 0, paused);
}

void Scheduler::addTimer(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay, bool paused) {
    if (!fn || !target) {
        log("Scheduler: null selector or target refused");
        return;
    }
    TargetState& state = targets_[target];
    // The flag belongs to the target, so this also pauses or resumes its other timers and its
    // update.
    state.paused = paused;
    target->addDestroyMarks(mark_);
    for (Timer* t : state.timers) {
        if (t->fn == fn) {
            // The same pair: a new interval, the elapsed time kept.
            t->intervalUs = toUs(interval);
            // The count of past firings stays, and the delay argument has no effect on an existing
            // timer.
            t->repeat = repeat;
            return;
        }
    }
    auto* t = new Timer();
    t->fn = fn;
    t->target = target;
    t->intervalUs = toUs(interval);
    t->repeat = repeat;
    t->delayUs = toUs(delay);
    t->delayPending = t->delayUs > 0;
    // Added in frame 5, it is first considered in frame 6, even if update() has yet to run in
    // frame 5.
    t->activeFrom = frame_ + 1;
    state.timers.push_back(t);
    timers_.push_back(t);
}

void Scheduler::unschedule(ScheduleFn fn, Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& list = it->second.timers;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->fn == fn) {
            // Only marked here, since a running update() may still hold the pointer; compact()
            // deletes it.
            list[i]->alive = false;
            deadTimers_.push_back(list[i]);
            list.erase(list.begin() + long(i));
            break;
        }
    }
    // A paused target keeps its empty entry, so its pause is not forgotten.
    if (list.empty() && !it->second.update && !it->second.paused) {
        target->clearDestroyMarks(mark_);
        targets_.erase(it);
    }
    if (!running_) compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer* t : it->second.timers) {
        t->alive = false;
        deadTimers_.push_back(t);
    }
    if (Update* u = it->second.update) {
        u->alive = false;
        deadUpdates_.push_back(u);
    }
    target->clearDestroyMarks(mark_);
    // Takes the pause flag along too, so a target scheduled again starts from the flag given then.
    targets_.erase(it);
    if (!running_) compact();
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused) {
    if (!target) return;
    TargetState& state = targets_[target];
    state.paused = paused;
    target->addDestroyMarks(mark_);
    if (state.update) {
        // The existing update keeps its place among equals; only the pause flag has changed.
        if (state.update->priority == priority) return;
        state.update->alive = false;
        deadUpdates_.push_back(state.update);
        state.update = nullptr;
    }
    auto* u = new Update();
    u->target = target;
    u->priority = priority;
    u->activeFrom = frame_ + 1;
    // Lower priorities run first, and equal ones in the order they were added.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const Update* e) { return p < e->priority; });
    updates_.insert(pos, u);
    state.update = u;
    if (!running_) compact();
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    it->second.update->alive = false;
    deadUpdates_.push_back(it->second.update);
    it->second.update = nullptr;
    if (!running_) compact();
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

bool Scheduler::isScheduled(ScheduleFn fn, Ref* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    for (const Timer* t : it->second.timers)
        if (t->fn == fn) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update;
}

int Scheduler::timerCount() const {
    int n = 0;
    for (const Timer* t : timers_) n += t->alive ? 1 : 0;
    return n;
}

int Scheduler::updateCount() const {
    int n = 0;
    for (const Update* u : updates_) n += u->alive ? 1 : 0;
    return n;
}

void Scheduler::beginFrame() { ++frame_; }

void Scheduler::update(float dt) {
    if (!(dt > 0)) dt = 0;
    const int64_t us = toUs(dt);
    // A counter, not a flag: a nested update() must not free entries that the outer one still
    // walks.
    ++running_;
    auto paused = [this](Ref* target) {
        auto it = targets_.find(target);
        // A target without an entry counts as paused, so nothing more is called on it.
        return it == targets_.end() || it->second.paused;
    };

    // Entries are only marked while running, so the snapshots' pointers stay valid.
    const std::vector<Update*> updates = updates_;
    for (Update* u : updates) {
        if (!u->alive || u->activeFrom > frame_ || paused(u->target)) continue;
        u->target->update(dt);
    }

    const std::vector<Timer*> timers = timers_;
    for (Timer* t : timers) {
        if (!t->alive || t->activeFrom > frame_ || paused(t->target)) continue;
        if (t->delayPending) {
            t->elapsedUs += us;
            if (t->elapsedUs < t->delayUs) continue;
            // The surplus counts towards the interval. With a delay of 1 s and an interval of 0.1
            // s, a frame of 1.2 s fires once for the delay and twice more below.
            t->elapsedUs -= t->delayUs;
            t->delayPending = false;
            fire(t, float(double(t->delayUs) / 1e6));
            if (t->intervalUs == 0) {
                t->elapsedUs = 0;
                continue;  // a per-frame timer goes on from the next frame
            }
        } else if (t->intervalUs == 0) {
            fire(t, dt);
            continue;
        } else {
            t->elapsedUs += us;
        }
        int fired = 0;
        // Everything is tested again after each call, as the callback may unschedule, pause or
        // change the interval. An interval of 100000 with 350000 elapsed fires three times and
        // leaves 50000.
        while (t->alive && t->intervalUs > 0 && t->elapsedUs >= t->intervalUs && fired < kMaxCatchUps &&
               !paused(t->target)) {
            t->elapsedUs -= t->intervalUs;
            ++fired;
            fire(t, float(double(t->intervalUs) / 1e6));
        }
        // After a very long frame the whole intervals still owed are dropped and only the
        // remainder is kept, so the backlog does not carry over.
        if (fired == kMaxCatchUps && t->alive && t->intervalUs > 0) t->elapsedUs %= t->intervalUs;
    }

    --running_;
    if (!running_) compact();
}

void Scheduler::fire(Timer* t, float dt) {
    // The last firing is unscheduled before its call, so the callback can schedule the same
    // function anew. The timer stays readable because running_ holds off compact(). A repeat of 2
    // gives three calls: the third finds fired at 2.
    if (t->repeat != kRepeatForever && t->fired >= t->repeat) unschedule(t->fn, t->target);
    ++t->fired;
    (t->target->*t->fn)(dt);
}

void Scheduler::compact() {
    if (deadTimers_.empty() && deadUpdates_.empty()) return;
    // Dead entries leave the flat lists before they are deleted, as the predicate reads them.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer* t) { return !t->alive; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update* u) { return !u->alive; }),
                   updates_.end());
    for (Timer* t : deadTimers_) delete t;
    for (Update* u : deadUpdates_) delete u;
    deadTimers_.clear();
    deadUpdates_.clear();
}

void Scheduler::resetForTest() {
    for (Timer* t : timers_) {
        if (t->alive) {
            t->alive = false;
            deadTimers_.push_back(t);
        }
    }
    for (Update* u : updates_) {
        if (u->alive) {
            u->alive = false;
            deadUpdates_.push_back(u);
        }
    }
    targets_.clear();
    frame_ = 0;
    // During an update the entries stay marked dead and are freed when it ends.
    if (!running_) compact();
}

}  // namespace scene2d
