/*
 * Builds a dialog from a joined button text and a message, and reports one button press to one
 * callback. The factory runs init, buttons, text box and message in that order, because the button
 * count decides the dialog's width and the text box is sized and centred from both. A press turns
 * into the dialog's tag, the callback reads it from there, and the dialog then leaves its parent.
 */
#include "Update/UpDateConfirmationWnd.h"

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyTextBox.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDetectLog.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;

namespace {

// The button places by label count: one, two, three; four or more keep the first two of three.
const float kOneX[] = {75};
const float kTwoX[] = {10, 140};
const float kThreeX[] = {5, 102, 198};

}  // namespace

std::vector<std::string> splitButtonLabels(const char* buttons) {
    std::vector<std::string> labels;
    if (buttons) splitString(buttons, "_", labels);
    return labels;
}

// An image that isn't found is left out, and the button is still made with its title, tag and
// selector.
WyEngine::WyButton* makeDialogButton(const std::string& label, int tag, float x, float y, scene2d::Ref* target,
                                     scene2d::NodeFn selector) {
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return nullptr;
    const WyString normal = WyPath::getInstance()->getResourceFile("", UpDateConfirmationWnd::kButtonImage);
    const WyString pressed = WyPath::getInstance()->getResourceFile("", UpDateConfirmationWnd::kButtonPressedImage);
    if (!normal.isEmpty()) button->setBackgroundImage(normal.getData());
    if (!pressed.isEmpty()) button->setSelectedImage(pressed.getData());
    button->setTitle(label.c_str(), "Arial", static_cast<float>(gFontSizeMake(15)),
                     scene2d::Color4B(255, 255, 255, 255));
    button->setTag(tag);
    setNodePostion(button, x, y);
    button->setSelectorOnButtonClicked(target, selector);
    return button;
}

UpDateConfirmationWnd* UpDateConfirmationWnd::newUpDateConfirmationWnd(const char* buttons, const char* message) {
    return build(new UpDateConfirmationWnd(), buttons, message);
}

bool UpDateConfirmationWnd::init() { return initWithSize(kWidth, kHeight); }

bool UpDateConfirmationWnd::initWithSize(float w, float h) {
    if (!TipWindow::init()) return false;
    setNodeContentSize(this, w, h);
    setAnchorPoint(Point(0.5f, 0.5f));
    setNodePostion(this, kCentreX, kCentreY);
    setOutSpaceClose(false);
    return true;
}

// Picks the places and the number of buttons from the label count. Three labels give x 5, 102 and
// 198; four give only the first two of these, 5 and 102, while m_nBtnCount stays 4. The index in
// the loop is both the child tag and the index that the callback later gets. A null text leaves
// the count at 0.
void UpDateConfirmationWnd::createBtn(const char* buttons) {
    if (!buttons) return;
    const std::vector<std::string> labels = splitButtonLabels(buttons);
    m_nBtnCount = static_cast<int>(labels.size());
    // Widening has to come before createTestBox, which centres the text box in the content size.
    if (m_nBtnCount > 2) setNodeContentSize(this, kWideWidth, kHeight);
    const float* places = kThreeX;
    int made = 2;
    if (m_nBtnCount == 1) {
        places = kOneX;
        made = 1;
    } else if (m_nBtnCount == 2) {
        places = kTwoX;
    } else if (m_nBtnCount == 3) {
        made = 3;
    } else if (m_nBtnCount == 0) {
        made = 0;
    }
    for (int i = 0; i < made; ++i) {
        WyEngine::WyButton* button =
            makeDialogButton(labels[i], i, places[i], kButtonY, this, S2D_NODEFN(UpDateConfirmationWnd::onClickReturn));
        if (button) addChild(button, 0, i);
    }
}

void UpDateConfirmationWnd::createTestBox() {
    makeTextBox(m_nBtnCount > 2 ? kWideTextWidth : kTextWidth, kTextHeight, 0);
}

void UpDateConfirmationWnd::makeTextBox(float w, float h, float raise) {
    auto box = scene2d::adoptRef(new WyEngine::WyTextBox());
    setWyTextWithWidthHeightFont(box.get(), static_cast<int>(w), static_cast<int>(h), "Arial",
                                 static_cast<float>(gFontSizeMake(12)));
    // Leaving here keeps an earlier text box in place, since nothing has been replaced yet.
    if (!box->getTextControl()) return;
    box->setParserDelegate(TextParser::getSingleton());
    box->setScrollHorizontal(false);
    box->setAnchorPoint(Point(0.5f, 0.5f));
    const scene2d::Size& size = getContentSize();
    box->setPosition(Point(size.width / 2, size.height / 2 + setPoint(0, raise).y));
    if (m_pTextBox) removeChild(m_pTextBox, true);
    // A plain pointer: the child list keeps the box alive once the local reference ends, so the
    // old box is removed before the pointer is overwritten.
    m_pTextBox = box.get();
    addChild(m_pTextBox);
}

void UpDateConfirmationWnd::setMsg(const char* text) {
    if (!m_pTextBox) return;
    m_pTextBox->setText((std::string("   ") + (text ? text : "")).c_str(), scene2d::Color4B(255, 255, 255, 255));
}

void UpDateConfirmationWnd::setTitleImg(const char* path) {
    if (!path || !m_pTextBox) return;
    const WyString file = WyPath::getInstance()->getResourceFile("", path);
    WyEngine::WyImage* image = file.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(file.getData());
    if (!image) return;
    if (m_pTitleImg) removeChild(m_pTitleImg, true);
    const scene2d::Point& at = m_pTextBox->getPosition();
    // The box's upper edge, whatever its anchor. With y 80, height 90 and anchor 0.5 it is 80 + 45
    // = 125. The image's centre, not its lower edge, then goes kTitleGap above that.
    const float top = at.y + m_pTextBox->getContentSize().height * (1 - m_pTextBox->getAnchorPoint().y);
    image->setAnchorPoint(Point(0.5f, 0.5f));
    image->setPosition(Point(at.x, top + setPoint(0, kTitleGap).y));
    m_pTitleImg = image;
    addChild(image);
}

void UpDateConfirmationWnd::setBtnSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_callback.setSelector(target, selector);
}

void UpDateConfirmationWnd::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (scene && scene->getUINode()) {
        scene->getUINode()->addChild(this);
    }
}

void UpDateConfirmationWnd::onClickReturn(scene2d::Node* button) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    // The callback may remove the dialog from its parent; this reference keeps it alive until the
    // method ends.
    scene2d::RefPtr<UpDateConfirmationWnd> hold(this);
    if (button) setTag(button->getTag());
    scene2d::Ref* target = m_callback.getTarget();
    const scene2d::NodeFn selector = m_callback.getSelector();
    // Cleared before the call, so a second press finds no callback, and a selector that the
    // callback sets itself is not wiped afterwards.
    m_callback.setSelector(nullptr, nullptr);
    if (target && selector) (target->*selector)(this);
    wyLog("onClickReturn  ok");
    // The callback may already have taken the dialog out of the scene, hence the check.
    if (getParent()) removeFromParentAndCleanup(true);
}
