/*
 * Supplies the version-notes dialog's own size, buttons, text box and click handling on top of the
 * steps it inherits. The button's tag links creation to the click: createBtn tags the buttons 0
 * and 1, and onClickReturn sends the update request just for tag 0 before it takes the dialog off
 * its parent.
 */
#include "Update/CheckUpdateWnd.h"

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyTextBox.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

CheckUpdateWnd* CheckUpdateWnd::newUpDateConfirmationWnd(const char* buttons, const char* message) {
    return build(new CheckUpdateWnd(), buttons, message);
}

bool CheckUpdateWnd::init() { return initWithSize(kWidth, kHeight); }

void CheckUpdateWnd::createBtn(const char* buttons) {
    if (!buttons) return;
    WyPath* paths = WyPath::getInstance();
    if (paths->getResourceFile("", kButtonImage).isEmpty() || paths->getResourceFile("", kButtonPressedImage).isEmpty())
        return;
    std::vector<std::string> labels = splitButtonLabels(buttons);
    // Missing labels are padded with empty ones and extra ones cut, so labels[0] and labels[1]
    // exist in the loop.
    labels.resize(2);
    const float places[] = {10, 140};
    m_nBtnCount = 2;
    for (int i = 0; i < 2; ++i) {
        WyEngine::WyButton* button =
            makeDialogButton(labels[i], i, places[i], kButtonY, this, S2D_NODEFN(CheckUpdateWnd::onClickReturn));
        if (button) addChild(button, 0, i);
    }
}

void CheckUpdateWnd::createTestBox() { makeTextBox(kTextWidth, kTextHeight, kTextRaise); }

void CheckUpdateWnd::setMsg(const char* text) {
    if (m_pTextBox && text) m_pTextBox->addText(text, scene2d::Color4B(255, 255, 255, 255));
}

void CheckUpdateWnd::onClickReturn(scene2d::Node* button) {
    // Removal from the parent may drop the last reference, so this one keeps the dialog alive
    // until the handler returns.
    scene2d::RefPtr<CheckUpdateWnd> hold(this);
    if (button && button->getTag() == 0) {
        WyDataTransStream stream(kRequestUpdateMsg);
        stream << kDeviceName << static_cast<int32_t>(kClientVersion);
        WyDataTransThread::getInstance()->transData(&stream);
    }
    if (getParent()) removeFromParentAndCleanup(true);
}
