/*
 * Builds a one-field input dialog and moves it as its field gains or loses input. The static maker
 * runs initUI, which wires the field's delegate and both buttons back to the dialog, and
 * addToCurScene then hands it to the scene. From there the callbacks drive it: the edit events
 * slide it up or back to the centre, and the button events take it off its parent. Because the
 * maker returns an autoreleased object, the dialog must be added or retained before the pool
 * drains.
 */
#include "World/ConfirmationEditUI.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "WyPath.h"
#include "scene2d/Action.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;
using scene2d::Size;

namespace {

Point windowCentre() {
    const Size win = scene2d::Director::getInstance()->getWindowSize();
    return Point(win.width / 2, win.height / 2);
}

}  // namespace

ConfirmationEditUI* ConfirmationEditUI::getConfirmationEditUI(const WyString& title, const WyString& placeholder,
                                                              bool password, int maxChars, int minChars,
                                                              const WyString& sureText, const WyString& returnText) {
    ConfirmationEditUI* dialog = new ConfirmationEditUI();
    dialog->autorelease();
    // On failure the half-built dialog needs no delete here: the pool releases it, together with
    // whatever children initUI had already added.
    return dialog->initUI(title, placeholder, password, maxChars, minChars, sureText, returnText) ? dialog : nullptr;
}

ConfirmationEditUI::ConfirmationEditUI() = default;

ConfirmationEditUI::~ConfirmationEditUI() {
    // The field may outlive the dialog for a moment (an autorelease pool); it no longer reports here.
    if (m_pEdit) m_pEdit->setDelegate(nullptr);
}

bool ConfirmationEditUI::initUI(const WyString& title, const WyString& placeholder, bool password, int maxChars,
                                int minChars, const WyString& sureText, const WyString& returnText) {
    if (!WyWindow::init()) return false;
    setTitle(title.getData());

    m_pEdit = WyEngine::WyEdit::edit();
    if (!m_pEdit) return false;
    m_pEdit->setAnchorPoint(Point(0, 0));
    setNodeContentSize(m_pEdit, 150, 20);
    setNodePostion(m_pEdit, 50, 80);
    m_pEdit->setPlaceHolder(placeholder.getData());
    m_pEdit->setIsPasswordText(password);
    // Negative limits become 0 before the cast; otherwise -1 would turn into 4294967295 as an
    // unsigned count.
    m_pEdit->setMaxCharCount(maxChars > 0 ? static_cast<unsigned>(maxChars) : 0);
    m_pEdit->setMinCharCount(minChars > 0 ? static_cast<unsigned>(minChars) : 0);
    m_pEdit->setIsTouchEnabled(true);
    // The field now points back at the dialog, which is why the destructor clears this delegate.
    m_pEdit->setDelegate(this);
    addChild(m_pEdit);

    setNodeContentSize(this, 250, 150);
    setAnchorPoint(Point(0.5f, 0.5f));
    setNodePostion(this, 160, 240);
    setCloseButtonVisibled(false);
    setAutoCloseOnTouchSpace(false);
    setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));

    const WyString normal = WyPath::getInstance()->getResourceFile("", kNormalImage);
    const WyString pressed = WyPath::getInstance()->getResourceFile("", kPressedImage);
    // Both paths are checked before any button is made, so a missing image fails the whole dialog
    // instead of leaving it without a picture on its buttons.
    if (normal.isEmpty() || pressed.isEmpty()) return false;
    const float fontSize = static_cast<float>(gFontSizeMake(15));
    const auto makeButton = [&](const WyString& text, float x, scene2d::NodeFn selector) {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) return button;
        button->setBackgroundImage(normal.getData());
        button->setSelectedImage(pressed.getData());
        button->setTitle(text.getData(), "Arial", fontSize, scene2d::Color4B(255, 255, 255, 255));
        setNodePostion(button, x, 10);
        button->setSelectorOnButtonClicked(this, selector);
        addChild(button);
        return button;
    };
    m_pSureButton = makeButton(sureText, 10, S2D_NODEFN(ConfirmationEditUI::onClickSure));
    m_pReturnButton = makeButton(returnText, 140, S2D_NODEFN(ConfirmationEditUI::onClickReturn));
    setSelectorOnTouched(this, S2D_NODEFN(ConfirmationEditUI::onWindowTouched));
    return true;
}

WyString ConfirmationEditUI::getText() const { return WyString(m_pEdit ? m_pEdit->getContentText() : ""); }

void ConfirmationEditUI::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr) {
        // The parent's reference keeps the autoreleased dialog alive from here on. Without a
        // running scene it is not added, and the pool frees it unless the caller retained it.
        ui->addChild(this);
    }
}

void ConfirmationEditUI::onClickSure(scene2d::Node*) {
    // The sure handler or the removal below may drop the last outside reference, so this one keeps
    // the dialog valid until the method returns.
    scene2d::RefPtr<ConfirmationEditUI> hold(this);
    m_sure.fire(this);
    // The handler that just ran may already have removed the dialog, hence the parent check.
    if (getParent()) removeFromParentAndCleanup(true);
}

void ConfirmationEditUI::onClickReturn(scene2d::Node*) {
    scene2d::RefPtr<ConfirmationEditUI> hold(this);
    if (getParent()) removeFromParentAndCleanup(true);
}

void ConfirmationEditUI::onWindowTouched(scene2d::Node*) {
    if (m_pEdit && m_pEdit->getIsInputing()) m_pEdit->detachWithIME();
}

void ConfirmationEditUI::moveTo(const Point& position) {
    // A move still under way is stopped first; otherwise, when input ends within 0.2 s of
    // starting, two moves would pull the dialog towards different targets.
    stopActionByTag(kMoveActionTag);
    scene2d::Action* move = scene2d::MoveTo::create(kMoveDuration, position);
    move->setTag(kMoveActionTag);
    runAction(move);
}

void ConfirmationEditUI::onEditBeginInput(WyEngine::WyEdit*) {
    const Point centre = windowCentre();
    // The target is worked out from the window centre and not from the current position, so
    // repeated begin events do not push the dialog higher. In a window 480 high, y goes from 240
    // to 360. These are engine points, unlike the design units that setNodePostion takes.
    moveTo(Point(centre.x, centre.y + kRise));
}

void ConfirmationEditUI::onEditEndInput(WyEngine::WyEdit*) { moveTo(windowCentre()); }
