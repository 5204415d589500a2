// One build of the bag grid's file 100 (a node holding a form set of 5 x 4 cells, each cell a
// sub-file button, with three function buttons and three labels) through UIEditorParser: from the
// compiled resource tree, and from the window package `rescompile package` makes, stored under the
// writable directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyNode.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Testing.h"
#include "scene2d/TextureCache.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWindow = 100;

// Counts the nodes of a tree, so a build that drops its cells shows in the counters.
int nodeCount(scene2d::Node* node) {
    int n = 1;
    if (scene2d::NodeArray* children = node->getChildren()) {
        for (scene2d::Node* child : *children) n += nodeCount(child);
    }
    return n;
}

void buildLoop(benchmark::State& state, bool package) {
    scene2d::test::Harness harness;
    resetDesignScaleCaches();
    const fs::path root = harness.tempRoot();
    fs::create_directories(root / "upd");
    fs::create_directories(root / "data/ui");
    if (package) {
        const std::string command = std::string(RESCOMPILE_PROGRAM) + " package --window " + std::to_string(kWindow) +
                                    " --src " + ZERITHOL_SOURCE_DIR + "/resources --version 1 --out " +
                                    (root / ("data/ui/" + std::to_string(kWindow) + ".zip")).string() +
                                    " > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("rescompile package failed");
            return;
        }
    }
    const std::string res = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    WyPath::getInstance()->setRoots(res.c_str(), (root / "upd/").c_str(), (root / "data/").c_str());
    const WyString path = WyPath::getInstance()->getResourceFile("", "ui/100/100.ui");
    if ((path.str().find(".zip#") != std::string::npos) != package) {
        state.SkipWithError(("the window file resolves to " + path.str()).c_str());
        return;
    }
    UIEditorParser* parser = UIEditorParser::getSingleton();
    WyEngine::WyNode* first = parser->getUIWithFile(kWindow);
    if (!first) {
        state.SkipWithError("window 100 does not build");
        return;
    }
    state.counters["nodes"] = nodeCount(first);
    scene2d::AutoreleasePool::drain();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser->getUIWithFile(kWindow));
        scene2d::AutoreleasePool::drain();
    }
    UIEditorParser::purgeSingleton();
    scene2d::TextureCache::getInstance()->removeAll();
}

void BM_BuildFormSetWindowShipped(benchmark::State& state) { buildLoop(state, false); }
void BM_BuildFormSetWindowPackage(benchmark::State& state) { buildLoop(state, true); }

BENCHMARK(BM_BuildFormSetWindowShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFormSetWindowPackage)->Unit(benchmark::kMillisecond);

}  // namespace
