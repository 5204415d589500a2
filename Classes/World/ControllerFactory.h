// The window-tag factory: the controller of a window from its tag, never a second one for a tag
// already on the running scene's window stack. The table holds the tags whose classes exist.
#pragma once
#include "Game/src/WyWindowController.h"
#include "World/GameSingleton.h"

namespace WyEngine {
class WyWindow;
}  // namespace WyEngine

class ControllerFactory : public GameSingleton<ControllerFactory> {
public:
    // True when the running scene's window stack holds a controller with the tag.
    bool isControllerExists(int tag);
    // True when the table has a class for the tag.
    static bool hasClassFor(int tag);
    // Null while the tag is on the stack, for a tag without a class, and when the class's init
    // fails; otherwise the tag's controller (autoreleased), which the caller pushes or adds.
    WyEngine::WyWindowController* generateControllerByTag(int tag);
    // Null while the window's tag is on the stack or for a null window; otherwise a plain
    // controller bound to the window (autoreleased).
    WyEngine::WyWindowController* generateControllerWithWindow(WyEngine::WyWindow* window);

    // One row's step: the class constructed and autoreleased, then its init when the row runs it;
    // null when that init fails (the pool frees the controller).
    template <typename T, bool kRunInit>
    static WyEngine::WyWindowController* make() {
        T* controller = new T();
        controller->autorelease();
        if constexpr (kRunInit) {
            if (!controller->init()) return nullptr;
        }
        return controller;
    }
};
