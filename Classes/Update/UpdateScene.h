// The first scene of a run: the update step grows from here.
#pragma once
#include "Game/src/WyBaseScene.h"

class UpdateScene : public WyEngine::WyBaseScene {
public:
    // Autoreleased and initialised; null when init fails.
    static UpdateScene* node();
};
