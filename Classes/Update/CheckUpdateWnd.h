// The version-notes dialog: a tall text box the notes are added to, and two buttons of which the
// first asks the game server for the update. It takes the update dialog's frame and factory steps.
#pragma once
#include "Update/UpDateConfirmationWnd.h"

class CheckUpdateWnd : public UpDateConfirmationWnd {
public:
    static constexpr float kWidth = 250;
    static constexpr float kHeight = 300;
    static constexpr float kTextWidth = 230;
    static constexpr float kTextHeight = 220;
    static constexpr float kTextRaise = 20;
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
    void createBtn(const char* buttons) override;
    void createTestBox() override;
    // Appends the text to the box.
    void setMsg(const char* text) override;
    // Button 0 sends the update request; any button closes the dialog. The callback is not called.
    void onClickReturn(scene2d::Node* button) override;
};
