// Seam of the team system: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "World/GameSingleton.h"

class TeamSystem : public GameSingleton<TeamSystem> {};
