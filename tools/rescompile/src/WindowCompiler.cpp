/*
 * Turns one parsed window source into the bytes of a .ui file, checking while it writes.
 * compileWindowFile() first has checkTree() vet the ids and parents of all elements together, then
 * takes the elements in source order: elementType() picks the type, typeFields() says which extra
 * keys it may have, writeHeader() writes the part common to all types and ElementWriter::extras()
 * the rest. The order of the write calls is the file format. Errors are recorded through
 * JsonFields and end the work with false, by which time the output may hold some bytes.
 */
#include "WindowCompiler.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The values are the type bytes of the format, and kTypeNames and typeFields() are indexed by
// value minus kButton. A new type must take the same place in all three: kButton is 2 and index 0,
// kMultiPage is 17 and index 15.
enum ElementType : int {
    kButton = 2,
    kCheckBox,
    kNode,
    kEdit,
    kFormSet,
    kWindow,
    kLabel,
    kList,
    kPageHint,
    kPageScrollBox,
    kProgress,
    kRadioGroup,
    kScrollBox,
    kText,
    kImage,
    kMultiPage,
};

constexpr int64_t kI16Min = -32768, kI16Max = 32767;
constexpr size_t kMaxCount = 255;  // counted lists and the element count are one byte

const char* const kTypeNames[] = {"button", "checkbox", "node",     "edit",       "formset",  "window",
                                  "label",  "list",     "pagehint", "pagescroll", "progress", "radio",
                                  "scroll", "text",     "image",    "multipage"};

// Lists the keys a type accepts beyond the common ones; compileWindowFile() refuses others. A key
// that extras() reads but this table lacks can never be used, since an element carrying it is
// rejected before extras() runs.
const std::vector<const char*>& typeFields(int type) {
    static const std::vector<std::vector<const char*>> kFields = {
        {"image", "pressedImage", "useImages", "title", "titleColor", "font", "fontSize", "titleImage"},
        {"description", "selected"},
        {"drag"},
        {"text", "placeholder", "password", "maxChars", "minChars", "scroll", "scrollOffset"},
        {"pages", "rows", "columns", "columnWidth", "rowHeight", "cells"},
        {"closeButton"},
        {"font", "fontSize", "text"},
        {"items"},
        {"hintType"},
        {"pages", "pageFiles"},
        {"max", "value"},
        {"rows", "columns", "cellWidth", "cellHeight", "items", "selected"},
        {"content"},
        {"font", "fontSize", "text"},
        {"image", "rect"},
        {"pageType", "titles", "pages"},
    };
    return kFields[type - kButton];
}

// Appends one element's own fields to the output. Each method reads a key, checks it and writes it
// at once, returning false on an error, so calls joined by && write in the order they stand and
// stop at the first bad field. Apart from the path, which it owns, it holds references and must
// not outlive what it was given.
class ElementWriter {
public:
    ElementWriter(const Json& e, std::string path, JsonFields& f, SourceTree& tree, ByteWriter& out)
        : e_(e), path_(std::move(path)), f_(f), tree_(tree), out_(out) {}

    // The default bounds are the int16 range, which keeps the cast from cutting a value; a caller
    // may narrow them but not widen them.
    bool i16(const char* key, int64_t def, int64_t min = kI16Min, int64_t max = kI16Max) {
        int64_t v = 0;
        if (!f_.optInt(e_, path_, key, min, max, def, v)) return false;
        out_.i16(static_cast<int16_t>(v));
        return true;
    }
    bool required16(const char* key, int64_t min, int64_t max, int64_t& v) {
        if (!f_.getInt(e_, path_, key, min, max, v)) return false;
        out_.i16(static_cast<int16_t>(v));
        return true;
    }
    bool i32(const char* key, int64_t def, int64_t min = INT32_MIN, int64_t max = INT32_MAX) {
        int64_t v = 0;
        if (!f_.optInt(e_, path_, key, min, max, def, v)) return false;
        out_.i32(static_cast<int32_t>(v));
        return true;
    }
    bool flag(const char* key) {
        bool v = false;
        if (!f_.optFlag(e_, path_, key, v)) return false;
        out_.u8(v ? 1 : 0);
        return true;
    }
    bool u8(const char* key, int64_t def) {
        int64_t v = 0;
        if (!f_.optInt(e_, path_, key, 0, 255, def, v)) return false;
        out_.u8(static_cast<uint8_t>(v));
        return true;
    }
    bool text(const char* key) {
        std::string v;
        if (!f_.optString(e_, path_, key, v)) return false;
        if (!out_.str(v)) return f_.fail(JsonFields::member(path_, key), "longer than 65535 bytes");
        return true;
    }
    // An image name under img/; empty is allowed only when `required` is false.
    bool image(const char* key, bool required) {
        std::string v;
        if (!f_.optString(e_, path_, key, v)) return false;
        std::string field = JsonFields::member(path_, key);
        if (v.empty() && required) return f_.fail(field, "missing");
        if (!v.empty()) {
            ImageSize size;
            if (!tree_.image("img/" + v, field, f_, size)) return false;
        }
        if (!out_.str(v)) return f_.fail(field, "longer than 65535 bytes");
        return true;
    }
    // uint8 count + that many int16.
    bool list16(const char* key, int64_t min, size_t minCount, std::vector<int64_t>* values = nullptr) {
        std::vector<int64_t> v;
        if (!f_.intList(e_, path_, key, min, kI16Max, minCount, kMaxCount, v)) return false;
        // intList() was given kMaxCount, so the size fits the count byte.
        out_.u8(static_cast<uint8_t>(v.size()));
        for (int64_t x : v) out_.i16(static_cast<int16_t>(x));
        if (values) *values = v;
        return true;
    }
    bool strings(const char* key) {
        std::vector<std::string> v;
        if (!f_.stringList(e_, path_, key, kMaxCount, v)) return false;
        out_.u8(static_cast<uint8_t>(v.size()));
        for (size_t i = 0; i < v.size(); ++i) {
            if (!out_.str(v[i])) return f_.fail(JsonFields::item(JsonFields::member(path_, key), i), "too long");
        }
        return true;
    }
    // Takes a colour as "#RRGGBB" text or as an integer and writes it as an int32 either way:
    // "#FF8000" and 16744448 give the same bytes. An absent key takes the default, through
    // optInt().
    bool color(const char* key, int64_t def) {
        int64_t v = def;
        auto it = e_.find(key);
        std::string field = JsonFields::member(path_, key);
        if (it != e_.end() && it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            char* end = nullptr;
            if (s.size() != 7 || s[0] != '#') return f_.fail(field, "must be \"#RRGGBB\" or an integer");
            v = std::strtol(s.c_str() + 1, &end, 16);
            if (*end != '\0') return f_.fail(field, "must be \"#RRGGBB\" or an integer");
        } else if (!f_.optInt(e_, path_, key, 0, 0xFFFFFF, def, v)) {
            return false;
        }
        out_.i32(static_cast<int32_t>(v));
        return true;
    }

    // Writes the fields that follow the header, in an order fixed for each type. That order is the
    // layout, so moving a call changes the file even though the source stays valid. Zeros written
    // directly hold places that no source key sets.
    bool extras(int type) {
        switch (type) {
            case kButton:
                return image("image", false) && image("pressedImage", false) && flag("useImages") && text("title") &&
                       color("titleColor", 0xFFFFFF) && text("font") && i16("fontSize", 12, 0) &&
                       image("titleImage", false);
            case kCheckBox:
                return text("description") && flag("selected");
            case kNode:
                out_.u8(0);
                return flag("drag");
            case kEdit:
                if (!text("text") || !text("placeholder") || !flag("password") || !i16("maxChars", 0, 0) ||
                    !i16("minChars", 0, 0) || !flag("scroll")) {
                    return false;
                }
                out_.i32(0);
                return i16("scrollOffset", 0);
            case kFormSet: {
                int64_t v = 0;
                return i16("pages", 1, 1) && required16("rows", 1, kI16Max, v) &&
                       required16("columns", 1, kI16Max, v) && required16("columnWidth", 0, kI16Max, v) &&
                       required16("rowHeight", 0, kI16Max, v) && list16("cells", 1, 0);
            }
            case kWindow:
                return flag("closeButton");
            case kLabel:
                return text("font") && i16("fontSize", 12, 0) && text("text");
            case kList:
                out_.i16(0);
                if (!list16("items", 1, 0)) return false;
                out_.u8(0);
                out_.i16(0);
                return true;
            case kPageHint:
                out_.i32(0);
                return u8("hintType", 0);
            case kPageScrollBox: {
                // The page count stands before the file list in the output and defaults to that
                // list's length, so the list is read here once for its size and again by list16(),
                // which writes it. Three page files and no "pages" key give a count of 3.
                std::vector<int64_t> files;
                if (!f_.intList(e_, path_, "pageFiles", 1, kI16Max, 0, kMaxCount, files)) return false;
                int64_t pages = 0;
                if (!f_.optInt(e_, path_, "pages", 0, kI16Max, static_cast<int64_t>(files.size()), pages)) return false;
                out_.i16(static_cast<int16_t>(pages));
                return list16("pageFiles", 1, 0);
            }
            case kProgress:
                return i16("max", 100) && i16("value", 0);
            case kRadioGroup:
                // Four one-value lists: rows, columns, cell width, cell height.
                for (const char* key : {"rows", "columns", "cellWidth", "cellHeight"}) {
                    int64_t v = 0;
                    // Rows and columns start at 1, while the two keys beginning with "cell" may be
                    // 0.
                    int64_t min = std::string(key).rfind("cell", 0) == 0 ? 0 : 1;
                    if (!f_.getInt(e_, path_, key, min, kI16Max, v)) return false;
                    // Each value goes out as a list of length one: rows 4 becomes the byte 1 and
                    // then int16 4.
                    out_.u8(1);
                    out_.i16(static_cast<int16_t>(v));
                }
                if (!strings("items") || !i16("selected", 0)) return false;
                out_.i16(0);
                return true;
            case kScrollBox:
                return i32("content", 0, 0);
            case kText:
                return text("font") && i16("fontSize", 12, 0) && text("text");
            case kImage: {
                if (!image("image", true)) return false;
                std::vector<int64_t> rect;
                if (!f_.intList(e_, path_, "rect", kI16Min, kI16Max, 0, 4, rect)) return false;
                // The rect is optional, but a rect that is given needs four values and a positive
                // width and height. [0, 0, 32, 0] is refused for its height.
                if (!rect.empty() && (rect.size() != 4 || rect[2] <= 0 || rect[3] <= 0)) {
                    return f_.fail(JsonFields::member(path_, "rect"), "must be [x, y, width, height] with a size");
                }
                // An empty rect writes two zero bytes and no values; a full one writes 1, then 4,
                // then the four int16 values.
                out_.u8(rect.empty() ? 0 : 1);
                out_.u8(static_cast<uint8_t>(rect.size()));
                for (int64_t v : rect) out_.i16(static_cast<int16_t>(v));
                return true;
            }
            case kMultiPage:
                return u8("pageType", 0) && strings("titles") && list16("pages", 1, 0);
        }
        return false;
    }

private:
    const Json& e_;
    std::string path_;
    JsonFields& f_;
    SourceTree& tree_;
    ByteWriter& out_;
};

// Accepts the type as one of kTypeNames, compared exactly and case included, or as its number;
// "label" and 8 both give kLabel.
bool elementType(const Json& e, const std::string& path, JsonFields& f, int& type) {
    auto it = e.find("type");
    std::string field = JsonFields::member(path, "type");
    if (it == e.end()) return f.fail(field, "missing");
    if (it->is_string()) {
        for (int t = kButton; t <= kMultiPage; ++t) {
            if (it->get_ref<const std::string&>() == kTypeNames[t - kButton]) {
                type = t;
                return true;
            }
        }
        return f.fail(field, "unknown element type \"" + it->get<std::string>() + "\"");
    }
    int64_t n = 0;
    if (!f.integer(*it, field, kButton, kMultiPage, n)) return false;
    type = static_cast<int>(n);
    return true;
}

// True when a float holds the integer exactly: at most 24 significant bits.
bool floatHoldsExactly(uint64_t magnitude) {
    // Halving an even number drops a zero bit, so the loop asks whether the low bits beyond the
    // top 24 are all zero. 16777217 is odd and above 2^24, so it fails; 16777218 halves to 8388609
    // and passes.
    while (magnitude > (uint64_t(1) << 24)) {
        if (magnitude & 1) return false;
        magnitude >>= 1;
    }
    return true;
}

// The reader keeps an anchor as a float: a value beyond its range is refused, and so is an integer
// it cannot hold exactly (the compiled window would differ from its source without a word).
bool anchorText(const Json& v, const std::string& field, JsonFields& f, std::string& out) {
    const std::string tooBig = "does not fit a float (largest 3.40282e+38 either way)";
    if (v.is_string()) {
        out = v.get<std::string>();
        char* end = nullptr;
        double d = std::strtod(out.c_str(), &end);
        // strtod() turns text such as 1e999 into infinity, which isfinite() refuses, and a
        // leftover character after the number shows in *end.
        if (out.empty() || *end != '\0' || !std::isfinite(d)) return f.fail(field, "must be a decimal number");
        // A double reaches further than a float: 1e39 is finite here but above FLT_MAX. Text that
        // passes is written as it stands, so its spelling reaches the file.
        if (std::fabs(d) > FLT_MAX) return f.fail(field, "value " + out + " " + tooBig);
        return true;
    }
    if (!v.is_number()) return f.fail(field, "must be a number");
    if (v.is_number_integer()) {
        // The sign is dropped in unsigned arithmetic because negating the smallest int64 would
        // overflow. For -3 the cast gives 2^64 - 3, and 0 minus that wraps round to 3.
        const uint64_t magnitude = v.is_number_unsigned() ? v.get<uint64_t>()
                                   : v.get<int64_t>() < 0 ? uint64_t(0) - static_cast<uint64_t>(v.get<int64_t>())
                                                          : static_cast<uint64_t>(v.get<int64_t>());
        if (!floatHoldsExactly(magnitude)) return f.fail(field, "value " + v.dump() + " does not fit a float exactly");
    } else if (std::fabs(v.get<double>()) > FLT_MAX) {
        return f.fail(field, "value " + v.dump() + " " + tooBig);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v.get<double>());
    out = buf;
    return true;
}

// Writes the part that all element types share. Nothing is written until the anchor, position and
// size have been read, so a failure here adds no bytes for this element.
bool writeHeader(const Json& e, const std::string& path, int type, JsonFields& f, ByteWriter& out) {
    int64_t id = 0, parent = 0, x = 0, y = 0, w = 0, h = 0;
    // The results go unchecked because checkTree() has already read both keys of this element with
    // the same bounds and stopped the file on an error.
    f.getInt(e, path, "id", INT32_MIN, INT32_MAX, id);
    f.optInt(e, path, "parent", INT32_MIN, INT32_MAX, 0, parent);
    std::string ax = "0.5", ay = "0.5";
    auto anchor = e.find("anchor");
    if (anchor != e.end()) {
        std::string field = JsonFields::member(path, "anchor");
        if (!anchor->is_array() || anchor->size() != 2) return f.fail(field, "must be [x, y]");
        if (!anchorText((*anchor)[0], JsonFields::item(field, 0), f, ax) ||
            !anchorText((*anchor)[1], JsonFields::item(field, 1), f, ay)) {
            return false;
        }
    }
    if (!f.optInt(e, path, "x", kI16Min, kI16Max, 0, x) || !f.optInt(e, path, "y", kI16Min, kI16Max, 0, y) ||
        !f.optInt(e, path, "width", 0, kI16Max, 0, w) || !f.optInt(e, path, "height", 0, kI16Max, 0, h)) {
        return false;
    }
    out.u8(static_cast<uint8_t>(type));
    out.i32(static_cast<int32_t>(id));
    out.u8(static_cast<uint8_t>(type));
    out.str(ax);
    out.str(ay);
    out.i16(static_cast<int16_t>(x));
    out.i16(static_cast<int16_t>(y));
    out.i16(static_cast<int16_t>(w));
    out.i16(static_cast<int16_t>(h));
    out.i32(static_cast<int32_t>(parent));
    out.i16(0);
    out.i16(0);
    out.str("");
    return true;
}

// Ids unique and non-zero; every parent names an element, and each element is reached from the top.
bool checkTree(const Json& elements, JsonFields& f) {
    std::map<int64_t, size_t> index;
    std::vector<int64_t> ids, parents;
    for (size_t i = 0; i < elements.size(); ++i) {
        std::string path = JsonFields::item("elements", i);
        int64_t id = 0, parent = 0;
        if (!f.getInt(elements[i], path, "id", INT32_MIN, INT32_MAX, id)) return false;
        if (id == 0) return f.fail(JsonFields::member(path, "id"), "0 is reserved for \"no parent\"");
        if (!f.optInt(elements[i], path, "parent", INT32_MIN, INT32_MAX, 0, parent)) return false;
        // emplace() leaves an existing entry alone, so on a duplicate it points at the first
        // element with that id and the message can name it.
        auto [it, fresh] = index.emplace(id, i);
        if (!fresh) {
            return f.fail(JsonFields::member(path, "id"), "duplicate id " + std::to_string(id) + " (also elements[" +
                                                              std::to_string(it->second) + "])");
        }
        ids.push_back(id);
        parents.push_back(parent);
    }
    // This needs the full index, because a parent may stand after its child in the source.
    for (size_t i = 0; i < parents.size(); ++i) {
        if (parents[i] != 0 && index.find(parents[i]) == index.end()) {
            return f.fail(JsonFields::member(JsonFields::item("elements", i), "parent"),
                          "no element has the id " + std::to_string(parents[i]));
        }
    }
    // The search starts from 0, which is no element's id but the parent of every top element.
    // Elements 5 and 7 naming each other as parent pass the check above, yet neither is ever
    // reached from 0. The insert() into reached lets each id into the queue once, so the loop
    // ends.
    std::set<int64_t> reached{0};
    std::deque<int64_t> queue{0};
    while (!queue.empty()) {
        int64_t h = queue.front();
        queue.pop_front();
        for (const auto& [id, i] : index) {
            if (parents[i] == h && reached.insert(id).second) queue.push_back(id);
        }
    }
    for (size_t i = 0; i < parents.size(); ++i) {
        if (!reached.count(ids[i])) {
            return f.fail(JsonFields::member(JsonFields::item("elements", i), "parent"),
                          "the parent chain never reaches a top element");
        }
    }
    return true;
}

}  // namespace

// On false, out may already hold the count and some elements, so its contents are of no use to the
// caller.
bool compileWindowFile(const Json& src, JsonFields& f, SourceTree& tree, ByteWriter& out) {
    if (!f.object(src, "", {"elements"})) return false;
    const Json* elements = nullptr;
    if (!f.getArray(src, "", "elements", elements)) return false;
    if (elements->size() > kMaxCount) return f.fail("elements", "more than 255 elements");
    for (size_t i = 0; i < elements->size(); ++i) {
        if (!(*elements)[i].is_object()) return f.fail(JsonFields::item("elements", i), "must be an object");
    }
    // Has to come before any writeHeader(), which relies on it for the id and parent.
    if (!checkTree(*elements, f)) return false;

    out.u8(static_cast<uint8_t>(elements->size()));
    for (size_t i = 0; i < elements->size(); ++i) {
        const Json& e = (*elements)[i];
        std::string path = JsonFields::item("elements", i);
        int type = 0;
        if (!elementType(e, path, f, type)) return false;
        const std::vector<const char*>& extra = typeFields(type);
        // A misspelt key would otherwise be ignored and its default compiled in silently.
        for (auto it = e.begin(); it != e.end(); ++it) {
            bool known = false;
            for (const char* k : {"id", "type", "parent", "anchor", "x", "y", "width", "height"}) {
                known = known || it.key() == k;
            }
            for (const char* k : extra) known = known || it.key() == k;
            if (!known) return f.fail(JsonFields::member(path, it.key()), "unknown field for this element type");
        }
        if (!writeHeader(e, path, type, f, out)) return false;
        ElementWriter writer(e, path, f, tree, out);
        if (!writer.extras(type)) return false;
    }
    return true;
}
