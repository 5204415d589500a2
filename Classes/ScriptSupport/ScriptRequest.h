// Seam of the server-driven script windows: only the singleton's life so far (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set).
#pragma once
#include "scene2d/Ref.h"

class ScriptRequest : public scene2d::Ref {
public:
    static ScriptRequest* _singleton;
    static ScriptRequest* getSingleton();
    // Releases the instance and nulls the pointer.
    static void purgeSingleton();

    ScriptRequest();
    ~ScriptRequest() override;
};
