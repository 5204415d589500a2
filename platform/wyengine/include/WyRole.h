// An animated figure with 26 appearance places, walking on its map's mask grid along a found path.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "WySceneElement.h"
#include "scene2d/RefPtr.h"

namespace scene2d {
class Node;
class Texture2D;
}  // namespace scene2d
class WyAnimation;

class WyRole : public WySceneElement {
public:
    static constexpr int kPlaceCount = 26;
    enum class WalkMode { Normal, Instant };

    WyRole();
    ~WyRole() override;

    // Retains and starts the animation, cleans up and releases the previous one, then calls the
    // animation-change selector with the role.
    virtual void setAnimation(WyAnimation* animation);
    WyAnimation* getAnimation() const { return animation_.get(); }
    void setSelectorOnAnimationChange(scene2d::Ref* target, scene2d::ObjectFn fn);

    // Places 0..25; null or the empty texture empties a place.
    bool setPlaceTexture(int place, scene2d::Texture2D* texture);
    scene2d::Texture2D* getPlaceTexture(int place) const;
    virtual void setEquipment(int place, int item);
    int getEquipment(int place) const;
    void clearEquipments();
    // 1: every place and item becomes the other's, empties included; 0: only its non-empty places.
    void copyEquipmentFromTheRole(WyRole* other, int flag);
    void setAnimationUseOringinTexture(bool use) { useOriginTexture_ = use; }
    bool getAnimationUseOringinTexture() const { return useOriginTexture_; }
    bool isReadyForImages() const { return animation_ != nullptr; }

    // Owned by the role, never null; its map scene shows it above the role.
    // Anchored at its bottom centre; as wide as the picture of the last animation given.
    scene2d::Node* getTitleNode() const { return titleNode_.get(); }

    void setPosition(const scene2d::Point& p) override;
    scene2d::Rect getFrameRect() override;
    void start() override;
    void cleanup() override;
    void draw() override;
    // Draws in the current node, whose y-up pixel space of size spacePx serves as a y-down space.
    void drawEx(const scene2d::Size& spacePx);

    // Walking: speed is 6 cells / n per second (default n = 2).
    void setMoveInterval(int n) { moveInterval_ = n > 0 ? n : 1; }
    int getMoveInterval() const { return moveInterval_; }
    // False (no callbacks) for a masked or off-map target, no map or no path.
    bool moveToPosition(const scene2d::Point& target);
    virtual void stopMove();
    bool isMoving() const { return moving_; }
    virtual void beginMove() {}
    virtual void willSetPosition(const scene2d::Point& /*next*/) {}
    virtual void endMove() {}
    // The waypoints of the current walk (map points).
    const std::vector<scene2d::Point>& getWalkPath() const { return path_; }

    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;

    static void setWalkModeForTest(WalkMode mode) { s_walkMode = mode; }

    // Called by the frame driver with the frame's game time.
    void advanceWalk(float dt);

private:
    void drawIn(const scene2d::Size& spacePx);

    scene2d::RefPtr<WyAnimation> animation_;
    scene2d::Ref* changeTarget_ = nullptr;
    scene2d::ObjectFn changeFn_ = nullptr;
    scene2d::Texture2D* places_[kPlaceCount] = {};
    int items_[kPlaceCount] = {};
    bool useOriginTexture_ = false;
    scene2d::RefPtr<scene2d::Node> titleNode_;

    int moveInterval_ = 2;
    bool moving_ = false;
    bool instantWalk_ = false;
    std::vector<scene2d::Point> path_;
    size_t nextWaypoint_ = 0;
    scene2d::Point target_;
    unsigned walkGeneration_ = 0;

    static WalkMode s_walkMode;
};
