// What a text box reports about typing into it. Every operation does nothing by default.
#pragma once

namespace WyEngine {

class WyTextBox;

class WyTextBoxDelegate {
public:
    virtual ~WyTextBoxDelegate() = default;
    virtual void onTextBoxBeginInput(WyTextBox* box) { (void)box; }
    virtual void onTextBoxEndInput(WyTextBox* box) { (void)box; }
    // True refuses the typed text.
    virtual bool onTextBoxInsertText(WyTextBox* box, const char* text, int length) {
        (void)box, (void)text, (void)length;
        return false;
    }
};

}  // namespace WyEngine
