/*
 * Turns one animation group from JSON into a binary record: a header, then each animation followed
 * by its frames, in source order. compileAnimationGroup checks the group fields and loads the
 * sheet size, then hands each animation to compileAnimation, which hands each frame to
 * compileFrame. The sheet, the error reporter, the writer and maxCell pass down through all three.
 * The first failure returns false up the chain, and bytes written before it stay in the writer, so
 * output is usable only after true.
 */
#include "AnimationCompiler.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int64_t kU16 = 0xFFFF;

struct Sheet {
    // Set only once the sheet's size is known; while it is false, frame rectangles are not
    // compared with any image.
    bool present = false;
    std::string name;
    ImageSize size;
};

bool compileFrame(const Json& fr, const std::string& path, const Sheet& sheet, bool hasCells, JsonFields& f,
                  ByteWriter& out, int& maxCell) {
    if (!f.object(fr, path, {"rect", "offset", "ms", "cell"})) return false;
    std::vector<int64_t> rect, offset;
    int64_t ms = 0, cell = -1;
    // A count of exactly 4 (or 2) also makes the key required, since intList treats an absent list
    // as empty.
    if (!f.intList(fr, path, "rect", 0, kU16, 4, 4, rect) ||
        !f.intList(fr, path, "offset", -32768, 32767, 2, 2, offset) || !f.getInt(fr, path, "ms", 1, kU16, ms) ||
        !f.optInt(fr, path, "cell", -1, INT32_MAX, -1, cell)) {
        return false;
    }
    // The sums are 64-bit, so they cannot wrap. On a sheet 64 wide, x 48 with width 16 ends at 64
    // and passes, while width 17 ends at 65 and fails.
    if (sheet.present && (rect[2] == 0 || rect[3] == 0 || rect[0] + rect[2] > sheet.size.width ||
                          rect[1] + rect[3] > sheet.size.height)) {
        return f.fail(JsonFields::member(path, "rect"), "not inside the sheet \"" + sheet.name + "\"");
    }
    if (cell >= 0 && !hasCells) return f.fail(JsonFields::member(path, "cell"), "a cell needs cellW and cellH");
    // Runs across all animations of the group; -1 means no frame has used a cell so far.
    maxCell = std::max(maxCell, static_cast<int>(cell));
    for (int64_t v : rect) out.u16(static_cast<uint16_t>(v));
    out.i16(static_cast<int16_t>(offset[0]));
    out.i16(static_cast<int16_t>(offset[1]));
    out.u16(static_cast<uint16_t>(ms));
    out.i32(static_cast<int32_t>(cell));
    return true;
}

bool compileAnimation(const Json& a, const std::string& path, const Sheet& sheet, bool hasCells, JsonFields& f,
                      ByteWriter& out, int& maxCell) {
    if (!f.object(a, path, {"key", "loop", "flipped", "frames"})) return false;
    int64_t key = 0;
    bool loop = false, flipped = false;
    const Json* frames = nullptr;
    if (!f.getInt(a, path, "key", INT32_MIN, INT32_MAX, key) || !f.optFlag(a, path, "loop", loop) ||
        !f.optFlag(a, path, "flipped", flipped) || !f.getArray(a, path, "frames", frames)) {
        return false;
    }
    std::string framesPath = JsonFields::member(path, "frames");
    // The count is written as a u16, and an animation without frames is refused.
    if (frames->empty() || frames->size() > kU16) return f.fail(framesPath, "must hold 1..65535 frames");
    out.i32(static_cast<int32_t>(key));
    // Bit 0 is loop and bit 1 is flipped, so an animation with both writes 3.
    out.u8(static_cast<uint8_t>((loop ? 1 : 0) | (flipped ? 2 : 0)));
    out.u16(static_cast<uint16_t>(frames->size()));
    for (size_t i = 0; i < frames->size(); ++i) {
        if (!compileFrame((*frames)[i], JsonFields::item(framesPath, i), sheet, hasCells, f, out, maxCell)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool compileAnimationGroup(const Json& src, int32_t groupId, JsonFields& f, SourceTree& tree, ByteWriter& out,
                           AnimationGroupInfo& info) {
    if (!f.object(src, "", {"group", "image", "layout", "cellW", "cellH", "animations"})) return false;
    int64_t group = groupId, cellW = 0, cellH = 0;
    if (!f.optInt(src, "", "group", INT32_MIN, INT32_MAX, groupId, group)) return false;
    // The field may be left out, but when present it must repeat the id passed in.
    if (group != groupId) return f.fail("group", "differs from the file name " + std::to_string(groupId));
    Sheet sheet;
    if (!f.optString(src, "", "image", sheet.name) || !f.optString(src, "", "layout", info.layout)) return false;
    if (!sheet.name.empty()) {
        if (!tree.image(sheet.name, "image", f, sheet.size)) return false;
        sheet.present = true;
    }
    if (!f.optInt(src, "", "cellW", 0, kU16, 0, cellW) || !f.optInt(src, "", "cellH", 0, kU16, 0, cellH)) return false;
    if ((cellW == 0) != (cellH == 0)) return f.fail("cellH", "cellW and cellH must both be 0 or both be set");
    const Json* animations = nullptr;
    if (!f.getArray(src, "", "animations", animations)) return false;
    if (animations->size() > kU16) return f.fail("animations", "more than 65535 animations");

    out.raw("ZANI");
    out.u16(1);
    out.i32(groupId);
    if (!out.str(sheet.name)) return f.fail("image", "too long");
    out.u16(static_cast<uint16_t>(cellW));
    out.u16(static_cast<uint16_t>(cellH));
    out.u16(static_cast<uint16_t>(animations->size()));
    int maxCell = -1;
    for (size_t i = 0; i < animations->size(); ++i) {
        if (!compileAnimation((*animations)[i], JsonFields::item("animations", i), sheet, cellW > 0, f, out, maxCell)) {
            return false;
        }
    }
    // This has to wait until the frames are compiled, because only then is maxCell final.
    if (maxCell >= 0 && info.layout.empty()) return f.fail("layout", "a group that draws places needs a layout");
    info.file = f.file();
    info.image = sheet.name;
    info.cellW = static_cast<int>(cellW);
    info.cellH = static_cast<int>(cellH);
    info.maxCell = maxCell;
    return true;
}
