// What the player sees at a step of the road: the running scene, the top window, message boxes and
// the windows on the UI node, read from the game as it stands.
#pragma once
#include <string>
#include <vector>

namespace scene2d {
class Node;
}  // namespace scene2d

namespace road {

// The running scene's class name ("none" without one).
std::string sceneName();
// The tag of the running scene's top window controller, -1 without one.
int topTag();
// The texts of the message boxes on the running scene's UI node.
std::vector<std::string> boxTexts();
// A visible window with the tag on the running scene's UI node, or null.
scene2d::Node* uiWindow(int tag);

}  // namespace road
