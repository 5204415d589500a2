// Seam of the generic OK/return dialog: made, initialised, given a text and an OK handler or the
// server's confirmation, and put on the running scene. Reading the confirmation record and the
// buttons come with the dialog's own work; until then onClickSure stands for the OK button.
#pragma once
#include <string>

#include "Game/src/WyHandler.h"
#include "Game/src/WyWindow.h"

class WyDataTransStream;

class ConfirmationWindow : public WyEngine::WyWindow {
public:
    // Autoreleased and initialised; null when init fails.
    static ConfirmationWindow* getConfirmationWindow();

    void setText(const char* text) { m_text = text ? text : ""; }
    const std::string& getText() const { return m_text; }
    // Called with the window when OK is pressed.
    void setSureSelector(scene2d::Ref* target, scene2d::NodeFn selector) { m_sure.setSelector(target, selector); }
    // The OK button's press.
    void onClickSure(scene2d::Node* button);
    // The server's confirmation, read from the stream.
    virtual void setTwiceAffirm(WyDataTransStream* stream);
    // Onto the running scene's UI node, when a scene runs.
    void addToCurScene();

private:
    std::string m_text;
    WyEngine::WyHandler m_sure;
};
