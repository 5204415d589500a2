// Seam of the store control: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set), the bag refresh it follows and the four
// sell rates the bag's sell list prices items with.
#pragma once
#include <array>
#include <cstdint>

#include "World/GameSingleton.h"

class StoreCtrl : public GameSingleton<StoreCtrl> {
public:
    enum : int { kSellRates = 4 };

    // Runs on every initialization, also on an instance that already existed.
    bool init();
    // The store window follows the bag; counted until the store's own work.
    void refreshUserItem() { ++m_nRefreshUserItemCalls; }
    int getRefreshUserItemCalls() const { return m_nRefreshUserItemCalls; }

    // Per mille: bound single, bound stack, unbound single, unbound stack. 0 until the store's own
    // work reads them from the shop message.
    int32_t getSellRate(int index) const { return index >= 0 && index < kSellRates ? sellRates[index] : 0; }
    std::array<int32_t, kSellRates> sellRates{};

private:
    int m_nRefreshUserItemCalls = 0;
};
