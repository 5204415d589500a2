// The launch of a 200 x 200 map that rescompile builds, on the map layer, until its end-of-load call.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "ResourceCompiler.h"
#include "Scenes/MapLayer.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMapSide = 200;

// A 200 x 200 source map on the sample tile sheet: a quarter of the cells blocked at random (fixed
// seed) and 400 sorted trees.
nlohmann::json benchMapSource() {
    // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
    // instead of library distributions, so every run gets the same map.
    std::mt19937 rng(20261228);
    nlohmann::json tiles = nlohmann::json::array();
    nlohmann::json mask = nlohmann::json::array();
    for (int y = 0; y < kMapSide; ++y) {
        nlohmann::json row = nlohmann::json::array();
        std::string cells(size_t(kMapSide), '.');
        for (int x = 0; x < kMapSide; ++x) {
            const bool wall = rng() % 100 < 25;
            cells[size_t(x)] = wall ? '#' : '.';
            // A wall takes tile 6, an open cell tile 0 or 4. Only open cells draw a second number,
            // so changing this choice shifts the random sequence for all later cells and the
            // trees.
            row.push_back(wall ? 6 : int(rng() % 2) * 4);
        }
        tiles.push_back(row);
        mask.push_back(cells);
    }
    nlohmann::json statics = nlohmann::json::array();
    for (int i = 0; i < 400; ++i) {
        // x is drawn before y, each from 0 to 199. The mask is not consulted, so a tree may stand
        // on a blocked cell or share one with another tree. Cell (3, 2) puts the foot at (210,
        // 170).
        const int x = int(rng() % kMapSide), y = int(rng() % kMapSide);
        statics.push_back({{"image", "img/map/tree.png"},
                           {"rect", {0, 0, 60, 90}},
                           {"foot", {x * 60 + 30, y * 60 + 50}},
                           {"offset", {-30, -86}},
                           {"sorted", true}});
    }
    return {{"cols", kMapSide},
            {"rows", kMapSide},
            {"cellPx", 60},
            {"layers", {{{"image", "img/map/tiles_1001.png"}, {"tileW", 60}, {"tileH", 60}, {"tiles", tiles}}}},
            {"mask", mask},
            {"statics", statics}};
}

// Compiles the map with the sample sheets into root/res; false with the reason.
bool buildResources(const fs::path& root, std::string& why) {
    const fs::path src = root / "src";
    fs::create_directories(src / "maps");
    fs::create_directories(src / "img" / "map");
    const fs::path shipped = fs::path(ZERITHOL_SOURCE_DIR) / "resources" / "img" / "map";
    std::error_code ec;
    for (const char* image : {"tiles_1001.png", "tree.png"}) {
        // The error code overload reports a failed copy through ec instead of throwing; the
        // directory calls above have no such argument and throw on failure.
        fs::copy_file(shipped / image, src / "img" / "map" / image, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
    }
    {
        std::FILE* out = std::fopen((src / "maps" / "map_bench.json").c_str(), "w");
        if (!out) {
            why = "cannot write the map source";
            return false;
        }
        const std::string text = benchMapSource().dump();
        std::fwrite(text.data(), 1, text.size(), out);
        // Closing flushes the buffered text, so the whole source is on disk before the compiler
        // below reads it.
        std::fclose(out);
    }
    ResourceCompiler compiler(src, root / "res");
    CompileError err;
    if (!compiler.build(err)) {
        why = err.file + ": " + err.message;
        return false;
    }
    return true;
}

// The map layer with its end-of-load call counted.
class BenchMapLayer : public MapLayer {
public:
    // The count rises only after the base class has done its own end-of-load work, so a launch
    // counted as finished includes that work.
    void didFinishLaunching() override {
        MapLayer::didFinishLaunching();
        ++finished;
    }
    void didLaunchingError(const char* text) override {
        MapLayer::didLaunchingError(text);
        // An empty string means no error, so a null text is stored as a question mark to keep the
        // failure visible to the waiting loop.
        error = text ? text : "?";
    }
    int finished = 0;
    std::string error;
};

void BM_MapLayerLaunch200(benchmark::State& state) {
    scene2d::test::Harness harness;
    wytest::resetEngineLibrary();
    const fs::path root = harness.tempRoot();
    std::string why;
    // The map is compiled once, ahead of the timed loop, so the result covers launches alone.
    if (!buildResources(root, why)) {
        state.SkipWithError(("the bench map does not compile: " + why).c_str());
        return;
    }
    // The first root is the directory that buildResources compiles into, so this has to agree with
    // the output path given to the compiler there.
    WyPath::getInstance()->setRoots((root / "res/").c_str(), (root / "upd/").c_str(), (root / "data/").c_str());
    scene2d::Scene* scene = harness.runNewScene();
    auto* layer = new BenchMapLayer();
    if (!layer->init()) {
        layer->release();
        state.SkipWithError("the map layer does not initialise");
        return;
    }
    scene->addChild(layer);
    // Gives up the reference from new only after the scene has taken the layer as a child; the
    // loop below goes on using the pointer.
    layer->release();
    for (auto _ : state) {
        // The same layer is launched again on each pass and its count is never reset, so the wait
        // is for a rise: with 3 launches done, it ends when the count reaches 4.
        const int before = layer->finished;
        // Fails if the launch is refused, if 30 seconds pass without a result, or if an error was
        // reported. The last test is needed because an error also ends the wait successfully.
        if (!layer->launchMap("map_bench") ||
            !scene2d::test::pumpUntil([&] { return layer->finished > before || !layer->error.empty(); }, 30.0) ||
            !layer->error.empty()) {
            state.SkipWithError(("the bench map does not launch: " + layer->error).c_str());
            break;
        }
    }
    state.counters["cells"] = double(kMapSide) * kMapSide;
}
BENCHMARK(BM_MapLayerLaunch200)->Unit(benchmark::kMillisecond);

}  // namespace
