// The bag window's grid kept in step with the bag: ItemCtrl::refresh with 100 items filling the five
// pages of 5 x 4 cells (every cell rebuilt from its window file, icon and labels), and a burst of
// 100 item records of message 1008, each of which refreshes the whole bag. The goal: a refresh
// within one frame (1/24 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "GameTestSupport.h"
#include "Items/BagNode.h"
#include "Items/HeroBagController.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Log.h"
#include "scene2d/Testing.h"
#include "scene2d/TextureCache.h"

namespace {

constexpr int kItems = 100;

std::vector<std::string> record(int i) {
    auto n = [](const char* t, long long v) { return std::string(t) + ":" + std::to_string(v); };
    return {"u8:1",
            n("u32", 5000 + i),
            "u32:1001",
            n("u16", 1 + i % 4),
            "u16:20",
            "u8:0",
            n("u16", i),
            "u16:0",
            "u32:0",
            "u32:10",
            n("u32", 2600000000ll + i),
            "str:Item",
            "u16:0",
            "u16:0",
            "u8:1",
            n("u32", 1 + i % 5),
            n("i16", i % 3),
            "str:",
            "u8:0",
            "str:a",
            "str:b",
            "str:Item",
            "u8:0"};
}

// The scene, a hero, the item control and the bag window's grid on the UI node.
struct Bag {
    scene2d::test::Harness harness;
    std::vector<std::vector<std::string>> records;

    Bag() {
        scene2d::setLogToStderr(false);
        resetDesignScaleCaches();
        const std::filesystem::path root = harness.tempRoot();
        std::filesystem::create_directories(root / "upd");
        std::filesystem::create_directories(root / "data");
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", (root / "upd/").c_str(), (root / "data/").c_str());
        WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        WyNetProbe::setOffline(true);
        WyDataTransStream* s = WyDataTransStream::fromFields(1006, gametest::userRecordFields());
        Hero::getSingleton()->updateWithServerInfo(s);
        s->release();
        ItemCtrl::getSingleton();
        HeroBagController::s_bagNode.reset(BagNode::bagNode(HeroBagController::kGridPages, "a", "b", "c", false));
        if (HeroBagController::s_bagNode) scene->getUINode()->addChild(HeroBagController::s_bagNode.get());
        for (int i = 0; i < kItems; ++i) records.push_back(record(i));
    }
    ~Bag() {
        gametest::resetGameSingletons();
        UIEditorParser::purgeSingleton();
        scene2d::TextureCache::getInstance()->removeAll();
    }
    void burst() {
        for (const auto& r : records) WyMessageCenter::getInstance()->inject(1008, r);
    }
    bool ready() const {
        return HeroBagController::s_bagNode && ItemCtrl::_singleton &&
               ItemCtrl::_singleton->bagItems.size() == static_cast<size_t>(kItems);
    }
};

// Times `step` over a filled bag, the autoreleased nodes of each run freed inside it.
template <typename Step>
void measure(benchmark::State& state, Step step) {
    Bag bag;
    bag.burst();
    if (!bag.ready()) {
        state.SkipWithError("the bag did not fill");
        return;
    }
    scene2d::AutoreleasePool::drain();
    for (auto _ : state) {
        step(bag);
        scene2d::AutoreleasePool::drain();
    }
}

void BM_FullBagRefresh(benchmark::State& state) {
    measure(state, [](Bag&) { ItemCtrl::_singleton->refresh(); });
}

void BM_BurstOf100Records(benchmark::State& state) {
    measure(state, [](Bag& bag) { bag.burst(); });
}

BENCHMARK(BM_FullBagRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstOf100Records)->Unit(benchmark::kMillisecond);

}  // namespace
