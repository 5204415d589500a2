// The window-file reader against what rescompile writes: every element type's fields, and files
// that are cut short, hold lists too short for their element, bad anchors or odd counts.
#include <gtest/gtest.h>

#include <functional>

#include "ByteWriter.h"
#include "WindowFileTestSupport.h"

using rctest::TempTree;
using uifile_test::compile;
using uifile_test::read;

namespace {

using Check = std::function<void(const UIBaseType&)>;

// A wrong record class is noted as a failure, and a default-made record is returned in its place,
// so the field checks that follow run on without a null dereference. The empty record is static
// because the function returns a reference to it.
template <typename T>
const T& as(const UIBaseType& e) {
    const T* t = dynamic_cast<const T*>(&e);
    EXPECT_NE(t, nullptr) << "record class of type " << int(e.type);
    static const T empty{};
    return t ? *t : empty;
}

// One element type with its JSON and the check of the record read back. The type number serves
// twice: it is written into the JSON and compared with the type the reader gives.
struct RoundTrip {
    int type;
    std::string extras;  // JSON members after the common header
    Check check;
};

// The table is built once, and its order matters: case i is compiled with id i + 10 and lands at
// place i + 1 in the file, after the top node.
const std::vector<RoundTrip>& roundTrips() {
    static const std::vector<RoundTrip> cases = {
        {2,
         R"("image": "b.png", "pressedImage": "p.png", "useImages": true, "title": "OK", "titleColor": "#102030",
            "font": "Arial", "fontSize": 14, "titleImage": "t.png")",
         [](const UIBaseType& e) {
             const auto& b = as<UIButtonType>(e);
             EXPECT_EQ(b.image, "b.png");
             EXPECT_EQ(b.pressedImage, "p.png");
             // JSON booleans come back as the numbers 0 and 1, here and in the other records.
             EXPECT_EQ(b.useImages, 1);
             EXPECT_EQ(b.title, "OK");
             // The six hex digits of "#102030" come back as one number, 0x102030.
             EXPECT_EQ(b.titleColor, 0x102030);
             EXPECT_EQ(b.fontName, "Arial");
             EXPECT_EQ(b.fontSize, 14);
             EXPECT_EQ(b.titleImage, "t.png");
         }},
        {3, R"("description": "Remember me", "selected": true)",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UICheckBoxType>(e).description, "Remember me");
             EXPECT_EQ(as<UICheckBoxType>(e).selected, 1);
         }},
        {4, R"("drag": true)",
         [](const UIBaseType& e) {
             // The JSON has no member for this field, so the compiled file is expected to carry 0.
             EXPECT_EQ(as<UINodeType>(e).reserved, 0);
             EXPECT_EQ(as<UINodeType>(e).drag, 1);
         }},
        {5,
         R"("text": "abc", "placeholder": "name", "password": true, "maxChars": 20, "minChars": 2, "scroll": true,
            "scrollOffset": -40)",
         [](const UIBaseType& e) {
             const auto& d = as<UIEditType>(e);
             EXPECT_EQ(d.text, "abc");
             EXPECT_EQ(d.placeholder, "name");
             EXPECT_EQ(d.password, 1);
             EXPECT_EQ(d.maxChars, 20);
             EXPECT_EQ(d.minChars, 2);
             EXPECT_EQ(d.scroll, 1);
             EXPECT_EQ(d.reserved, 0);
             // A negative value must keep its sign through the file.
             EXPECT_EQ(d.scrollOffset, -40);
         }},
        {6, R"("pages": 2, "rows": 3, "columns": 4, "columnWidth": 50, "rowHeight": 30, "cells": [7, 8])",
         [](const UIBaseType& e) {
             const auto& f = as<UIFormSetType>(e);
             EXPECT_EQ(f.pageCount, 2);
             EXPECT_EQ(f.rows, 3);
             EXPECT_EQ(f.columns, 4);
             EXPECT_EQ(f.columnWidth, 50);
             EXPECT_EQ(f.rowHeight, 30);
             // Two pages of 3 rows and 4 columns make 24 cells, yet the list has two entries. The
             // list comes back as written and is not padded to the size of the grid.
             EXPECT_EQ(f.cellFiles, std::vector<int16_t>({7, 8}));
         }},
        {7, R"("closeButton": true)", [](const UIBaseType& e) { EXPECT_EQ(as<UIWindowType>(e).closeButton, 1); }},
        {8, R"("font": "Arial", "fontSize": 12, "text": "你好")",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UILabelType>(e).fontName, "Arial");
             EXPECT_EQ(as<UILabelType>(e).fontSize, 12);
             // Text outside ASCII must come back byte for byte.
             EXPECT_EQ(as<UILabelType>(e).text, "你好");
         }},
        {9, R"("items": [11, 12, 13])",
         [](const UIBaseType& e) {
             const auto& l = as<UIListType>(e);
             EXPECT_EQ(l.itemFiles, std::vector<int16_t>({11, 12, 13}));
             EXPECT_TRUE(l.reservedList.empty());
             EXPECT_EQ(l.reserved, 0);
             EXPECT_EQ(l.reservedEnd, 0);
         }},
        {10, R"("hintType": 1)", [](const UIBaseType& e) { EXPECT_EQ(as<UIPageHintType>(e).hintType, 1); }},
        {11, R"("pages": 2, "pageFiles": [11, 12])",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UIPageScrollBoxType>(e).pageCount, 2);
             EXPECT_EQ(as<UIPageScrollBoxType>(e).pageFiles, std::vector<int16_t>({11, 12}));
         }},
        {12, R"("max": 200, "value": 50)",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UIProGressType>(e).maxValue, 200);
             EXPECT_EQ(as<UIProGressType>(e).value, 50);
         }},
        {13, R"("rows": 2, "columns": 3, "cellWidth": 40, "cellHeight": 20, "items": ["a", "b", "c"], "selected": 1)",
         [](const UIBaseType& e) {
             const auto& r = as<UIRadioGroupType>(e);
             EXPECT_EQ(r.rows, 2);
             EXPECT_EQ(r.columns, 3);
             EXPECT_EQ(r.cellWidth, 40);
             EXPECT_EQ(r.cellHeight, 20);
             // Three items in a grid of 2 by 3 slots: as with the form set, the list length need
             // not match the grid.
             EXPECT_EQ(r.items, std::vector<std::string>({"a", "b", "c"}));
             EXPECT_EQ(r.selected, 1);
         }},
        {14, R"("content": 3012)", [](const UIBaseType& e) { EXPECT_EQ(as<UISlideCtrType>(e).contentFile, 3012); }},
        {15, R"("font": "Arial", "fontSize": 13, "text": "*2<x>*0")",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UITextType>(e).fontName, "Arial");
             EXPECT_EQ(as<UITextType>(e).fontSize, 13);
             // The markup characters are kept as plain text; the reader does not interpret them.
             EXPECT_EQ(as<UITextType>(e).text, "*2<x>*0");
         }},
        {16, R"("image": "b.png", "rect": [1, 2, 3, 4])",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UIImageBoxType>(e).image, "b.png");
             // The JSON never names this flag; giving a "rect" member is what sets it to 1.
             EXPECT_EQ(as<UIImageBoxType>(e).useRect, 1);
             EXPECT_EQ(as<UIImageBoxType>(e).rect, std::vector<int16_t>({1, 2, 3, 4}));
         }},
        {17, R"("pageType": 1, "titles": ["A", "B"], "pages": [21, 22])",
         [](const UIBaseType& e) {
             EXPECT_EQ(as<UIPageType>(e).pageType, 1);
             EXPECT_EQ(as<UIPageType>(e).titles, std::vector<std::string>({"A", "B"}));
             EXPECT_EQ(as<UIPageType>(e).pageFiles, std::vector<int16_t>({21, 22}));
         }},
    };
    return cases;
}

// Puts the common members in front of the case's own ones, so the extras must start without a
// comma and end without a brace. One anchor is a JSON number and the other a string with an
// exponent, which covers both ways of writing it: "-1.5e1" must read back as -15.
std::string elementJson(const RoundTrip& c, int id, int parent) {
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(c.type) + R"(, "parent": )" +
           std::to_string(parent) + R"(, "anchor": [0.25, "-1.5e1"], "x": -3, "y": 4, "width": 50, "height": 60, )" +
           c.extras + "}";
}

// Every element type once, under a top node, in one compiled file.
std::vector<uint8_t> everyTypeFile(const TempTree& t) {
    // The button and image cases name these pictures, so they are put into the tree before it is
    // compiled.
    for (const char* png : {"img/b.png", "img/p.png", "img/t.png"}) t.png(png, 8, 8);
    std::string json = R"({"elements": [{"id": 1, "type": "node"})";
    // Ids start at 10, clear of the top node's id 1, which every case names as its parent.
    for (size_t i = 0; i < roundTrips().size(); ++i) json += ", " + elementJson(roundTrips()[i], int(i) + 10, 1);
    json += "]}";
    return compile(t, {{"ui/1/1.json", json}})["ui/1/1.json"];
}

// A file of one element written field by field, for shapes rescompile never writes.
struct RawFile {
    ByteWriter w;
    // The element count is the file's first byte and is written before any record. It is not
    // checked against what follows, so a test can make the two disagree on purpose.
    explicit RawFile(int count = 1) { w.u8(static_cast<uint8_t>(count)); }
    // Writes the type byte that opens a record and then the common header, which repeats the type.
    // With headerType left at -1 both are the same; another value makes them differ. The position
    // and size fields are all 10 and the later fields zero or empty, since the tests using this
    // look at other things.
    void header(int type, const std::string& ax = "0.5", const std::string& ay = "0.5", int headerType = -1) {
        w.u8(static_cast<uint8_t>(type));
        w.i32(5);
        w.u8(static_cast<uint8_t>(headerType < 0 ? type : headerType));
        w.str(ax);
        w.str(ay);
        for (int i = 0; i < 4; ++i) w.i16(10);
        w.i32(0);
        w.i16(0);
        w.i16(0);
        w.str("");
    }
    // A list is a one-byte length followed by 16-bit values, so it can hold at most 255 of them.
    void list16(std::vector<int16_t> v) {
        w.u8(static_cast<uint8_t>(v.size()));
        for (int16_t x : v) w.i16(x);
    }
    std::vector<uint8_t> bytes() const { return w.bytes(); }
};

// The lists go in the order rows, columns, cell width, cell height. Each is a real list in the
// file although the record keeps one number from it, which is why an empty one has to be handled.
// The fields after them are zero.
std::vector<uint8_t> radioFile(const std::vector<std::vector<int16_t>>& lists) {
    RawFile f;
    f.header(13);
    for (const auto& l : lists) f.list16(l);
    f.w.u8(0);
    f.w.i16(0);
    f.w.i16(0);
    return f.bytes();
}

// The flag and the list are set separately here, so a file can claim a rectangle and then give too
// few numbers for it.
std::vector<uint8_t> imageFile(uint8_t useRect, std::vector<int16_t> rect) {
    RawFile f;
    f.header(16);
    f.w.str("b.png");
    f.w.u8(useRect);
    f.list16(rect);
    return f.bytes();
}

// Apart from the anchors the record is complete and valid, so a refusal can only come from the
// anchor text.
std::vector<uint8_t> labelFile(const std::string& ax, const std::string& ay) {
    RawFile f;
    f.header(8, ax, ay);
    f.w.str("Arial");
    f.w.i16(12);
    f.w.str("x");
    return f.bytes();
}

}  // namespace

TEST(WindowFile_Reader, ReadsEveryElementTypeRescompileWrites) {
    TempTree t;
    std::unique_ptr<UIWindowFile> file = read(everyTypeFile(t));
    ASSERT_NE(file, nullptr);
    // One more than the cases, for the top node that stands first.
    ASSERT_EQ(file->elements.size(), roundTrips().size() + 1);
    EXPECT_EQ(file->elements[0]->type, kUINode);
    // The node's JSON gives no anchor, so this is the default of 0.5.
    EXPECT_EQ(file->elements[0]->anchorX, 0.5f);
    for (size_t i = 0; i < roundTrips().size(); ++i) {
        const UIBaseType& e = *file->elements[i + 1];
        SCOPED_TRACE("element type " + std::to_string(roundTrips()[i].type));
        EXPECT_EQ(e.type, roundTrips()[i].type);
        EXPECT_EQ(e.id, int(i) + 10);
        EXPECT_EQ(e.parentId, 1);
        EXPECT_EQ(e.anchorX, 0.25f);
        // The value of the string "-1.5e1" in elementJson.
        EXPECT_EQ(e.anchorY, -15.0f);
        EXPECT_EQ(e.x, -3);
        EXPECT_EQ(e.y, 4);
        EXPECT_EQ(e.width, 50);
        EXPECT_EQ(e.height, 60);
        EXPECT_EQ(e.reserved1, 0);
        EXPECT_EQ(e.reserved2, 0);
        EXPECT_EQ(e.reserved3, "");
        // Reading must leave the flag unset.
        EXPECT_FALSE(e.built);
        roundTrips()[i].check(e);
    }
}

// Tries each length from 0 to one byte short of the whole, so a cut falls in the count, in each
// header and inside strings and lists. The whole file is read first: were it broken for some other
// reason, the cuts would all be refused without proving anything.
TEST(WindowFile_Reader, RefusesTheFileCutAtAnyByte) {
    TempTree t;
    const std::vector<uint8_t> whole = everyTypeFile(t);
    ASSERT_NE(read(whole), nullptr);
    for (size_t n = 0; n < whole.size(); ++n) {
        const auto lines = uifile_test::linesLoggedBy([&] {
            EXPECT_EQ(read(std::vector<uint8_t>(whole.begin(), whole.begin() + n)), nullptr) << "cut at " << n;
        });
        // Exactly one line, so a refusal is neither silent nor reported again by each level of the
        // reader it passes through.
        EXPECT_EQ(lines.size(), 1u) << "one log line for the cut at " << n;
    }
}

// Every radio list needs at least one value, and extra values are allowed. An image rectangle
// needs its four values only when the flag is set: with the flag at 0 an empty list is accepted.
TEST(WindowFile_Reader, RefusesListsShorterThanTheirElementNeeds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    };
    const std::vector<Case> cases = {
        {"radio lists of one value each", radioFile({{2}, {2}, {30}, {20}}), true},
        {"radio lists with more values", radioFile({{2, 9}, {2, 9}, {30}, {20, 1, 1}}), true},
        {"radio rows empty", radioFile({{}, {2}, {30}, {20}}), false},
        {"radio columns empty", radioFile({{2}, {}, {30}, {20}}), false},
        {"radio cell width empty", radioFile({{2}, {2}, {}, {20}}), false},
        {"radio cell height empty", radioFile({{2}, {2}, {30}, {}}), false},
        {"image rectangle of four", imageFile(1, {0, 0, 4, 4}), true},
        {"image rectangle of three", imageFile(1, {0, 0, 4}), false},
        {"image rectangle empty", imageFile(1, {}), false},
        {"image without rectangle, empty list", imageFile(0, {}), true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<UIWindowFile> file = read(c.bytes);
        EXPECT_EQ(file != nullptr, c.read) << c.what;
        if (file) {
            EXPECT_EQ(file->elements.size(), 1u) << c.what;
        }
    }
    // Rows is {2, 9} and must give 2, so the first value counts and the rest are ignored. Columns
    // is 3, so mixing up the two lists would show.
    std::unique_ptr<UIWindowFile> radio = read(radioFile({{2, 9}, {3}, {30}, {20}}));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(as<UIRadioGroupType>(*radio->elements[0]).rows, 2);
    EXPECT_EQ(as<UIRadioGroupType>(*radio->elements[0]).columns, 3);
}

// The whole text must be one finite number that fits a float. 1e39 is refused because the largest
// float is about 3.4e38, and "0,5" because only a point separates decimals. Leading space is
// accepted, trailing space is not.
TEST(WindowFile_Reader, AnchorsAreDecimalText) {
    struct Case {
        const char* text;
        bool read;
        float value;
    };
    const std::vector<Case> cases = {
        {"0.5", true, 0.5f}, {"1", true, 1.0f},  {"-0.25", true, -0.25f}, {"1e-1", true, 0.1f},
        {"0", true, 0.0f},   {"", false, 0},     {"abc", false, 0},       {"0.5x", false, 0},
        {"0.5 ", false, 0},  {"0,5", false, 0},  {"nan", false, 0},       {"inf", false, 0},
        {"-inf", false, 0},  {"1e39", false, 0}, {"-1e39", false, 0},     {" 0.5", true, 0.5f},
    };
    for (const Case& c : cases) {
        for (bool onX : {true, false}) {
            // Each text is tried on both anchors with a valid "0" on the other one, so neither can
            // go unchecked.
            std::unique_ptr<UIWindowFile> file = read(onX ? labelFile(c.text, "0") : labelFile("0", c.text));
            EXPECT_EQ(file != nullptr, c.read) << '"' << c.text << '"';
            // The value is compared only where a file was expected; an unexpected one has already
            // failed above.
            if (file && c.read) {
                EXPECT_EQ(onX ? file->elements[0]->anchorX : file->elements[0]->anchorY, c.value);
            }
        }
    }
    // A NUL inside the text is not a number's end.
    RawFile f;
    // Five bytes: 0, point, 5, NUL, 1. The literal is split because "\01" would be taken as a
    // single octal escape, and the length is given because the string would otherwise end at the
    // NUL. A parser that stopped there would see a good 0.5 and accept the file.
    f.header(8,
             std::string("0.5\0"
                         "1",
                         5),
             "0");
    f.w.str("Arial");
    f.w.i16(12);
    f.w.str("x");
    EXPECT_EQ(read(f.bytes()), nullptr);
}

TEST(WindowFile_Reader, TypesWithoutRecordReadNothingMore) {
    // Three elements: two bare type bytes, then a label.
    std::vector<uint8_t> label = labelFile("0", "0");
    // The count is 3 and the types 1 and 99 have no record. The label is appended without its own
    // first byte, which was the count of its one-element file.
    std::vector<uint8_t> bytes = {3, 1, 99};
    bytes.insert(bytes.end(), label.begin() + 1, label.end());
    std::unique_ptr<UIWindowFile> file = read(bytes);
    ASSERT_NE(file, nullptr);
    // The two bare types count towards the file's 3 but leave no entry in the list, so an
    // element's index can differ from its place in the file.
    ASSERT_EQ(file->elements.size(), 1u);
    EXPECT_EQ(file->elements[0]->type, kUILabel);
    EXPECT_EQ(as<UILabelType>(*file->elements[0]).text, "x");
}

TEST(WindowFile_Reader, TheRecordsTypeHoldsOverTheTypeItsHeaderRepeats) {
    // A label record whose header names a page scroll box is a label: built as the other, its
    // fields would be read past the record's end.
    RawFile f;
    // The first type byte says label and the repeated one says page scroll box. The fields that
    // follow are a label's, so reading them correctly shows which byte chose the record class.
    f.header(kUILabel, "0", "0", kUIPageScrollBox);
    f.w.str("Arial");
    f.w.i16(12);
    f.w.str("x");
    std::unique_ptr<UIWindowFile> file = read(f.bytes());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->elements.size(), 1u);
    EXPECT_EQ(file->elements[0]->type, kUILabel);
    EXPECT_EQ(as<UILabelType>(*file->elements[0]).text, "x");
}

TEST(WindowFile_Reader, CountsComeFromTheFileAndAreClassifiedForBuilding) {
    // An element count larger than the elements present is a file cut short.
    std::vector<uint8_t> label = labelFile("0", "0");
    // The first byte is the element count: the file now claims 255 elements and holds one.
    label[0] = 255;
    EXPECT_EQ(read(label), nullptr);
    // A count of zero is a valid file with no elements, unlike a file of zero bytes, which is
    // refused.
    std::vector<uint8_t> empty = {0};
    ASSERT_NE(read(empty), nullptr);
    EXPECT_TRUE(read(empty)->elements.empty());

    // Negative and huge page, row and column counts are kept as the file says.
    RawFile f;
    f.header(6);
    // In order: pages -5, rows 32767, columns -1, column width 40, row height 30. The reader does
    // not clamp them, so code that builds from a record has to classify the counts first.
    for (int16_t v : {int16_t(-5), int16_t(32767), int16_t(-1), int16_t(40), int16_t(30)}) f.w.i16(v);
    f.list16({7});
    std::unique_ptr<UIWindowFile> form = read(f.bytes());
    ASSERT_NE(form, nullptr);
    const auto& set = as<UIFormSetType>(*form->elements[0]);
    EXPECT_EQ(set.pageCount, -5);
    EXPECT_EQ(set.rows, 32767);
    EXPECT_EQ(set.columns, -1);

    struct Case {
        int value, cap;
        UICount count;
    };
    // The cases sit on the limits: zero and below is kNone, 1 up to and including the cap is
    // kUsable, and one above the cap is kTooLarge.
    for (const Case& c : std::vector<Case>{{-32768, kUIMaxPages, UICount::kNone},
                                           {-1, kUIMaxRows, UICount::kNone},
                                           {0, kUIMaxColumns, UICount::kNone},
                                           {1, kUIMaxPages, UICount::kUsable},
                                           {kUIMaxRows, kUIMaxRows, UICount::kUsable},
                                           {kUIMaxRows + 1, kUIMaxRows, UICount::kTooLarge},
                                           {32767, kUIMaxColumns, UICount::kTooLarge}}) {
        EXPECT_EQ(classifyCount(c.value, c.cap), c.count) << c.value;
    }
    UIPageScrollBoxType box;
    for (int16_t pages : {int16_t(-32768), int16_t(-3), int16_t(0)}) {
        box.pageCount = pages;
        // A page scroll box has at least one page whatever the file says: -3 and 0 both give 1,
        // while 4 below stays 4. The stored pageCount is a separate field and can still hold the
        // raw number.
        EXPECT_EQ(box.pages(), 1) << pages;
    }
    box.pageCount = 4;
    EXPECT_EQ(box.pages(), 4);
}
