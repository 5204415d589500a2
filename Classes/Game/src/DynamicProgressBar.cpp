/*
 * Shows progress as a coloured bar over a grey one and can advance it on a scheduler timer. The
 * factory runs init, which has ProgressBarEx create both bars; until then the setters that need a
 * bar do nothing. Progress changes go through setValue, whether they come from a caller, from
 * setPercentInSection or from the timed loadPropress, so the section callback can fire from each
 * of them.
 */
#include "Game/src/DynamicProgressBar.h"

#include "Game/src/ProgressBarEx.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

DynamicProgressBar* DynamicProgressBar::getDynamicProgressBar(EnumProgressBarType type) {
    DynamicProgressBar* bar = new DynamicProgressBar();
    bar->autorelease();
    // The bar is already autoreleased, so a failed init needs no delete here.
    return bar->init(type) ? bar : nullptr;
}

bool DynamicProgressBar::init(EnumProgressBarType type) {
    if (!WyNode::init()) return false;
    return ProgressBarEx::addBarPair(this, type, m_pBackBar, m_pFrontBar);
}

void DynamicProgressBar::setWidth(unsigned width) {
    if (!m_pFrontBar || !m_pBackBar || width == 0) return;
    // Only the grey bar changes at once; the coloured one follows the new width at the next
    // setValue.
    m_nWidth = width;
    m_pBackBar->setValue(width);
}

void DynamicProgressBar::setSelectorOnCompleteInSection(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_sectionComplete.setSelector(target, selector);
}

void DynamicProgressBar::setValue(unsigned value) {
    if (!m_pFrontBar) return;
    const unsigned fill = ProgressBarEx::fillOf(static_cast<float>(value), m_fMaxValue, m_nWidth);
    m_pFrontBar->setValue(fill);
    if (static_cast<float>(fill) >= m_fMaxValue / static_cast<float>(m_nSectionCount) &&
        m_sectionComplete.getSelector()) {
        // The callback may drop the last outside reference to this bar; the extra one keeps it
        // alive until fire returns.
        scene2d::RefPtr<DynamicProgressBar> keep(this);
        m_sectionComplete.fire(this);
    }
}

void DynamicProgressBar::setPercentInSection(int percent, int section) {
    const float count = static_cast<float>(m_nSectionCount);
    // Sections count from 0. With maximum 320 and 4 sections, 50 percent of section 1 is 40 + 80 =
    // 120.
    setValue(truncateToUnsigned(m_fMaxValue / count * static_cast<float>(percent) / 100 +
                                m_fMaxValue * static_cast<float>(section) / count));
}

int DynamicProgressBar::getCurSectionIndex() const {
    if (!m_pFrontBar) return 0;
    const float index = static_cast<float>(m_pFrontBar->getValue()) / m_fMaxValue * static_cast<float>(m_nSectionCount);
    // Converting NaN or a float beyond the int range is undefined, so those cases give 0 along
    // with zero and negative ones.
    return index > 0 && index < 2147483647.0f ? static_cast<int>(index) : 0;
}

void DynamicProgressBar::setTstimateTimeInSection(float time, int /*section*/) { m_fEstimateTime = time; }

void DynamicProgressBar::setSpeedInSection(float speed, int /*section*/) { m_fSpeed = speed; }

void DynamicProgressBar::startProgressThread() {
    // Drops an earlier schedule first, so a restart runs with the present m_fSpeed as its
    // interval.
    unschedule(S2D_SCHEDULE(DynamicProgressBar::loadPropress));
    schedule(S2D_SCHEDULE(DynamicProgressBar::loadPropress), m_fSpeed);
}

void DynamicProgressBar::stopProgressThread() { unschedule(S2D_SCHEDULE(DynamicProgressBar::loadPropress)); }

void DynamicProgressBar::loadPropress(float /*dt*/) {
    if (!m_pFrontBar) return;
    setValue(
        truncateToUnsigned(static_cast<float>(m_pFrontBar->getValue()) + m_fSpeed * m_fMaxValue / m_fEstimateTime));
}

}  // namespace WyEngine
