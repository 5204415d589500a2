// The store window's pages built from nothing: the goods pages for 300 goods of one shop (38 pages
// of 4 x 2 cells, each cell a copy of its part with name, price, coin and icon) and the bag page for
// 100 bag items. The goal: a build within one frame (1/24 s).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "GameTestSupport.h"
#include "Items/ItemCtrl.h"
#include "Items/StoreCtrl.h"
#include "Items/StoreWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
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

constexpr int kGoods = 300;
constexpr int kItems = 100;

std::string n(const char* type, long long v) { return std::string(type) + ":" + std::to_string(v); }

std::vector<std::string> goodsMessage() {
    std::vector<std::string> f = {"i16:4", "i32:11", "u32:22", "i16:1", "str:Shop", n("i16", kGoods)};
    for (int i = 0; i < kGoods; ++i) {
        const std::vector<std::string> good = {
            n("u32", 1000 + i), "str:Good", n("u32", 1 + i % 5), "i16:1", "u32:120", "u32:0", n("i16", 1 + i),
            n("u32", 10 + i),   "u8:1",     "str:A good"};
        f.insert(f.end(), good.begin(), good.end());
    }
    return f;
}

std::vector<std::string> itemRecord(int i) {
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
            n("i16", 0),
            "str:",
            "u8:0",
            "str:a",
            "str:b",
            "str:Item",
            "u8:0"};
}

// The scene, a hero with 100 bag items, shop 1 with 300 goods and its store window on the stack.
struct Store {
    scene2d::test::Harness harness;
    StoreWindow* window = nullptr;

    Store() {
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
        StoreCtrl::getSingleton()->init();
        for (int i = 0; i < kItems; ++i) WyMessageCenter::getInstance()->inject(1008, itemRecord(i));
        WyMessageCenter::getInstance()->inject(1033, {"i16:6", "u16:1", "u32:0", "str:Shop"});
        WyMessageCenter::getInstance()->inject(1033, goodsMessage());
        window = dynamic_cast<StoreWindow*>(getCurentSceneWindowController(StoreWindow::kWindowTag));
    }
    ~Store() {
        gametest::resetGameSingletons();
        UIEditorParser::purgeSingleton();
        scene2d::TextureCache::getInstance()->removeAll();
    }
    bool ready() const {
        return window && StoreCtrl::_singleton->shopGoods.size() == size_t(kGoods) &&
               ItemCtrl::_singleton->bagItems.size() == size_t(kItems) && window->getGoodsBuilt() == kGoods;
    }
};

template <typename Step>
void measure(benchmark::State& state, Step step) {
    Store store;
    if (!store.ready()) {
        state.SkipWithError("the store did not fill");
        return;
    }
    scene2d::AutoreleasePool::drain();
    for (auto _ : state) {
        step(store);
        scene2d::AutoreleasePool::drain();
    }
}

void BM_GoodsPagesFor300Goods(benchmark::State& state) {
    measure(state, [](Store& s) {
        s.window->clearGoodsPages();
        s.window->bulidStroeItemList();
    });
}

void BM_BagPageFor100Items(benchmark::State& state) {
    measure(state, [](Store& s) { s.window->bulidUserItemList(); });
}

BENCHMARK(BM_GoodsPagesFor300Goods)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BagPageFor100Items)->Unit(benchmark::kMillisecond);

}  // namespace
