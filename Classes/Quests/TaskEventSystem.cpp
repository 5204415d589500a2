#include "Quests/TaskEventSystem.h"

#include "World/PurgeSingleton.h"

TaskEventSystem* TaskEventSystem::_singleton = nullptr;

TaskEventSystem* TaskEventSystem::getSingleton() {
    if (!_singleton) _singleton = new TaskEventSystem();
    return _singleton;
}

void TaskEventSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

TaskEventSystem::TaskEventSystem() = default;

TaskEventSystem::~TaskEventSystem() {
    if (_singleton == this) _singleton = nullptr;
}

void TaskEventSystem::requestEventData(uint8_t) {}

void TaskEventSystem::queryQuestList(int16_t, uint8_t, uint8_t) {}
