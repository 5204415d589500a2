// Seam of the pet system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "World/GameSingleton.h"

class PetSystem : public GameSingleton<PetSystem> {};
