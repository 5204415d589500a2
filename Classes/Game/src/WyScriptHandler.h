// Script handler references kept by widgets and controllers (0 = none).
#pragma once
#include "scene2d/ScriptEngine.h"

namespace WyEngine {

// Releases the reference through the script engine, when there is one, and forgets it.
inline void releaseScriptHandler(int& handler) {
    if (handler) scene2d::ScriptEngineManager::releaseHandler(handler);
    handler = 0;
}

}  // namespace WyEngine
