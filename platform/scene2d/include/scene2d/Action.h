// Actions change a node over time; the action manager steps them once per frame. Times are
// counted in whole microseconds, so a sum of ticks meets a duration exactly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace scene2d {

class Node;

class Action : public Ref {
public:
    // Binds the action to its node and takes the start values.
    virtual void startWithTarget(Node* target);
    // The frame step: the first step adds no time, every later one adds the frame's dt.
    virtual void step(float dt);
    virtual bool isDone() const { return true; }
    virtual void stop();
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = kTagInvalid;
};

// An action with a duration; progress t runs from 0 to 1. Duration 0 completes at its first step.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return float(durationUs_) / 1e6f; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    // Adds `us` of time and applies the new progress; returns the time not used (after the end).
    virtual int64_t advance(int64_t us);
    // Applies progress t in [0, 1] (not Ref::update, whose argument is frame time).
    virtual void updateProgress(float t);
    int64_t getDurationUs() const { return durationUs_; }

protected:
    explicit FiniteTimeAction(float duration);
    int64_t durationUs_ = 0;
    int64_t elapsedUs_ = 0;
    bool firstStep_ = true;
    bool done_ = false;
};

class ActionInterval : public FiniteTimeAction {
protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
};

class ActionInstant : public FiniteTimeAction {
protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

// Linear from the position at start.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void updateProgress(float t) override;

protected:
    MoveTo(float duration, const Point& position) : ActionInterval(duration), end_(position) {}
    Point start_;
    Point end_;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Point& delta);
    void startWithTarget(Node* target) override;

private:
    MoveBy(float duration, const Point& delta) : MoveTo(duration, Point()), delta_(delta) {}
    Point delta_;
};

// Linear from the scale at start.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void updateProgress(float t) override;

private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Steps in order; time left over from a finished step goes to the next, so zero-duration steps
// finish at once, in order, in the same frame.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr): the list ends at the first null. Null when empty.
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        return createWithList({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    int64_t advance(int64_t us) override;
    void stop() override;

private:
    explicit Sequence(std::vector<FiniteTimeAction*> steps);
    std::vector<RefPtr<FiniteTimeAction>> steps_;
    size_t index_ = 0;
    bool stepStarted_ = false;
};

// Calls target->fn() once. The target is retained until the call has run or the action stopped.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, CallFn fn);
    ~CallFunc() override;
    void updateProgress(float t) override;
    void stop() override;

private:
    CallFunc(Ref* target, CallFn fn);
    void drop();
    Ref* callTarget_;
    CallFn fn_;
};

// Calls target->fn(node) once with the action's node; the target is retained like CallFunc's.
class CallFuncNode : public ActionInstant {
public:
    static CallFuncNode* create(Ref* target, NodeFn fn);
    ~CallFuncNode() override;
    void updateProgress(float t) override;
    void stop() override;

private:
    CallFuncNode(Ref* target, NodeFn fn);
    void drop();
    Ref* callTarget_;
    NodeFn fn_;
};

// The inner action with its progress passed through the bounce-out curve (0 -> 0, 1 -> 1).
class EaseBounce : public ActionInterval {
public:
    static EaseBounce* create(ActionInterval* inner);
    ~EaseBounce() override;
    void startWithTarget(Node* target) override;
    void updateProgress(float t) override;
    void stop() override;
    static float bounceOut(float t);

private:
    explicit EaseBounce(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

// Steps every running action once per frame. A running action holds a reference to itself and to
// its node until it ends or is stopped.
class ActionManager {
public:
    static ActionManager* getInstance();

    // Starts the action on the node; the action advances from the next frame.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    int runningActionCount(Node* target) const;
    int totalActionCount() const;

    // The director's frame: begin in step 1, update in step 5.
    void beginFrame();
    void update(float dt);

    void objectDestroyed(Ref* object);
    // Stops and releases everything.
    void resetForTest();

private:
    struct Entry {
        Action* action = nullptr;
        Node* target = nullptr;
        uint64_t activeFrom = 0;
        bool alive = true;
    };
    static void onObjectDestroyed(Ref* object);
    void finish(size_t index, bool callStop);
    void compact();

    uint8_t mark_ = 0;  // destroy mark of the nodes that ran actions
    uint64_t frame_ = 0;
    int running_ = 0;
    std::vector<Entry> entries_;                   // in the order added
    std::unordered_map<const Ref*, bool> paused_;  // by node
};

}  // namespace scene2d
