// The bar of the loading screens: a bottom image with a fill image drawn over up to 240 design
// units and an end marker while the bar is full.
#pragma once
#include "Game/src/WyNode.h"

namespace WyEngine {

class WyImage;

class WyLoadBar : public WyNode {
public:
    enum : int {
        kFullMarkerTag = 2012,  // the end marker on the bottom image
        kFullLength = 240,      // design units of a full fill
    };

    // False when the bottom or the fill image is missing.
    bool init() override;
    void setMaxValue(unsigned max) { m_nMaxValue = max; }
    unsigned getMaxValue() const { return m_nMaxValue; }
    // Values from the maximum on show a full bar with its marker.
    void setValue(unsigned value);
    unsigned getValue() const { return m_nValue; }

    WyImage* getBottomImage() const { return m_pBottom; }
    WyImage* getFillImage() const { return m_pFill; }

private:
    WyImage* m_pFill = nullptr;  // child of the bottom image
    unsigned m_nMaxValue = 0;
    unsigned m_nValue = 0;
    WyImage* m_pBottom = nullptr;  // child
};

}  // namespace WyEngine
