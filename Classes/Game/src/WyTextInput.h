// What the text controls share: the soft-keyboard kinds they hand to the GL view and the one flag
// that, while false, keeps every text control and edit field from attaching or detaching.
#pragma once

namespace WyEngine {

enum WyKeyboardType {
    WyKeyboardTypeDefault = 0,
    WyKeyboardTypeASCIICapable = 1,
    WyKeyboardTypeNumbersAndPunctuation = 2,
    WyKeyboardTypeURL = 3,
    WyKeyboardTypeNumberPad = 4,
    WyKeyboardTypePhonePad = 5,
    WyKeyboardTypeNamePhonePad = 6,
    WyKeyboardTypeEmailAddress = 7,
};

enum WyReturnKeyType {
    WyReturnKeyDefault = 0,
    WyReturnKeyGo = 1,
    WyReturnKeyGoogle = 2,
    WyReturnKeyJoin = 3,
    WyReturnKeyNext = 4,
    WyReturnKeyRoute = 5,
    WyReturnKeySearch = 6,
    WyReturnKeySend = 7,
    WyReturnKeyYahoo = 8,
    WyReturnKeyDone = 9,
    WyReturnKeyEmergencyCall = 10,
};

// Starts true; an edit field below its minimum length sets it false so the keyboard stays attached.
extern bool s_can_detach_input;

}  // namespace WyEngine
