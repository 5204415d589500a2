// The question and error dialog of the update step: a message over up to three buttons whose
// labels come joined by "_". The pressed button's index becomes the dialog's tag before its
// callback hears of it; then the dialog closes.
#pragma once
#include <string>
#include <vector>

#include "World/TipWindow.h"

namespace WyEngine {
class WyButton;
class WyTextBox;
}  // namespace WyEngine

// The labels of a button text split at "_" (none for a null text).
std::vector<std::string> splitButtonLabels(const char* buttons);
// A dialog button: the two button images, the label (Arial 15, white), the tag, at (x, y) in design
// units, its press going to `selector` of `target`. Null when it cannot be made.
WyEngine::WyButton* makeDialogButton(const std::string& label, int tag, float x, float y, scene2d::Ref* target,
                                     scene2d::NodeFn selector);

class UpDateConfirmationWnd : public TipWindow {
public:
    static constexpr float kWidth = 250;
    static constexpr float kWideWidth = 300;  // with more than two labels
    static constexpr float kHeight = 160;
    static constexpr float kCentreX = 160;
    static constexpr float kCentreY = 240;
    static constexpr float kTextWidth = 200;
    static constexpr float kWideTextWidth = 225;
    static constexpr float kTextHeight = 90;
    static constexpr float kTitleGap = 5;  // between the text box's top and the title image
    static constexpr float kButtonY = 10;
    static constexpr const char* kButtonImage = "img/itemViewNormalBtn.png";
    static constexpr const char* kButtonPressedImage = "img/itemViewClickBtn.png";
    static constexpr const char* kTracePath = "Classes/Update/UpDateConfirmationWnd";

    // Autoreleased and initialised, with its buttons, text box and message; null when init fails.
    static UpDateConfirmationWnd* newUpDateConfirmationWnd(const char* buttons, const char* message);

    // 250 x 160 design units centred on the design screen; a touch outside does not close it.
    bool init() override;
    // Nothing for a null text; buttons for the first three labels, two for four or more.
    virtual void createBtn(const char* buttons);
    virtual void createTestBox();
    virtual void setMsg(const char* text);
    // Centred over the text box; nothing when the image is missing.
    void setTitleImg(const char* path);
    void setBtnSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    void addToCurScene();
    virtual void onClickReturn(scene2d::Node* button);

    WyEngine::WyTextBox* getTextBox() const { return m_pTextBox; }
    int getBtnCount() const { return m_nBtnCount; }
    WyEngine::WyNode* getTitleImg() const { return m_pTitleImg; }

protected:
    // What both dialogs' factories do with a new dialog.
    template <class T>
    static T* build(T* wnd, const char* buttons, const char* message) {
        wnd->autorelease();
        if (!wnd->init()) return nullptr;
        wnd->createBtn(buttons);
        wnd->createTestBox();
        wnd->setMsg(message);
        return wnd;
    }
    // The tip's frame at w x h design units, centred on the design screen, staying on outside touches.
    bool initWithSize(float w, float h);
    // A rich-text box of w x h design units without horizontal scrolling, centred `raise` units
    // above the dialog's centre; it replaces an earlier one.
    void makeTextBox(float w, float h, float raise);

    WyEngine::WyTextBox* m_pTextBox = nullptr;  // a child of the dialog
    int m_nBtnCount = 0;                        // the labels of the button text
    WyEngine::WyHandler m_callback;

private:
    WyEngine::WyNode* m_pTitleImg = nullptr;  // a child of the dialog
};
