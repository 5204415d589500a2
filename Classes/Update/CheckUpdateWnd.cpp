#include "Update/CheckUpdateWnd.h"

#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyTextBox.h"
#include "Update/UpDateConfirmationWnd.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;

CheckUpdateWnd* CheckUpdateWnd::newUpDateConfirmationWnd(const char* buttons, const char* message) {
    CheckUpdateWnd* wnd = new CheckUpdateWnd();
    wnd->autorelease();
    if (!wnd->init()) return nullptr;
    wnd->createBtn(buttons);
    wnd->createTestBox();
    wnd->setMsg(message);
    return wnd;
}

bool CheckUpdateWnd::init() {
    if (!TipWindow::init()) return false;
    setNodeContentSize(this, kWidth, kHeight);
    setAnchorPoint(Point(0.5f, 0.5f));
    setNodePostion(this, kCentreX, kCentreY);
    setOutSpaceClose(false);
    return true;
}

void CheckUpdateWnd::createBtn(const char* buttons) {
    if (!buttons) return;
    WyPath* paths = WyPath::getInstance();
    if (paths->getResourceFile("", UpDateConfirmationWnd::kButtonImage).isEmpty() ||
        paths->getResourceFile("", UpDateConfirmationWnd::kButtonPressedImage).isEmpty())
        return;
    std::vector<std::string> labels = splitButtonLabels(buttons);
    labels.resize(2);
    const float places[] = {10, 140};
    m_nBtnCount = 2;
    for (int i = 0; i < 2; ++i) {
        WyEngine::WyButton* button =
            makeDialogButton(labels[i], i, places[i], kButtonY, this, S2D_NODEFN(CheckUpdateWnd::onClickReturn));
        if (button) addChild(button, 0, i);
    }
}

void CheckUpdateWnd::createTestBox() {
    auto box = scene2d::adoptRef(new WyEngine::WyTextBox());
    setWyTextWithWidthHeightFont(box.get(), static_cast<int>(kTextWidth), static_cast<int>(kTextHeight), "Arial",
                                 static_cast<float>(gFontSizeMake(12)));
    if (!box->getTextControl()) return;
    box->setParserDelegate(TextParser::getSingleton());
    box->setScrollHorizontal(false);
    box->setAnchorPoint(Point(0.5f, 0.5f));
    const scene2d::Size& size = getContentSize();
    box->setPosition(Point(size.width / 2, size.height / 2 + setPoint(0, kTextRaise).y));
    if (m_pTextBox) removeChild(m_pTextBox, true);
    m_pTextBox = box.get();
    addChild(m_pTextBox);
}

void CheckUpdateWnd::setMsg(const char* text) {
    if (m_pTextBox && text) m_pTextBox->addText(text, scene2d::Color4B(255, 255, 255, 255));
}

void CheckUpdateWnd::setBtnSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_callback.setSelector(target, selector);
}

void CheckUpdateWnd::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (scene && scene->getUINode()) scene->getUINode()->addChild(this);
}

void CheckUpdateWnd::onClickReturn(scene2d::Node* button) {
    scene2d::RefPtr<CheckUpdateWnd> hold(this);
    if (button && button->getTag() == 0) {
        WyDataTransStream stream(kRequestUpdateMsg);
        stream << kDeviceName << static_cast<int32_t>(kClientVersion);
        WyDataTransThread::getInstance()->transData(&stream);
    }
    if (getParent()) removeFromParentAndCleanup(true);
}
