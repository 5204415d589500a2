/*
 * Keeps a window-sized node's touch registration in step with its touch flag and running state.
 * The flag outlives an exit, so onEnter registers again from it; a toggle reaches the dispatcher
 * at once only while running.
 */
#include "scene2d/Layer.h"

#include "scene2d/Director.h"

namespace scene2d {

Layer* Layer::create() {
    auto* l = new Layer();
    l->init();
    l->autorelease();
    return l;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWindowSize());
    setRelativeAnchoring(false);
    return true;
}

void Layer::setIsTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addStandardDelegate(this, 0);
}

void Layer::onEnter() {
    // Done before the base call enters the children, so this layer registers ahead of its
    // descendants.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace scene2d
