// The busy indicator: one screen-wide node over the running scene that dims it, plays a spinner,
// may show a line of text and claims every touch until it is closed or 30 s have passed.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyAnimation;

namespace WyEngine {

class WyLabel;

class WyActivityIndicator : public WyNode {
public:
    enum : int {
        kSpinnerAnimationGroup = 100,
        kTouchPriority = -2147483647 - 1,  // ahead of every other touch handler
        kZOrder = 2147483647,              // above everything on the scene
    };
    static constexpr float kTimeout = 30.0f;
    // The spinner stands at y = height / 2 - this in its y-down drawing space: above the label.
    static constexpr float kSpinnerDrop = 30.0f;

    static WyActivityIndicator* _singleton;
    // Constructed on first use, without init.
    static WyActivityIndicator* getSingleton();
    // Takes the indicator off its scene and lets go of it; a later getSingleton makes a new one.
    static void purgeSingleton();

    WyActivityIndicator();
    ~WyActivityIndicator() override;

    // True only the first time it succeeds in the process.
    bool init() override;
    void show();
    void showWithText(const char* text);
    void close();
    void closeAfter30Second(float dt);
    bool isShown() const { return getParent() != nullptr; }

    WyLabel* getLabel() const { return m_pLabel.get(); }
    WyAnimation* getSpinner() const { return m_pSpinner.get(); }

    void draw() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(scene2d::Touch* touch) override;

private:
    scene2d::RefPtr<WyAnimation> m_pSpinner;
    scene2d::RefPtr<WyLabel> m_pLabel;
};

}  // namespace WyEngine
