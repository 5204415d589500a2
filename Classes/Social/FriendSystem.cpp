#include "Social/FriendSystem.h"

#include "World/PurgeSingleton.h"

FriendSystem* FriendSystem::_singleton = nullptr;

FriendSystem* FriendSystem::getSingleton() {
    if (!_singleton) _singleton = new FriendSystem();
    return _singleton;
}

void FriendSystem::purgeSingleton() { purgeRefSingleton(_singleton); }

FriendSystem::FriendSystem() = default;

FriendSystem::~FriendSystem() {
    if (_singleton == this) _singleton = nullptr;
}

bool FriendSystem::init() { return true; }
