/*
 * A scene element that shows an animation with equipment textures layered on it and can walk
 * across the main scene. moveToPosition() asks the scene for a path and registers the role with
 * WyFrameDriver; advanceWalk() then moves it along until it arrives or is stopped. walkGeneration_
 * changes whenever a walk is started, stopped or put away, which lets a step notice that a hook
 * has altered the walk beneath it. Place textures are reference counted by hand, unlike the
 * animation, which sits in a RefPtr.
 */
#include "WyRole.h"

#include <cmath>

#include "WyAnimation.h"
#include "WyFrameDriver.h"
#include "WyMainScene.h"
#include "WyTexture2D.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"

using namespace scene2d;

WyRole::WalkMode WyRole::s_walkMode = WyRole::WalkMode::Normal;

WyRole::WyRole() : titleNode_(Node::create()) { titleNode_->setAnchorPoint(Point(0.5f, 0.0f)); }

WyRole::~WyRole() {
    WyFrameDriver::instance().removeRole(this);
    if (animation_) animation_->cleanup();
    for (auto*& t : places_) {
        if (t) t->release();
        t = nullptr;
    }
    if (titleNode_) titleNode_->removeFromParentAndCleanup(true);
}

// The new animation is placed and started before it is swapped in, and the old one is cleaned up
// after, so animation_ never points at a picture that has been put away. Passing null removes the
// picture, keeps the title width and still fires the change selector.
void WyRole::setAnimation(WyAnimation* animation) {
    if (animation == animation_) return;
    if (animation) {
        animation->setPosition(getPosition());  // the picture stands where the role stands
        animation->start();
    }
    RefPtr<WyAnimation> old = std::move(animation_);
    animation_.reset(animation);
    // The title node spans the role's picture, centred over it.
    if (animation) titleNode_->setContentSize(Size(animation->getFrameRect().size.width, 0.0f));
    if (old) {
        old->cleanup();
        old = nullptr;
    }
    if (changeTarget_ && changeFn_) (changeTarget_->*changeFn_)(this);
}

void WyRole::setSelectorOnAnimationChange(Ref* target, ObjectFn fn) {
    changeTarget_ = target;
    changeFn_ = fn;
}

bool WyRole::setPlaceTexture(int place, Texture2D* texture) {
    if (place < 0 || place >= kPlaceCount) return false;
    if (WyTexture2D::isEmpty(texture)) texture = nullptr;
    // Retain comes before release so that setting the texture already in this place cannot destroy
    // it.
    if (texture) texture->retain();
    if (places_[place]) places_[place]->release();
    places_[place] = texture;
    return true;
}

Texture2D* WyRole::getPlaceTexture(int place) const {
    return place >= 0 && place < kPlaceCount ? places_[place] : nullptr;
}

void WyRole::setEquipment(int place, int item) {
    if (place >= 0 && place < kPlaceCount) items_[place] = item;
}

int WyRole::getEquipment(int place) const { return place >= 0 && place < kPlaceCount ? items_[place] : 0; }

void WyRole::clearEquipments() {
    for (int i = 0; i < kPlaceCount; ++i) {
        setPlaceTexture(i, nullptr);
        items_[i] = 0;
    }
}

// With flag 1 this role ends up with exactly the other's equipment, empty places included. With
// another flag, places where the other has no texture keep their own texture and item.
void WyRole::copyEquipmentFromTheRole(WyRole* other, int flag) {
    if (!other || other == this) return;
    for (int i = 0; i < kPlaceCount; ++i) {
        if (flag == 1 || other->places_[i]) {
            setPlaceTexture(i, other->places_[i]);
            items_[i] = other->items_[i];
        }
    }
}

void WyRole::setPosition(const Point& p) {
    WySceneElement::setPosition(p);
    if (animation_) animation_->setPosition(p);
}

Rect WyRole::getFrameRect() { return animation_ ? animation_->getFrameRect() : WySceneElement::getFrameRect(); }

void WyRole::start() {
    if (animation_ && !animation_->isStarted()) animation_->start();
}

void WyRole::cleanup() {
    // The walk ends without its end callback: the role is being put away.
    moving_ = false;
    path_.clear();
    ++walkGeneration_;
    WyFrameDriver::instance().removeRole(this);
    if (animation_) animation_->cleanup();
}

void WyRole::drawIn(const Size& spacePx) {
    if (!animation_) return;
    if (useOriginTexture_) {
        animation_->drawPicture(spacePx);
        animation_->drawLayers(spacePx, places_);
    } else {
        animation_->drawEx(spacePx, places_);
    }
}

void WyRole::draw() {
    WyMainScene* scene = getMainScene();
    if (!scene || !getIsVisibled()) return;
    drawIn(scene->getMapSizeInPixels());
}

void WyRole::drawEx(const Size& spacePx) { drawIn(spacePx); }

// False means no walk was begun and a walk already going carries on. On success a running walk is
// replaced without its endMove() call. The walk mode is latched here, so changing s_walkMode later
// affects the next walk, not this one.
bool WyRole::moveToPosition(const Point& target) {
    WyMainScene* scene = getMainScene();
    if (!scene || scene->isMaskPos(target)) return false;
    std::vector<Point> path;
    if (!scene->findPath(getPosition(), target, path)) return false;
    path_ = std::move(path);
    nextWaypoint_ = 0;
    target_ = target;
    moving_ = true;
    instantWalk_ = s_walkMode == WalkMode::Instant;
    ++walkGeneration_;
    WyFrameDriver::instance().addRole(this);
    beginMove();
    return true;
}

void WyRole::stopMove() {
    if (!moving_) return;
    moving_ = false;
    path_.clear();
    ++walkGeneration_;
    WyFrameDriver::instance().removeRole(this);
    endMove();
}

// One step of the walk. Hooks called from here may stop or replace the walk, so the generation is
// compared after each of them before more state is touched.
void WyRole::advanceWalk(float dt) {
    if (!moving_) return;
    const unsigned generation = walkGeneration_;
    bool arrived;
    Point next;
    if (instantWalk_ || path_.empty()) {
        arrived = true;
        next = target_;
    } else {
        float cell = WyMainScene::getCellPoints();
        // Speed is 6 / moveInterval_ cells per second: with moveInterval_ 3 and dt 0.5 the step is
        // 0.5 * 6 / 3 = 1 cell.
        float left = dt * 6.0f * cell / float(moveInterval_);
        next = getPosition();
        // One step can pass several waypoints; the distance left over after reaching one is spent
        // on the next. A waypoint at zero distance takes the first branch, so the division by len
        // never sees zero.
        while (left > 0 && nextWaypoint_ < path_.size()) {
            const Point& w = path_[nextWaypoint_];
            float dx = w.x - next.x, dy = w.y - next.y;
            float len = std::sqrt(dx * dx + dy * dy);
            if (len <= left) {
                next = w;
                left -= len;
                ++nextWaypoint_;
            } else {
                next = Point(next.x + dx / len * left, next.y + dy / len * left);
                left = 0;
            }
        }
        arrived = nextWaypoint_ >= path_.size();
        // Arrival lands on the exact requested point rather than on the last waypoint.
        if (arrived) next = target_;
    }
    if (arrived && path_.empty() && !instantWalk_) {
        // The target was the position itself: only the end.
        moving_ = false;
        WyFrameDriver::instance().removeRole(this);
        endMove();
        return;
    }
    if (dt <= 0 && !arrived) return;
    willSetPosition(next);
    if (generation != walkGeneration_) return;  // the walk was replaced or stopped
    setPosition(next);
    if (generation != walkGeneration_ || !arrived) return;
    moving_ = false;
    path_.clear();
    WyFrameDriver::instance().removeRole(this);
    // Called last, with the walk already cleared and unregistered, so endMove() can begin a new
    // one.
    endMove();
}

// Fills the zone's object when that is a WyRole, otherwise a new role. The animation is
// duplicated, while the place textures are shared and retained. A walk in progress and the
// animation change selector are not carried over.
Ref* WyRole::copyWithZone(Zone* zone) {
    WyRole* copy = zone && zone->copyObject ? dynamic_cast<WyRole*>(zone->copyObject) : nullptr;
    if (!copy) copy = new WyRole();
    // Comes first because setAnimation() below places the animation at the copy's own position.
    copyElementInto(copy);
    if (animation_) {
        auto a = adoptRef(static_cast<WyAnimation*>(animation_->copyWithZone(nullptr)));
        a->setPosition(animation_->getPosition());
        copy->setAnimation(a.get());
    }
    for (int i = 0; i < kPlaceCount; ++i) {
        copy->setPlaceTexture(i, places_[i]);
        copy->items_[i] = items_[i];
    }
    copy->useOriginTexture_ = useOriginTexture_;
    copy->moveInterval_ = moveInterval_;
    return copy;
}
