// A text label that rises in ten steps of 10 design units, one every 0.1 s, and then removes itself.
#pragma once
#include "Game/src/WyLabel.h"

class FlyLabel : public WyEngine::WyLabel {
public:
    static constexpr float kStepInterval = 0.1f;
    static constexpr int kStep = 10;       // design units a step
    static constexpr int kDistance = 100;  // design units to the end

    // Autoreleased; null when the text cannot be rendered.
    static FlyLabel* getFlyLabel(const char* text, const scene2d::Color4B& colour);

    // "Arial" 15 by the font-size rule, then the colour.
    bool initFlyLabel(const char* text, const scene2d::Color4B& colour);
    // (Re)starts the rise.
    void beginFly();
    void startLabelMover(float dt);
    void endLabelMover();

    int getRisenDistance() const { return m_nRisen; }

private:
    int m_nRisen = 0;
};
