/*
 * Shows part of a larger content area, steered by one offset that setOffset turns into the
 * positions of the content node and both bars. A drag feeds touchesMoved, which sets the offset
 * unclamped and keeps the last step as velocity; touchesEnded then schedules
 * deaccelerateScrolling, which runs until the speed is spent or the range is left and finally
 * animates back into range. visit clips to the viewport and can hide children outside it.
 * initWithWidthHeight has to come first, because it creates the content node and the bars that the
 * rest works on.
 */
#include "Game/src/WyScrollBox.h"

#include <algorithm>
#include <cmath>

#include "Game/src/WyScissor.h"
#include "Game/src/WySlider.h"
#include "WyDetectLog.h"
#include "scene2d/Action.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyScrollBox)

namespace {

const char* const kTracePath = "Classes/Game/src/WyScrollBox";

// A bar length worked out in floats, kept inside what an unsigned holds.
unsigned toLength(float value) {
    // Written as a negated test so that NaN also ends up as 0; converting NaN or a value beyond
    // the unsigned range would be undefined.
    if (!(value > 0)) return 0;
    if (value >= 4.0e9f) return 4000000000u;
    return static_cast<unsigned>(value);
}

// Length and position of one bar for an offset on one axis.
struct BarPlace {
    unsigned length;
    float position;
};

// Dragging past either end enlarges the effective extent, so the bar shrinks. With extent 400 and
// viewport 100, offset 100 gives length 25 at position 25; offset -100 makes the effective extent
// 500, hence length 20 at position 0.
BarPlace placeBar(float offset, float extent, float viewport) {
    float effective = extent;
    if (offset < 0) {
        effective = extent - offset;
    } else if (offset > extent - viewport) {
        effective = offset + viewport;
    }
    // With nothing to scroll over the bar is the whole viewport.
    if (!(effective > 0)) return {toLength(viewport), 0};
    const unsigned length = toLength(viewport / effective * viewport);
    float position = std::max(offset, 0.0f) / effective * viewport;
    if (position + float(length) > viewport) position = viewport - float(length);
    return {length, position};
}

}  // namespace

WyScrollBox* WyScrollBox::boxWithWidthHeight(unsigned width, unsigned height) {
    WyScrollBox* box = new WyScrollBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

WyScrollBox::WyScrollBox() = default;

// A scroll animated while the box was off stage leaves paused moves on the content and the bars,
// and a paused move keeps its node; they stop here, so the box's nodes go with it.
WyScrollBox::~WyScrollBox() {
    for (WyNode* node : {m_pContent.get(), static_cast<WyNode*>(m_pHorizontalSlider.get()),
                         static_cast<WyNode*>(m_pVerticalSlider.get())})
        if (node) node->cleanup();
}

bool WyScrollBox::initWithWidthHeight(unsigned width, unsigned height) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, 284);
    const float w = float(width), h = float(height);
    // Only the content node can make this fail, and it is tried before the box itself is changed.
    auto content = scene2d::adoptRef(new WyNode());
    if (!content->init()) return false;
    if (!isInitialised()) WyNode::init();
    m_pContent = content;
    // The base method is named on purpose: the box's own addChild forwards to m_pContent and would
    // add the content node to itself.
    WyNode::addChild(content.get(), content->getZOrder(), content->getTag());
    content->setContentSize(Size(w, h));
    m_extent = Size(w, h);

    m_pHorizontalSlider = scene2d::adoptRef(new WySlider());
    m_pHorizontalSlider->initWithType(SliderTypeHorizontal);
    m_pHorizontalSlider->setSize(width);
    m_pHorizontalSlider->setPosition(Point(0, 0));
    m_pHorizontalSlider->setIsVisible(false);
    WyNode::addChild(m_pHorizontalSlider.get(), m_pHorizontalSlider->getZOrder(), m_pHorizontalSlider->getTag());

    m_pVerticalSlider = scene2d::adoptRef(new WySlider());
    m_pVerticalSlider->initWithType(SliderTypeVertical);
    m_pVerticalSlider->setSize(height);
    // Anchored by its top-right corner, the vertical bar grows and shrinks downwards from its
    // position.
    m_pVerticalSlider->setAnchorPoint(Point(1, 1));
    m_pVerticalSlider->setPosition(Point(w, h));
    m_pVerticalSlider->setIsVisible(false);
    WyNode::addChild(m_pVerticalSlider.get(), m_pVerticalSlider->getZOrder(), m_pVerticalSlider->getTag());

    // The base size is the viewport and serves the hit test in touchesBegan; the box's own
    // override would change the extent instead.
    WyNode::setContentSize(Size(w, h));
    setIsTouchEnabled(true);
    setAccelerometerEnabled(false);
    setRelativeAnchoring(true);
    setAnchorPoint(Point(0, 0));
    setPosition(Point(0, 0));
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

void WyScrollBox::setVisibleHorizontalSlider(bool visible) {
    m_bHorizontalSliderVisible = visible;
    if (m_pHorizontalSlider) m_pHorizontalSlider->setIsVisible(visible);
}

void WyScrollBox::setVisibleVerticalSlider(bool visible) {
    m_bVerticalSliderVisible = visible;
    if (m_pVerticalSlider) m_pVerticalSlider->setIsVisible(visible);
}

void WyScrollBox::setOffset(const Point& offset) {
    relocateOffset(offset);
    // m_offset already holds the clamped goal here, while the content and bars take
    // kScrollDuration to get there.
    setOffset(m_offset, true);
}

void WyScrollBox::relocateOffset(const Point& offset) {
    m_offset = offset;
    const float maxX = m_extent.width - float(m_nWidth);
    const float maxY = m_extent.height - float(m_nHeight);
    // With extent 400 and viewport 100 the range is 0..300, so 350 becomes 300 and -20 becomes 0.
    if (m_offset.x < 0) {
        m_offset.x = 0;
    } else if (m_offset.x > maxX) {
        m_offset.x = maxX;
    }
    if (m_offset.y < 0) {
        m_offset.y = 0;
    } else if (m_offset.y > maxY) {
        m_offset.y = maxY;
    }
}

void WyScrollBox::setOffset(const Point& offset, bool animated) {
    m_offset = offset;
    const float w = float(m_nWidth), h = float(m_nHeight);
    // The x axis is mirrored, y is not: offset (30, 40) puts the content node at (-30, 40), which
    // is left and up.
    const Point target(-offset.x, offset.y);
    // One scroll move at a time: a drag or a new scroll takes over from a running one.
    if (m_pContent) {
        m_pContent->stopActionByTag(kScrollActionTag);
        if (animated) {
            scene2d::Action* move = scene2d::EaseBounce::create(scene2d::MoveTo::create(kScrollDuration, target));
            move->setTag(kScrollActionTag);
            m_pContent->runAction(move);
        } else {
            m_pContent->setPosition(target);
        }
    }
    const BarPlace across = placeBar(offset.x, m_extent.width, w);
    const BarPlace down = placeBar(offset.y, m_extent.height, h);
    // down.position counts from the top of the viewport while node coordinates grow upwards, hence
    // the subtraction from h.
    const Point horizontalAt(across.position, 0), verticalAt(w, h - down.position);
    struct {
        WySlider* slider;
        Point at;
        unsigned length;
    } bars[2] = {{m_pHorizontalSlider.get(), horizontalAt, across.length},
                 {m_pVerticalSlider.get(), verticalAt, down.length}};
    for (auto& bar : bars) {
        if (!bar.slider) continue;
        // Stopping by tag leaves other actions on the bar running.
        bar.slider->stopActionByTag(kScrollActionTag);
        if (animated) {
            scene2d::Action* move = scene2d::MoveTo::create(kScrollDuration, bar.at);
            move->setTag(kScrollActionTag);
            bar.slider->runAction(move);
            bar.slider->animateLength(bar.length);
        } else {
            bar.slider->unscheduleUpdate();
            bar.slider->setPosition(bar.at);
            bar.slider->setSize(bar.length);
        }
    }
}

// Changes the extent only. The content node keeps the viewport's size, which visit relies on for
// its clip rectangle.
void WyScrollBox::setContentSize(const Size& size) {
    m_extent = size;
    const float w = float(m_nWidth), h = float(m_nHeight);
    if (m_pHorizontalSlider) m_pHorizontalSlider->setSize(placeBar(m_offset.x, m_extent.width, w).length);
    if (m_pVerticalSlider) m_pVerticalSlider->setSize(placeBar(m_offset.y, m_extent.height, h).length);
    // This overload clamps: in a viewport of 100, offset 300 ends at 150 when the extent shrinks
    // from 400 to 250.
    setOffset(m_offset);
}

void WyScrollBox::deaccelerateScrolling(float) {
    const float maxX = m_extent.width - float(m_nWidth);
    const float maxY = m_extent.height - float(m_nHeight);
    // A new touch or an offset out of range ends the inertia before another step is made.
    bool stop = m_bTouching || m_offset.x < 0 || m_offset.x > maxX || m_offset.y < 0 || m_offset.y > maxY;
    if (!stop) {
        setOffset(Point(m_offset.x + m_velocity.x, m_offset.y + m_velocity.y), false);
        m_velocity = Point(m_velocity.x * kDeceleration, m_velocity.y * kDeceleration);
        // Both axes must have slowed to 1 or less. From a velocity of 10 that takes 45 steps, as
        // 10 * 0.95^45 is about 0.99. The frame time plays no part.
        stop = std::fabs(m_velocity.x) <= 1 && std::fabs(m_velocity.y) <= 1;
    }
    if (!stop) return;
    unschedule(S2D_SCHEDULE(WyScrollBox::deaccelerateScrolling));
    setOffset(m_offset);
}

scene2d::NodeArray* WyScrollBox::getChildren() {
    return m_pContent ? m_pContent->getChildren() : WyNode::getChildren();
}

void WyScrollBox::addChild(WyNode* child) {
    // Before initialisation there is no content node, and the child is dropped silently.
    if (m_pContent) m_pContent->addChild(child);
}

void WyScrollBox::addChild(WyNode* child, int z) {
    if (m_pContent) m_pContent->addChild(child, z);
}

void WyScrollBox::addChild(WyNode* child, int z, int tag) {
    if (!m_pContent) return;
    m_pContent->addChild(child, z, tag);
    setClipChanged(true);
}

void WyScrollBox::removeChild(WyNode* child, bool cleanup) {
    if (m_pContent) m_pContent->removeChild(child, cleanup);
}

void WyScrollBox::removeChildByTag(int tag, bool cleanup) {
    if (m_pContent) m_pContent->removeChildByTag(tag, cleanup);
}

WyNode* WyScrollBox::getChildByTag(int tag) { return m_pContent ? m_pContent->getChildByTag(tag) : nullptr; }

void WyScrollBox::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pContent) m_pContent->removeAllChildrenWithCleanup(cleanup);
    // With the extent equal to the viewport the only offset in range is (0, 0), so the box also
    // scrolls back to its start.
    setContentSize(Size(float(m_nWidth), float(m_nHeight)));
}

void WyScrollBox::visit() {
    if (!m_pContent) return;
    if (!getIsVisible()) {
        WyNode::visit();
        return;
    }
    const Point origin = toWorld(Point(0, 0));
    // A box that has moved since its last visit needs its clip rectangle marked as changed.
    if (origin != getClipRect().origin) setClipChanged(true);
    const Size& viewport = m_pContent->getContentSize();
    const Rect clip(origin, viewport);
    setClipEnabled(true);
    setClipRect(clip);

    // The scissor is one pixel larger than the viewport on every side. A box inside a box clips
    // within the scissor it found and gives it back afterwards.
    const WyScissorScope scissor(this);

    // While this flag is on, the loop owns the visibility of the content node's direct children: a
    // value set elsewhere is overwritten on every visible visit.
    if (m_bIncreaseRender) {
        // The content node's world transform once; each child adds only its own.
        const scene2d::AffineTransform content = m_pContent->worldTransform();
        scene2d::NodeArray* children = m_pContent->getChildren();
        for (int i = 0; i < children->count(); ++i) {
            scene2d::Node* child = children->at(i);
            const scene2d::AffineTransform own = child->parentTransform();
            const Rect world(content.apply(Point(own.tx, own.ty)), child->getContentSize());
            child->setIsVisible(world.intersectsRect(clip));
        }
    }

    WyNode::visit();
}

void WyScrollBox::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128);
}

void WyScrollBox::touchesBegan(scene2d::TouchSet* touches) {
    // Cleared first, so a touch that is rejected below also makes the later move and end handlers
    // return early.
    m_bTouching = false;
    if (!getIsVisible() || !touches || touches->empty()) return;
    const Point p = touchToNodeSpace(touches->first());
    // The base size is the viewport; the box's own getContentSize gives the extent and would
    // accept touches outside the visible area.
    const Size& size = WyNode::getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(p)) return;
    m_bTouching = true;
    m_lastTouch = p;
    m_velocity = Point(0, 0);
}

void WyScrollBox::touchesMoved(scene2d::TouchSet* touches) {
    if (!m_bTouching || !touches || touches->empty()) return;
    const Point p = touchToNodeSpace(touches->first());
    // A finger going from (50, 50) to (40, 65) gives velocity (10, 15), which is added to the
    // offset. An axis that may not scroll keeps the 0 set in touchesBegan.
    if (m_bScrollHorizontal) m_velocity.x = m_lastTouch.x - p.x;
    if (m_bScrollVertical) m_velocity.y = p.y - m_lastTouch.y;
    m_lastTouch = p;
    setOffset(Point(m_offset.x + m_velocity.x, m_offset.y + m_velocity.y), false);
    // Emptying the set marks the touches as used: a scroll box handed the same set afterwards
    // returns at its empty check.
    touches->clear();
}

void WyScrollBox::touchesEnded(scene2d::TouchSet* touches) {
    if (!m_bTouching || !touches || touches->empty()) return;
    // Scheduled even after a drag without speed, because the step also brings an overshot offset
    // back into range. The flag below must be cleared before the first step, which would otherwise
    // stop at once.
    schedule(S2D_SCHEDULE(WyScrollBox::deaccelerateScrolling));
    m_bTouching = false;
}

void WyScrollBox::touchesCancelled(scene2d::TouchSet* touches) { touchesEnded(touches); }

}  // namespace WyEngine
