// The first scene of a run: the update step grows from here.
#pragma once
#include "scene2d/Scene.h"

class UpdateScene : public scene2d::Scene {
public:
    // Autoreleased and initialised; null when init fails.
    static UpdateScene* node();
};
