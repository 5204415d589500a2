// A grey bar under a coloured one, divided into sections, that can advance by itself on a timer and
// reports each time its fill reaches the first section's end.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyProgressBar.h"

namespace WyEngine {

class DynamicProgressBar : public WyNode {
public:
    static DynamicProgressBar* getDynamicProgressBar(EnumProgressBarType type);

    using WyNode::init;
    bool init(EnumProgressBarType type);
    void setWidth(unsigned width);
    void setMaxValue(unsigned max) { m_fMaxValue = static_cast<float>(max); }
    void setValue(unsigned value);
    void setSectionCount(int count) { m_nSectionCount = count; }
    // Called with the bar.
    void setSelectorOnCompleteInSection(scene2d::Ref* target, scene2d::NodeFn selector);
    void setPercentInSection(int percent, int section);
    int getCurSectionIndex() const;
    void setTstimateTimeInSection(float time, int section);
    void setSpeedInSection(float speed, int section);
    // loadPropress every `speed` seconds until stopped.
    void startProgressThread();
    void stopProgressThread();
    void loadPropress(float dt);

    WyProgressBar* getFrontBar() const { return m_pFrontBar; }
    WyProgressBar* getBackBar() const { return m_pBackBar; }

private:
    WyProgressBar* m_pFrontBar = nullptr;  // children
    WyProgressBar* m_pBackBar = nullptr;
    unsigned m_nWidth = 1;
    float m_fMaxValue = 320;
    int m_nSectionCount = 1;
    WyHandler m_sectionComplete;
    float m_fEstimateTime = 0;
    float m_fSpeed = 0;
};

}  // namespace WyEngine
