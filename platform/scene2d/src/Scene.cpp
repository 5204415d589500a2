/*
 * Builds a node sized to the window, with its anchor point at the centre and relative anchoring
 * off.
 */
#include "scene2d/Scene.h"

#include "scene2d/Director.h"

namespace scene2d {

Scene* Scene::create() {
    auto* s = new Scene();
    s->init();
    s->autorelease();
    return s;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWindowSize());
    setAnchorPoint(Point(0.5f, 0.5f));
    setRelativeAnchoring(false);
    return true;
}

}  // namespace scene2d
