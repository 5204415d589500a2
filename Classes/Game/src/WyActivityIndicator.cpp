/*
 * Puts one shared node over the running scene and takes it off again. Showing adds it as a child,
 * enables touch and starts the time-out; closing undoes all three, whether a caller or the timer
 * asks for it. getSingleton doesn't call init, and without a successful init the node still shows
 * and blocks touches but has neither spinner nor dimming colour. The spinner is drawn by hand in
 * draw, while the label is an ordinary child, present only while there is text.
 */
#include "Game/src/WyActivityIndicator.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyLabel.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyDetectLog.h"
#include "scene2d/Director.h"
#include "scene2d/Scene.h"
#include "scene2d/TouchDispatcher.h"

namespace WyEngine {

WyActivityIndicator* WyActivityIndicator::_singleton = nullptr;

namespace {
// init has succeeded once in this process (cleared when the indicator is purged).
bool s_indicatorInitialised = false;
}  // namespace

WyActivityIndicator* WyActivityIndicator::getSingleton() {
    if (!_singleton) _singleton = new WyActivityIndicator();
    return _singleton;
}

void WyActivityIndicator::purgeSingleton() {
    WyActivityIndicator* indicator = _singleton;
    if (!indicator) return;
    _singleton = nullptr;
    // The scene holds its own reference while the indicator is shown: leave it first, then drop
    // the singleton's reference, so nothing still holding it is left with a dead node.
    indicator->close();
    indicator->release();
    s_indicatorInitialised = false;
}

WyActivityIndicator::WyActivityIndicator() = default;

WyActivityIndicator::~WyActivityIndicator() {
    if (m_pSpinner) m_pSpinner->cleanup();
    if (_singleton == this) _singleton = nullptr;
}

// False means either a failure or that an earlier call already succeeded, so callers can't read it
// as an error alone. The flag is set at the very end, so a call that found no spinner animation
// may be repeated; the isInitialised test then keeps the base init from running twice.
bool WyActivityIndicator::init() {
    if (s_indicatorInitialised) return false;
    if (!isInitialised() && !WyNode::init()) return false;
    WyAnimation* spinner = WyAnimationFactory::getInstance()->generateAnimationByIndex(kSpinnerAnimationGroup, 0);
    if (!spinner) return false;
    if (m_pSpinner) m_pSpinner->cleanup();
    m_pSpinner.reset(spinner);
    m_pSpinner->start();
    setBackgroundColor(scene2d::Color4B(0, 0, 0, 100));
    s_indicatorInitialised = true;
    return true;
}

void WyActivityIndicator::show() {
    WyDetectLogObject trace("Classes/Game/src/WyActivityIndicator", __PRETTY_FUNCTION__, 58);
    showWithText(nullptr);
}

void WyActivityIndicator::showWithText(const char* text) {
    // Showing again moves the indicator to the top of the current scene and restarts its time-out.
    if (getParent()) removeFromParentAndCleanup(true);
    // With no running scene the indicator stays hidden, and it has by now left any scene it was
    // on.
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    if (!scene) return;
    setIsTouchEnabled(true);
    scene->addChild(this, kZOrder);
    unschedule(S2D_SCHEDULE(WyActivityIndicator::closeAfter30Second));
    schedule(S2D_SCHEDULE(WyActivityIndicator::closeAfter30Second), kTimeout);
    // The label is made on the first show and kept for later ones, so its font size and centre
    // position are worked out once. The text "waiting" never appears: the label joins the node
    // only after setText has replaced it.
    if (!m_pLabel) {
        const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
        m_pLabel.reset(WyLabel::labelWithStringFont("waiting", "MarkerFelt-Wide", 15 * getUIScale().x * cs));
        if (m_pLabel) {
            m_pLabel->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
            m_pLabel->setPosition(scene2d::Point(win.width / 2, win.height / 2));
        }
    }
    if (!m_pLabel) return;
    // Null and empty text both mean no label. Removing it from the node doesn't destroy it,
    // because m_pLabel still holds a reference for the next show.
    if (text && *text) {
        m_pLabel->setText(text);
        if (m_pLabel->getParent() != this) addChild(m_pLabel.get());
    } else if (m_pLabel->getParent() == this) {
        removeChild(m_pLabel.get(), true);
    }
}

void WyActivityIndicator::close() {
    // The timer is stopped before the parent test, so closing an indicator that is already off the
    // scene still cancels a pending time-out.
    unschedule(S2D_SCHEDULE(WyActivityIndicator::closeAfter30Second));
    if (!getParent()) return;
    setIsTouchEnabled(false);
    removeFromParentAndCleanup(true);
}

void WyActivityIndicator::closeAfter30Second(float) { close(); }

void WyActivityIndicator::draw() {
    WyNode::draw();
    if (!m_pSpinner) return;
    const scene2d::Size& size = getContentSize();
    // The place is worked out anew on each draw, so it follows the node's size: a height of 480
    // puts the spinner at y = 240 - 30 = 210.
    m_pSpinner->setPosition(scene2d::Point(size.width / 2, size.height / 2 - kSpinnerDrop));
    m_pSpinner->drawEx(getContentSizeInPixels());
}

void WyActivityIndicator::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

// Claims the touch without testing where it lands.
bool WyActivityIndicator::touchBegan(scene2d::Touch*) { return true; }

}  // namespace WyEngine
