/*
 * Keeps a tree of reference-counted nodes. A parent retains its children in a list sorted by z,
 * while a child holds a plain back pointer. Adding to a running node enters the child at once;
 * removal exits it, cleans it up on request, then unlinks and releases it. visit() follows the
 * list order and draws a parent before its children. Timers and actions are held by the director's
 * scheduler and action manager; those added to a node that is not running start paused until
 * onEnter resumes them.
 */
#include "scene2d/Node.h"

#include <algorithm>
#include <cmath>

#include "scene2d/Action.h"
#include "scene2d/Director.h"
#include "scene2d/Log.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Touch.h"

namespace scene2d {

Node* Node::create() {
    auto* n = new Node();
    n->init();
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    std::vector<Node*> children;
    // The list is emptied first, so code run by a child's release finds no children here.
    children.swap(children_.items_);
    for (Node* c : children) {
        // A child that someone else still retains outlives this node and must not keep a pointer
        // to it.
        c->parent_ = nullptr;
        c->release();
    }
    if (scriptHandler_) {
        int h = scriptHandler_;
        scriptHandler_ = 0;
        ScriptEngineManager::releaseHandler(h);
    }
}

bool Node::init() { return true; }

void Node::setPosition(const Point& position) { position_ = position; }

void Node::setIsVisible(bool visible) { visible_ = visible; }

void Node::setAnchorPoint(const Point& anchor) { anchorPoint_ = anchor; }

void Node::setContentSize(const Size& size) { contentSize_ = size; }

Size Node::getContentSizeInPixels() const {
    float s = Director::getInstance()->getContentScaleFactor();
    // With a factor of 2, a 100 x 50 node gives 200 x 100.
    return Size(contentSize_.width * s, contentSize_.height * s);
}

Rect Node::getBoundingBox() const {
    AffineTransform t = parentTransform();
    Point a = t.apply(Point(0, 0));
    Point b = t.apply(Point(contentSize_.width, contentSize_.height));
    // Min and abs absorb a negative scale: corners at x 50 and -50 give a rect starting at -50
    // with width 100.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

void Node::setTag(int tag) { tag_ = tag; }

void Node::addChild(Node* child) {
    // The child's own z and tag are kept. A null child is passed on so that the three-argument
    // form logs the refusal.
    if (child)
        addChild(child, child->zOrder_, child->tag_);
    else
        addChild(child, 0, kTagInvalid);
}

void Node::addChild(Node* child, int z) {
    if (child)
        addChild(child, z, child->tag_);
    else
        addChild(child, z, kTagInvalid);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child refused");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    // A cycle would make visit() and the parent walk in worldTransform() endless.
    for (Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: an ancestor cannot become a child");
            return;
        }
    }
    child->retain();
    child->tag_ = tag;
    insertChild(child, z);
    // Set before onEnter, so the child can already reach its parent there.
    child->parent_ = this;
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    auto& v = children_.items_;
    // upper_bound puts a child after its equals, so siblings with the same z keep their order of
    // insertion. Adding z 1 to 0, 1, 1, 2 gives index 3.
    auto pos = std::upper_bound(v.begin(), v.end(), z, [](int zz, const Node* n) { return zz < n->zOrder_; });
    v.insert(pos, child);
}

// The child exits and cleans up while it is still in the list with its parent set. Only then is it
// unlinked, and the release comes last because it may destroy the child.
void Node::detachChild(Node* child, int index, bool cleanup) {
    // The child's exit and cleanup may remove it again (ignored while this runs) or release this node.
    retain();
    child->detaching_ = true;
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->detaching_ = false;
    // onExit or cleanup may have changed the list.
    auto& v = children_.items_;
    // The given index is only a hint by now; a result of -1 means the child has already gone and
    // its reference was dropped with it.
    if (index >= int(v.size()) || v[size_t(index)] != child) index = children_.indexOf(child);
    if (index >= 0) {
        v.erase(v.begin() + index);
        child->parent_ = nullptr;
        child->release();
    }
    release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // The detaching flag stops a child that removes itself in onExit or cleanup from being
    // detached twice.
    if (!child || child->detaching_) return;
    int index = children_.indexOf(child);
    if (index < 0) return;
    detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

Node* Node::getChildByTag(int tag) {
    for (Node* c : children_.items_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // In drawing order, so exits come in the order of the entries.
    retain();
    while (!children_.items_.empty()) detachChild(children_.items_.front(), 0, cleanup);
    release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Moves the child within the list without touching its reference count, parent or running state,
// so no exit or enter happens.
void Node::reorderChild(Node* child, int z) {
    int index = child ? children_.indexOf(child) : -1;
    if (index < 0) {
        log("Node::reorderChild: not a child");
        return;
    }
    children_.items_.erase(children_.items_.begin() + index);
    // It lands behind siblings that already have this z, even when z is unchanged.
    insertChild(child, z);
}

void Node::draw() {}

void Node::visit() {
    if (!visible_) return;
    // The director opens the frame's pass: drawing only when drawing is on and GL is ready.
    const render::Pass pass = render::pass();
    // A Walk pass only visits, a Transforms pass also keeps the matrix stack, and a Draw pass does
    // both and draws.
    const bool transforms = pass != render::Pass::Walk;
    if (transforms) {
        render::pushTransform(parentTransform());
        if (pass == render::Pass::Draw) draw();
    }
    // A child removed during its own visit stays alive until it returns.
    auto& v = children_.items_;
    // Size and element are read afresh each turn, since a visit may change the list. If the child
    // at index 2 leaves, i becomes 1 and the ++ returns to 2, now the next sibling.
    for (size_t i = 0; i < v.size(); ++i) {
        Node* c = v[i];
        c->retain();
        c->visit();
        if (i >= v.size() || v[i] != c) {
            // The list changed: go on after the child, or at its old place when it left.
            const int at = children_.indexOf(c);
            i = at >= 0 ? size_t(at) : i - 1;  // wraps to -1 before the ++ when it was first
        }
        // Released only after the index is settled, as this may be the last reference.
        c->release();
    }
    if (transforms) render::popTransform();
}

void Node::onEnter() {
    // Set before the children are walked: a child added from here on is entered by addChild, and
    // the running check below keeps it from entering twice.
    running_ = true;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
    RefSnapshot<Node> children = children_.snapshot();
    for (Node* c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// The reverse of onEnter: children exit first, and this node still counts as running while they
// do.
void Node::onExit() {
    RefSnapshot<Node> children = children_.snapshot();
    for (Node* c : children)
        if (c->parent_ == this && c->running_ && !c->detaching_) c->onExit();  // a detaching one exits there
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
    running_ = false;
}

// Drops the actions and timers of the whole subtree, except below children being detached, whose
// own removal handles their cleanup.
void Node::cleanup() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    RefSnapshot<Node> children = children_.snapshot();
    for (Node* c : children)
        if (!c->detaching_) c->cleanup();
}

void Node::setScaleX(float sx) { scaleX_ = sx; }

void Node::setScaleY(float sy) { scaleY_ = sy; }

void Node::setRelativeAnchoring(bool relative) { relativeAnchoring_ = relative; }

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action");
        return nullptr;
    }
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another target is left alone.
    if (action && action->getTarget() == this) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) { return Director::getInstance()->getActionManager()->getActionByTag(tag, this); }

int Node::numberOfRunningActions() { return Director::getInstance()->getActionManager()->runningActionCount(this); }

void Node::schedule(ScheduleFn fn) { schedule(fn, 0); }

void Node::schedule(ScheduleFn fn, float interval) {
    Director::getInstance()->getScheduler()->schedule(fn, this, interval, !running_);
}

void Node::schedule(ScheduleFn fn, float interval, unsigned repeat, float delay) {
    Director::getInstance()->getScheduler()->schedule(fn, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(ScheduleFn fn, float delay) {
    Director::getInstance()->getScheduler()->scheduleOnce(fn, this, delay, !running_);
}

void Node::unschedule(ScheduleFn fn) { Director::getInstance()->getScheduler()->unschedule(fn, this); }

void Node::unscheduleAll() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(ScheduleFn fn) { return Director::getInstance()->getScheduler()->isScheduled(fn, this); }

void Node::scheduleUpdate(int priority) {
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

AffineTransform Node::worldTransform() const {
    AffineTransform t = parentTransform();
    // Applies the node's own transform first, then each ancestor's outwards to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = AffineTransform::concat(t, p->parentTransform());
    return t;
}

Point Node::toWorld(const Point& p) const { return worldTransform().apply(p); }

Point Node::toNodeSpace(const Point& worldPoint) const { return worldTransform().invert().apply(worldPoint); }

Point Node::touchToNodeSpace(Touch* touch) const {
    if (!touch) return Point();
    // The touch is in view coordinates, so it is converted to GL ones before the inverse world
    // transform.
    return toNodeSpace(Director::getInstance()->viewToGL(touch->locationInView()));
}

void Node::setScriptHandler(int handler) {
    if (handler == scriptHandler_) return;
    int old = scriptHandler_;
    scriptHandler_ = handler;
    // The new handler is already in place, so code run by this release does not see the old one.
    if (old) ScriptEngineManager::releaseHandler(old);
}

}  // namespace scene2d
