/*
 * Covers the scene and swallows touches by emptying their set, except where they fall in one open
 * rectangle, so the player can press just the part being explained. showGuideTitle takes that
 * rectangle in design units, scales it to the screen, and adds a text panel and an arrow beside
 * it. The touch methods then judge by the rectangle last set. Before an old panel or arrow is used
 * or replaced, the code checks that it is still a child, since it may have been removed elsewhere.
 */
#include "Game/src/WyEventFilterNode.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/Touch.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

namespace WyEngine {

WyEventFilterNode* WyEventFilterNode::node() {
    WyEventFilterNode* n = new WyEventFilterNode();
    n->autorelease();
    return n->init() ? n : nullptr;
}

bool WyEventFilterNode::init() {
    if (!WyWindow::init()) return false;
    setFrameVisibled(false);
    setCloseButtonVisibled(false);
    setAutoCloseOnTouchSpace(false);
    // A touch filter over the scene, not a window the player opens.
    setAnnouncedOnStage(false);
    return true;
}

WyAnimation* WyEventFilterNode::getArrowAnimation() const {
    return shown(m_pArrow) ? m_pArrow->getAnimation() : nullptr;
}

WyNode* WyEventFilterNode::shown(WyNode* child) const {
    return child && const_cast<WyEventFilterNode*>(this)->getChildren()->contains(child) ? child : nullptr;
}

void WyEventFilterNode::filter(scene2d::TouchSet* touches) {
    if (!touches || touches->empty()) return;
    // The first touch decides for the whole set; one outside the node's own bounds is left alone.
    const Point p = touchToNodeSpace(touches->first());
    const Size& size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(p)) return;
    if (m_unFilterRect.containsPoint(p)) return;
    touches->clear();
}

void WyEventFilterNode::touchesBegan(scene2d::TouchSet* touches) { filter(touches); }
void WyEventFilterNode::touchesMoved(scene2d::TouchSet* touches) { filter(touches); }
void WyEventFilterNode::touchesEnded(scene2d::TouchSet* touches) { filter(touches); }
void WyEventFilterNode::touchesCancelled(scene2d::TouchSet* touches) { filter(touches); }

void WyEventFilterNode::showGuideTitle(const char* text, const Rect& rect, uint8_t side) {
    const Point& ui = getUIScale();
    // The node has to span the whole window, as filter passes touches outside its bounds.
    setContentSize(scene2d::Director::getInstance()->getWindowSize());
    // With a UI scale of 2, (10, 20, 30, 40) opens (20, 40, 60, 80). Set before the pictures are
    // loaded, so the filter works even when one of them is missing.
    m_unFilterRect = Rect(rect.origin.x * ui.x, rect.origin.y * ui.y, rect.size.width * ui.x, rect.size.height * ui.y);

    const int group = side <= kSideRight ? kArrowAnimationGroup + side : kArrowAnimationGroup + 2;
    WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(group, 0);
    if (!animation) return;
    // Only the left side mirrors its arrow; sides above 3 share its animation unmirrored.
    if (side == kSideLeft) animation->setMirror(true);
    WyAnimationNode* arrow = WyAnimationNode::nodeWithAnimation(animation);
    if (!arrow) return;

    const WyString panelFile = WyPath::getInstance()->getResourceFile("img", "guide.png");
    WyImage* panel = panelFile.isEmpty() ? nullptr : WyImage::imageWithFile(panelFile.getData());
    // Checked before the old panel goes, so a failed load leaves that one standing.
    if (!panel) return;
    if (m_pPanel && getChildren()->contains(m_pPanel)) removeChild(m_pPanel, true);
    m_pPanel = panel;
    addChild(panel);
    if (!text) return;
    // The panel's text is markup in colour 3.
    WyTextBox* words = WyTextBox::boxWithWidthHeight(static_cast<unsigned>(kPanelTextWidth * ui.x),
                                                     static_cast<unsigned>(kPanelTextHeight * ui.y));
    if (words) {
        words->setParserDelegate(getSharedTextParser());
        WyString markup("*3");
        markup += text;
        words->addText(markup.getData(), scene2d::Color4B(255, 255, 255, 255));
        setNodePostion(words, kPanelTextX, 0);
        panel->addChild(words);
    }

    // Back to design units, in which rect is given and the positions below are worked out;
    // fractions are cut.
    const int aw = static_cast<int>(arrow->getContentSize().width / ui.x);
    const int ah = static_cast<int>(arrow->getContentSize().height / ui.y);
    Point arrowAt(0, 0);
    // The arrow sits against one edge of the rectangle, centred along it. For (100, 50, 60, 40)
    // and an arrow of 20 x 30: above (120, 90), below (120, 20), right (160, 55), left (80, 55).
    // Other sides keep (0, 0).
    switch (side) {
        case kSideAbove:
            arrowAt = Point(rect.origin.x + (rect.size.width - aw) / 2, rect.origin.y + rect.size.height);
            break;
        case kSideBelow:
            arrowAt = Point(rect.origin.x + (rect.size.width - aw) / 2, rect.origin.y - ah);
            break;
        case kSideRight:
            arrowAt = Point(rect.origin.x + rect.size.width, rect.origin.y + (rect.size.height - ah) / 2);
            break;
        case kSideLeft:
            arrowAt = Point(rect.origin.x - aw, rect.origin.y + (rect.size.height - ah) / 2);
            break;
        default:
            break;
    }
    const int W = static_cast<int>(getContentSize().width / ui.x);
    const int H = static_cast<int>(getContentSize().height / ui.y);
    const int pw = static_cast<int>(panel->getContentSize().width / ui.x);
    const int ph = static_cast<int>(panel->getContentSize().height / ui.y);
    // The panel goes to the top when it fits above the arrow's y, otherwise to the bottom. With H
    // = 480 and ph = 100, an arrow at y 300 gives 380, one at 400 gives 0.
    const Point panelAt = H >= ph + arrowAt.y ? Point((W - pw) / 2, H - ph) : Point((W - pw) / 2, 0);
    setNodePostion(arrow, arrowAt);
    setNodePostion(panel, panelAt);
    if (m_pArrow && getChildren()->contains(m_pArrow)) removeChild(m_pArrow, true);
    m_pArrow = arrow;
    addChild(arrow);
}

}  // namespace WyEngine
