/*
 * Actions change a node over time, counted in whole microseconds so that long runs don't gather
 * float error. A step turns the frame time into microseconds, advance() adds them up and hands
 * back what the action didn't need, and updateProgress() gets the elapsed share from 0 to 1 and
 * applies it to the target. Sequence feeds the time left by one step into the next, while
 * EaseBounce bends the share before passing it to its inner action. startWithTarget() has to come
 * before stepping, since it resets the clock and records the start values; stop() lets go of the
 * target and of call receivers.
 */
#include "scene2d/Action.h"

#include <cmath>

#include "scene2d/Log.h"
#include "scene2d/Node.h"

namespace scene2d {

namespace {
// The negated test sends NaN to 0 along with zero and negative times. Other values round to the
// nearest microsecond: 1/60 s becomes 16667.
int64_t toUs(float seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<int64_t>(std::llround(double(seconds) * 1e6));
}

// Hands the creation reference to the autorelease pool: a caller that wants the object beyond the
// next drain has to retain it.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::step(float) {}

void Action::stop() { target_ = nullptr; }

FiniteTimeAction::FiniteTimeAction(float duration) : durationUs_(toUs(duration)) {}

// Rewinds everything advance() depends on, so an action that has finished can be run again.
void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsedUs_ = 0;
    firstStep_ = true;
    done_ = false;
}

void FiniteTimeAction::step(float dt) {
    // The first step counts as zero time whatever dt is, so the action shows its start state for
    // one frame. An action of zero duration still finishes in that step, as 0 >= 0 holds in
    // advance().
    const int64_t us = firstStep_ ? 0 : toUs(dt);
    firstStep_ = false;
    advance(us);
}

// Returns the time the action had no use for. With a duration of 500000 and 400000 elapsed, 150000
// more gives 550000, so the action ends and 50000 comes back; a finished action gives back all of
// it. A zero duration ends in the first branch, which keeps the division below from dividing by
// zero.
int64_t FiniteTimeAction::advance(int64_t us) {
    if (done_) return us;
    elapsedUs_ += us;
    if (elapsedUs_ >= durationUs_) {
        // Set before the last update, so code called from updateProgress() already finds the
        // action done.
        done_ = true;
        updateProgress(1.0f);
        return elapsedUs_ - durationUs_;
    }
    updateProgress(float(double(elapsedUs_) / double(durationUs_)));
    return 0;
}

void FiniteTimeAction::updateProgress(float) {}

MoveTo* MoveTo::create(float duration, const Point& position) { return autoreleased(new MoveTo(duration, position)); }

// The start is read when the action starts and not when it is created, so the move sets out from
// wherever the node is by then.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Point();
}

void MoveTo::updateProgress(float t) {
    if (!target_) return;
    // The end is assigned directly because start + (end - start) * 1 can miss it by float
    // rounding.
    if (t >= 1.0f)
        target_->setPosition(end_);
    else
        target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Point& delta) { return autoreleased(new MoveBy(duration, delta)); }

// MoveTo's start has to run first, as it fills start_. The end is worked out afresh at each start,
// so running the action again moves the node by another delta.
void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    end_ = start_ + delta_;
}

ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased(new ScaleTo(duration, scale, scale)); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target ? target->getScaleX() : 1;
    startY_ = target ? target->getScaleY() : 1;
}

void ScaleTo::updateProgress(float t) {
    if (!target_) return;
    if (t >= 1.0f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(startX_ + (endX_ - startX_) * t);
        target_->setScaleY(startY_ + (endY_ - startY_) * t);
    }
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

// The first null ends the list: {a, null, b} gives a sequence of a alone. With nothing before it,
// no sequence is made and the result is null.
Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> steps;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        steps.push_back(a);
    }
    if (steps.empty()) {
        log("Sequence::create: no actions");
        return nullptr;
    }
    return autoreleased(new Sequence(std::move(steps)));
}

// The duration is the sum of the steps, for callers that ask for it; advance() ends by the steps
// themselves and not by this total.
Sequence::Sequence(std::vector<FiniteTimeAction*> steps) : ActionInterval(0), steps_(steps.begin(), steps.end()) {
    for (FiniteTimeAction* a : steps) durationUs_ += a->getDurationUs();
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    stepStarted_ = false;
}

// One call can cross several steps. With steps of 100000 and 200000, a call with 150000 finishes
// the first, which returns 50000, then starts the second and gives it those 50000. What remains
// after the last step goes back to the caller, so nested sequences lose no time.
int64_t Sequence::advance(int64_t us) {
    if (done_) return us;
    int64_t left = us;
    while (index_ < steps_.size()) {
        FiniteTimeAction* a = steps_[index_].get();
        // A step starts only when its turn comes, so a MoveBy reads the position the step before
        // it left behind.
        if (!stepStarted_) {
            a->startWithTarget(target_);
            stepStarted_ = true;
        }
        left = a->advance(left);
        if (done_) return 0;  // stopped from inside the step (a call that stopped the node's actions)
        if (!a->isDone()) return 0;
        a->stop();
        stepStarted_ = false;
        ++index_;
    }
    done_ = true;
    return left;
}

void Sequence::stop() {
    // Steps not reached yet stop too, so calls let go of their targets.
    for (size_t i = index_; i < steps_.size(); ++i) steps_[i]->stop();
    // With the index at the end, a second stop() finds no steps to stop.
    index_ = steps_.size();
    stepStarted_ = false;
    done_ = true;
    ActionInterval::stop();
}

CallFunc* CallFunc::create(Ref* target, CallFn fn) {
    if (!target || !fn) {
        log("CallFunc::create: null target or selector");
        return nullptr;
    }
    return autoreleased(new CallFunc(target, fn));
}

// Retained so that the receiver lives until the call is made or the action is stopped.
CallFunc::CallFunc(Ref* target, CallFn fn) : callTarget_(target), fn_(fn) { callTarget_->retain(); }

CallFunc::~CallFunc() { drop(); }

// The field is cleared before the release, which may destroy the receiver and lead back here; a
// second drop then finds null and does nothing.
void CallFunc::drop() {
    if (Ref* t = callTarget_) {
        callTarget_ = nullptr;
        t->release();
    }
}

// Makes the call at most once, since the receiver is dropped beforehand and a later update finds
// null. The local retain keeps the receiver alive through the call, and after it only the local
// pointer is used, so the call may stop this action.
void CallFunc::updateProgress(float) {
    Ref* t = callTarget_;
    if (!t) return;
    t->retain();
    drop();
    (t->*fn_)();
    t->release();
}

void CallFunc::stop() {
    drop();
    ActionInstant::stop();
}

CallFuncNode* CallFuncNode::create(Ref* target, NodeFn fn) {
    if (!target || !fn) {
        log("CallFuncNode::create: null target or selector");
        return nullptr;
    }
    return autoreleased(new CallFuncNode(target, fn));
}

CallFuncNode::CallFuncNode(Ref* target, NodeFn fn) : callTarget_(target), fn_(fn) { callTarget_->retain(); }

CallFuncNode::~CallFuncNode() { drop(); }

void CallFuncNode::drop() {
    if (Ref* t = callTarget_) {
        callTarget_ = nullptr;
        t->release();
    }
}

// Works as CallFunc does, and passes the node the action runs on, which is null if it was started
// without one.
void CallFuncNode::updateProgress(float) {
    Ref* t = callTarget_;
    if (!t) return;
    Node* node = target_;
    t->retain();
    drop();
    (t->*fn_)(node);
    t->release();
}

void CallFuncNode::stop() {
    drop();
    ActionInstant::stop();
}

EaseBounce* EaseBounce::create(ActionInterval* inner) {
    if (!inner) {
        log("EaseBounce::create: null action");
        return nullptr;
    }
    return autoreleased(new EaseBounce(inner));
}

EaseBounce::EaseBounce(ActionInterval* inner) : ActionInterval(0), inner_(inner) {
    durationUs_ = inner_->getDurationUs();
}

EaseBounce::~EaseBounce() = default;

// The inner action is started for its start values only; its own clock isn't advanced, as
// updateProgress() is called on it directly.
void EaseBounce::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBounce::updateProgress(float t) { inner_->updateProgress(bounceOut(t)); }

void EaseBounce::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// Four parabolas of the same steepness, each shifted to its own low point; neighbours meet at 1,
// as at t = 1/2.75 where 7.5625 * t * t is 1. For t = 0.5 the second applies: t becomes about
// -0.04545, its square times 7.5625 is 0.015625, and adding 0.75 gives 0.765625.
float EaseBounce::bounceOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace scene2d
