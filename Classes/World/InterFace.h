// Stand-in of the main menu strip: a node that counts its buttons (42 points each along the strip,
// so the game scene can place it), keeps the touch callback and the last pressed tag, and records
// its calls. The buttons themselves, the switch's images and the guide pointer come with the strip's
// own work.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "World/CallRecord.h"

class InterFace : public WyEngine::WyNode {
public:
    static constexpr float kButtonSize = 42;  // engine points
    enum : int { kSwitchTag = 100 };

    // Autoreleased and initialised; null when init fails.
    static InterFace* interFace();

    // "addInterBtn <normal> <selected> <0|1>" (an absent image as ""); the strip grows by a button.
    virtual void addInterBtn(const char* normal, const char* selected, bool expanded);
    // "setSwitch"; the strip grows by the switch.
    virtual void setSwitch();
    virtual void setVertical() { m_bVertical = true; }
    virtual void setHorizontal() { m_bVertical = false; }
    // Keeps the callback, called with the strip when a button is pressed.
    virtual void setTouchSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    // A button press: keeps its tag and calls the callback with the strip.
    virtual void onBtnClick(scene2d::Node* button);

    // The tag of the last pressed button, -1 before any.
    int getLastTag() const { return m_nLastTag; }
    int getButtonCount() const { return m_nCount; }
    bool isExpanded() const { return m_bExpanded; }
    const CallRecord& record() const { return m_record; }

private:
    void grow();

    bool m_bVertical = false;
    bool m_bExpanded = false;
    int m_nCount = 0;
    int m_nLastTag = -1;
    WyEngine::WyHandler m_touch;
    CallRecord m_record;
};
