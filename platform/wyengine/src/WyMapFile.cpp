/*
 * Decodes a binary map record into a WyMapData: header, tile layers, one mask byte per cell, then
 * the statics. Counts are checked with fits() before a vector is sized from them, and the map
 * moves to the caller only after the whole record has parsed.
 */
#include "WyMapFile.h"

#include "WyRecordReader.h"

namespace {

constexpr uint64_t kLayerMinBytes = 2 + 8;  // empty name + four sizes
// Empty name, four 16-bit rect values, two 32-bit foot values, two 16-bit offsets and a flag: 23
// bytes.
constexpr uint64_t kStaticMinBytes = 2 + 8 + 8 + 4 + 1;

}  // namespace

bool WyMapFile::parse(const void* data, size_t size, WyMapData& out) {
    // Cleared first, so each failure return leaves the caller an empty map.
    out = WyMapData();
    WyRecordReader in(data, size);
    if (!in.expect("ZMAP", 4) || in.u16() != kVersion) return false;
    WyMapData map;
    map.cols = in.u16();
    map.rows = in.u16();
    map.cellPx = in.u16();
    if (in.failed() || map.cols == 0 || map.rows == 0 || map.cellPx == 0) return false;

    uint8_t layerCount = in.u8();
    if (!in.fits(layerCount, kLayerMinBytes)) return false;
    map.layers.resize(layerCount);
    for (auto& layer : map.layers) {
        layer.image = in.str();
        layer.tileW = in.u16();
        layer.tileH = in.u16();
        layer.tilesX = in.u16();
        layer.tilesY = in.u16();
        if (in.failed() || layer.tileW == 0 || layer.tileH == 0) return false;
        // Widened before multiplying, since 65535 * 65535 overflows a 32-bit int.
        uint64_t n = uint64_t(layer.tilesX) * layer.tilesY;
        if (!in.fits(n, 2)) return false;
        layer.tiles.resize(n);
        for (auto& t : layer.tiles) t = in.i16();
    }

    uint64_t cells = uint64_t(map.cols) * map.rows;
    if (!in.fits(cells, 1)) return false;
    map.mask.resize(cells);
    for (auto& m : map.mask) m = in.u8() != 0 ? 1 : 0;

    uint16_t staticCount = in.u16();
    if (!in.fits(staticCount, kStaticMinBytes)) return false;
    map.statics.resize(staticCount);
    for (auto& s : map.statics) {
        s.image = in.str();
        s.rectX = in.u16();
        s.rectY = in.u16();
        s.rectW = in.u16();
        s.rectH = in.u16();
        s.footX = in.i32();
        s.footY = in.i32();
        s.offsetX = in.i16();
        s.offsetY = in.i16();
        s.sorted = in.u8() != 0;
    }
    // Leftover bytes reject the record just as a short one does.
    if (in.failed() || !in.atEnd()) return false;
    out = std::move(map);
    return true;
}
