#include "Social/FriendSystem.h"

bool FriendSystem::init() { return true; }
