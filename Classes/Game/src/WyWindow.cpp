/*
 * Shows a framed panel with a close button, a back button and an optional title, and empties the
 * touch sets it receives while visible. init makes the buttons and then calls setContentSize,
 * which places them, lays out the title and fits the frame, so a later resize keeps them in step.
 * The close button and, if enabled, a touch outside both remove the window from its parent, and
 * onExit then fires the close handler. The frame and the title are not child nodes; draw paints
 * them itself.
 */
#include "Game/src/WyWindow.h"

#include "Game/src/DesignScale.h"
#include "Game/src/PictureTile.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WindowNotices.h"
#include "Game/src/WyButton.h"
#include "WyDetectLog.h"
#include "WyPath.h"
#include "WyPoint9Atlas.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Texture2D.h"
#include "scene2d/Touch.h"
#include "scene2d/TouchDispatcher.h"

using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyWindow)

namespace {

float contentScale() {
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    // A scale of zero or less counts as 1, because the title's font size and band are multiplied
    // by it.
    return cs > 0 ? cs : 1;
}

WyString kernalFile(const char* name) { return WyPath::getInstance()->getResourceFile("kernal", name); }

WyButton* makeWindowButton(const WyString& normal, const WyString& selected, const Point& anchor) {
    WyButton* button = WyButton::button();
    if (!button) return nullptr;
    button->setAnchorPoint(anchor);
    button->setBackgroundImage(normal.getData());
    button->setSelectedImage(selected.getData());
    button->setTouchRectScale(1.5f, 1.5f);
    return button;
}

}  // namespace

WyWindow* WyWindow::window() {
    WyWindow* w = new WyWindow();
    w->autorelease();
    return w->init() ? w : nullptr;
}

WyWindow::WyWindow() = default;

WyWindow::~WyWindow() = default;

bool WyWindow::init() {
    WyDetectLogObject trace("Classes/Game/src/WyWindow", __PRETTY_FUNCTION__, 89);
    if (!WyNode::init()) return false;
    const WyString closeNormal = kernalFile("close-normal.png");
    const WyString closeSelected = kernalFile("close-selected.png");
    const WyString back = kernalFile("back.png");
    const WyString backSelected = kernalFile("back-selected.png");
    // All four files are checked before a button is made, so a missing image fails init with
    // nothing half built.
    if (closeNormal.isEmpty() || closeSelected.isEmpty() || back.isEmpty() || backSelected.isEmpty()) {
        wyLog("WyWindow: window button images missing");
        return false;
    }
    const Size& size = getContentSize();
    const float inset = kButtonInset * getUIScale().y;

    // The anchor (1, 0.5) puts the middle of the button's right edge on the window's right edge.
    // The back button mirrors this on the left with (0, 0.5).
    m_pCloseButton = makeWindowButton(closeNormal, closeSelected, Point(1, 0.5f));
    if (!m_pCloseButton) return false;
    m_pCloseButton->setPosition(Point(size.width, size.height - inset));
    m_pCloseButton->setSelectorOnButtonClicked(this, S2D_NODEFN(WyWindow::onCloseButtonClicked));
    addChild(m_pCloseButton, kButtonZOrder);

    m_pBackButton = makeWindowButton(back, backSelected, Point(0, 0.5f));
    if (!m_pBackButton) return false;
    m_pBackButton->setPosition(Point(0, size.height - inset));
    // Stays hidden, and without a selector, until the owner sets both.
    m_pBackButton->setIsVisible(false);
    addChild(m_pBackButton, kButtonZOrder);

    setIsTouchEnabled(true);
    // Sets the size it already has in order to run the override below with both buttons in place,
    // which also loads the frame.
    setContentSize(getContentSize());
    return true;
}

// The null checks let this run before the buttons, the title or the frame exist.
void WyWindow::setContentSize(const Size& size) {
    WyNode::setContentSize(size);
    const float inset = kButtonInset * getUIScale().y;
    if (m_pCloseButton) m_pCloseButton->setPosition(Point(size.width, size.height - inset));
    if (m_pBackButton) m_pBackButton->setPosition(Point(0, size.height - inset));
    if (m_pTitle) layoutTitle();
    // Loaded once. If a file is missing or loading fails, the window works without a frame and the
    // next resize tries again.
    if (!m_pFrame) {
        const WyString image = kernalFile("window.png");
        const WyString description = kernalFile("window.txt");
        if (!image.isEmpty() && !description.isEmpty()) {
            auto frame = scene2d::adoptRef(new WyPoint9Atlas());
            if (frame->initWithFile(image.getData(), description.getData())) m_pFrame = std::move(frame);
        }
    }
    if (m_pFrame) {
        const Size px = getContentSizeInPixels();
        // The rectangle is in pixels and its origin lies at the window's full height: 600 x 400
        // gives (0, 400, 600, 400).
        m_pFrame->setRect(Rect(0, px.height, px.width, px.height));
    }
}

void WyWindow::onEnter() {
    WyNode::onEnter();
    // Follows the base call, so whoever gets the notice finds the window already entered.
    if (m_bAnnouncedOnStage) noticeWindowOnStage(this);
}

void WyWindow::onExit() {
    // The close handler runs on each exit, whatever caused it, and before the base class's exit
    // work. It may drop the last reference, so this one keeps the window alive for the base call.
    scene2d::RefPtr<WyWindow> hold(this);
    m_close.fire(this);
    WyNode::onExit();
}

// Spares the two window buttons, which the members point to without owning. The others are
// collected first, because removing while walking the array would shift the entries still to come.
void WyWindow::removeAllChildrenWithCleanup(bool cleanup) {
    scene2d::NodeArray* children = scene2d::Node::getChildren();
    std::vector<scene2d::Node*> others;
    for (int i = 0; i < children->count(); ++i) {
        scene2d::Node* child = children->at(i);
        if (child != m_pCloseButton && child != m_pBackButton) others.push_back(child);
    }
    for (scene2d::Node* child : others) scene2d::Node::removeChild(child, cleanup);
}

// The frame takes the place of the node's background colour, which a window does not fill.
void WyWindow::draw() {
    // The title counts as part of the frame and is hidden with it.
    if (!m_bFrameVisible) return;
    if (m_pFrame) m_pFrame->draw();
    if (m_pTitle) m_pTitle->draw();
}

void WyWindow::registerWithTouchDispatcher() {
    scene2d::TouchDispatcher::getInstance()->addStandardDelegate(this, -128);
}

// A visible window empties the set without a hit test, here and in the moved and cancelled phases,
// so it uses up touches beside it as well. A hidden window leaves them alone.
void WyWindow::touchesBegan(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

void WyWindow::touchesMoved(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

void WyWindow::touchesCancelled(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

// In a 300 x 200 window a touch ending at (10, 10) fires the touched handler, and one at (-5, 10)
// closes the window if m_bAutoCloseOnTouchSpace is set.
void WyWindow::touchesEnded(scene2d::TouchSet* touches) {
    if (!touches || !getIsVisible() || touches->empty()) return;
    const Size& size = getContentSize();
    const bool inside = Rect(0, 0, size.width, size.height).containsPoint(touchToNodeSpace(touches->first()));
    // Both the handler and the removal may drop the last reference, while members are still read
    // after the handler returns.
    scene2d::RefPtr<WyWindow> hold(this);
    if (inside && getParent()) m_touched.fire(this);
    touches->clear();
    if (!inside && m_bAutoCloseOnTouchSpace && getParent()) removeFromParentAndCleanup(true);
}

void WyWindow::setCloseButtonVisibled(bool visible) {
    if (m_pCloseButton) m_pCloseButton->setIsVisible(visible);
}

void WyWindow::setBackButtonVisibled(bool visible) {
    if (m_pBackButton) m_pBackButton->setIsVisible(visible);
}

// This is the slot that init filled with onCloseButtonClicked, so a target that takes it over has
// to remove the window itself.
void WyWindow::setCloseButtonSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    if (m_pCloseButton) m_pCloseButton->setSelectorOnButtonClicked(target, selector);
}

void WyWindow::setBackButtonSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    if (m_pBackButton) m_pBackButton->setSelectorOnButtonClicked(target, selector);
}

void WyWindow::setSelectorOnClose(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_close.setSelector(target, selector);
}

void WyWindow::setSelectorOnTouched(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_touched.setSelector(target, selector);
}

void WyWindow::luaSetSelectorOnClose(int handler) { m_close.setScriptHandler(handler); }

void WyWindow::luaSetSelectorOnTouched(int handler) { m_touched.setScriptHandler(handler); }

// Goes through the window's own two handlers and both buttons, the four places where the setters
// above can put a target.
void WyWindow::clearSelectorsForTarget(scene2d::Ref* target) {
    if (!target) return;
    m_close.clearSelectorForTarget(target);
    m_touched.clearSelectorForTarget(target);
    if (m_pCloseButton) m_pCloseButton->clearSelectorForTarget(target);
    if (m_pBackButton) m_pBackButton->clearSelectorForTarget(target);
}

void WyWindow::setTitle(const char* text) {
    // With a content scale of 2 and a width factor of 1.5 the font size is 18 x 2 x 1.5 = 54.
    setTitle(text, "MarkerFelt-Wide", 18 * contentScale() * getUIScale().x, Color4B(255, 255, 255, 255));
}

void WyWindow::setTitle(const char* text, const char* fontName, float size) {
    setTitle(text, fontName, size, Color4B(255, 255, 255, 255));
}

void WyWindow::setTitle(const char* text, const char* fontName, float size, const Color4B& colour) {
    // The old title goes first, so null text removes it and a failed rendering leaves none.
    m_pTitle = nullptr;
    if (!text) return;
    auto texture = scene2d::adoptRef(new scene2d::Texture2D());
    if (!texture->initWithText(text, fontName ? fontName : "", size)) return;
    m_pTitle.reset(WyTile::tileWithTexture(texture.get()));
    if (!m_pTitle) return;
    m_pTitle->setColor(colour);
    layoutTitle();
}

void WyWindow::setTitleWithImage(const char* file) {
    m_pTitle = nullptr;
    // Nothing here reads this value; layoutTitle takes the size from the tile's own texture
    // rectangle.
    Rect used;
    m_pTitle = scene2d::adoptRef(makePictureTile(file, nullptr, used));
    if (m_pTitle) layoutTitle();
}

void WyWindow::setTitleWithImage(const char* file, const Rect& rect) {
    m_pTitle = nullptr;
    Rect used;
    m_pTitle = scene2d::adoptRef(makePictureTile(file, &rect, used));
    if (m_pTitle) layoutTitle();
}

// Needs a title, so callers check for one first. It centres the picture across the window and
// within the title band: a picture 200 x 40 in a window 600 wide with a band of 60 pixels gets the
// offset (200, 10). One 700 wide gets x = -50.
void WyWindow::layoutTitle() {
    const Size px = getContentSizeInPixels();
    const Rect& tr = m_pTitle->getTextureRect();
    m_pTitle->setPosition(Point(0, 0));
    m_pTitle->setBounds(px);
    m_pTitle->setOffset(
        Point((px.width - tr.size.width) / 2, (kTitleBand * getUIScale().x * contentScale() - tr.size.height) / 2));
}

void WyWindow::onCloseButtonClicked(scene2d::Node*) {
    // Without a parent the window is already off the stage, so a further click does nothing.
    if (getParent()) removeFromParentAndCleanup(true);
}

}  // namespace WyEngine
