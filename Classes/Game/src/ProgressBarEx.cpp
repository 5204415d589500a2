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
    const float fill = value / max * static_cast<float>(width);
    if (fill > static_cast<float>(width)) return width;
    return truncateToUnsigned(fill);
}

bool ProgressBarEx::init(EnumProgressBarType type) {
    if (!WyNode::init()) return false;
    const float windowWidth = scene2d::Director::getInstance()->getWindowSize().width;
    setContentSize(scene2d::Size(windowWidth, 6 * getUIScale().y));
    WyProgressBar* back = WyProgressBar::barWithType(EnumProgressBarTypeGay);
    WyProgressBar* front = WyProgressBar::barWithType(type);
    if (!back || !front) return false;
    back->setMaxValue(truncateToUnsigned(windowWidth));
    back->setValue(truncateToUnsigned(windowWidth));  // always full
    front->setMaxValue(truncateToUnsigned(windowWidth));
    front->setValue(0);
    back->setPosition(0, 0);
    front->setPosition(0, 0);
    addChild(back);
    addChild(front);
    m_pBackBar = back;
    m_pFrontBar = front;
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
    m_pFrontBar->setValue(truncateToUnsigned(static_cast<float>(fill) * getUIScale().x));
}

}  // namespace WyEngine
