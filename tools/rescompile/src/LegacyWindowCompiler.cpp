/*
 * Turns a JSON window description into a flat binary record. compileLegacyWindowFile writes the
 * window's own fields and then calls element() for each child; both use text() for the name and
 * base() for the shared layout block. The kinds() table ties each element kind to its number and
 * extra fields, and a switch on that number writes the kind's tail. Fields carry no tags in the
 * output, so the order of the write calls is the format itself. A failure can leave a partial
 * record in the writer.
 */
#include "LegacyWindowCompiler.h"

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr int64_t kI16Min = -32768, kI16Max = 32767;
constexpr size_t kMaxCount = 255;  // the element count and the table's lists are one byte
constexpr int64_t kMaxTableCells = 1024;
constexpr uint8_t kVisibleFlag = 8;

// number is written to the file and also selects the case in element(). extras lists the fields
// allowed for this kind beyond the shared ones.
struct Kind {
    const char* name;
    int number;
    std::vector<const char*> extras;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> kKinds = {
        {"button", 2, {"text"}}, {"list", 4, {"text", "columns", "rows"}},      {"edit", 7, {"text"}},
        {"text", 11, {"text"}},  {"table", 12, {"columnWidths", "rowHeights"}},
    };
    return kKinds;
}

const std::vector<const char*> kBaseFields = {"left",  "right",  "up",        "down",      "x",    "y",
                                              "width", "height", "textColor", "reference", "mode", "hidden"};

// Compares text, since the key is a std::string, not the pointers in the list.
bool known(const std::string& key, const std::vector<const char*>& names) {
    for (const char* n : names)
        if (key == n) return true;
    return false;
}

// An absent field is still written, as a zero length, so what follows keeps its place.
bool text(const Json& e, const std::string& path, const char* key, JsonFields& f, ByteWriter& out) {
    std::string v;
    if (!f.optString(e, path, key, v)) return false;
    if (!out.str(v)) return f.fail(JsonFields::member(path, key), "longer than 65535 bytes");
    return true;
}

// The base record: four neighbours (the low 8 bits of each are read), the rectangle, the text
// colour, the reference index, the mode and the flags (bit 3: visible).
bool base(const Json& e, const std::string& path, JsonFields& f, ByteWriter& out) {
    // The order of this list is the order in the file. Each value is limited to one byte's range
    // although it takes two bytes.
    for (const char* side : {"left", "right", "up", "down"}) {
        int64_t v = 0;
        if (!f.optInt(e, path, side, 0, 255, 0, v)) return false;
        out.i16(static_cast<int16_t>(v));
    }
    int64_t x = 0, y = 0, w = 0, h = 0, colour = 0, reference = 0, mode = 0;
    if (!f.optInt(e, path, "x", kI16Min, kI16Max, 0, x) || !f.optInt(e, path, "y", kI16Min, kI16Max, 0, y) ||
        !f.optInt(e, path, "width", 0, kI16Max, 0, w) || !f.optInt(e, path, "height", 0, kI16Max, 0, h) ||
        !f.optInt(e, path, "textColor", INT32_MIN, INT32_MAX, 0, colour) ||
        !f.optInt(e, path, "reference", INT32_MIN, INT32_MAX, -1, reference) ||
        !f.optInt(e, path, "mode", kI16Min, kI16Max, 0, mode)) {
        return false;
    }
    bool hidden = false;
    if (!f.optFlag(e, path, "hidden", hidden)) return false;
    for (int64_t v : {x, y, w, h}) out.i16(static_cast<int16_t>(v));
    out.i32(static_cast<int32_t>(colour));
    out.i32(static_cast<int32_t>(reference));
    out.i16(static_cast<int16_t>(mode));
    out.u8(hidden ? 0 : kVisibleFlag);
    return true;
}

// Checks id, kind and field names before writing anything for the element; the kind must be known
// first because it decides which extra fields are allowed.
bool element(const Json& e, const std::string& path, JsonFields& f, ByteWriter& out) {
    if (!e.is_object()) return f.fail(path, "must be an object");
    int64_t id = 0;
    if (!f.getInt(e, path, "id", INT32_MIN, INT32_MAX, id)) return false;
    std::string kindName;
    if (!f.getString(e, path, "kind", kindName)) return false;
    const Kind* kind = nullptr;
    for (const Kind& k : kinds())
        if (kindName == k.name) kind = &k;
    if (!kind) return f.fail(JsonFields::member(path, "kind"), "must be button, list, edit, text or table");
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "id" || it.key() == "kind" || it.key() == "name" || known(it.key(), kBaseFields) ||
            known(it.key(), kind->extras)) {
            continue;
        }
        // Catches a field of another kind too, such as "columns" on a button.
        return f.fail(JsonFields::member(path, it.key()), "unknown field for this kind");
    }
    out.i32(static_cast<int32_t>(id));
    out.u8(static_cast<uint8_t>(kind->number));
    if (!text(e, path, "name", f, out) || !base(e, path, f, out)) return false;
    // default serves the table, so a kind added to kinds() without a case of its own would be
    // written as a table.
    switch (kind->number) {
        case 2:  // text, an int and four bytes the reader skips
            if (!text(e, path, "text", f, out)) return false;
            out.i32(0);
            for (int i = 0; i < 4; ++i) out.u8(0);
            return true;
        case 4: {  // a byte, the text, the byte list (columns, rows), an int and a byte
            int64_t columns = 0, rows = 0;
            if (!f.getInt(e, path, "columns", 1, 255, columns) || !f.getInt(e, path, "rows", 1, 255, rows))
                return false;
            out.u8(0);
            if (!text(e, path, "text", f, out)) return false;
            // 2 is the length of the byte list and must match the two bytes that follow it.
            out.u8(2);
            out.u8(static_cast<uint8_t>(columns));
            out.u8(static_cast<uint8_t>(rows));
            out.i32(0);
            out.u8(0);
            return true;
        }
        case 7:  // a byte, the text and two bytes
            out.u8(0);
            if (!text(e, path, "text", f, out)) return false;
            out.u8(0);
            out.u8(0);
            return true;
        case 11:  // the text and a byte
            if (!text(e, path, "text", f, out)) return false;
            out.u8(0);
            return true;
        default: {  // table: column widths, row heights, an empty byte list and a byte
            std::vector<int64_t> widths, heights;
            // The minimum of 1 makes both lists required. Widths may reach 32767 because each
            // takes two bytes, while heights stop at 255 because each takes one.
            if (!f.intList(e, path, "columnWidths", 0, kI16Max, 1, kMaxCount, widths) ||
                !f.intList(e, path, "rowHeights", 0, 255, 1, kMaxCount, heights)) {
                return false;
            }
            // 32 columns by 32 rows make 1024 cells and pass; 33 by 32 make 1056 and fail,
            // although each list alone is within its limit.
            if (static_cast<int64_t>(widths.size() * heights.size()) > kMaxTableCells)
                return f.fail(JsonFields::member(path, "rowHeights"), "more than 1024 cells");
            out.u8(static_cast<uint8_t>(widths.size()));
            for (int64_t w : widths) out.i16(static_cast<int16_t>(w));
            out.u8(static_cast<uint8_t>(heights.size()));
            for (int64_t h : heights) out.u8(static_cast<uint8_t>(h));
            out.u8(0);
            out.u8(0);
            return true;
        }
    }
}

}  // namespace

// The shared layout fields are allowed on the window itself, since it writes the same base block
// as its elements.
bool compileLegacyWindowFile(const Json& src, JsonFields& f, ByteWriter& out) {
    if (!src.is_object()) return f.fail("(top)", "must be an object");
    for (auto it = src.begin(); it != src.end(); ++it) {
        if (it.key() == "id" || it.key() == "uiType" || it.key() == "name" || it.key() == "elements" ||
            known(it.key(), kBaseFields)) {
            continue;
        }
        return f.fail(it.key(), "unknown field");
    }
    int64_t id = 0, uiType = 0;
    if (!f.getInt(src, "", "id", INT32_MIN, INT32_MAX, id) || !f.optInt(src, "", "uiType", 0, 255, 0, uiType))
        return false;
    const Json* elements = nullptr;
    if (!f.getArray(src, "", "elements", elements)) return false;
    // The count below is a single byte, so 256 elements would be written as 0. An empty array is
    // accepted.
    if (elements->size() > kMaxCount) return f.fail("elements", "more than 255 elements");
    out.i32(static_cast<int32_t>(id));
    out.u8(static_cast<uint8_t>(uiType));
    if (!text(src, "", "name", f, out) || !base(src, "", f, out)) return false;
    // Four zero bytes stand between the window's base block and the element count; no source field
    // sets them.
    for (int i = 0; i < 4; ++i) out.u8(0);
    out.u8(static_cast<uint8_t>(elements->size()));
    for (size_t i = 0; i < elements->size(); ++i)
        if (!element((*elements)[i], JsonFields::item("elements", i), f, out)) return false;
    return true;
}
