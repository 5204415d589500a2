// Seam of equipment cultivation: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the requests the bag window's menu
// sends. The cultivation windows and the answers come with cultivation's own work.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

struct ItemEx;

class EquipCultivationSystem : public GameSingleton<EquipCultivationSystem> {
public:
    enum : int {
        kMessage = 1521,
        // Sub-codes (i16) and what follows them.
        kInlayWindow = 36,  // nothing
        kExtirpate = 59,    // [u8 0][i32 id]
        kLevelUp = 83,      // [i32 id]
        kGemCost = 86,      // [i32 id]
    };
    // Keeps the equipment's id as the inlay target.
    void showInlayWindow(ItemEx* item);
    uint32_t getInlayTargetId() const { return m_nInlayTargetId; }
    void extirpatePreStone(int32_t itemId);
    void sendQueryPrecioustoneCost(int32_t itemId);
    void onEquipLevUp(int32_t itemId);

private:
    uint32_t m_nInlayTargetId = 0;
};
