// A text countdown ticking once per interval, shown as seconds, MM:SS or HH:MM:SS, that reports its
// time-out one interval after it shows 0.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "WyString.h"

namespace WyEngine {

class WyLabel;

class CountDownNode : public WyNode {
public:
    enum : int {
        kLabelTag = 1,  // the text
    };
    enum : int {
        kModeSeconds = 0,
        kModeMinuteSecond = 1,
        kModeHourMinuteSecond = 2,
    };

    // The font size goes through the font rule; started with 1 s ticks.
    static CountDownNode* getCountDownNode(float fontSize, int mode, unsigned seconds);

    using WyNode::init;
    bool init(float fontSize, int mode);
    // The first call starts the ticks with its interval; later calls keep it. Shows the time.
    void setTime(unsigned seconds, float interval);
    void setColor(const scene2d::Color4B& colour);
    // Called with the node when the countdown ends.
    void setTimeoutSelector(scene2d::Ref* target, scene2d::NodeFn selector);

    // The three text forms: "125"; minutes of the hour and seconds, "05:07"; hours, "01:02:03".
    static WyString second(unsigned seconds);
    static WyString minuteSecond(unsigned seconds);
    static WyString hourMinuteSecond(unsigned seconds);

    void onCountDown(float dt);

    unsigned getRemainingSeconds() const { return m_nSeconds; }
    bool isTicking() const { return m_bTicking; }
    int getMode() const { return m_nMode; }
    WyLabel* getLabel();

private:
    WyHandler m_timeOut;
    unsigned m_nSeconds = 0;
    int m_nMode = -1;
    bool m_bTicking = false;
};

}  // namespace WyEngine
