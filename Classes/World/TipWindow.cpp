/*
 * Shows a framed box of markup text over a grid of buttons and hands its outcome to a return
 * selector at most once. A click reports first and empties the selector, then removes the tip. A
 * touch that ends outside, or removal by other code, reaches onExit with the selector still set,
 * and the close without a choice is reported from there. setContent and setBtnList may come in
 * either order, since both place the text box from m_nContentOffset.
 */
#include "World/TipWindow.h"

#include <algorithm>

#include "Game/src/DesignScale.h"
#include "Game/src/WindowNotices.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyTextBox.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Touch.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;

TipWindow* TipWindow::newWindow() {
    TipWindow* tip = new TipWindow();
    // Autoreleased before init, so a tip whose init fails is still freed by the pool.
    tip->autorelease();
    return tip->init() ? tip : nullptr;
}

TipWindow::TipWindow() = default;

TipWindow::~TipWindow() = default;

bool TipWindow::init() {
    const WyString image = WyPath::getInstance()->getResourceFile("kernal", kFrameImage);
    const WyString description = WyPath::getInstance()->getResourceFile("kernal", kFrameDescription);
    if (image.isEmpty() || description.isEmpty()) return false;
    if (!WyDragNode::init()) return false;
    setFrameWithFile(image.getData(), description.getData());
    setFrameVisibled(true);
    setIsTouchEnabled(true);
    setNodeContentSize(this, kWidth, kHeight);
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = scene2d::Director::getInstance()->getWindowSize();
    setPosition(Point(win.width / 2, win.height / 2));
    return true;
}

void TipWindow::setContent(const char* text) {
    const scene2d::Color4B white(255, 255, 255, 255);
    if (m_pTextBox) {
        m_pTextBox->setText(text, white);
        return;
    }
    // The local reference owns the box until addChild retains it. Leaving early therefore frees
    // it, and m_pTextBox stays null so that the next call tries again.
    auto box = scene2d::adoptRef(new WyEngine::WyTextBox());
    setWyTextWithWidthHeightFont(box.get(), static_cast<int>(kWidth - 2 * kMargin), static_cast<int>(kTextHeight),
                                 "Arial", static_cast<float>(gFontSizeMake(12)));
    if (!box->getTextControl()) return;
    // The parser has to be in place before addText brings the first text.
    box->setParserDelegate(TextParser::getSingleton());
    box->setScrollHorizontal(false);
    setNodePostion(box.get(), kMargin, m_nContentOffset);
    box->addText(text, white);
    m_pTextBox = box.get();
    addChild(m_pTextBox);
}

void TipWindow::setBtnList(const std::vector<WyString>& titles, int count) {
    count = std::min(count, static_cast<int>(titles.size()));
    if (count <= 0) return;
    const WyString normal = WyPath::getInstance()->getResourceFile("", kButtonImage);
    const WyString pressed = WyPath::getInstance()->getResourceFile("", kButtonPressedImage);
    if (normal.isEmpty() || pressed.isEmpty()) return;

    // An odd count still takes a whole row: five buttons give (5 + 1) / 2 = 3. Rows count from the
    // bottom, so the first pair is in row 3 and the last button in row 1.
    const int allRows = (count + 1) / 2;
    int row = allRows;
    const float fontSize = static_cast<float>(gFontSizeMake(15));
    for (int i = 0; i < count; ++i) {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) continue;
        button->setBackgroundImage(normal.getData());
        button->setSelectedImage(pressed.getData());
        button->setTitle(titles[i].getData(), "Arial", fontSize, scene2d::Color4B(255, 255, 255, 255));
        button->setTag(i);
        const float h = getNodeContentSize(button).height;
        if (i % 2 == 0) {
            if (i != 0) --row;
            // The anchor is the top edge: with h = 30, row 3 has its top at 3 * 32 + 10 = 106 and
            // row 1 at 42.
            button->setAnchorPoint(Point(0, 1));
            setNodePostion(button, kMargin, row * (h + kRowGap) + kMargin);
        } else {
            button->setAnchorPoint(Point(1, 1));
            setNodePostion(button, kWidth - kMargin, row * (h + kRowGap) + kMargin);
        }
        if (i == 0) {
            // Three rows of height 30 give an offset of 106 and a tip 246 high.
            m_nContentOffset = static_cast<int>(allRows * (h + kRowGap) + kMargin);
            setNodeContentSize(this, kWidth, kHeight + m_nContentOffset);
        }
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(TipWindow::onClickedBtn));
        addChild(button, 0, i);
    }
    // A text box made before the buttons still stands at the old offset.
    if (m_pTextBox) setNodePostion(m_pTextBox, kMargin, m_nContentOffset);
}

void TipWindow::setReturnSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_return.setSelector(target, selector);
}

void TipWindow::report() {
    scene2d::Ref* target = m_return.getTarget();
    const scene2d::NodeFn selector = m_return.getSelector();
    // Emptied before the call, because the selector may remove the tip and the onExit that follows
    // must find nothing to report.
    m_return.setSelector(nullptr, nullptr);
    if (target && selector) (target->*selector)(this);
}

void TipWindow::onClickedBtn(scene2d::Node* button) {
    // Keeps the tip alive to the end of the method, even if the selector or the removal drops the
    // last other reference.
    scene2d::RefPtr<TipWindow> hold(this);
    if (button && m_return.getTarget() && m_return.getSelector()) {
        setTag(button->getTag());
        report();
    }
    m_return.setSelector(nullptr, nullptr);
    if (getParent()) removeFromParentAndCleanup(true);
}

void TipWindow::onEnter() {
    WyDragNode::onEnter();
    WyEngine::noticeWindowOnStage(this);
}

void TipWindow::onExit() {
    scene2d::RefPtr<TipWindow> hold(this);
    // A selector still set means no button was chosen. The tag changes only in that case, so a
    // button's index is still there when the script runs.
    if (m_return.getTarget() && m_return.getSelector()) {
        setTag(kNoChoiceTag);
        report();
    }
    m_return.runScript();
    m_return.setSelector(nullptr, nullptr);
    WyDragNode::onExit();
}

void TipWindow::touchesBegan(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

void TipWindow::touchesMoved(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

void TipWindow::touchesCancelled(scene2d::TouchSet* touches) {
    if (touches && getIsVisible()) touches->clear();
}

void TipWindow::touchesEnded(scene2d::TouchSet* touches) {
    if (!touches || !getIsVisible() || touches->empty()) return;
    const Size& size = getContentSize();
    // Tested before the set is cleared, which would take the touch away.
    const bool inside = Rect(0, 0, size.width, size.height).containsPoint(touchToNodeSpace(touches->first()));
    touches->clear();
    scene2d::RefPtr<TipWindow> hold(this);
    if (!inside && m_bOutSpaceClose && getParent()) removeFromParentAndCleanup(true);
}
