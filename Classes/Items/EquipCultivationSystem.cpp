#include "Items/EquipCultivationSystem.h"

#include "World/PurgeSingleton.h"

EquipCultivationSystem* EquipCultivationSystem::_singleton = nullptr;

EquipCultivationSystem* EquipCultivationSystem::getSingleton() {
    if (!_singleton) _singleton = new EquipCultivationSystem();
    return _singleton;
}

void EquipCultivationSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

EquipCultivationSystem::EquipCultivationSystem() = default;

EquipCultivationSystem::~EquipCultivationSystem() {
    if (_singleton == this) _singleton = nullptr;
}
