// Seam of the window-tag factory: whether a tag is on the running scene's window stack, and the
// controller of a tag, which is null for every tag until the window classes exist.
#pragma once
#include "scene2d/Ref.h"

namespace WyEngine {
class WyWindowController;
}  // namespace WyEngine

class ControllerFactory : public scene2d::Ref {
public:
    static ControllerFactory* getSingleton();

    // True when the running scene's window stack holds a controller with the tag.
    bool isControllerExists(int tag);
    // Null while the tag is on the stack; otherwise the tag's controller (autoreleased), or null.
    WyEngine::WyWindowController* generateControllerByTag(int tag);
};
