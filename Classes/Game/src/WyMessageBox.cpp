/*
 * Builds a centred notice window around one scrollable text box and lets it remove itself after a
 * delay. init and initWithWidthHeight share initBox for the window and addTextArea for the text,
 * and differ in the size and place of the text area. setContent has an effect only after one of
 * them has created that area.
 */
#include "Game/src/WyMessageBox.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "scene2d/Director.h"

using scene2d::Point;
using scene2d::Size;

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyMessageBox)

WyMessageBox* WyMessageBox::boxWithContent(const char* text) {
    WyMessageBox* box = new WyMessageBox();
    box->autorelease();
    if (!box->init()) return nullptr;
    box->setContent(text);
    return box;
}

bool WyMessageBox::initBox() {
    if (!WyWindow::init()) return false;
    const Size win = scene2d::Director::getInstance()->getWindowSize();
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(Point(win.width / 2, win.height / 2));
    setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    setNodeContentSize(this, kWidth, kHeight);
    return true;
}

bool WyMessageBox::addTextArea(const Size& areaPts, const Point& centrePts) {
    auto* area = new WyTextBox();
    area->autorelease();
    if (!area->initWithWidthHeight(static_cast<unsigned>(areaPts.width), static_cast<unsigned>(areaPts.height)))
        return false;
    m_pText = area;
    // Stores the same whole points the text box was given, so getTextAreaSize matches its
    // viewport: 202.4 becomes 202 in both.
    m_textAreaSize = Size(float(static_cast<unsigned>(areaPts.width)), float(static_cast<unsigned>(areaPts.height)));
    area->setParserDelegate(getSharedTextParser());
    area->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    area->setScrollHorizontal(false);
    area->setAnchorPoint(Point(0.5f, 0.5f));
    area->setPosition(centrePts);
    addChild(area);
    return true;
}

bool WyMessageBox::init() {
    if (!initBox()) return false;
    const Point& ui = getUIScale();
    const Size& box = getContentSize();
    // Dividing by the UI scale gives design units. A box of 200 by 160 puts the centre at (100,
    // 64), so the 120 high text area covers y 4 to 124 and stays below the title band, which
    // starts at 128.
    return addTextArea(Size(kTextWidth * ui.x, kTextHeight * ui.y),
                       setPoint(box.width / ui.x / 2, (box.height / ui.y - kTitleBandHeight) / 2));
}

bool WyMessageBox::initWithWidthHeight(unsigned width, unsigned height) {
    if (!initBox()) return false;
    const Size& box = getContentSize();
    return addTextArea(Size(float(width), float(height)), Point(box.width / 2, box.height / 2));
}

void WyMessageBox::setContent(const char* text) {
    // A null text clears the area.
    if (m_pText) m_pText->setText(text ? text : "", scene2d::Color4B(255, 255, 255, 255));
}

void WyMessageBox::setCloseAfterDelay(float seconds) {
    // Cancels a timer still running, so the new delay counts from this call.
    unschedule(S2D_SCHEDULE(WyMessageBox::closeSelf));
    schedule(S2D_SCHEDULE(WyMessageBox::closeSelf), seconds);
}

void WyMessageBox::closeSelf(float) {
    unschedule(S2D_SCHEDULE(WyMessageBox::closeSelf));
    // A box already out of the tree has nothing to leave. The removal may drop the last reference
    // to the box, so it has to stay the last step.
    if (getParent()) removeFromParentAndCleanup(true);
}

}  // namespace WyEngine
