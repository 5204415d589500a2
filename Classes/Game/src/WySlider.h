// A scroll bar 10 points thick drawn from three image pieces (start cap, stretched middle, end
// cap), horizontal or vertical; a scroll box shows one per axis and animates its length.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyTile;

namespace WyEngine {

// 0 horizontal; any other value vertical.
enum SliderType { SliderTypeHorizontal = 0, SliderTypeVertical = 1 };

class WySlider : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WySlider)

public:
    static constexpr float kThickness = 10;
    static constexpr unsigned kMinLength = 8;
    static constexpr float kCapLength = 4;
    static constexpr float kLengthAnimation = 0.3f;

    WySlider();
    ~WySlider() override;

    // False when the node cannot be initialised or one of the three images is missing; the pieces
    // not reached yet stay without an image.
    bool initWithType(SliderType type);
    // The length, at most the window's width (height) and at least 8.
    void setSize(unsigned length);
    // Runs the length towards `length` in 0.3 s, replacing a running animation.
    void animateLength(unsigned length);

    SliderType getType() const { return m_type; }
    // The bar's length: its width (horizontal) or height (vertical).
    float getLength() const;
    WyTile* getStartCap() const { return m_pStart.get(); }
    WyTile* getMiddle() const { return m_pMiddle.get(); }
    WyTile* getEndCap() const { return m_pEnd.get(); }

    void setContentSize(const scene2d::Size& size) override;
    void draw() override;
    void update(float dt) override;

private:
    void placeEndCap();

    scene2d::RefPtr<WyTile> m_pStart;
    scene2d::RefPtr<WyTile> m_pMiddle;
    scene2d::RefPtr<WyTile> m_pEnd;
    SliderType m_type = SliderTypeHorizontal;
    int32_t m_nRemainingChange = 0;
    float m_fRemainingTime = 0;
};

}  // namespace WyEngine
