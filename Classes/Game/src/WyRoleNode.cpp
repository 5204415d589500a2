/*
 * Keeps one role inside a node and ties the node's size to the role's picture. setRole starts the
 * role and asks it to report animation changes; onAnimationChange then lays the picture out again,
 * and draw passes the resulting size to the role. Both setRole and the destructor part from a role
 * through giveUp.
 */
#include "Game/src/WyRoleNode.h"

#include "Game/src/WyAnimationNode.h"
#include "WyRole.h"

using scene2d::Point;
using scene2d::Rect;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyRoleNode)

WyRoleNode* WyRoleNode::node() {
    WyRoleNode* n = new WyRoleNode();
    n->autorelease();
    return n->init() ? n : nullptr;
}

WyRoleNode* WyRoleNode::nodeWithRole(WyRole* role) {
    WyRoleNode* n = node();
    if (n) n->setRole(role);
    return n;
}

WyRoleNode::WyRoleNode() = default;

WyRoleNode::~WyRoleNode() {
    if (m_pRole) giveUp(m_pRole.get());
}

void WyRoleNode::giveUp(WyRole* role) {
    // The role may outlive this node (the hero, a copy kept by a window): no call may reach it.
    role->setSelectorOnAnimationChange(nullptr, nullptr);
    role->cleanup();
}

void WyRoleNode::setRole(WyRole* role) {
    // Moving the old role into a local keeps it alive until giveUp is done. Setting the same role
    // again skips giveUp and just restarts it.
    scene2d::RefPtr<WyRole> previous = std::move(m_pRole);
    m_pRole.reset(role);
    if (previous && previous != m_pRole) giveUp(previous.get());
    previous = nullptr;
    if (!role) return;
    layout();
    role->start();
    role->setSelectorOnAnimationChange(this, S2D_OBJFN(WyRoleNode::onAnimationChange));
}

Point WyRoleNode::layout() {
    const Rect placed = standOnNodeBottom(m_pRole.get());
    WyNode::setContentSize(placed.size);
    return placed.origin;
}

void WyRoleNode::onAnimationChange(scene2d::Ref* object) {
    if (!object || !m_pRole) return;
    const Point offset = layout();
    const float height = getContentSize().height;
    if (m_bAnimationChangeAnchor && height != 0) {
        // With height 100 and offset.y -80 the anchor's y becomes -80 / 100 + 1 = 0.2.
        setAnchorPoint(Point(getAnchorPoint().x, offset.y / height + 1));
    }
}

// Ignores callers, since the size comes from the picture; layout() calls the base method directly.
void WyRoleNode::setContentSize(const scene2d::Size&) {}

void WyRoleNode::draw() {
    WyNode::draw();
    if (m_pRole) m_pRole->drawEx(getContentSizeInPixels());
}

}  // namespace WyEngine
