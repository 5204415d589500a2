/*
 * Implements the base node mostly by forwarding to the engine, and adds what the toolkit needs on
 * top: children limited to toolkit nodes, a background fill, an owned byte block and clip settings
 * that travel down the tree. Adding a child raises the clip flag, and the next visit copies the
 * settings to the direct children and raises their flags in turn. The other add overloads end in
 * the one with z order and tag, so the flag is raised in a single place.
 */
#include "Game/src/WyNode.h"

#include <cstring>

#include "WyDraw.h"
#include "scene2d/Director.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

namespace WyEngine {

WyRuntimeClass& WyNode::classWyNode = rtcWyNode;
// The bool exists so that the call runs during static initialisation and records the instance size
// in the class record.
static const bool s_runtimeSizeWyNode =
    WyRuntimeClass::setInstanceSize(rtcWyNode, static_cast<uint32_t>(sizeof(WyNode)));

WyNode* WyNode::node() {
    WyNode* n = new WyNode();
    // Put in the autorelease pool before init, so a node whose init fails is still released.
    n->autorelease();
    return n->init() ? n : nullptr;
}

WyNode::WyNode() = default;

WyNode::~WyNode() { delete[] m_pScriptContent; }

const scene2d::Color4B& WyNode::getBackgroundColor() const { return m_backgroundColor; }

void WyNode::setBackgroundColor(const scene2d::Color4B& colour) { m_backgroundColor = colour; }

bool WyNode::init() {
    // A repeated call must not reset the size, anchor and position that were set since the first
    // one.
    if (m_bInitialised) return false;
    // The engine's own setter, so a subclass's setContentSize is not involved.
    scene2d::Node::setContentSize(scene2d::Director::getInstance()->getWindowSize());
    setRelativeAnchoring(true);
    scene2d::Node::setAnchorPoint(scene2d::Point(0, 0));
    scene2d::Node::setPosition(scene2d::Point(0, 0));
    m_bInitialised = true;
    return true;
}

const WyRuntimeClass* WyNode::getRuntimeClass() const { return &classWyNode; }

bool WyNode::isKindOfClass(const WyRuntimeClass* record) const {
    const WyRuntimeClass* own = getRuntimeClass();
    return own && own->isDerivedFrom(record);
}

void WyNode::addChild(WyNode* child) {
    // Z order and tag come from the child itself, which is why null is stopped here before it is
    // read.
    if (child) addChild(child, child->getZOrder(), child->getTag());
}

void WyNode::addChild(WyNode* child, int z) {
    if (child) addChild(child, z, child->getTag());
}

void WyNode::addChild(WyNode* child, int z, int tag) {
    scene2d::Node::addChild(child, z, tag);
    // The new child has not received this node's clip settings yet; the flag makes the next visit
    // hand them over.
    m_bClipChanged = true;
}

void WyNode::removeChild(WyNode* child, bool cleanup) { scene2d::Node::removeChild(child, cleanup); }

void WyNode::removeChildByTag(int tag, bool cleanup) { scene2d::Node::removeChildByTag(tag, cleanup); }

WyNode* WyNode::getChildByTag(int tag) { return dynamic_cast<WyNode*>(scene2d::Node::getChildByTag(tag)); }

const scene2d::Point& WyNode::getPosition() const { return scene2d::Node::getPosition(); }

void WyNode::setPosition(const scene2d::Point& position) { scene2d::Node::setPosition(position); }

scene2d::NodeArray* WyNode::getChildren() { return scene2d::Node::getChildren(); }

bool WyNode::getIsVisible() const { return scene2d::Node::getIsVisible(); }

void WyNode::setIsVisible(bool visible) { scene2d::Node::setIsVisible(visible); }

const scene2d::Point& WyNode::getAnchorPoint() const { return scene2d::Node::getAnchorPoint(); }

void WyNode::setAnchorPoint(const scene2d::Point& anchor) { scene2d::Node::setAnchorPoint(anchor); }

const scene2d::Size& WyNode::getContentSize() const { return scene2d::Node::getContentSize(); }

void WyNode::setContentSize(const scene2d::Size& size) { scene2d::Node::setContentSize(size); }

int WyNode::getTag() const { return scene2d::Node::getTag(); }

void WyNode::setTag(int tag) { scene2d::Node::setTag(tag); }

// A toolkit node reached through its engine type (a parent from getParent, say) is still added.
void WyNode::addChild(scene2d::Node* child) {
    // The cast picks the toolkit overload, so this route raises the clip flag too. Null and plain
    // engine nodes fail the cast and are dropped silently.
    if (auto* node = dynamic_cast<WyNode*>(child)) addChild(node);
}

void WyNode::addChild(scene2d::Node* child, int z) {
    if (auto* node = dynamic_cast<WyNode*>(child)) addChild(node, z);
}

void WyNode::addChild(scene2d::Node* child, int z, int tag) {
    if (auto* node = dynamic_cast<WyNode*>(child)) addChild(node, z, tag);
}

void WyNode::removeAllChildrenWithCleanup(bool cleanup) { scene2d::Node::removeAllChildrenWithCleanup(cleanup); }

void WyNode::draw() {
    scene2d::Layer::draw();
    // The default colour has alpha 0, so a node without a background costs no extra drawing. The
    // rectangle starts at (0, 0) in the node's own coordinates.
    if (m_backgroundColor.a != 0) {
        const scene2d::Size& size = scene2d::Node::getContentSize();
        WyDraw::drawRecttangle(scene2d::Rect(0, 0, size.width, size.height), m_backgroundColor);
    }
}

void WyNode::visit() {
    // Done before the engine visits the children, so a parent is re-ranked ahead of the
    // touch-enabled nodes inside it.
    if (getIsTouchEnabled() && getIsVisible()) scene2d::TouchDispatcher::getInstance()->rerankStandardDelegate(this);
    scene2d::Layer::visit();
    if (!m_bClipChanged) return;
    // One level per frame: the children take this node's settings now and hand them on next frame.
    scene2d::NodeArray* children = scene2d::Node::getChildren();
    for (int i = 0; i < children->count(); ++i) {
        WyNode* child = dynamic_cast<WyNode*>(children->at(i));
        if (!child) continue;
        // The copy replaces whatever clip settings the child had. Since the children were already
        // visited in this frame, they pass it on in the next one: a change at the root reaches
        // nodes three levels down at the end of the third frame.
        child->m_bClipChanged = true;
        child->m_bClipEnabled = m_bClipEnabled;
        child->m_clipRect = m_clipRect;
    }
    m_bClipChanged = false;
}

void WyNode::setIsTouchEnabled(bool enabled) { scene2d::Layer::setIsTouchEnabled(enabled); }

void WyNode::setScriptContent(const void* data, unsigned size) {
    if (!data || size == 0) return;
    // Pointers handed out earlier by getScriptContent end here, so callers must fetch the block
    // again after setting new content.
    delete[] m_pScriptContent;
    m_pScriptContent = new unsigned char[size];
    std::memcpy(m_pScriptContent, data, size);
    m_nScriptContentSize = size;
}

void WyNode::getScriptContent(void** data, unsigned& size) const {
    // A caller that wants just the size may pass null for data.
    if (data) *data = m_pScriptContent;
    size = m_nScriptContentSize;
}

bool WyNode::isPointInClip(const scene2d::Point& worldPoint) const {
    return !m_bClipEnabled || m_clipRect.containsPoint(worldPoint);
}

bool WyNode::isTouchInClip(scene2d::Touch* touch) const {
    // No touch counts as outside, even when clipping is off.
    if (!touch) return false;
    return isPointInClip(scene2d::Director::getInstance()->viewToGL(touch->locationInView()));
}

}  // namespace WyEngine
