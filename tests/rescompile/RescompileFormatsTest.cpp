// Output bytes of the compiled formats, field by field.
#include <gtest/gtest.h>

#include "CompactWriter.h"
#include "RescompileTestSupport.h"

using rctest::Reader;
using rctest::TempTree;

// Compiles small sources and reads the results back value by value, which fixes the order, width
// and signedness of what is written. Reader goes through an output file from front to back, so the
// calls must follow the layout exactly: one read too many, too few or of the wrong width shifts
// the values after it. The closing atEnd checks catch surplus bytes. Maps, animations, windows,
// records and legacy windows have a test apiece, and the window test uses the helpers in the
// unnamed namespace for the parts its elements share.
TEST(Rescompile_Map, FieldsInOrder) {
    TempTree t;
    t.png("img/map/sheet.png", 120, 120);  // 2 x 2 tiles of 60
    t.png("img/map/rock.png", 40, 50);
    // Index 3 is the last tile of the sheet and -1 is allowed as well, so both ends of the index
    // range are covered. The static's rectangle starts at 10 and is 40 high, which just fits the
    // 50 pixel high image.
    t.write("maps/map_7.json", R"({"cols": 3, "rows": 2, "cellPx": 60,
        "layers": [{"image": "img/map/sheet.png", "tileW": 60, "tileH": 60, "tiles": [[0, 3, -1], [2, 1, 0]]}],
        "mask": ["..#", "#.."],
        "statics": [{"image": "img/map/rock.png", "rect": [0, 10, 40, 40], "foot": [90, -5], "offset": [-20, -38],
                     "sorted": true}]})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();
    // The source directory is maps but the output goes to map, with the file name kept.
    Reader r(t.output("map/map_7.map"));
    EXPECT_EQ(r.raw(4), "ZMAP");
    EXPECT_EQ(r.u16(), 1);
    EXPECT_EQ(r.u16(), 3);   // cols
    EXPECT_EQ(r.u16(), 2);   // rows
    EXPECT_EQ(r.u16(), 60);  // cellPx
    EXPECT_EQ(r.u8(), 1);    // layers
    EXPECT_EQ(r.str(), "img/map/sheet.png");
    EXPECT_EQ(r.u16(), 60);
    EXPECT_EQ(r.u16(), 60);
    // The grid size is not a field of the source; it follows from the tiles array, here two rows
    // of three.
    EXPECT_EQ(r.u16(), 3);  // tilesX
    EXPECT_EQ(r.u16(), 2);  // tilesY
    // Row by row from the top. The reads must be signed, or -1 would come back as 65535.
    for (int expected : {0, 3, -1, 2, 1, 0}) EXPECT_EQ(r.i16(), expected);
    // One byte per mask cell in the same row order: '.' becomes 0 and '#' becomes 1, so "..#" and
    // "#.." give 0 0 1 1 0 0.
    for (int expected : {0, 0, 1, 1, 0, 0}) EXPECT_EQ(r.u8(), expected);
    EXPECT_EQ(r.u16(), 1);  // statics
    EXPECT_EQ(r.str(), "img/map/rock.png");
    for (int expected : {0, 10, 40, 40}) EXPECT_EQ(r.u16(), expected);
    // The foot is stored in 32 bits, while the offset after it takes 16; both can be negative.
    EXPECT_EQ(r.i32(), 90);
    EXPECT_EQ(r.i32(), -5);
    EXPECT_EQ(r.i16(), -20);
    EXPECT_EQ(r.i16(), -38);
    // The "sorted" field of the source, written as one byte.
    EXPECT_EQ(r.u8(), 1);
    EXPECT_TRUE(r.atEnd());
}

// Compiles two groups, one with the optional fields filled in and one with most of them left out,
// to show both the layout and the defaults.
TEST(Rescompile_Animation, GroupAndDescriptionFile) {
    TempTree t;
    // The second frame starts at 48 and is 48 wide, so it ends exactly at the sheet's right edge
    // of 96.
    t.png("img/ani/5.png", 96, 64);
    // A sheet in this directory must have room for the highest cell used by the layout. The frames
    // use cells 0 and 1, so two cells are just enough.
    t.png("ani/img/77.png", 96, 64);  // 2 x 1 cells of 48 x 64
    t.write("ani/5.json", R"({"group": 5, "image": "img/ani/5.png", "layout": "player", "cellW": 48, "cellH": 64,
        "animations": [
          {"key": 10, "loop": true, "frames": [{"rect": [0, 0, 48, 64], "offset": [-24, -60], "ms": 200, "cell": 0},
                                               {"rect": [48, 0, 48, 64], "offset": [-24, -61], "ms": 250, "cell": 1}]},
          {"key": 202, "flipped": true, "frames": [{"rect": [0, 0, 10, 10], "offset": [3, 4], "ms": 65535}]}]})");
    // No group, image or cell size is given, and the flags are written as 1 instead of true; the
    // build has to accept all of this.
    t.write("ani/plist/9.json", R"({"animations": [{"key": -3, "loop": 1, "flipped": 1,
        "frames": [{"rect": [1, 2, 3, 4], "offset": [-5, 6], "ms": 7}]}]})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();

    Reader r(t.output("ani/5.ani"));
    EXPECT_EQ(r.raw(4), "ZANI");
    EXPECT_EQ(r.u16(), 1);
    EXPECT_EQ(r.i32(), 5);
    EXPECT_EQ(r.str(), "img/ani/5.png");
    EXPECT_EQ(r.u16(), 48);
    EXPECT_EQ(r.u16(), 64);
    EXPECT_EQ(r.u16(), 2);   // animations
    EXPECT_EQ(r.i32(), 10);  // key
    // Loop and flipped share this byte as the values 1 and 2. The first animation has loop alone
    // and gives 1, the second flipped alone and gives 2, and the one in the other file has both
    // and gives 3.
    EXPECT_EQ(r.u8(), 1);    // loop
    EXPECT_EQ(r.u16(), 2);   // frames
    for (int expected : {0, 0, 48, 64}) EXPECT_EQ(r.u16(), expected);
    EXPECT_EQ(r.i16(), -24);
    EXPECT_EQ(r.i16(), -60);
    EXPECT_EQ(r.u16(), 200);
    // The cell index closes each frame record, after the rectangle, offset and duration.
    EXPECT_EQ(r.i32(), 0);
    for (int expected : {48, 0, 48, 64}) EXPECT_EQ(r.u16(), expected);
    EXPECT_EQ(r.i16(), -24);
    EXPECT_EQ(r.i16(), -61);
    EXPECT_EQ(r.u16(), 250);
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i32(), 202);
    EXPECT_EQ(r.u8(), 2);  // play once, faces the other way
    EXPECT_EQ(r.u16(), 1);
    for (int expected : {0, 0, 10, 10}) EXPECT_EQ(r.u16(), expected);
    EXPECT_EQ(r.i16(), 3);
    EXPECT_EQ(r.i16(), 4);
    // The largest duration that 16 unsigned bits can hold; a signed read would show -1.
    EXPECT_EQ(r.u16(), 65535);
    EXPECT_EQ(r.i32(), -1);  // no cell
    EXPECT_TRUE(r.atEnd());

    Reader p(t.output("ani/plist/9.ani"));
    EXPECT_EQ(p.raw(4), "ZANI");
    EXPECT_EQ(p.u16(), 1);
    EXPECT_EQ(p.i32(), 9);  // the id comes from the file name
    // Missing image and cell sizes still take up their place, as an empty string and two zeros, so
    // a reader needs no branch for them.
    EXPECT_EQ(p.str(), "");
    EXPECT_EQ(p.u16(), 0);
    EXPECT_EQ(p.u16(), 0);
    EXPECT_EQ(p.u16(), 1);
    EXPECT_EQ(p.i32(), -3);
    EXPECT_EQ(p.u8(), 3);
    EXPECT_EQ(p.u16(), 1);
    for (int expected : {1, 2, 3, 4}) EXPECT_EQ(p.u16(), expected);
    EXPECT_EQ(p.i16(), -5);
    EXPECT_EQ(p.i16(), 6);
    EXPECT_EQ(p.u16(), 7);
    EXPECT_EQ(p.i32(), -1);
    EXPECT_TRUE(p.atEnd());
    // Sheets in ani/img are passed through under the same path, not compiled; the check compares
    // sizes.
    EXPECT_EQ(t.output("ani/img/77.png").size(), std::filesystem::file_size(t.src() / "ani/img/77.png"));
}

namespace {

// The values that open an element of any type in a window file. What follows them depends on type.
struct Header {
    int32_t id;
    uint8_t type;
    // Anchors are stored as text, not as binary numbers, so they are compared as strings.
    std::string ax, ay;
    int16_t x, y, w, h;
    int32_t parent;
};

// Reads the common part and leaves the reader at the first type-specific byte, so the caller must
// go on with the fields of h.type. Only EXPECT macros can be used here, because ASSERT needs a
// function that returns void.
Header header(Reader& r) {
    Header h{};
    uint8_t lead = r.u8();
    h.id = r.i32();
    h.type = r.u8();
    // The type is stored twice, before and after the id. A mismatch is an early sign that the
    // previous element was read with the wrong layout.
    EXPECT_EQ(lead, h.type) << "element " << h.id;
    h.ax = r.str();
    h.ay = r.str();
    h.x = r.i16();
    h.y = r.i16();
    h.w = r.i16();
    h.h = r.i16();
    h.parent = r.i32();
    // Two numbers and a string at the end of the common part, which are 0 and empty for the
    // elements tested here. They must be read even so, to reach the element's own fields.
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(r.str(), "");
    return h;
}

// Reads a list with a one-byte count followed by signed 16-bit values. A count of 0 gives an empty
// vector and uses up just that byte.
std::vector<int> list16(Reader& r) {
    // The parentheses matter: they make a vector of that many entries, where braces would make one
    // entry holding the count.
    std::vector<int> v(r.u8());
    for (int& x : v) x = r.i16();
    return v;
}

// The same scheme as list16, with strings as entries.
std::vector<std::string> strings(Reader& r) {
    std::vector<std::string> v(r.u8());
    for (std::string& s : v) s = r.str();
    return v;
}

}  // namespace

// Puts the element types into one window and reads them back in source order. A new field in a
// type needs its read at the matching place, or the elements after it fail too.
TEST(Rescompile_Window, EveryElementType) {
    TempTree t;
    t.png("img/bg.png", 8, 8);
    t.png("img/down.png", 8, 8);
    t.png("img/pic.png", 16, 16);
    // The other window refers to 41 and 42, but only 41 is written, so the build accepts a
    // reference to a window that has no source here.
    t.write("ui/40/41.json", R"({"elements": [{"id": 1, "type": "node"}]})");
    // Element 4 gives its type as a number instead of a name, and element 10 names parent 11
    // before that element appears; both must be accepted. Image names are relative to img and are
    // stored as written.
    t.write("ui/40/40.json", R"({"elements": [
      {"id": 40, "type": "window", "anchor": [0, 1], "x": 10, "y": -20, "width": 300, "height": 400,
       "closeButton": true},
      {"id": 2, "type": "button", "parent": 40, "anchor": ["0.25", 0.75], "x": 5, "y": 6, "width": 7, "height": 8,
       "image": "bg.png", "pressedImage": "down.png", "useImages": true, "title": "OK", "titleColor": "#FF8000",
       "font": "Arial", "fontSize": 14, "titleImage": "pic.png"},
      {"id": 3, "type": "checkbox", "parent": 40, "description": "Sound", "selected": true},
      {"id": 4, "type": 4, "parent": 40, "drag": 1},
      {"id": 5, "type": "edit", "parent": 40, "text": "hi", "placeholder": "name", "password": true, "maxChars": 12,
       "minChars": 2, "scroll": true, "scrollOffset": -30},
      {"id": 6, "type": "formset", "parent": 40, "pages": 2, "rows": 2, "columns": 3, "columnWidth": 50,
       "rowHeight": 60, "cells": [41]},
      {"id": 8, "type": "label", "parent": 4, "font": "Arial", "fontSize": 15, "text": "Name"},
      {"id": 9, "type": "list", "parent": 40, "items": [41, 42]},
      {"id": 10, "type": "pagehint", "parent": 11, "hintType": 1},
      {"id": 11, "type": "pagescroll", "parent": 40, "width": 400, "pageFiles": [11, 12]},
      {"id": 12, "type": "progress", "parent": 40, "max": 50, "value": 20},
      {"id": 13, "type": "radio", "parent": 40, "rows": 2, "columns": 2, "cellWidth": 30, "cellHeight": 20,
       "items": ["a", "b", "c"], "selected": 1},
      {"id": 14, "type": "scroll", "parent": 40, "content": 41},
      {"id": 15, "type": "text", "parent": 40, "text": "<c=ff0000>red</c>"},
      {"id": 16, "type": "image", "parent": 40, "image": "pic.png", "rect": [1, 2, 3, 4]},
      {"id": 18, "type": "image", "parent": 40, "image": "pic.png"},
      {"id": 17, "type": "multipage", "parent": 40, "pageType": 1, "titles": ["One", "Two"], "pages": [41, 42]}
    ]})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();
    Reader r(t.output("ui/40/40.ui"));
    EXPECT_EQ(r.u8(), 17);

    Header h = header(r);
    EXPECT_EQ(h.id, 40);
    EXPECT_EQ(h.type, 7);
    EXPECT_EQ(h.ax, "0");
    EXPECT_EQ(h.ay, "1");
    EXPECT_EQ(h.x, 10);
    EXPECT_EQ(h.y, -20);
    EXPECT_EQ(h.w, 300);
    EXPECT_EQ(h.h, 400);
    // An element without a parent is stored with parent 0.
    EXPECT_EQ(h.parent, 0);
    EXPECT_EQ(r.u8(), 1);  // close button

    h = header(r);
    EXPECT_EQ(h.type, 2);
    // One anchor value was a string and the other a number in the source; both end up as text.
    EXPECT_EQ(h.ax, "0.25");
    EXPECT_EQ(h.ay, "0.75");
    EXPECT_EQ(h.parent, 40);
    EXPECT_EQ(r.str(), "bg.png");
    EXPECT_EQ(r.str(), "down.png");
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.str(), "OK");
    // The "#FF8000" of the source becomes a plain number with red in the highest of the three
    // bytes.
    EXPECT_EQ(r.i32(), 0xFF8000);
    EXPECT_EQ(r.str(), "Arial");
    EXPECT_EQ(r.i16(), 14);
    EXPECT_EQ(r.str(), "pic.png");

    h = header(r);
    EXPECT_EQ(h.type, 3);
    EXPECT_EQ(h.ax, "0.5");  // default anchor
    EXPECT_EQ(r.str(), "Sound");
    EXPECT_EQ(r.u8(), 1);

    h = header(r);
    EXPECT_EQ(h.type, 4);
    EXPECT_EQ(r.u8(), 0);
    // The drag flag is the second of the two bytes a node has; the first stays 0 in this source.
    EXPECT_EQ(r.u8(), 1);

    h = header(r);
    EXPECT_EQ(h.type, 5);
    EXPECT_EQ(r.str(), "hi");
    EXPECT_EQ(r.str(), "name");
    EXPECT_EQ(r.u8(), 1);
    // The maximum length is stored before the minimum.
    EXPECT_EQ(r.i16(), 12);
    EXPECT_EQ(r.i16(), 2);
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.i16(), -30);

    h = header(r);
    EXPECT_EQ(h.type, 6);
    EXPECT_EQ(r.i16(), 2);
    EXPECT_EQ(r.i16(), 2);
    EXPECT_EQ(r.i16(), 3);
    EXPECT_EQ(r.i16(), 50);
    EXPECT_EQ(r.i16(), 60);
    EXPECT_EQ(list16(r), std::vector<int>({41}));

    h = header(r);
    EXPECT_EQ(h.type, 8);
    EXPECT_EQ(h.parent, 4);
    EXPECT_EQ(r.str(), "Arial");
    EXPECT_EQ(r.i16(), 15);
    EXPECT_EQ(r.str(), "Name");

    h = header(r);
    EXPECT_EQ(h.type, 9);
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(list16(r), std::vector<int>({41, 42}));
    EXPECT_EQ(list16(r), std::vector<int>());
    EXPECT_EQ(r.i16(), 0);

    h = header(r);
    EXPECT_EQ(h.type, 10);
    // The parent id is kept although that element only comes next in the file: order follows the
    // source, not the hierarchy.
    EXPECT_EQ(h.parent, 11);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.u8(), 1);

    h = header(r);
    EXPECT_EQ(h.type, 11);
    EXPECT_EQ(h.w, 400);
    EXPECT_EQ(r.i16(), 2);  // page count defaults to the page files
    EXPECT_EQ(list16(r), std::vector<int>({11, 12}));

    h = header(r);
    EXPECT_EQ(h.type, 12);
    EXPECT_EQ(r.i16(), 50);
    EXPECT_EQ(r.i16(), 20);

    h = header(r);
    EXPECT_EQ(h.type, 13);
    // Rows, columns, cell width and cell height are each stored as a list with a single entry, not
    // as plain numbers.
    EXPECT_EQ(list16(r), std::vector<int>({2}));
    EXPECT_EQ(list16(r), std::vector<int>({2}));
    EXPECT_EQ(list16(r), std::vector<int>({30}));
    EXPECT_EQ(list16(r), std::vector<int>({20}));
    EXPECT_EQ(strings(r), std::vector<std::string>({"a", "b", "c"}));
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i16(), 0);

    h = header(r);
    EXPECT_EQ(h.type, 14);
    EXPECT_EQ(r.i32(), 41);

    h = header(r);
    EXPECT_EQ(h.type, 15);
    // The source sets neither font nor size, so the defaults are an empty name and 12.
    EXPECT_EQ(r.str(), "");
    EXPECT_EQ(r.i16(), 12);
    EXPECT_EQ(r.str(), "<c=ff0000>red</c>");

    h = header(r);
    EXPECT_EQ(h.type, 16);
    EXPECT_EQ(r.str(), "pic.png");
    // This byte tells whether a rectangle follows. The list after it is there in both cases: four
    // values here, and a count of 0 for the next image, which has no rectangle.
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(list16(r), std::vector<int>({1, 2, 3, 4}));

    h = header(r);
    EXPECT_EQ(h.id, 18);
    EXPECT_EQ(r.str(), "pic.png");
    EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(list16(r), std::vector<int>());

    h = header(r);
    EXPECT_EQ(h.type, 17);
    EXPECT_EQ(r.u8(), 1);
    EXPECT_EQ(strings(r), std::vector<std::string>({"One", "Two"}));
    EXPECT_EQ(list16(r), std::vector<int>({41, 42}));
    EXPECT_TRUE(r.atEnd());

    Reader sub(t.output("ui/40/41.ui"));
    EXPECT_EQ(sub.u8(), 1);
    EXPECT_EQ(header(sub).type, 4);
    // The two bytes of a node, skipped so that the atEnd check can show that nothing else follows.
    sub.u8();
    sub.u8();
    EXPECT_TRUE(sub.atEnd());
}

// Checks the integer encoding by itself first, then inside a compiled record file.
TEST(Rescompile_Records, IntegersTakeTheirShortestForm) {
    struct Case {
        int32_t value;
        std::vector<uint8_t> bytes;
    };
    // The values sit on both sides of each change in length: -32 to 31 take one byte, -8192 to
    // 8191 two, -(2^29) to 2^29 - 1 four, and anything beyond that five.
    const std::vector<Case> cases = {
        {0, {0x00}},
        {5, {0x05}},
        {-1, {0x3F}},
        {31, {0x1F}},
        {-32, {0x20}},
        {32, {0x40, 0x20}},
        {128, {0x40, 0x80}},
        {-33, {0x7F, 0xDF}},
        {8191, {0x5F, 0xFF}},
        {-8192, {0x60, 0x00}},
        {8192, {0x80, 0x00, 0x20, 0x00}},
        {-8193, {0xBF, 0xFF, 0xDF, 0xFF}},
        {(1 << 29) - 1, {0x9F, 0xFF, 0xFF, 0xFF}},
        {-(1 << 29), {0xA0, 0x00, 0x00, 0x00}},
        {1 << 29, {0xC0, 0x20, 0x00, 0x00, 0x00}},
        {INT32_MIN, {0xC0, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        compact::writeInt(out, c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        // size has to agree with the bytes that writeInt really produces, since it gives the
        // length without writing anything.
        EXPECT_EQ(compact::size(c.value), static_cast<int>(c.bytes.size())) << c.value;
    }

    TempTree t;
    t.write("records/table.json", R"({"records": [[7], [1001, "abc", -1], []]})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();
    // A record's length counts its content and not the length byte: 1001 takes 2 bytes, "abc" 5
    // and -1 one, which makes 8.
    const std::vector<uint8_t> expected = {
        0x03,                                               // three records
        0x01, 0x07,                                         // length 1: 7
        0x08, 0x43, 0xE9, 0xC0, 0x03, 'a', 'b', 'c', 0x3F,  // length 8: 1001, "abc", -1
        0x00,                                               // an empty record
    };
    EXPECT_EQ(t.output("table.o"), expected);
}

// Legacy windows have a layout of their own, with no repeated type byte and with neighbours and
// positions as numbers. Most fields are left out of the source, so the test shows their defaults
// as well.
TEST(Rescompile_LegacyWindow, WindowAndTableRecordsInOrder) {
    TempTree t;
    t.write("legacyui/12.json", R"({"id": 1300002001, "name": "w", "x": -3, "textColor": 255,
        "elements": [{"id": 2007, "kind": "table", "name": "t", "left": 9, "y": 400, "mode": 2, "hidden": true,
                      "columnWidths": [40, 300], "rowHeights": [20]}]})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();
    // The output is named after the source file's number, 12, and lands in ui; the id inside the
    // file is a separate value.
    Reader r(t.output("ui/12.ui"));
    EXPECT_EQ(r.i32(), 1300002001);
    EXPECT_EQ(r.u8(), 0);  // UI type
    EXPECT_EQ(r.str(), "w");
    // Eight values in a row, with x in fifth place. In the table element below, left comes first
    // and y sixth.
    for (int expected : {0, 0, 0, 0, -3, 0, 0, 0}) EXPECT_EQ(r.i16(), expected);
    EXPECT_EQ(r.i32(), 255);  // text colour
    EXPECT_EQ(r.i32(), -1);   // reference index
    EXPECT_EQ(r.i16(), 0);    // mode
    // Visible is written as 8, not 1, and a hidden element gets 0.
    EXPECT_EQ(r.u8(), 8);     // visible
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.u8(), 0);
    EXPECT_EQ(r.u8(), 1);  // elements
    EXPECT_EQ(r.i32(), 2007);
    EXPECT_EQ(r.u8(), 12);
    EXPECT_EQ(r.str(), "t");
    for (int expected : {9, 0, 0, 0, 0, 400, 0, 0}) EXPECT_EQ(r.i16(), expected);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.i32(), -1);
    EXPECT_EQ(r.i16(), 2);
    EXPECT_EQ(r.u8(), 0);  // hidden
    EXPECT_EQ(r.u8(), 2);  // columns
    // Column widths take 16 bits each, so 300 is possible, while the row heights below take a
    // single byte.
    EXPECT_EQ(r.i16(), 40);
    EXPECT_EQ(r.i16(), 300);
    EXPECT_EQ(r.u8(), 1);  // rows
    EXPECT_EQ(r.u8(), 20);
    EXPECT_EQ(r.u8(), 0);  // an empty byte list
    EXPECT_EQ(r.u8(), 0);
    EXPECT_TRUE(r.atEnd());
}
