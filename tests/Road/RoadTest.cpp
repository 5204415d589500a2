#include <gtest/gtest.h>

#include "Game/src/WindowNotices.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindowController.h"
#include "RoadRig.h"
#include "GameTestSupport.h"
#include "scene2d/Director.h"

namespace {

std::string sceneName() {
    scene2d::Scene* s = scene2d::Director::getInstance()->getRunningScene();
    return s ? WyEngine::classNameOf(s, typeid(*s)) : "none";
}
int topTag() {
    WyEngine::WyBaseScene* s = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNavigationController* n = s ? s->getNavigationController() : nullptr;
    WyEngine::WyWindowController* c = n ? n->topWindowController() : nullptr;
    return c ? c->getTag() : -1;
}

}  // namespace

TEST(RoadExplore, Road_Explore) {
    road::RoadRig rig;
    ASSERT_TRUE(rig.start());
    for (const host::InputCommand& c : rig.commands()) {
        if (c.verb != "screenshot" && c.verb != "wait") continue;
        const std::string key = c.verb == "screenshot" ? c.text : "wait window " + std::to_string(c.id);
        const auto t0 = std::chrono::steady_clock::now();
        if (!rig.playTo(key)) break;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::vector<int> h = rig.heard();
        std::string tail;
        for (size_t i = h.size() > 4 ? h.size() - 4 : 0; i < h.size(); ++i) tail += std::to_string(h[i]) + " ";
        std::printf("STEP %-28s t=%7.2f wall=%5.2f scene=%s top=%d heard=%zu [%s] faults=%zu\n", key.c_str(),
                    scene2d::Director::getInstance()->getTotalTime(), wall, sceneName().c_str(), topTag(), h.size(),
                    tail.c_str(), rig.faults().size());
        for (const std::string& b : gametest::boxTexts(scene2d::Director::getInstance()->getRunningScene()))
            std::printf("   BOX %s\n", b.c_str());
    }
    for (const road::Capture& c : rig.captures())
        std::printf("CAPTURE %d %s t=%.2f line=%d\n", c.tag, c.className.c_str(), c.gameTime, c.line);
    for (const std::string& f : rig.faults()) std::printf("FAULT %s\n", f.c_str());
}
