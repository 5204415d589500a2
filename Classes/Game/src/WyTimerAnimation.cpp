/*
 * Counts down once a second and shows the value in two digit slots, filled either with animation
 * nodes or with cells of one sheet, as m_bAnimation chooses. init builds the pair for that mode
 * and schedules updateTimer, whose ticks lower the value and pass it through addDigitAni to
 * showDigit. The tick that finds 0 fires the time-out and then, if the node still has a parent,
 * takes the node off it.
 */
#include "Game/src/WyTimerAnimation.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyImage.h"
#include "WyAnimationFactory.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;

namespace WyEngine {

namespace {

constexpr float kDigitX[2] = {0, 25};  // tens, units; design units
constexpr float kDigitY = 15;
constexpr float kCellWidth = 24;  // a digit cell of the sheet, in its points
constexpr float kCellHeight = 28;

WyString timerSheet() { return WyPath::getInstance()->getResourceFile("img", "timerOut.png"); }

// The sheet is drawn for the 320 x 480 screen: a cell is read in the sheet's own points and the digit
// is scaled by the design scale, so it keeps its design size on every screen.
scene2d::Rect cellOf(int digit) { return scene2d::Rect(digit * kCellWidth, 0, kCellWidth, kCellHeight); }

}  // namespace

bool WyTimerAnimation::init(int seconds) {
    if (!WyNode::init()) return false;
    // The range keeps both digits within 0 to 9; 100 would give a tens digit of 10.
    if (seconds > kMaxSeconds || seconds < 0) return false;
    setNodeContentSize(this, 50, 30);
    if (m_bAnimation) {
        m_pTensNode = WyAnimationNode::node();
        m_pUnitsNode = WyAnimationNode::node();
        if (!m_pTensNode || !m_pUnitsNode) return false;
        WyAnimationNode* nodes[2] = {m_pTensNode, m_pUnitsNode};
        for (int i = 0; i < 2; ++i) {
            nodes[i]->setAnchorPoint(Point(0, 0));
            setNodePostion(nodes[i], kDigitX[i], kDigitY);
            addChild(nodes[i]);
        }
        // Comes after both nodes are stored, because showDigit reaches them through the members.
        addDigitAni(seconds);
    } else {
        // A missing sheet or picture leaves its slot empty, but the countdown and its time-out
        // still run.
        const WyString sheet = timerSheet();
        if (!sheet.isEmpty()) {
            m_pTensImage = WyImage::imageWithFile(sheet.getData(), cellOf(seconds / 10));
            m_pUnitsImage = WyImage::imageWithFile(sheet.getData(), cellOf(seconds % 10));
            WyImage* images[2] = {m_pTensImage, m_pUnitsImage};
            for (int i = 0; i < 2; ++i) {
                if (!images[i]) continue;
                images[i]->setAnchorPoint(Point(0, 0));
                images[i]->setScaleX(getUIScale().x);
                images[i]->setScaleY(getUIScale().y);
                setNodePostion(images[i], kDigitX[i], kDigitY);
                addChild(images[i]);
            }
        }
    }
    m_nSeconds = seconds;
    schedule(S2D_SCHEDULE(WyTimerAnimation::updateTimer), 1.0f);
    return true;
}

void WyTimerAnimation::setTimeOutSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_timeOut.setSelector(target, selector);
}

void WyTimerAnimation::showDigit(int slot, int digit) {
    if (m_bAnimation) {
        WyAnimationNode* node = slot == 0 ? m_pTensNode : m_pUnitsNode;
        if (node)
            node->setAnimation(
                WyAnimationFactory::getInstance()->generateAnimationByIndex(kDigitAnimationGroup, digit));
        return;
    }
    WyImage* image = slot == 0 ? m_pTensImage : m_pUnitsImage;
    const WyString sheet = timerSheet();
    if (image && !sheet.isEmpty()) image->setImage(sheet.getData(), cellOf(digit));
}

void WyTimerAnimation::addDigitAni(int value) {
    showDigit(0, value / 10);
    showDigit(1, value % 10);
}

void WyTimerAnimation::updateTimer(float /*dt*/) {
    // init(3) shows 2, 1 and 0 on the first three ticks and times out on the fourth; init(0) times
    // out on the first.
    if (m_nSeconds > 0) {
        --m_nSeconds;
        addDigitAni(m_nSeconds);
        return;
    }
    // The handler may drop the last outside reference, so this one keeps the node alive to the end
    // of the method.
    scene2d::RefPtr<WyTimerAnimation> keep(this);
    m_timeOut.fire(this);
    // The handler may already have removed the node, which leaves nothing to do.
    if (!getParent()) return;
    WyNode* digits[4] = {m_pTensNode, m_pUnitsNode, m_pTensImage, m_pUnitsImage};
    for (WyNode* digit : digits) {
        // The pair of the other mode is null, and the handler may have removed a digit, so
        // membership is checked first.
        if (digit && getChildren()->contains(digit)) removeChild(digit, true);
    }
    // These pointers own nothing, so they are cleared before the getters could return a removed
    // digit.
    m_pTensNode = m_pUnitsNode = nullptr;
    m_pTensImage = m_pUnitsImage = nullptr;
    removeFromParentAndCleanup(true);
}

}  // namespace WyEngine
