#include "CopySystem/CopySystem.h"

#include "World/PurgeSingleton.h"

CopySystem* CopySystem::_singleton = nullptr;

CopySystem* CopySystem::getSingleton() {
    if (!_singleton) _singleton = new CopySystem();
    return _singleton;
}

void CopySystem::purgeSingleton() { purgeRefSingleton(_singleton); }

CopySystem::CopySystem() = default;

CopySystem::~CopySystem() {
    if (_singleton == this) _singleton = nullptr;
}
