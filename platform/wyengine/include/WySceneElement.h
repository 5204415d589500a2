// An object placed in a map scene (or hosted by a node) in a y-down space in points.
#pragma once
#include "scene2d/Ref.h"
#include "scene2d/Types.h"

class WyMainScene;

class WySceneElement : public scene2d::Ref {
public:
    WySceneElement() = default;
    ~WySceneElement() override = default;

    const scene2d::Point& getPosition() const { return position_; }
    virtual void setPosition(const scene2d::Point& p) { position_ = p; }
    int getFlag() const { return flag_; }
    void setFlag(int flag) { flag_ = flag; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void setIsVisibled(bool visible) { visible_ = visible; }
    bool getIsVisibled() const { return visible_; }

    // Called with the element when it is tapped on its map.
    void setClickSelector(scene2d::Ref* target, scene2d::ObjectFn fn);
    bool hasClickSelector() const { return clickTarget_ && clickFn_; }
    void performClick();

    WyMainScene* getMainScene() const { return mainScene_; }
    // Set by the map scene when it adopts or drops the element.
    void setMainScene(WyMainScene* scene) { mainScene_ = scene; }

    // Top-left and size of the current picture, y-down points.
    virtual scene2d::Rect getFrameRect();
    virtual void start() {}
    virtual void cleanup() {}
    // Draws in its main scene; nothing without one.
    virtual void draw() {}

    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;

protected:
    // Copies the element's own state into another element.
    void copyElementInto(WySceneElement* other) const;

private:
    scene2d::Point position_;
    int flag_ = 0;
    int tag_ = 0;
    bool visible_ = true;
    scene2d::Ref* clickTarget_ = nullptr;
    scene2d::ObjectFn clickFn_ = nullptr;
    WyMainScene* mainScene_ = nullptr;
};
