// The platform account and payment facade. No such service exists in this build: its operations do
// nothing, so callers keep working. Made on first use, purged by finalization.
#pragma once
#include "World/GameSingleton.h"

class WyPay : public GameSingleton<WyPay> {
public:
    void OpenUrl(const char* url);
    // Asks the platform account service to log the player in.
    void login(bool show);
};
