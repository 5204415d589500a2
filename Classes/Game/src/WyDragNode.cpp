/*
 * Lifts a widget out of its parent after a long press, lets it follow the finger and puts it back
 * on release. A touch inside the node claims the shared pointer s_drag_node and starts the pick-up
 * timer; if the timer fires before the finger moves, the node is hung on the scene's UI node and
 * the drag begins. Release returns it to the remembered parent and reports the drop. While one
 * node holds s_drag_node the others refuse a press, so the end of a press must clear it.
 */
#include "Game/src/WyDragNode.h"

#include "Game/src/WyBaseScene.h"
#include "WyDetectLog.h"
#include "WyPoint9Atlas.h"
#include "scene2d/Action.h"
#include "scene2d/Texture2D.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyDragNode)

namespace {
const char* const kTracePath = "Classes/Game/src/WyDragNode";
// The lift's scale action, so a drop can stop it without cleaning the node up.
constexpr int kLiftActionTag = 0x6c696674;

// The one drag node in the program that is pressed or dragged.
WyDragNode* s_drag_node = nullptr;
}  // namespace

void WyDragNodeDelegate::onNodeBeginDrag(WyDragNode*) {}

void WyDragNodeDelegate::onNodeEndDrag(WyDragNode*, const Point&) {}

WyDragNode* WyDragNode::node() {
    WyDragNode* n = new WyDragNode();
    n->autorelease();
    return n->init() ? n : nullptr;
}

WyDragNode::WyDragNode() = default;

WyDragNode::~WyDragNode() {
    // A pointer left behind here would dangle and make the other drag nodes refuse their presses.
    if (s_drag_node == this) s_drag_node = nullptr;
}

WyDragNodeDelegate* WyDragNode::getDelegate() const { return m_pDelegate; }

void WyDragNode::setDelegate(WyDragNodeDelegate* delegate) { m_pDelegate = delegate; }

void WyDragNode::setFrameWithFile(const char* image, const char* description) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 57);
    m_pFrame = nullptr;
    auto frame = scene2d::adoptRef(new WyPoint9Atlas());
    if (!frame->initWithFile(image, description)) return;
    m_pFrame = std::move(frame);
    updateFrameRect();
}

void WyDragNode::updateFrameRect() {
    if (!m_pFrame) return;
    const Size px = getContentSizeInPixels();
    // In pixels, with the origin at y = height: a node of 100 x 40 pixels gives (0, 40, 100, 40).
    m_pFrame->setRect(Rect(0, px.height, px.width, px.height));
}

void WyDragNode::setContentSize(const Size& size) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 76);
    WyNode::setContentSize(size);
    updateFrameRect();
}

void WyDragNode::onExit() {
    // A node leaving the stage gets no touch end: it lets go of the press here, so it neither
    // blocks every other drag node nor leaves the pointer behind.
    if (!m_bReparenting) {
        if (s_drag_node == this) s_drag_node = nullptr;
        m_bPressed = false;
        m_bDragging = false;
        m_pHomeParent = nullptr;
        cancelPickUp();
    }
    WyNode::onExit();
}

void WyDragNode::draw() {
    WyNode::draw();
    if (m_bFrameVisible && m_pFrame) m_pFrame->draw();
}

void WyDragNode::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128);
}

scene2d::Touch* WyDragNode::pressingTouch(scene2d::TouchSet* touches) const {
    if (!touches) return nullptr;
    for (scene2d::Touch* t : *touches)
        if (t->getID() == m_nTouchID) return t;
    return nullptr;
}

void WyDragNode::cancelPickUp() { unschedule(S2D_SCHEDULE(WyDragNode::pickUp)); }

void WyDragNode::touchesBegan(scene2d::TouchSet* touches) {
    // Another finger leaves the press in progress as it is.
    if (s_drag_node == this) return;
    m_bPressed = false;
    m_bDragging = false;
    if (!touches || touches->empty()) return;
    scene2d::Touch* touch = touches->first();
    const Point p = touchToNodeSpace(touch);
    if (isClipEnabled() && !isPointInClip(toWorld(p))) return;
    const Size& size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(p) || s_drag_node) return;
    s_drag_node = this;
    m_bPressed = true;
    m_nTouchID = touch->getID();
    m_lastTouchLocation = touch->locationInView();
    // Clears a timer still scheduled from before, so this press gets the full delay.
    cancelPickUp();
    schedule(S2D_SCHEDULE(WyDragNode::pickUp), kPickUpDelay);
}

void WyDragNode::reparent(WyNode* parent, int z, int tag) {
    // Removal runs onExit, which would drop the press and m_pHomeParent; the flag holds that off
    // until the node is under its new parent. Callers keep their own reference, as the old parent
    // may hold the last one.
    m_bReparenting = true;
    removeFromParentAndCleanup(false);
    parent->addChild(this, z, tag);
    m_bReparenting = false;
}

void WyDragNode::pickUp(float) {
    cancelPickUp();
    // Saved before the move to the UI node, which overwrites position, tag and z order.
    m_homePosition = getPosition();
    m_pHomeParent = scene2d::RefPtr<WyNode>(dynamic_cast<WyNode*>(getParent()));
    m_nHomeTag = getTag();
    m_nHomeZOrder = getZOrder();
    // The handlers below may remove the node.
    scene2d::RefPtr<WyDragNode> hold(this);
    WyBaseScene* scene = WyBaseScene::getRunningScene();
    WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (ui && m_pHomeParent) {
        // Taken while the node is still under its old parent, whose transform it needs. An anchor
        // at world (200, 300) puts the lifted node at (190, 310).
        const Point anchor = toWorld(getAnchorPointInPoints());
        reparent(ui, kLiftedOrder, kLiftedOrder);
        setPosition(Point(anchor.x + kLiftOffsetX, anchor.y + kLiftOffsetY));
    }
    // Without a running scene the node is not lifted but can still be dragged, inside its own
    // parent.
    m_bDragging = true;
    scene2d::Action* lift = scene2d::ScaleTo::create(kLiftDuration, kLiftScale);
    lift->setTag(kLiftActionTag);
    runAction(lift);
    if (m_pDelegate) m_pDelegate->onNodeBeginDrag(this);
    m_dragBegin.runScript(getTag());
}

void WyDragNode::touchesMoved(scene2d::TouchSet* touches) {
    if (s_drag_node != this || !touches) return;
    scene2d::Touch* touch = pressingTouch(touches);
    // A move of another finger is not this press's.
    if (!touch && !touches->empty()) return;
    if (touch && m_bPressed && m_bDragging) {
        const Point& now = touch->locationInView();
        const Point& at = getPosition();
        // View y grows downwards.
        setPosition(Point(at.x + now.x - m_lastTouchLocation.x, at.y + m_lastTouchLocation.y - now.y));
        m_lastTouchLocation = now;
        touches->clear();
        return;
    }
    // Moved before the pick-up: the press can no longer become a drag.
    cancelPickUp();
}

void WyDragNode::touchesEnded(scene2d::TouchSet* touches) {
    if (s_drag_node != this || !touches) return;
    scene2d::Touch* touch = pressingTouch(touches);
    if (!touch && !touches->empty()) return;
    s_drag_node = nullptr;
    // Read before the flags are reset: a release before the pick-up is no drop and just stops the
    // timer.
    const bool drop = touch && m_bPressed && m_bDragging;
    m_bPressed = false;
    m_bDragging = false;
    if (!drop) {
        cancelPickUp();
        return;
    }
    // Read before the node goes home, since that overwrites it.
    const Point dropped = getPosition();
    // After a release within the 0.2 s of the lift, the action would otherwise go on scaling past
    // setScale(1).
    stopActionByTag(kLiftActionTag);
    setScale(1);
    scene2d::RefPtr<WyDragNode> hold(this);
    // Moving the reference out empties the member before the handlers below run; the local one
    // keeps the parent alive through the return.
    if (scene2d::RefPtr<WyNode> home = std::move(m_pHomeParent)) {
        reparent(home.get(), m_nHomeZOrder, m_nHomeTag);
        setPosition(m_homePosition);
    }
    if (m_pDelegate) m_pDelegate->onNodeEndDrag(this, dropped);
    m_dragEnd.runScript(getTag(), static_cast<int>(dropped.x), static_cast<int>(dropped.y));
}

// A cancelled drag ends like a release: the node goes home and the delegate hears of the drop.
void WyDragNode::touchesCancelled(scene2d::TouchSet* touches) { touchesEnded(touches); }

}  // namespace WyEngine
