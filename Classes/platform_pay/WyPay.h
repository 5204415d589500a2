// The platform account and payment facade. No such service exists in this build: its operations do
// nothing, so callers keep working. Made on first use, purged by finalization.
#pragma once
#include "World/GameSingleton.h"

class WyPay : public GameSingleton<WyPay> {
public:
    // Asks the platform account service to log the player in.
    void login(bool show);
    // Whether the service holds a logged-in account; never here.
    bool IsLogin(const char* account, const char* password, int& platform);
    void init();
    void OnPay(const char* order, const char* product, const char* description, int price, int count);
    void OpenUrl(const char* url);
    void enterUserCenter();
    void onMaoPaoLogin(int mode);
    // A price of the recharge list (its index) for the hero's server id.
    void onClick91PayButton(int priceIndex, int serverId);
    void onClickRecharge91Beans();
    void logout();
    void EnterGame(const char* account, const char* server, int line);
    void OnPayFinish(int result, int amount, const char* order, const char* message);
    void Open91PayWnd(long serverId);
};
