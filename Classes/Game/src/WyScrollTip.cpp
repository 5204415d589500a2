#include "Game/src/WyScrollTip.h"

#include "scene2d/Action.h"

using scene2d::Point;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyScrollTip)

WyScrollTip* WyScrollTip::boxWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size) {
    WyScrollTip* tip = new WyScrollTip();
    tip->autorelease();
    return tip->initWithWidthHeightFont(width, height, fontName, size) ? tip : nullptr;
}

WyScrollTip::WyScrollTip() = default;

WyScrollTip::~WyScrollTip() = default;

void WyScrollTip::setSelectorOnScrollEnd(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_pEndTarget = target;
    m_endSelector = selector;
}

void WyScrollTip::onEnter() {
    WyTextBox::onEnter();
    runScrollAction();
    setAnchorPoint(Point(0, 1));
}

void WyScrollTip::runScrollAction() {
    if (m_nRepeatTimes != 0) {
        // The target is absolute: after the first pass the tip stays where it arrived.
        const Point target(-getContentSize().width, getPosition().y);
        runAction(scene2d::Sequence::create(scene2d::MoveTo::create(m_fCost, target),
                                            scene2d::CallFunc::create(this, S2D_CALL(WyScrollTip::repeatUntilAction)),
                                            nullptr));
        return;
    }
    if (!getParent()) return;
    // The end callback may read the tip and add the next one to the same parent.
    scene2d::RefPtr<WyScrollTip> hold(this);
    if (m_pEndTarget && m_endSelector) (m_pEndTarget->*m_endSelector)(this);
    removeFromParentAndCleanup(true);
}

void WyScrollTip::repeatUntilAction() {
    --m_nRepeatTimes;
    runScrollAction();
}

}  // namespace WyEngine
