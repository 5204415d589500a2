// The version-notes dialog: a tall text box the notes are added to, and two buttons of which the
// first asks the game server for the update.
#pragma once
#include "World/TipWindow.h"

namespace WyEngine {
class WyTextBox;
}  // namespace WyEngine

class CheckUpdateWnd : public TipWindow {
public:
    static constexpr float kWidth = 250;
    static constexpr float kHeight = 300;
    static constexpr float kCentreX = 160;
    static constexpr float kCentreY = 240;
    static constexpr float kTextWidth = 230;
    static constexpr float kTextHeight = 220;
    static constexpr float kTextRaise = 20;
    static constexpr float kButtonY = 10;
    enum : int {
        kRequestUpdateMsg = 1504,  // sent by button 0 on the game connection
        kClientVersion = 306,
    };
    static constexpr const char* kDeviceName = "NOKIA_N73";

    // Autoreleased and initialised, with its buttons, text box and message; null when init fails.
    static CheckUpdateWnd* newUpDateConfirmationWnd(const char* buttons, const char* message);

    // 250 x 300 design units centred on the design screen; a touch outside does not close it.
    bool init() override;
    // Two buttons of labels 0 and 1; nothing for a null text or a missing button image.
    void createBtn(const char* buttons);
    void createTestBox();
    // Appends the text to the box.
    void setMsg(const char* text);
    // Kept for the callers of both dialogs; this dialog does not call it.
    void setBtnSelector(scene2d::Ref* target, scene2d::NodeFn selector);
    void addToCurScene();
    // Button 0 sends the update request; any button closes the dialog.
    void onClickReturn(scene2d::Node* button);

    WyEngine::WyTextBox* getTextBox() const { return m_pTextBox; }
    int getBtnCount() const { return m_nBtnCount; }

private:
    WyEngine::WyTextBox* m_pTextBox = nullptr;  // a child of the dialog
    int m_nBtnCount = 0;
    WyEngine::WyHandler m_callback;
};
