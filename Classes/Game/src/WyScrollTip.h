// The running banner of tips and announcements: a one-line text box that slides left until its
// right edge reaches its parent's x = 0, stays there for the remaining passes, tells its end target
// and then removes itself.
#pragma once
#include "Game/src/WyTextBox.h"

namespace WyEngine {

class WyScrollTip : public WyTextBox {
    WY_DECLARE_RUNTIME_CLASS(WyScrollTip)

public:
    static WyScrollTip* boxWithWidthHeightFont(unsigned width, unsigned height, const char* fontName, float size);

    WyScrollTip();
    ~WyScrollTip() override;

    void setCost(float seconds) { m_fCost = seconds; }
    void setRepeatTimes(unsigned char times) { m_nRepeatTimes = times; }
    // The target is not retained.
    void setSelectorOnScrollEnd(scene2d::Ref* target, scene2d::NodeFn selector);

    float getCost() const { return m_fCost; }
    unsigned char getRepeatTimes() const { return m_nRepeatTimes; }

    // Starts the passes; the position then names the tip's top-left corner.
    void onEnter() override;
    void runScrollAction();
    void repeatUntilAction();

private:
    unsigned char m_nRepeatTimes = 1;
    float m_fCost = 2.0f;
    scene2d::Ref* m_pEndTarget = nullptr;
    scene2d::NodeFn m_endSelector = nullptr;
};

}  // namespace WyEngine
