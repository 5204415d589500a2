#include "Game/src/WyMessageBox.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyLabel.h"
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
    m_pText = WyLabel::labelWithStringFont("", "", static_cast<float>(gFontSizeMake(12)));
    if (!m_pText) return false;
    m_textAreaSize = areaPts;
    m_pText->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    m_pText->setColor(scene2d::Color4B(255, 255, 255, 255));
    m_pText->setAnchorPoint(Point(0.5f, 0.5f));
    m_pText->setPosition(centrePts);
    addChild(m_pText);
    return true;
}

bool WyMessageBox::init() {
    if (!initBox()) return false;
    const Point& ui = getUIScale();
    const Size& box = getContentSize();
    return addTextArea(Size(kTextWidth * ui.x, kTextHeight * ui.y),
                       setPoint(box.width / ui.x / 2, (box.height / ui.y - kTitleBandHeight) / 2));
}

bool WyMessageBox::initWithWidthHeight(unsigned width, unsigned height) {
    if (!initBox()) return false;
    const Size& box = getContentSize();
    return addTextArea(Size(float(width), float(height)), Point(box.width / 2, box.height / 2));
}

void WyMessageBox::setContent(const char* text) {
    if (m_pText) m_pText->setText(text ? text : "");
}

void WyMessageBox::setCloseAfterDelay(float seconds) {
    unschedule(S2D_SCHEDULE(WyMessageBox::closeSelf));
    schedule(S2D_SCHEDULE(WyMessageBox::closeSelf), seconds);
}

void WyMessageBox::closeSelf(float) {
    unschedule(S2D_SCHEDULE(WyMessageBox::closeSelf));
    if (getParent()) removeFromParentAndCleanup(true);
}

}  // namespace WyEngine
