// The gem system: owns message 1619, whose answers open the carving window (a gem's three effect
// lines, their activation and locks, and the cost of a carve) and the window comparing a carve's
// rolled lines with the current ones. Made on first use and kept for the rest of the run.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

class WyDataTransStream;

class PreciouStoneSystem : public GameSingleton<PreciouStoneSystem> {
public:
    enum : int {
        kGemMessage = 1619,
        // Sub-codes (i16) and what follows them.
        kQueryInfo = 1,    // [i32 gem]; the answer is the gem's carving state
        kActivate = 2,     // [u8 0][i32 gem][i32 line 0-2]
        kCarve = 3,        // [i32 gem][i8 mask of the locked lines]
        kKeep = 4,         // [u32 gem]
        kResolve = 5,      // [u8 0][u32 item]
        kCarveResult = 7,  // answer only: the rolled lines
    };
    enum : int {
        kCarveWindowTag = 4600,
        kCompareWindowTag = 4200,
        kItemViewTag = 3250,
        kItemInfoTag = 3350,
    };

    PreciouStoneSystem();
    ~PreciouStoneSystem() override;

    // Each request makes the system first, so that its answer has a handler.
    static void sendQueryPreciouStoneInfo(int32_t itemId);
    static void sendActivationAttributes(int32_t gemId, int32_t line);
    static void sendCarve(int32_t gemId, int8_t mask);
    static void onSendGemPolishSave(uint32_t gemId);
    static void onSendPreciousStoneResolve(uint32_t itemId);

    void processPreciouStoneMsg(WyDataTransStream* stream);
};
