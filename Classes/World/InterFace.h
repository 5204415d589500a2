// The main menu strip: buttons 42 design units apart along the strip, reporting to the game scene,
// and the switch (tag 100) that shows or hides them and moves the tutorial pointer onto the button
// of the current step.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"

namespace WyEngine {
class WyButton;
}  // namespace WyEngine

class InterFace : public WyEngine::WyNode {
public:
    static constexpr float kButtonSize = 42;  // design units
    enum : int { kSwitchTag = 100, kGuideStyle = 3 };
    static constexpr const char* kHideImage = "mainInterface/hide.png";
    static constexpr const char* kShowImage = "mainInterface/show.png";
    // The button the pointer goes to when the strip opens during a tutorial step; -1 for none.
    static int guideButtonOfStep(int step);

    // Autoreleased and initialised; null when init fails.
    static InterFace* interFace();

    // A button tagged with the count so far; the strip takes the given expanded state.
    virtual void addInterBtn(const char* normal, const char* selected, bool expanded);
    // The switch, placed as the next button.
    virtual void setSwitch();
    virtual void setVertical() { m_bVertical = true; }
    virtual void setHorizontal() { m_bVertical = false; }
    // Keeps the callback, called with the strip when a button or the switch is pressed.
    virtual void setTouchSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    // A button press: keeps its tag and calls the callback with the strip.
    virtual void onBtnClick(scene2d::Node* button);
    // Shows or hides the buttons, flips the state, keeps tag 100 and calls the callback.
    virtual void onSwitchClick(scene2d::Node* button);

    // The tag of the last pressed button, -1 before any.
    int getLastTag() const { return m_nLastTag; }
    int getButtonCount() const { return m_nCount; }
    bool isExpanded() const { return m_bExpanded; }
    bool isVertical() const { return m_bVertical; }
    WyEngine::WyButton* getButton(int tag);
    WyEngine::WyButton* getSwitch() { return getButton(kSwitchTag); }

private:
    // The next place along the strip in design units; the strip grows to cover it.
    scene2d::Point place();
    void grow(const scene2d::Point& at);

    bool m_bVertical = false;
    bool m_bExpanded = false;
    int m_nCount = 0;
    int m_nLastTag = -1;
    WyEngine::WyHandler m_touch;
};
