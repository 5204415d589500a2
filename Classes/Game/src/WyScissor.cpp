/*
 * Narrows the GL scissor to a node for the lifetime of a scope object: the constructor saves the
 * current state before changing it and the destructor puts it back, so nested scopes must end in
 * reverse order.
 */
#include "Game/src/WyScissor.h"

#include <algorithm>

#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Node.h"

using scene2d::Point;
using scene2d::Rect;

namespace WyEngine {

Rect WyScissorScope::intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Ranges 0..100 and 120..200 give x1 - x0 = 100 - 120 = -20, which becomes width 0 instead of
    // a negative size.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

WyScissorScope::WyScissorScope(const scene2d::Node* node) {
    scene2d::GLView* view = scene2d::GLView::shared();
    m_bOuterEnabled = view->isScissorEnabled();
    m_outer = view->getScissorRect();
    const float scale = scene2d::Director::getInstance()->getContentScaleFactor();
    Point origin = node->toWorld(Point(0, 0));
    // The scissor works in pixels while toWorld gives points; the node's size below is already in
    // pixels and must not be scaled again.
    if (scale != 1) origin = Point(origin.x * scale, origin.y * scale);
    const scene2d::Size px = node->getContentSizeInPixels();
    Rect own(origin.x - 1, origin.y - 1, px.width + 2, px.height + 2);
    if (m_bOuterEnabled) own = intersection(own, m_outer);
    view->setScissorRect(own.origin.x, own.origin.y, own.size.width, own.size.height);
    view->setScissorEnabled(true);
}

WyScissorScope::~WyScissorScope() {
    scene2d::GLView* view = scene2d::GLView::shared();
    if (m_bOuterEnabled) {
        view->setScissorRect(m_outer.origin.x, m_outer.origin.y, m_outer.size.width, m_outer.size.height);
    } else {
        view->setScissorEnabled(false);
    }
}

}  // namespace WyEngine
