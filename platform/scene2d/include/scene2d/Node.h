// The scene-graph node: position, anchor, size, scale, children in z order, timers and actions.
#pragma once
#include "scene2d/Array.h"
#include "scene2d/Ref.h"
#include "scene2d/Types.h"

namespace scene2d {

class Action;
class Touch;

class Node : public Ref {
public:
    // Autoreleased, initialised.
    static Node* create();
    Node();
    ~Node() override;  // clears the children's parent, releases them and the script handler

    virtual bool init();

    virtual const Point& getPosition() const { return position_; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }

    // Never null.
    virtual NodeArray* getChildren() { return &children_; }
    const NodeArray* getChildren() const { return &children_; }
    int getChildrenCount() const { return children_.count(); }

    virtual bool getIsVisible() const { return visible_; }
    virtual void setIsVisible(bool visible);

    // Fractions of the content size.
    virtual const Point& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(const Point& anchor);
    Point getAnchorPointInPoints() const {
        return Point(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
    }

    // Points.
    virtual const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    Size getContentSizeInPixels() const;
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;

    virtual int getTag() const { return tag_; }
    virtual void setTag(int tag);

    // Refused (log line, no change) for null, the node itself, one of its ancestors, or a child
    // that already has a parent. The short forms use the child's own z and tag.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup);
    // The first child with the tag in drawing order, or null.
    virtual Node* getChildByTag(int tag);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    int getZOrder() const { return zOrder_; }
    // Moves the child to the end of the children with the new z (a new insertion).
    void reorderChild(Node* child, int z);

    // Draws the node itself in its own space (points). Called only when drawing is enabled.
    virtual void draw();
    // Nothing when invisible; else the node's transform, draw(), then every child's visit.
    virtual void visit();

    // Running = true, timers and actions resume, then the children enter.
    virtual void onEnter();
    // The children exit, then timers and actions pause, running = false.
    virtual void onExit();
    // Stops the actions, unschedules timers and update, then cleans up the children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // On (the default for Node): T(position)·S(scale)·T(-anchor×size).
    // Off (Layer, Scene): T(position)·T(anchorPts)·S·T(-anchorPts).
    void setRelativeAnchoring(bool relative);
    bool getRelativeAnchoring() const { return relativeAnchoring_; }

    // Actions run through the director's action manager; paused while the node is not running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    int numberOfRunningActions();

    // Timers run through the director's scheduler; paused while the node is not running.
    void schedule(ScheduleFn fn);                  // every frame
    void schedule(ScheduleFn fn, float interval);  // 0 = every frame
    // First after `delay`, then every interval, repeat + 1 times (Scheduler::kRepeatForever: no end).
    void schedule(ScheduleFn fn, float interval, unsigned repeat, float delay);
    void scheduleOnce(ScheduleFn fn, float delay);
    void unschedule(ScheduleFn fn);
    void unscheduleAll();  // timers and update
    bool isScheduled(ScheduleFn fn);
    // Calls update(dt) every frame; lower priorities first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();

    // Node space to parent space, and node space to world (GL points).
    AffineTransform parentTransform() const {  // inline: every visit of a drawn frame computes it
        AffineTransform t;
        t.a = scaleX_;
        t.d = scaleY_;
        const Point ap = getAnchorPointInPoints();
        if (relativeAnchoring_) {
            // T(position) · S · T(-anchorPts)
            t.tx = position_.x - scaleX_ * ap.x;
            t.ty = position_.y - scaleY_ * ap.y;
        } else {
            // T(position) · T(anchorPts) · S · T(-anchorPts)
            t.tx = position_.x + ap.x - scaleX_ * ap.x;
            t.ty = position_.y + ap.y - scaleY_ * ap.y;
        }
        return t;
    }
    AffineTransform worldTransform() const;
    Point toWorld(const Point& p) const;
    Point toNodeSpace(const Point& worldPoint) const;
    // toNodeSpace(Director::viewToGL(touch->locationInView())).
    Point touchToNodeSpace(Touch* touch) const;

    // A script function reference (0 = none); the previous one is released through the script engine.
    void setScriptHandler(int handler);
    int getScriptHandler() const { return scriptHandler_; }

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, int index, bool cleanup);

    Point position_;
    Point anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    bool relativeAnchoring_ = true;
    bool running_ = false;
    bool detaching_ = false;  // its parent is removing it (exit and cleanup running)
    int tag_ = kTagInvalid;
    int zOrder_ = 0;
    int scriptHandler_ = 0;
    Node* parent_ = nullptr;
    NodeArray children_;
};

}  // namespace scene2d
