/*
 * Shows one engine animation as a widget: setAnimation swaps it in, places it, sizes the node from
 * its first picture and starts it, and draw then renders it after the node's own drawing.
 */
#include "Game/src/WyAnimationNode.h"

#include "WyAnimation.h"
#include "WyDetectLog.h"

using scene2d::Point;
using scene2d::Rect;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyAnimationNode)

Rect standOnNodeBottom(WySceneElement* element) {
    const Rect frame = element->getFrameRect();
    const Point offset(frame.origin.x - element->getPosition().x, frame.origin.y - element->getPosition().y);
    // For a 40 x 60 frame whose top-left lies at (-20, -60) from the position, the new position is
    // (20, 60), which brings the frame's top to y = 0.
    element->setPosition(Point(frame.size.width / 2, -offset.y));
    return Rect(offset, frame.size);
}

WyAnimationNode* WyAnimationNode::node() {
    WyAnimationNode* n = new WyAnimationNode();
    n->autorelease();
    return n->init() ? n : nullptr;
}

WyAnimationNode* WyAnimationNode::nodeWithAnimation(WyAnimation* animation) {
    WyAnimationNode* n = node();
    if (n) n->setAnimation(animation);
    return n;
}

WyAnimationNode::WyAnimationNode() = default;

WyAnimationNode::~WyAnimationNode() {
    if (m_pAnimation) m_pAnimation->cleanup();
}

void WyAnimationNode::setAnimation(WyAnimation* animation) {
    WyDetectLogObject trace("Classes/Game/src/WyAnimationNode", __PRETTY_FUNCTION__, 51);
    // The old animation is held aside until the new one is stored, so passing the same one again
    // doesn't destroy it. Its cleanup must come before start, or it would undo the new start.
    scene2d::RefPtr<WyAnimation> previous = std::move(m_pAnimation);
    m_pAnimation.reset(animation);
    if (previous) previous->cleanup();
    previous = nullptr;
    // Without an animation the node keeps its last size.
    if (!animation) return;
    WyNode::setContentSize(standOnNodeBottom(animation).size);
    animation->start();
}

void WyAnimationNode::setContentSize(const scene2d::Size&) {}

void WyAnimationNode::draw() {
    WyNode::draw();
    if (m_pAnimation) m_pAnimation->drawEx(getContentSizeInPixels());
}

}  // namespace WyEngine
