// A two-digit countdown of up to 99 seconds, drawn from the digit animations or from the cells of
// a digit sheet, that reports its time-out and then removes itself.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"

namespace WyEngine {

class WyAnimationNode;
class WyImage;

class WyTimerAnimation : public WyNode {
public:
    enum : int {
        kDigitAnimationGroup = 6730,  // animation d of the group shows the digit d
        kMaxSeconds = 99,
    };

    // Before init: true draws the digits from the animations, false from "img/timerOut.png".
    void setIsAnimation(bool animation) { m_bAnimation = animation; }
    // False for more than 99 or fewer than 0 seconds.
    using WyNode::init;
    bool init(int seconds);
    // Called with the node one second after 0 is shown, just before it removes itself.
    void setTimeOutSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    // Shows the tens and the units of the value.
    void addDigitAni(int value);
    void updateTimer(float dt);

    int getRemainingSeconds() const { return m_nSeconds; }
    WyAnimationNode* getTensNode() const { return m_pTensNode; }
    WyAnimationNode* getUnitsNode() const { return m_pUnitsNode; }
    WyImage* getTensImage() const { return m_pTensImage; }
    WyImage* getUnitsImage() const { return m_pUnitsImage; }

private:
    void showDigit(int slot, int digit);

    int m_nSeconds = 0;
    WyAnimationNode* m_pTensNode = nullptr;  // children
    WyAnimationNode* m_pUnitsNode = nullptr;
    WyImage* m_pTensImage = nullptr;
    WyImage* m_pUnitsImage = nullptr;
    WyHandler m_timeOut;
    bool m_bAnimation = false;
};

}  // namespace WyEngine
