// 200 world lines from players (colours, an expression, a crafted link) through the chat processor:
// heads built, content expanded and filtered, filed in the cache and drawn on the game scene's
// overlay. The per_line counter is the time of one line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Scenes/GameScene.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace {

constexpr int kLines = 200;

// Built once: the game scene, whose overlay shows the lines, and the prepared messages, so that
// composing their text stays out of the timing.
struct Engine {
    scene2d::test::Harness harness;
    std::vector<__SRV_MSG_INFO__> lines;
    Engine() {
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        LanguageTextParser::getSingleton();
        GameScene* scene = GameScene::node();
        scene->setTag(GameScene::SceneTagGame);
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        for (int i = 0; i < kLines; ++i) {
            __SRV_MSG_INFO__ info;
            info.type = ChatProcessor::kTalkWorld;
            info.sender = ("Player" + std::to_string(i % 17)).c_str();
            // For i = 25 the sender is Player8 and the text "*5hello b1 look #(0,1019004,1,1)free
            // gift 25".
            info.content = ("*" + std::to_string(i % 10) + "hello b" + std::to_string(i % 24) +
                            " look #(0,1019004,1,1)free gift " + std::to_string(i))
                               .c_str();
            lines.push_back(info);
        }
        ChatProcessor::getSingleton();
        // Frees what the setup autoreleased, so the first timed pass does not pay for it.
        scene2d::AutoreleasePool::drain();
    }
};

Engine& engine() {
    // The library may call the benchmark function several times while it settles the iteration
    // count; all calls share this engine, so the cache and overlay stay filled between them.
    static Engine e;
    return e;
}

void BM_ChatWorldLinesIntoCacheAndOverlay(benchmark::State& state) {
    Engine& e = engine();
    ChatProcessor* chat = ChatProcessor::getSingleton();
    for (auto _ : state) {
        for (const __SRV_MSG_INFO__& info : e.lines) chat->processChannelMessage(info);
        // Draining inside the loop counts the cost of freeing each pass's objects and keeps them
        // from piling up.
        scene2d::AutoreleasePool::drain();
    }
    benchmark::DoNotOptimize(ChatDataCache::getSingleton()->channelLines[0].size());
    // Rate and invert together give seconds per line: 10 passes in one second are 2000 lines,
    // hence 0.0005.
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChatWorldLinesIntoCacheAndOverlay)->Unit(benchmark::kMillisecond);

}  // namespace
