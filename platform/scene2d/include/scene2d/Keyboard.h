// The soft keyboard's kinds and return keys as the toolkit names them.
#pragma once

// Plain enums for the soft keyboard's layout and return key, whose values convert implicitly to
// the ints that GLView's setKeyboardType and setReturnKeyType store.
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

// Zero must stay the default, because GLView's returnKeyType_ starts at 0 before anything sets it.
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
