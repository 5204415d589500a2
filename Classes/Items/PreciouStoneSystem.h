// Seam of the gem system: the two gem requests the item windows send. The gem windows and the
// answers come with the gem system's own work.
#pragma once
#include <cstdint>

class PreciouStoneSystem {
public:
    enum : int {
        kGemMessage = 1619,
        kQueryInfo = 1,  // [u8 1][i32 item id]
        kResolve = 5,    // [u8 5][u32 item id]
    };
    static void sendQueryPreciouStoneInfo(int32_t itemId);
    static void onSendPreciousStoneResolve(uint32_t itemId);
};
