// The protected form of a saved password: "ZP1:" + base64 of a fresh nonce and the secretbox of
// the password under the key store's "accounts" key.
#pragma once
#include "WyString.h"

constexpr const char* kProtectedPasswordPrefix = "ZP1:";

// The field to store for a plain password: its protected form, or empty when no key can be had
// (a password is never stored in clear). An empty password stays empty.
WyString protectPassword(const WyString& plain);

// The plain password of a stored field: decrypted when it is a protected form under the current
// key; any other field is an older clear-text password and is the password itself.
WyString readStoredPassword(const WyString& field);

// True when field is a protected form that decrypts under the current key.
bool isProtectedPassword(const WyString& field);
