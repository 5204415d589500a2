// A thin bar of a given width: a full grey bar under a coloured one that shows value / maximum of
// the width. A drag node that cannot be dragged and draws no frame.
#pragma once
#include "Game/src/WyDragNode.h"
#include "Game/src/WyProgressBar.h"

namespace WyEngine {

class ProgressBarEx : public WyDragNode {
public:
    static ProgressBarEx* getProgressBarEx(EnumProgressBarType type);

    // The fill of value / max of the width, truncated, at most the width (0 for 0 / 0).
    static unsigned fillOf(float value, float max, unsigned width);
    // Adds to `parent` at (0, 0) a grey bar full at the window width and above it an empty bar of
    // the type with the same maximum; false when a bar cannot be made.
    static bool addBarPair(WyNode* parent, EnumProgressBarType type, WyProgressBar*& back, WyProgressBar*& front);

    using WyNode::init;
    bool init(EnumProgressBarType type);
    // Width in design units; 0 changes nothing.
    void setWidth(unsigned width);
    // Only kept: the next setValue measures against it.
    void setMaxValue(unsigned max) { m_fMaxValue = static_cast<float>(max); }
    void setValue(unsigned value);

    WyProgressBar* getFrontBar() const { return m_pFrontBar; }
    WyProgressBar* getBackBar() const { return m_pBackBar; }
    unsigned getWidth() const { return m_nWidth; }

private:
    WyProgressBar* m_pFrontBar = nullptr;  // children
    WyProgressBar* m_pBackBar = nullptr;
    unsigned m_nWidth = 1;
    float m_fMaxValue = 320;
};

}  // namespace WyEngine
