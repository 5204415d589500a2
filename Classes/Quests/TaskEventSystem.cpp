#include "Quests/TaskEventSystem.h"

void TaskEventSystem::requestEventData(uint8_t) {}

void TaskEventSystem::queryQuestList(int16_t, uint8_t, uint8_t) {}
