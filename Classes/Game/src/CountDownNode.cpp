/*
 * Shows a number of seconds and counts it down with a scheduled tick until a timeout callback
 * fires. setTime both updates the label and starts the ticking, and each tick calls it again with
 * one second less. The callback should be set before the time runs out.
 */
#include "Game/src/CountDownNode.h"

#include <cstdio>

#include "Game/src/DesignScale.h"
#include "Game/src/WyLabel.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

namespace {

// Two digits at least, with a leading 0 below 10.
WyString twoDigits(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u", value);
    return WyString(text);
}

}  // namespace

CountDownNode* CountDownNode::getCountDownNode(float fontSize, int mode, unsigned seconds) {
    if (currentDeviceType() != 6)
        fontSize *= getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
    CountDownNode* n = new CountDownNode();
    // Handed to the autorelease pool before init, so a failed init can return null without leaking
    // the node.
    n->autorelease();
    if (!n->init(fontSize, mode)) return nullptr;
    n->setTime(seconds, 1.0f);
    return n;
}

bool CountDownNode::init(float fontSize, int mode) {
    if (!WyNode::init()) return false;
    m_nMode = mode;
    WyLabel* label = WyLabel::labelWithStringFont("", "Arial", fontSize);
    if (!label) return false;
    label->setAnchorPoint(scene2d::Point(0, 0));
    label->setPosition(scene2d::Point(0, 0));
    addChild(label, 0, kLabelTag);
    return true;
}

WyLabel* CountDownNode::getLabel() { return static_cast<WyLabel*>(getChildByTag(kLabelTag)); }

WyString CountDownNode::second(unsigned seconds) {
    WyString text;
    text += seconds;
    return text;
}

// Whole hours are dropped: 3725 seconds give 02:05 here and 01:02:05 in hourMinuteSecond.
WyString CountDownNode::minuteSecond(unsigned seconds) {
    WyString text = twoDigits(seconds / 60 % 60);
    text += ":";
    text += twoDigits(seconds % 60);
    return text;
}

WyString CountDownNode::hourMinuteSecond(unsigned seconds) {
    WyString text = twoDigits(seconds / 3600);
    text += ":";
    text += minuteSecond(seconds);
    return text;
}

void CountDownNode::setTime(unsigned seconds, float interval) {
    m_nSeconds = seconds;
    // The interval counts only when ticking starts; later calls change the time but keep the
    // running schedule.
    if (!m_bTicking) {
        schedule(S2D_SCHEDULE(CountDownNode::onCountDown), interval);
        m_bTicking = true;
    }
    WyLabel* label = getLabel();
    if (!label) return;
    switch (m_nMode) {
        case kModeSeconds:
            label->setText(second(seconds).getData());
            break;
        case kModeMinuteSecond:
            label->setText(minuteSecond(seconds).getData());
            break;
        case kModeHourMinuteSecond:
            label->setText(hourMinuteSecond(seconds).getData());
            break;
        default:
            break;
    }
}

void CountDownNode::setColor(const scene2d::Color4B& colour) {
    if (WyLabel* label = getLabel()) label->setColor(colour);
}

void CountDownNode::setTimeoutSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_timeOut.setSelector(target, selector);
}

void CountDownNode::onCountDown(float /*dt*/) {
    // Zero is shown for one tick before the timeout: started at 2, the node shows 1, then 0, and
    // fires on the third tick.
    if (m_nSeconds > 0) {
        setTime(m_nSeconds - 1, 1.0f);
        return;
    }
    unschedule(S2D_SCHEDULE(CountDownNode::onCountDown));
    m_bTicking = false;
    // The callback may remove this node, so a reference holds it until fire returns. Ticking is
    // already off by then, which lets the callback restart it with setTime.
    scene2d::RefPtr<CountDownNode> keep(this);
    m_timeOut.fire(this);
}

}  // namespace WyEngine
