// Seam of the owner of the item lists: the singleton's life (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set) and the item detail query.
#pragma once
#include "World/GameSingleton.h"

class ItemCtrl : public GameSingleton<ItemCtrl> {
public:
    enum : int {
        kItemDetailMessage = 1032,
        kQueryByItemId = 1,
        kQueryByItemTypeId = 2,
    };

    // Asks the game server for the details of an item type: 1032 {u8 2, i32 type id}.
    void seeItemDetailInfoByItemTypeId(int typeId);
};
