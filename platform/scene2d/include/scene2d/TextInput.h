// Text typed on the keyboard goes to one attached delegate (an edit box).
#pragma once

namespace scene2d {

class TextInputDelegate {
public:
    virtual ~TextInputDelegate();  // leaves TextInput without asking
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    // TextInput::attach(this) / detach(this).
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    virtual void insertText(const char* text, int len) { (void)text, (void)len; }
    virtual void deleteBackward() {}
};

class TextInput {
public:
    static TextInput* getInstance();

    // Asks an attached other delegate canDetachWithIME (a refusal fails), then
    // d->canAttachWithIME(); true makes d current.
    bool attach(TextInputDelegate* d);
    // Only the current delegate, when its canDetachWithIME() is true.
    bool detach(TextInputDelegate* d);
    TextInputDelegate* current() const { return current_; }

    // Typing goes to the current delegate; the return key arrives as insertText("\n", 1).
    void insertText(const char* text, int len);
    void pressReturn() { insertText("\n", 1); }
    void deleteBackward();

    // Clears the current delegate without asking.
    void forget(TextInputDelegate* d);
    void resetForTest() { current_ = nullptr; }

private:
    TextInput() = default;
    TextInputDelegate* current_ = nullptr;
};

}  // namespace scene2d
