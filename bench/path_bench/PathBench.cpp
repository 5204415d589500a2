// Path search on a 200 x 200 grid with 30 % random walls (fixed seed): typical, far, screen-range and
// unreachable routes, with the cells each search expands; the load of a 200 x 200 map from its file;
// the launch of a 200 x 200 map that rescompile builds, on the map layer, until its end-of-load call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "WyMapFile.h"
#include "WyPathFinder.h"
#include "scene2d/FileUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 200;

std::vector<uint8_t> randomMask(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> mask(size_t(kSide) * kSide);
    for (auto& c : mask) c = rng() % 100 < 30 ? 1 : 0;
    return mask;
}

int largestRegion(const WyPathFinder& f) {
    std::vector<int> sizes(size_t(f.regionCount()), 0);
    for (int c = 0; c < kSide * kSide; ++c) {
        if (f.regionOf(c) >= 0) ++sizes[size_t(f.regionOf(c))];
    }
    int best = 0;
    for (int r = 1; r < f.regionCount(); ++r) {
        if (sizes[size_t(r)] > sizes[size_t(best)]) best = r;
    }
    return best;
}

// The cell of `region` nearest to (x, y).
int nearestIn(const WyPathFinder& f, int region, int x, int y) {
    int best = -1;
    long bestD = 0;
    for (int c = 0; c < kSide * kSide; ++c) {
        if (f.regionOf(c) != region) continue;
        long dx = c % kSide - x, dy = c / kSide - y, d = dx * dx + dy * dy;
        if (best < 0 || d < bestD) {
            best = c;
            bestD = d;
        }
    }
    return best;
}

struct Route {
    std::vector<uint8_t> mask;
    int start = -1, goal = -1;
};

// Start and goal nearest to the given points within the largest region of the random grid.
Route openRoute(int sx, int sy, int gx, int gy) {
    Route r;
    r.mask = randomMask(20261227);
    WyPathFinder f;
    f.reset(kSide, kSide, r.mask);
    int region = largestRegion(f);
    r.start = nearestIn(f, region, sx, sy);
    r.goal = nearestIn(f, region, gx, gy);
    return r;
}

// A free goal with its eight neighbours walled in: a region of its own.
Route walledInGoal() {
    Route r = openRoute(40, 40, 146, 146);
    const int gx = 146, gy = 146;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) r.mask[size_t((gy + dy) * kSide + gx + dx)] = 1;
    }
    r.mask[size_t(gy * kSide + gx)] = 0;
    r.goal = gy * kSide + gx;
    return r;
}

// A wall down the middle, open only in the bottom rows: start and goal sit near each other on either
// side at the top, so the route goes round the whole wall.
Route longDetour() {
    Route r;
    r.mask = randomMask(20261227);
    for (int y = 0; y < kSide - 10; ++y) r.mask[size_t(y * kSide + kSide / 2)] = 1;
    WyPathFinder f;
    f.reset(kSide, kSide, r.mask);
    int region = largestRegion(f);
    r.start = nearestIn(f, region, kSide / 2 - 5, 20);
    r.goal = nearestIn(f, region, kSide / 2 + 5, 20);
    return r;
}

void runSearch(benchmark::State& state, const Route& route, bool reachable) {
    WyPathFinder finder;
    finder.reset(kSide, kSide, route.mask);
    std::vector<int> path;
    path.reserve(size_t(kSide) * kSide);
    if (route.start < 0 || route.goal < 0 || finder.findPath(route.start, route.goal, path) != reachable) {
        state.SkipWithError("the route is not what the case needs");
        return;
    }
    for (auto _ : state) {
        bool found = finder.findPath(route.start, route.goal, path);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["expanded"] = finder.lastExpansions();
    state.counters["expanded_pct"] = 100.0 * finder.lastExpansions() / (kSide * kSide);
    state.counters["path"] = double(path.size());
    int sx = route.start % kSide, sy = route.start / kSide, gx = route.goal % kSide, gy = route.goal / kSide;
    state.SetLabel("(" + std::to_string(sx) + "," + std::to_string(sy) + ")->(" + std::to_string(gx) + "," +
                   std::to_string(gy) + ")");
}

// 150 cells apart in grid steps (100 across, 50 down).
void BM_PathTypical(benchmark::State& state) { runSearch(state, openRoute(30, 70, 130, 120), true); }
BENCHMARK(BM_PathTypical)->Unit(benchmark::kMicrosecond);

// 150 cells apart in a straight line, on the diagonal.
void BM_PathTypicalDiagonal(benchmark::State& state) { runSearch(state, openRoute(40, 40, 146, 146), true); }
BENCHMARK(BM_PathTypicalDiagonal)->Unit(benchmark::kMicrosecond);

void BM_PathFarCornerToCorner(benchmark::State& state) { runSearch(state, openRoute(0, 0, 199, 199), true); }
BENCHMARK(BM_PathFarCornerToCorner)->Unit(benchmark::kMicrosecond);

// A tap within one screen (about 16 x 11 cells of 60 points).
void BM_PathScreenRange(benchmark::State& state) { runSearch(state, openRoute(100, 100, 112, 107), true); }
BENCHMARK(BM_PathScreenRange)->Unit(benchmark::kMicrosecond);

void BM_PathUnreachableWalledInGoal(benchmark::State& state) { runSearch(state, walledInGoal(), false); }
BENCHMARK(BM_PathUnreachableWalledInGoal)->Unit(benchmark::kMicrosecond);

void BM_PathLongDetour(benchmark::State& state) { runSearch(state, longDetour(), true); }
BENCHMARK(BM_PathLongDetour)->Unit(benchmark::kMicrosecond);

// Region labelling with the finder's state sizing, on a finder that already held a map of this size.
void BM_PathFinderReset(benchmark::State& state) {
    const std::vector<uint8_t> mask = randomMask(20261227);
    WyPathFinder finder;
    finder.reset(kSide, kSide, mask);
    for (auto _ : state) {
        finder.reset(kSide, kSide, mask);
        benchmark::DoNotOptimize(finder.regionCount());
    }
    state.counters["regions"] = finder.regionCount();
}
BENCHMARK(BM_PathFinderReset)->Unit(benchmark::kMicrosecond);

void putU16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A 200 x 200 map file of 60-pixel cells: one tile layer over the whole map, the random mask and
// 100 statics.
std::vector<uint8_t> mapFileBytes() {
    std::vector<uint8_t> b{'Z', 'M', 'A', 'P'};
    putU16(b, WyMapFile::kVersion);
    putU16(b, kSide);
    putU16(b, kSide);
    putU16(b, 60);
    b.push_back(1);
    const std::string sheet = "img/map/ground.png";
    putU16(b, unsigned(sheet.size()));
    b.insert(b.end(), sheet.begin(), sheet.end());
    for (unsigned v : {60u, 60u, unsigned(kSide), unsigned(kSide)}) putU16(b, v);
    for (int i = 0; i < kSide * kSide; ++i) putU16(b, unsigned(i % 64));
    for (uint8_t c : randomMask(20261227)) b.push_back(c);
    putU16(b, 100);
    const std::string tree = "img/map/tree.png";
    for (int i = 0; i < 100; ++i) {
        putU16(b, unsigned(tree.size()));
        b.insert(b.end(), tree.begin(), tree.end());
        for (unsigned v : {0u, 0u, 60u, 90u}) putU16(b, v);
        for (unsigned v : {0u, unsigned(i * 100), 0u, unsigned(i * 90)}) putU16(b, v);  // foot x, y as i32
        putU16(b, uint16_t(-30));
        putU16(b, uint16_t(-86));
        b.push_back(1);
    }
    return b;
}

// What a map launch does off the engine thread: read the file, parse it, load the path finder.
void BM_MapLoadFromFile(benchmark::State& state) {
    const fs::path file = fs::temp_directory_path() / ("path_bench_" + std::to_string(getpid()) + ".map");
    {
        const std::vector<uint8_t> bytes = mapFileBytes();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    int regions = 0;
    for (auto _ : state) {
        unsigned long size = 0;
        unsigned char* bytes = scene2d::FileUtils::getInstance()->readFile(file.string(), "rb", &size);
        WyMapData data;
        WyPathFinder finder;
        if (!bytes || !WyMapFile::parse(bytes, size, data)) {
            delete[] bytes;
            state.SkipWithError("the map file does not parse");
            break;
        }
        finder.reset(data.cols, data.rows, data.mask);
        regions = finder.regionCount();
        delete[] bytes;
        benchmark::DoNotOptimize(regions);
    }
    state.counters["regions"] = regions;
    fs::remove(file);
}
BENCHMARK(BM_MapLoadFromFile)->Unit(benchmark::kMicrosecond);

}  // namespace
