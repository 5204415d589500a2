// Frames of a battle over the game scene: 10 fighters (5 on each side) play round after round, each
// of 10 actions with HP changes (flying digits), messages and skill and hit animations; one tick
// of 1/24 s per iteration. The worst and the mean frame, in thread CPU time, are counters in
// milliseconds. Drawing on and
// off, and the same scene without a battle drawn, give the extra cost of drawing the battle. The
// first 20 s of rounds, which load the animation files and images, are not measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../../tests/World/GameTestSupport.h"
#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Battle/BattleMessageProcessor.h"
#include "Game/src/LanguageTextParser.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "World/Hero.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Testing.h"

#include "../common/DrawingMain.h"

namespace {

constexpr float kFrame = 1.0f / 24;
constexpr int kPerSide = 5;

std::string n(const char* type, long long v) { return std::string(type) + ":" + std::to_string(v); }

void inject(uint16_t id, const std::vector<std::string>& fields) { WyMessageCenter::getInstance()->inject(id, fields); }

std::vector<std::string> battle(int sub) {
    return {n("i16", sub), "u32:0", "u8:0", "u32:0", "u32:0", "u32:0", "u32:0", "u8:1"};
}

std::vector<std::string> fighter(uint32_t id, uint32_t look, uint16_t camp, uint16_t pos, uint16_t kind) {
    return {"i16:0",       "u32:0",        n("u32", look), "u32:0",       "u32:0",    "i32:1000000", "u8:10",
            "u16:0",       n("u16", camp), "u32:0",        "u16:0",       "str:Wolf", "u16:0",       n("u16", kind),
            n("u16", pos), n("u32", id),   "i32:100",      "i32:1000000", "i32:100",  "u8:0",        "u32:0",
            "u8:0",        "u32:0",        "u32:0",        "u8:0"};
}

// The calling thread's CPU time: a frame's cost without the other processes of a busy machine.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

uint32_t idOf(int side, int i) { return side == 1 ? 1001 + i : 2001 + i; }

// One round: every fighter acts once on one of the other side, with two effects each; odd rounds
// heal what even rounds took, so nobody dies.
void fileRound(long round) {
    const std::string amount = round % 2 ? "i32:1234" : "i32:-1234";
    for (int k = 0; k < 2 * kPerSide; ++k) {
        const int side = k % 2, i = k / 2;
        const uint32_t attacker = idOf(side, i), target = idOf(1 - side, (i + 1) % kPerSide);
        const int group = k + 1;
        inject(1042,
               {"u32:0", n("u32", attacker), n("u32", target), "u32:0", "u32:0", k % 3 ? "i32:1" : "i32:3", "u32:0",
                "u8:0", k % 3 ? "u32:692000" : "u32:693011", "u32:693100", n("u16", group), "str:Slash"});
        inject(1059, {n("u16", group), "i16:2", n("u32", target), "u32:0", "u32:0",          "i16:22", amount,
                      "str:",          "u8:0",  "u32:0",          "u32:0", n("u32", target), "u32:0",  "u32:0",
                      "i16:36",        "i32:0", "str:Crit",       "u8:0",  "u32:0",          "u32:0"});
    }
    inject(1040, battle(2));
}

BattleLayer* build(bool withBattle) {
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    LanguageTextParser::getSingleton();
    GameScene* scene = GameScene::node();
    scene->setTag(GameScene::SceneTagGame);
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    auto* map = new MapLayer();
    map->init();
    scene->addChild(map, 0, MapLayer::ChildTagMapLayer);
    map->release();
    auto* hero = new Hero();
    std::vector<WyField> fields = gametest::userRecordFields(gametest::UserRecord());
    fields[2].number = 100101;
    WyDataTransStream* record = WyDataTransStream::fromFields(1006, fields);
    hero->updateWithServerInfo(record);
    record->release();
    Hero::replaceSingleton(hero);
    hero->init();
    BattleMessageProcessor::getSingleton();
    if (!withBattle) return nullptr;
    inject(1040, battle(0));
    for (int i = 0; i < kPerSide; ++i) {
        inject(1048, fighter(idOf(1, i), i == 0 ? 100101 : 780100, 1, uint16_t(i + 1), i == 0 ? 1 : 4));
        inject(1048, fighter(idOf(0, i), 780100 + (i % 2) * 100, 2, uint16_t(i + 1), 4));
    }
    inject(1040, battle(1));
    return BattleMessageProcessor::getCurrentBattleLayer();
}

void frames(benchmark::State& state, bool drawing, bool withBattle) {
    scene2d::test::Harness::Options o;
    o.frameWidth = 640;
    o.frameHeight = 960;
    o.drawing = drawing;
    scene2d::test::Harness harness(o);
    BattleLayer* layer = build(withBattle);
    if (withBattle && (!layer || !layer->getFighterWithId(idOf(0, 0)))) {
        state.SkipWithError("the battle was not built");
        return;
    }
    long rounds = 0;
    auto frame = [layer, &rounds] {
        if (layer && layer->getActions().empty() && !layer->getEffectCache()) {
            inject(1040, battle(1));
            fileRound(rounds++);
        }
        scene2d::test::tick(kFrame);
    };
    // The first rounds load the animation files and images once.
    for (int i = 0; i < 24 * 20; ++i) frame();
    double worst = 0, total = 0;
    long count = 0;
    for (auto _ : state) {
        const double begin = threadMs();
        frame();
        const double ms = threadMs() - begin;
        worst = std::max(worst, ms);
        total += ms;
        ++count;
    }
    state.counters["rounds"] = double(rounds);
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = count ? total / double(count) : 0;
    BattleMessageProcessor::purgeSingleton();
    Hero::replaceSingleton(nullptr);
}

void BM_BattleRoundFrameWithoutDrawing(benchmark::State& state) { frames(state, false, true); }
BENCHMARK(BM_BattleRoundFrameWithoutDrawing)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BattleRoundFrameDrawn(benchmark::State& state) { frames(state, true, true); }
BENCHMARK(BM_BattleRoundFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_EmptySceneFrameDrawn(benchmark::State& state) { frames(state, true, false); }
BENCHMARK(BM_EmptySceneFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) { return runDrawingBenchmarks(argc, argv); }
