/*
 * Tells the host which window has appeared, by tag and class name, and lets the host find a node
 * on screen by a path of tags. noticeWindowOnStage decides whether a node counts as a window and
 * whether its controller is reported in its place, then uses one of the noticeWindow overloads. In
 * the other direction, the resolver given to the host turns a path into a node with nodeAtTagPath
 * and returns its centre.
 */
#include "Game/src/WindowNotices.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "host/InputScript.h"
#include "host/WindowNotice.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"

namespace WyEngine {

std::string classNameOf(const void*, const std::type_info& type) {
    int status = 0;
    // The demangled name is a malloc buffer, so it is copied and then freed; free accepts the null
    // left by a failure, when the raw name is used. WyEngine::WyWindow comes out as WyWindow.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    const std::string prefix = "WyEngine::";
    if (out.compare(0, prefix.size(), prefix) == 0) out.erase(0, prefix.size());
    return out;
}

void noticeWindow(WyWindowController* controller) {
    if (!controller) return;
    // typeid on the dereferenced pointer gives the object's actual class rather than the declared
    // one.
    host::raiseWindowNotice(controller->getTag(), classNameOf(controller, typeid(*controller)));
}

void noticeWindow(scene2d::Node* window) {
    if (!window) return;
    host::raiseWindowNotice(window->getTag(), classNameOf(window, typeid(*window)));
}

void noticeWindowOnStage(scene2d::Node* window) {
    scene2d::Node* parent = window ? window->getParent() : nullptr;
    auto* scene = dynamic_cast<WyBaseScene*>(parent ? parent->getParent() : nullptr);
    // Only direct children of the scene's UI node count, so nodes nested deeper inside a window
    // raise no notice.
    if (!scene || scene->getUINode() != parent) return;
    // A controller's window on the stack (its root) is announced as the controller.
    if (WyNavigationController* stack = scene->getNavigationController()) {
        scene2d::ControllerArray* controllers = stack->getWindowControllers();
        for (int i = 0; i < controllers->count(); ++i) {
            auto* controller = static_cast<WyWindowController*>(controllers->at(i));
            if (controller->getWindow() == window) return noticeWindow(controller);
        }
    }
    noticeWindow(window);
}

namespace {

// Searches depth first, a child before its own subtree and that before the next sibling. A hidden
// child rules out its whole subtree, and the root itself is not tested.
scene2d::Node* findVisible(scene2d::Node* root, int tag) {
    scene2d::NodeArray* children = root->getChildren();
    for (int i = 0; i < children->count(); ++i) {
        scene2d::Node* child = children->at(i);
        if (!child->getIsVisible()) continue;
        if (child->getTag() == tag) return child;
        if (scene2d::Node* found = findVisible(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

// Each part is searched at any depth below the node found for the part before it. For "3-12" that
// is the first visible node tagged 3 in the running scene, then the first visible 12 beneath it.
scene2d::Node* nodeAtTagPath(const std::string& path) {
    scene2d::Node* node = scene2d::Director::getInstance()->getRunningScene();
    size_t start = 0;
    // The bound includes path.size() so that an empty path or a trailing dash yields an empty
    // part, which is rejected below.
    while (node && start <= path.size()) {
        const size_t end = path.find('-', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* stop = nullptr;
        const long tag = std::strtol(part.c_str(), &stop, 10);
        // The whole part must be a number; "3a" leaves stop at the letter and gives null.
        if (part.empty() || *stop != '\0') return nullptr;
        node = findVisible(node, int(tag));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return node;
}

void installNodePathResolver() {
    host::setNodePathResolver([](const std::string& path, scene2d::Point& centre) {
        scene2d::Node* node = nodeAtTagPath(path);
        if (!node) return false;
        const scene2d::Size size = node->getContentSize();
        // The centre is taken in the node's own space, then moved to world and finally to view
        // coordinates. When no node is found, the output is left untouched.
        const scene2d::Point world = node->toWorld(scene2d::Point(size.width / 2, size.height / 2));
        centre = scene2d::Director::getInstance()->glToView(world);
        return true;
    });
}

}  // namespace WyEngine
