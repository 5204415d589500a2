// Reader of the binary tile-map files (map/map_<doc>.map): layers, mask grid and static decorations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WyMapLayerData {
    std::string image;  // tile sheet, cut row-major into tileW x tileH tiles
    uint16_t tileW = 0, tileH = 0;
    uint16_t tilesX = 0, tilesY = 0;
    std::vector<int16_t> tiles;  // tilesX * tilesY sheet indexes, row-major from the top-left; -1 empty
};

struct WyMapStaticData {
    std::string image;
    uint16_t rectX = 0, rectY = 0, rectW = 0, rectH = 0;  // source rectangle, pixels
    int32_t footX = 0, footY = 0;                         // art pixels, y down
    int16_t offsetX = 0, offsetY = 0;                     // picture top-left relative to the foot
    bool sorted = false;                                  // drawn among the elements by y
};

struct WyMapData {
    uint16_t cols = 0, rows = 0;
    uint16_t cellPx = 0;
    std::vector<WyMapLayerData> layers;
    std::vector<uint8_t> mask;  // rows * cols, 0 walkable, 1 blocked
    std::vector<WyMapStaticData> statics;
};

class WyMapFile {
public:
    static constexpr uint16_t kVersion = 1;

    // Parses a whole file; false (and `out` left empty) on a wrong magic or version, a short file,
    // sizes that do not fit the bytes left, or bytes after the end.
    static bool parse(const void* data, size_t size, WyMapData& out);
};
