#include "Update/UpdateScene.h"

UpdateScene* UpdateScene::node() {
    UpdateScene* scene = new UpdateScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}
