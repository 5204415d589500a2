// A scene of the game: one UI root node above everything else it shows, and the window stack that
// opens windows on that node.
#pragma once
#include "scene2d/RefPtr.h"
#include "scene2d/Scene.h"

namespace WyEngine {

class WyNode;
class WyNavigationController;

class WyBaseScene : public scene2d::Scene {
public:
    enum : int {
        kUINodeZOrder = 2147483647,  // the UI node lies above every other child of the scene
    };

    // Autoreleased; null when init fails.
    static WyBaseScene* scene();
    // The director's running scene, when it is a WyBaseScene (every scene the game runs is one).
    static WyBaseScene* getRunningScene();

    WyBaseScene();
    ~WyBaseScene() override;

    // The engine scene's init, then the UI node and the navigation controller.
    bool init() override;

    WyNode* getUINode() const { return m_pUINode; }
    WyNavigationController* getNavigationController() const { return m_pNavigationController.get(); }

private:
    WyNode* m_pUINode = nullptr;  // a child of the scene, which holds it
    scene2d::RefPtr<WyNavigationController> m_pNavigationController;
};

}  // namespace WyEngine
