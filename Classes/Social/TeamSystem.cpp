#include "Social/TeamSystem.h"

#include "World/PurgeSingleton.h"

TeamSystem* TeamSystem::_singleton = nullptr;

TeamSystem* TeamSystem::getSingleton() {
    if (!_singleton) _singleton = new TeamSystem();
    return _singleton;
}

void TeamSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

TeamSystem::TeamSystem() = default;

TeamSystem::~TeamSystem() {
    if (_singleton == this) _singleton = nullptr;
}
