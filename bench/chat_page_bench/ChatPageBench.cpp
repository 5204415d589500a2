// A full world page of the open chat window drawn again from the cache: 30 lines, each a head with
// the clickable name, a colour, an expression and an item link. A full channel does this for every
// line that arrives; the goal is a tenth of a frame (4.17 ms at 24 frames a second).
#include <benchmark/benchmark.h>

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Scenes/GameScene.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace {

struct Engine {
    scene2d::test::Harness harness;
    ChatController* window = nullptr;
    Engine() {
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        LanguageTextParser::getSingleton();
        GameScene* scene = GameScene::node();
        scene->setTag(GameScene::SceneTagGame);
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        ChatDataCache* cache = ChatDataCache::getSingleton();
        for (int i = 0; i < ChatDataCache::kLineLimit; ++i) {
            const std::string who = "Player" + std::to_string(i % 7);
            cache->addMessageWithType(0, ("*3*W|" + who + "+" + who + "：*" + std::to_string(i % 10) + "hello #(" +
                                          std::to_string(10000 + i % 24) + ",0)*0 look #(0,1032001," +
                                          std::to_string(100 + i) + ",100000001)*5Sword of dawn " + std::to_string(i))
                                             .c_str());
        }
        window = ChatProcessor::getSingleton()->pushChatController();
        scene2d::test::tick(1.0f);
        scene2d::test::tick(1.0f);
        scene2d::AutoreleasePool::drain();
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

void BM_ChatPageRedrawFullChannel(benchmark::State& state) {
    Engine& e = engine();
    if (!e.window) {
        state.SkipWithError("the chat window does not open");
        return;
    }
    const auto& lines = ChatDataCache::getSingleton()->channelLines[0];
    for (auto _ : state) {
        e.window->setTextWithIndex(0, lines);
        scene2d::AutoreleasePool::drain();
    }
    benchmark::DoNotOptimize(e.window->getPageTextBox(0)->getPlainText().length());
}
BENCHMARK(BM_ChatPageRedrawFullChannel)->Unit(benchmark::kMillisecond);

}  // namespace
