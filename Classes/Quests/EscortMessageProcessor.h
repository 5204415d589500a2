// Seam of the escort message processor: the singleton's life (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set) and the escort attack that the
// team window's operate menu sends.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"
#include "World/Hero.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

class EscortMessageProcessor : public GameSingleton<EscortMessageProcessor> {
public:
    // 1158 {u16 5, u8 kind, i32 hero id, u32 target id}, without the busy indicator.
    void escortBattle(uint8_t kind, uint32_t target) {
        WyDataTransStream request(1158);
        request << uint16_t(5) << kind << int32_t(Hero::_singleton ? Hero::_singleton->getID() : -1) << target;
        WyDataTransThread::getInstance()->transData(&request);
    }
};
