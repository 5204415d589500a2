/*
 * Keeps track of the one delegate that receives typed text and forwards insertions and deletions
 * to it. Delegates attach and detach through the shared TextInput, which asks them for consent
 * first. With no delegate attached, input is dropped.
 */
#include "scene2d/TextInput.h"

namespace scene2d {

// A dying delegate is forgotten without being asked, so current_ does not dangle.
TextInputDelegate::~TextInputDelegate() { TextInput::getInstance()->forget(this); }

bool TextInputDelegate::attachWithIME() { return TextInput::getInstance()->attach(this); }

bool TextInputDelegate::detachWithIME() { return TextInput::getInstance()->detach(this); }

TextInput* TextInput::getInstance() {
    static auto* instance = new TextInput();
    return instance;
}

bool TextInput::attach(TextInputDelegate* d) {
    if (!d) return false;
    if (current_ == d) return true;
    // The present holder is asked before the newcomer; if either refuses, current_ stays as it
    // was. The old holder gets no further call when it is replaced.
    if (current_ && !current_->canDetachWithIME()) return false;
    if (!d->canAttachWithIME()) return false;
    current_ = d;
    return true;
}

bool TextInput::detach(TextInputDelegate* d) {
    if (!d || current_ != d) return false;
    if (!d->canDetachWithIME()) return false;
    current_ = nullptr;
    return true;
}

void TextInput::insertText(const char* text, int len) {
    if (!current_ || !text || len <= 0) return;
    current_->insertText(text, len);
}

void TextInput::deleteBackward() {
    if (current_) current_->deleteBackward();
}

void TextInput::forget(TextInputDelegate* d) {
    if (current_ == d) current_ = nullptr;
}

}  // namespace scene2d
