/*
 * Shows a short number either as a plain label or as a row of pictures cut from a digit sheet, one
 * child per character. If a target position is set, entering the stage starts a move there; its
 * end fires the completion handler and may then take the node off its parent.
 */
#include "Game/src/WyDigitNode.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "WyPath.h"
#include "scene2d/Action.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;

namespace WyEngine {

WyDigitNode* WyDigitNode::getDigitNode(const char* text, const scene2d::Color4B& colour) {
    WyDigitNode* n = new WyDigitNode();
    n->autorelease();
    return n->init(text, colour) ? n : nullptr;
}

WyDigitNode* WyDigitNode::getDigitNode(const WyString& text, uint8_t style, bool flag, int width, int height) {
    WyDigitNode* n = new WyDigitNode();
    n->autorelease();
    return n->init(text, style, flag, width, height) ? n : nullptr;
}

WyDigitNode::WyDigitNode() = default;

WyDigitNode::~WyDigitNode() = default;

bool WyDigitNode::init(const char* text, const scene2d::Color4B& colour) {
    if (!WyNode::init()) return false;
    WyLabel* label = WyLabel::labelWithStringFont(text, "Arial", static_cast<float>(gFontSizeMake(15)));
    if (!label) return false;
    label->setColor(colour);
    addChild(label);
    setNodeContentSize(this, getNodeContentSize(label));
    return true;
}

bool WyDigitNode::init(const WyString& text, uint8_t style, bool flag, int width, int height) {
    return WyNode::init() && setDigit(text, style, flag, width, height);
}

bool WyDigitNode::setDigit(const WyString& text, uint8_t style, bool /*flag*/, int width, int height) {
    // Rejected before the children are removed, so an unknown style leaves the old digits in
    // place.
    if (style > kMaxStyle) return false;
    removeAllChildrenWithCleanup(true);
    const std::string name = std::to_string(kFirstSheet + style) + ".png";
    const WyString sheet = WyPath::getInstance()->getResourceFile("battleImg", name.c_str());
    const int length = text.length();
    int cell = 0;  // a first byte that is neither a digit nor a sign
    for (int i = 0; i < length; ++i) {
        const char c = text.getChar(i);
        if (c == '+') {
            cell = kPlusCell;
        } else if (c == '-') {
            cell = kMinusCell;
        } else if (c >= '0' && c <= '9') {
            cell = c - '0';
        }  // any other byte repeats the cell before it
        if (sheet.isEmpty()) continue;
        // The cell number picks the column of the sheet and the index picks the place in the row.
        // With a width of 20, the 5 in "-25" is cut at x = 100 and placed at x = 40. A picture
        // that fails to load leaves a gap, and later digits keep their places.
        WyImage* image = WyImage::imageWithFile(
            sheet.getData(),
            setRealRect(static_cast<float>(cell * width), 0, static_cast<float>(width), static_cast<float>(height)));
        if (!image) continue;
        setNodePostion(image, static_cast<float>(i) * width, 0);
        addChild(image);
    }
    // The node is one cell wider than its text: three characters of width 20 give 80. It gets this
    // size even when no sheet was found.
    setNodeContentSize(this, static_cast<float>(width) * (length + 1), static_cast<float>(height));
    return true;
}

void WyDigitNode::setSelectorOnMoveToPosCompleted(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_moveCompleted.setSelector(target, selector);
}

void WyDigitNode::onEnter() {
    WyNode::onEnter();
    // The point (0, 0) stands for no move, so the origin can't be a target. Otherwise each entry
    // to the stage starts the move again.
    if (m_toPos == Point(0, 0)) return;
    runAction(scene2d::Sequence::create(scene2d::MoveTo::create(m_fMoveTime, setPoint(m_toPos)),
                                        scene2d::CallFunc::create(this, S2D_CALL(WyDigitNode::onMoveToPosCompleted)),
                                        nullptr));
}

void WyDigitNode::onMoveToPosCompleted() {
    // The handler may remove the node and drop its last outside reference; this one keeps it valid
    // for the parent test below, which skips a node already taken off.
    scene2d::RefPtr<WyDigitNode> keep(this);
    m_moveCompleted.fire(this);
    if (getParent() && m_bRemoveAfterMove) removeFromParentAndCleanup(true);
}

}  // namespace WyEngine
