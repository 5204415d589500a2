// The game's side of the host's window notices and tag paths: a window at rest on stage is
// announced with its tag and class name; a path of tags such as "3600-7" names a node on stage.
#pragma once
#include <string>
#include <typeinfo>

#include "scene2d/Types.h"

namespace scene2d {
class Node;
}

namespace WyEngine {

class WyWindowController;

// The controller's tag and the class name of the controller.
void noticeWindow(WyWindowController* controller);
// A window put straight on a UI node: its tag and the class name of the node.
void noticeWindow(scene2d::Node* window);
// A window entering the stage: announced when it lies straight on a scene's UI node.
void noticeWindowOnStage(scene2d::Node* window);
// The C++ class name of an object, readable.
std::string classNameOf(const void* object, const std::type_info& type);

// Each tag in turn is the first visible node with that tag below the previous one (in drawing
// order), starting at the running scene; null when one is missing.
scene2d::Node* nodeAtTagPath(const std::string& path);
// Installs the host's resolver: the centre of the node at a path, in view points.
void installNodePathResolver();

}  // namespace WyEngine
