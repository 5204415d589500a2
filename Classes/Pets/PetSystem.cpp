#include "Pets/PetSystem.h"

#include "World/PurgeSingleton.h"

PetSystem* PetSystem::_singleton = nullptr;

PetSystem* PetSystem::getSingleton() {
    if (!_singleton) _singleton = new PetSystem();
    return _singleton;
}

void PetSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

PetSystem::PetSystem() = default;

PetSystem::~PetSystem() {
    if (_singleton == this) _singleton = nullptr;
}
