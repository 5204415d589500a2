#include "World/ControllerFactory.h"

#include "World/ShellHelpers.h"

ControllerFactory* ControllerFactory::getSingleton() {
    static ControllerFactory* factory = new ControllerFactory();
    return factory;
}

bool ControllerFactory::isControllerExists(int tag) { return getCurentSceneWindowController(tag) != nullptr; }

// No window class is made here yet.
WyEngine::WyWindowController* ControllerFactory::generateControllerByTag(int) { return nullptr; }
