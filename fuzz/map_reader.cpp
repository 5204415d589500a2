// Tile-map files: parse, and when they parse, label the mask and search across it.
#include <cstdint>
#include <vector>

#include "WyMapFile.h"
#include "WyPathFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyMapData map;
    if (!WyMapFile::parse(data, size, map)) return 0;
    WyPathFinder finder;
    finder.reset(map.cols, map.rows, map.mask);
    std::vector<int> path;
    finder.findPath(0, map.cols * map.rows - 1, path);
    return 0;
}
