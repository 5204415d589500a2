/*
 * Builds a two-layer progress bar and supplies the pieces that DynamicProgressBar shares:
 * addBarPair makes the layers and fillOf does the arithmetic. Widths are kept in design units and
 * multiplied by the design scale only when a value is handed to a bar.
 */
#include "Game/src/ProgressBarEx.h"

#include "Game/src/DesignScale.h"
#include "scene2d/Director.h"

namespace WyEngine {

ProgressBarEx* ProgressBarEx::getProgressBarEx(EnumProgressBarType type) {
    ProgressBarEx* bar = new ProgressBarEx();
    bar->autorelease();
    return bar->init(type) ? bar : nullptr;
}

unsigned ProgressBarEx::fillOf(float value, float max, unsigned width) {
    // 50 of 200 over width 320 gives 80. A positive value over a maximum of 0 is infinite and is
    // capped at the width, while 0 / 0 is NaN, fails the comparison and goes on to
    // truncateToUnsigned.
    const float fill = value / max * static_cast<float>(width);
    if (fill > static_cast<float>(width)) return width;
    return truncateToUnsigned(fill);
}

bool ProgressBarEx::init(EnumProgressBarType type) {
    if (!WyNode::init()) return false;
    setDragEnabled(false);
    setFrameVisibled(false);
    setContentSize(scene2d::Size(scene2d::Director::getInstance()->getWindowSize().width, 6 * getUIScale().y));
    return addBarPair(this, type, m_pBackBar, m_pFrontBar);
}

bool ProgressBarEx::addBarPair(WyNode* parent, EnumProgressBarType type, WyProgressBar*& back, WyProgressBar*& front) {
    const unsigned windowWidth = truncateToUnsigned(scene2d::Director::getInstance()->getWindowSize().width);
    WyProgressBar* grey = WyProgressBar::barWithType(EnumProgressBarTypeGay);
    WyProgressBar* coloured = WyProgressBar::barWithType(type);
    // Returns before anything is added or assigned, so a failure leaves the parent and the
    // caller's pointers as they were.
    if (!grey || !coloured) return false;
    grey->setMaxValue(windowWidth);
    grey->setValue(windowWidth);  // always full
    coloured->setMaxValue(windowWidth);
    coloured->setValue(0);
    grey->setPosition(0, 0);
    coloured->setPosition(0, 0);
    // The grey bar goes in first so that the coloured one lies above it.
    parent->addChild(grey);
    parent->addChild(coloured);
    back = grey;
    front = coloured;
    return true;
}

void ProgressBarEx::setWidth(unsigned width) {
    if (!m_pFrontBar || !m_pBackBar || width == 0) return;
    m_nWidth = width;
    m_pBackBar->setValue(truncateToUnsigned(static_cast<float>(width) * getUIScale().x));
    setContentSize(scene2d::Size(static_cast<float>(width), 6 * getUIScale().y));
}

void ProgressBarEx::setValue(unsigned value) {
    if (!m_pFrontBar) return;
    const unsigned fill = fillOf(static_cast<float>(value), m_fMaxValue, m_nWidth);
    // Scaling comes after the fill is truncated: 50 of 100 over width 200 is 100 design units, and
    // scale 1.5 makes that 150.
    m_pFrontBar->setValue(truncateToUnsigned(static_cast<float>(fill) * getUIScale().x));
}

}  // namespace WyEngine
