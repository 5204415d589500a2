// Seam of the quest and activity system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

class TaskEventSystem : public GameSingleton<TaskEventSystem> {
public:
    // The activity list of a tab; a quest list.
    void requestEventData(uint8_t tab);
    void queryQuestList(int16_t a, uint8_t b, uint8_t c);
};
