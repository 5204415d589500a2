// A bar of a left cap, a middle strip and a right cap in one of four colours; the strip shows the
// part value / maximum of its picture (cut, not stretched) with the right cap after its end.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyTile;

namespace WyEngine {

enum EnumProgressBarType {
    EnumProgressBarTypeGay = 0,  // grey
    EnumProgressBarTypeRed = 1,
    EnumProgressBarTypeBlue = 2,
    EnumProgressBarTypeGreen = 3,
};

// A float truncated toward zero into an unsigned: NaN and negatives give 0, values too large for
// the type its largest value.
unsigned truncateToUnsigned(float value);

class WyProgressBar : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyProgressBar)

public:
    // Null when an image of the type is missing.
    static WyProgressBar* barWithType(EnumProgressBarType type);

    WyProgressBar();
    ~WyProgressBar() override;

    virtual unsigned getMaxValue() const { return m_nMaxValue; }
    // Keeps the maximum and shows the current value against it.
    virtual void setMaxValue(unsigned max);
    virtual unsigned getValue() const { return m_nValue; }
    // The value is kept as given; a value above the maximum shows the whole strip.
    virtual void setValue(unsigned value);
    virtual bool initWithType(EnumProgressBarType type);

    // False (nothing changes) when an image of the type is missing or cannot be loaded.
    bool setType(EnumProgressBarType type);

    WyTile* getLeftTile() const { return m_pLeft.get(); }
    WyTile* getMiddleTile() const { return m_pMiddle.get(); }
    WyTile* getRightTile() const { return m_pRight.get(); }

    // Nothing while the maximum or the value is 0.
    void draw() override;

private:
    void setFullContentSize();

    unsigned m_nMaxValue = 0;
    unsigned m_nValue = 0;
    scene2d::RefPtr<WyTile> m_pLeft;
    scene2d::RefPtr<WyTile> m_pMiddle;
    scene2d::RefPtr<WyTile> m_pRight;
};

}  // namespace WyEngine
