// Stand-in of the load window the game scene shows while a map loads: a plain window. The timed bar
// and the server's help text come with the window's own work.
#pragma once
#include "Game/src/WyWindow.h"

class LoadWin : public WyEngine::WyWindow {
public:
    // Autoreleased and initialised; null when init fails.
    static LoadWin* loadWin();
};
