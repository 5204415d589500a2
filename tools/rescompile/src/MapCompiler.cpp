/*
 * Turns the JSON source of a tile map into its binary form. compileMap writes a header and then,
 * in fixed order, the layers, the mask and the statics, with one helper call per layer and per
 * static. Values are range-checked while still 64 bits wide and only then narrowed to the stored
 * width. A failed check is reported through the shared JsonFields and ends the run with false; the
 * writer may then hold part of a map, so its bytes count only after true.
 */
#include "MapCompiler.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kI16Min = -32768, kI16Max = 32767;

bool compileLayer(const Json& layer, const std::string& path, JsonFields& f, SourceTree& tree, ByteWriter& out) {
    if (!f.object(layer, path, {"image", "tileW", "tileH", "tiles"})) return false;
    std::string image;
    int64_t tileW = 0, tileH = 0;
    if (!f.getString(layer, path, "image", image)) return false;
    ImageSize sheet;
    if (!tree.image(image, JsonFields::member(path, "image"), f, sheet)) return false;
    if (!f.getInt(layer, path, "tileW", 1, kU16, tileW) || !f.getInt(layer, path, "tileH", 1, kU16, tileH)) {
        return false;
    }
    // This check also guarantees that at least one whole tile fits, so the last tile index
    // computed next is never negative.
    if (tileW > sheet.width || tileH > sheet.height) {
        return f.fail(JsonFields::member(path, "tileW"), "tile larger than the sheet \"" + image + "\"");
    }
    // Only whole tiles count, and indices start at 0: a 256x128 sheet with 64x32 tiles gives 4 * 4
    // - 1 = 15. The cap keeps an index within the signed 16 bits it is stored in.
    int64_t lastTile = std::min<int64_t>((sheet.width / tileW) * (sheet.height / tileH) - 1, kI16Max);

    const Json* rows = nullptr;
    if (!f.getArray(layer, path, "tiles", rows)) return false;
    std::string tilesPath = JsonFields::member(path, "tiles");
    if (rows->size() > kU16) return f.fail(tilesPath, "too many rows");
    // Row 0 sets the width for the whole layer. It may not even be an array here; the loop below
    // refuses that before any tile is used. With no rows the layer is written as 0 by 0.
    size_t tilesX = rows->empty() ? 0 : (*rows)[0].size();
    if (tilesX > kU16) return f.fail(tilesPath, "too many columns");
    std::vector<int16_t> tiles;
    for (size_t y = 0; y < rows->size(); ++y) {
        const Json& row = (*rows)[y];
        std::string rowPath = JsonFields::item(tilesPath, y);
        if (!row.is_array()) return f.fail(rowPath, "must be an array");
        if (row.size() != tilesX) return f.fail(rowPath, "must hold " + std::to_string(tilesX) + " tiles like row 0");
        for (size_t x = 0; x < row.size(); ++x) {
            int64_t t = 0;
            // -1 is the one accepted value that names no tile on the sheet.
            if (!f.integer(row[x], JsonFields::item(rowPath, x), -1, lastTile, t)) return false;
            tiles.push_back(static_cast<int16_t>(t));
        }
    }

    if (!out.str(image)) return f.fail(JsonFields::member(path, "image"), "too long");
    out.u16(static_cast<uint16_t>(tileW));
    out.u16(static_cast<uint16_t>(tileH));
    out.u16(static_cast<uint16_t>(tilesX));
    out.u16(static_cast<uint16_t>(rows->size()));
    // Tiles go out row by row without separators, so tile (x, y) sits at index y * tilesX + x and
    // a reader needs the two counts written before them.
    for (int16_t t : tiles) out.i16(t);
    return true;
}

bool compileStatic(const Json& s, const std::string& path, JsonFields& f, SourceTree& tree, ByteWriter& out) {
    if (!f.object(s, path, {"image", "rect", "foot", "offset", "sorted"})) return false;
    std::string image;
    if (!f.getString(s, path, "image", image)) return false;
    ImageSize size;
    if (!tree.image(image, JsonFields::member(path, "image"), f, size)) return false;
    std::vector<int64_t> rect, foot, offset;
    bool sorted = false;
    if (!f.intList(s, path, "rect", 0, kU16, 4, 4, rect) ||
        !f.intList(s, path, "foot", INT32_MIN, INT32_MAX, 2, 2, foot) ||
        !f.intList(s, path, "offset", kI16Min, kI16Max, 2, 2, offset) || !f.optFlag(s, path, "sorted", sorted)) {
        return false;
    }
    // The rectangle is x, y, width, height. In an image 32 wide, x 10 with width 20 ends at 30 and
    // passes, while x 16 with width 20 ends at 36 and is refused. Touching the edge is allowed.
    if (rect[2] == 0 || rect[3] == 0 || rect[0] + rect[2] > size.width || rect[1] + rect[3] > size.height) {
        return f.fail(JsonFields::member(path, "rect"), "not inside the image \"" + image + "\"");
    }
    out.str(image);
    for (int64_t v : rect) out.u16(static_cast<uint16_t>(v));
    out.i32(static_cast<int32_t>(foot[0]));
    out.i32(static_cast<int32_t>(foot[1]));
    out.i16(static_cast<int16_t>(offset[0]));
    out.i16(static_cast<int16_t>(offset[1]));
    out.u8(sorted ? 1 : 0);
    return true;
}

}  // namespace

bool compileMap(const Json& src, JsonFields& f, SourceTree& tree, ByteWriter& out) {
    if (!f.object(src, "", {"cols", "rows", "cellPx", "layers", "mask", "statics"})) return false;
    int64_t cols = 0, rows = 0, cellPx = 0;
    if (!f.getInt(src, "", "cols", 1, kU16, cols) || !f.getInt(src, "", "rows", 1, kU16, rows) ||
        !f.optInt(src, "", "cellPx", 1, kU16, 60, cellPx)) {
        return false;
    }
    // Output starts before the layers, mask and statics have been checked, which is why a false
    // return leaves a partial map in the writer.
    out.raw("ZMAP");
    out.u16(1);
    out.u16(static_cast<uint16_t>(cols));
    out.u16(static_cast<uint16_t>(rows));
    out.u16(static_cast<uint16_t>(cellPx));

    const Json* layers = nullptr;
    if (!f.getArray(src, "", "layers", layers)) return false;
    // The layer count is stored in a single byte.
    if (layers->size() > 255) return f.fail("layers", "more than 255 layers");
    out.u8(static_cast<uint8_t>(layers->size()));
    for (size_t i = 0; i < layers->size(); ++i) {
        if (!compileLayer((*layers)[i], JsonFields::item("layers", i), f, tree, out)) return false;
    }

    const Json* mask = nullptr;
    if (!f.getArray(src, "", "mask", mask)) return false;
    // The mask is written without a size of its own, so it has to match the header's cols and rows
    // exactly or everything after it would be read from the wrong place.
    if (mask->size() != static_cast<size_t>(rows)) return f.fail("mask", "must hold " + std::to_string(rows) + " rows");
    for (size_t y = 0; y < mask->size(); ++y) {
        std::string rowPath = JsonFields::item("mask", y);
        const Json& row = (*mask)[y];
        if (!row.is_string()) return f.fail(rowPath, "must be a string");
        const std::string& text = row.get_ref<const std::string&>();
        if (text.size() != static_cast<size_t>(cols)) {
            return f.fail(rowPath, "must hold " + std::to_string(cols) + " cells");
        }
        for (size_t x = 0; x < text.size(); ++x) {
            if (text[x] != '.' && text[x] != '#') {
                return f.fail(rowPath, "cell " + std::to_string(x) + " is neither '.' nor '#'");
            }
            // One byte per cell, row by row: the row ".#." becomes 0, 1, 0.
            out.u8(text[x] == '#' ? 1 : 0);
        }
    }

    const Json* statics = nullptr;
    if (!f.optArray(src, "", "statics", statics)) return false;
    // An absent list leaves the pointer null and still writes a count of 0, so the field is
    // present in every finished map.
    size_t count = statics ? statics->size() : 0;
    if (count > kU16) return f.fail("statics", "too many statics");
    out.u16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        if (!compileStatic((*statics)[i], JsonFields::item("statics", i), f, tree, out)) return false;
    }
    return true;
}
