// Seam of the store control: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the bag refresh it follows.
#pragma once
#include "World/GameSingleton.h"

class StoreCtrl : public GameSingleton<StoreCtrl> {
public:
    // Runs on every initialization, also on an instance that already existed.
    bool init();
    // The store window follows the bag; counted until the store's own work.
    void refreshUserItem() { ++m_nRefreshUserItemCalls; }
    int getRefreshUserItemCalls() const { return m_nRefreshUserItemCalls; }

private:
    int m_nRefreshUserItemCalls = 0;
};
