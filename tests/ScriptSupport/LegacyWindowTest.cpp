// Window files of the older format: the window tag, focus neighbours, the five element kinds and
// the placeholder table titles, and files that are cut or ask for unusable lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTableCell.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIParser.h"
#include "WindowFileTestSupport.h"
#include "WyInputStream.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;

namespace {

// Big-endian bytes of the older format.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(int v) {
        // Only the low 8 bits are kept, so wider and negative values may be passed; i16 relies on
        // this for its low byte.
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& i16(int v) { return u8(v >> 8).u8(v); }
    // High half first: 1300002001 becomes 4D 7C 74 D1, and -1 becomes FF FF FF FF.
    Bytes& i32(int64_t v) { return i16(static_cast<int>(v >> 16)).i16(static_cast<int>(v)); }
    Bytes& str(const std::string& s) {
        // A 16-bit byte count and then the characters, without a terminator; an empty string is
        // two zero bytes.
        i16(static_cast<int>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // left, right, up, down, x, y, w, h, colour, reference, mode, flags
    Bytes& base(int left, int x, int y, int w, int h, bool visible = true) {
        // Right, up and down are fixed at 1, 2 and 3, which 7.json below repeats to give equal
        // bytes. In the flags byte, 8 marks the element as visible.
        i16(left).i16(1).i16(2).i16(3).i16(x).i16(y).i16(w).i16(h).i32(0).i32(-1).i16(0);
        return u8(visible ? 8 : 0);
    }
};

Bytes header(int64_t id, int children) {
    Bytes f;
    // The last byte is the number of element records that follow the header, so it has to agree
    // with the helper calls a test makes afterwards.
    f.i32(id).u8(1).str("wnd").base(0, 0, 0, 320, 480).u8(0).u8(0).u8(0).u8(0).u8(children);
    return f;
}
void button(Bytes& f, int id, int x, int y) {
    f.i32(id).u8(2).str("b").base(5, x, y, 80, 30).str("t").i32(0).u8(0).u8(0).u8(0).u8(0);
}
void list(Bytes& f, int id, const std::vector<int>& counts) {
    // The counts are written with their own length in front, normally columns and then rows.
    // Passing a vector lets a test write lists the parser has to refuse, such as {4} with no row
    // count.
    f.i32(id).u8(4).str("l").base(0, 10, 100, 200, 100).u8(0).str("").u8(static_cast<int>(counts.size()));
    for (int c : counts) f.u8(c);
    f.i32(0).u8(0);
}
void edit(Bytes& f, int id) { f.i32(id).u8(7).str("e").base(0, 10, 300, 100, 30).u8(0).str("").u8(0).u8(0); }
void text(Bytes& f, int id) { f.i32(id).u8(11).str("x").base(0, 10, 340, 100, 40).str("").u8(0); }
void table(Bytes& f, int id, int rows, int columns) {
    // The base size is zero; the extent is given by the cells instead. Two rows and three columns
    // are written as 3, three 16-bit widths of 40, then 2 and two one-byte heights of 20.
    f.i32(id).u8(12).str("t").base(0, 10, 400, 0, 0).u8(columns);
    for (int j = 0; j < columns; ++j) f.i16(40);
    f.u8(rows);
    for (int i = 0; i < rows; ++i) f.u8(20);
    f.u8(1).u8(0).u8(0);
}

class LegacyWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        shipped = harness.tempRoot() + "res/";
        fs::create_directories(shipped + "ui");
        fs::copy_file(ZERITHOL_BINARY_DIR "/res/3.png", shipped + "3.png");
        // The window frame images come from the compiled tree, given as the update directory.
        WyPath::getInstance()->setRoots(shipped.c_str(), ZERITHOL_BINARY_DIR "/res/", "");
        // CreateNewWnd attaches its window to the running scene, so one has to be running before a
        // test opens a file.
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
    }
    void write(int window, const Bytes& f) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be parsed straight away. An existing file of the same number is replaced, which the
        // cut-file test uses.
        std::ofstream(shipped + "ui/" + std::to_string(window) + ".ui", std::ios::binary)
            .write(reinterpret_cast<const char*>(f.b.data()), static_cast<std::streamsize>(f.b.size()));
    }
    scene2d::test::Harness harness;
    std::string shipped;
};

}  // namespace

TEST_F(LegacyWindowTest, LegacyWindow_TagNeighboursAndKinds) {
    Bytes f = header(1300002001, 6);
    button(f, 2003, 20, 40);
    list(f, 2004, {2, 4});
    edit(f, 2005);
    text(f, 2006);
    table(f, 2007, 2, 3);
    // It counts as the sixth child but has only an id and a kind byte. Standing last, it leaves no
    // later record to be thrown out of step.
    f.i32(2008).u8(9);  // a kind without a record
    write(7, f);
    WyEngine::WyWindow* wnd = UIParser::CreateNewWnd(7);
    ASSERT_NE(wnd, nullptr);
    // The id 1300002001 is reduced to its low digits for the tag, while a small id such as 9 is
    // kept as it is.
    EXPECT_EQ(wnd->getTag(), 2001);
    EXPECT_EQ(wnd->getParent(), scene2d::Director::getInstance()->getRunningScene());
    for (int tag : {2003, 2004, 2005, 2006, 2007}) EXPECT_NE(wnd->getChildByTag(tag), nullptr) << tag;
    auto* list = dynamic_cast<WyEngine::WyListBox*>(wnd->getChildByTag(2004));
    ASSERT_NE(list, nullptr);
    // Two columns of 100 and four rows of 25.
    EXPECT_FLOAT_EQ(list->getContentSize().width, 200.0f * getUIScale().x);
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(wnd->getChildByTag(2007));
    ASSERT_NE(box, nullptr);
    WyEngine::WyTable* t = box->getTableByIndex(0);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            WyEngine::WyTableCell* cell = t->getCellFromChildren(i, j);
            ASSERT_NE(cell, nullptr) << i << "x" << j;
            EXPECT_EQ(cell->getChildren() ? cell->getChildren()->count() : 0u, 1u) << i << "x" << j;
        }
}

TEST(LegacyBase, LegacyBase_NeighboursKeepTheThousandsOfTheId) {
    Bytes f;
    // The id 2003 contributes 2000 and each neighbour its low byte: 5 gives 2005, and 0x0107 gives
    // 2007, not 2263, so the high byte is ignored.
    f.i16(5).i16(0x0107).i16(2).i16(3).i16(10).i16(20).i16(30).i16(40).i32(0xFF).i32(4).i16(1).u8(8);
    WyInputStream* in = new WyInputStream(f.b.data(), static_cast<int>(f.b.size()));
    BaseParser* base = BaseParser::LoadBaseData(2003, 2, in);
    in->release();
    EXPECT_EQ(base->getLeftID(), 2005);
    EXPECT_EQ(base->getRightID(), 2007);
    EXPECT_EQ(base->getUpID(), 2002);
    EXPECT_EQ(base->getDownID(), 2003);
    EXPECT_EQ(base->getWidth(), 30);
    EXPECT_TRUE(base->getVisible());
}

TEST_F(LegacyWindowTest, LegacyWindow_CutFilesAndUnusableListsAreLeftOut) {
    Bytes whole = header(9, 3);
    button(whole, 1, 0, 0);
    list(whole, 2, {0, 3});  // no columns
    list(whole, 3, {4});     // a short byte list
    write(8, whole);
    WyEngine::WyWindow* wnd = UIParser::CreateNewWnd(8);
    ASSERT_NE(wnd, nullptr);
    EXPECT_NE(wnd->getChildByTag(1), nullptr);
    EXPECT_EQ(wnd->getChildByTag(2), nullptr);
    EXPECT_EQ(wnd->getChildByTag(3), nullptr);
    // The cuts leave nothing, part of the window id, and all but the last byte. That byte belongs
    // to list 3, which is left out even when the file is whole, yet without it the parser refuses
    // the entire window.
    for (size_t cut : {size_t(0), size_t(3), whole.b.size() - 1}) {
        Bytes part;
        part.b.assign(whole.b.begin(), whole.b.begin() + static_cast<std::ptrdiff_t>(cut));
        write(8, part);
        EXPECT_EQ(UIParser::CreateNewWnd(8), nullptr) << cut;
    }
    EXPECT_EQ(UIParser::CreateNewWnd(404), nullptr);
}

TEST_F(LegacyWindowTest, LegacyWindow_AScriptOpensOneAndFillsItsListWithItemText) {
    Bytes f = header(1300002001, 1);
    list(f, 2004, {1, 4});
    write(7, f);
    scene2d::LuaEngine* lua = scene2d::LuaEngine::create(AppDelegate::scriptBindings());
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // Cleared so that the last log line, used as the failure message below, does not come from the
    // setup.
    scene2d::clearLog();
    const int ok = lua->runString(R"(
        assert(ACT_MAP_WORLD_MAP_DATA == 45 and ACT_ROLE_END == 61, "action constants")
        assert(UIParser:CreateNewWnd(404) == nil, "a missing file")
        local wnd = tolua.cast(UIParser:CreateNewWnd(7), "WyWindow")
        assert(wnd ~= nil and wnd:getTag() == 2001, "the window")
        local list = tolua.cast(wnd:getChildByTag(2004), "WyListBox")
        list:addItem(tolua.cast(getItemTextNode("*3Sword #(1203)_x2"), "WyNode"))
        list:addItem(tolua.cast(getItemTextNode("plain"), "WyNode"))
        assert(list:itemCount() == 2, "two items")
    )");
    // A copy taken before the engine is removed, so anything logged during removal cannot displace
    // the script's error.
    const auto lines = scene2d::recentLogLines();
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    EXPECT_EQ(ok, 1) << (lines.empty() ? "" : lines.back());
}

TEST_F(LegacyWindowTest, LegacyWindow_RescompileSourceBuildsTheWindowItDescribes) {
    // The same window as bytes by hand and as a rescompile source: the two files are equal, and the
    // compiled one builds every element it names.
    Bytes f = header(1300002001, 4);
    button(f, 2003, 20, 40);
    list(f, 2004, {2, 4});
    edit(f, 2005);
    text(f, 2006);
    rctest::TempTree source;
    // The elements stand in the order of the helper calls above, as the outputs are compared byte
    // for byte. Fields left out here, such as a left of 0 or the reference of -1, must be filled
    // in by the compiler with the values base() writes.
    source.write("legacyui/7.json", R"({"id": 1300002001, "uiType": 1, "name": "wnd", "right": 1, "up": 2, "down": 3,
        "width": 320, "height": 480, "elements": [
          {"id": 2003, "kind": "button", "name": "b", "left": 5, "right": 1, "up": 2, "down": 3,
           "x": 20, "y": 40, "width": 80, "height": 30, "text": "t"},
          {"id": 2004, "kind": "list", "name": "l", "right": 1, "up": 2, "down": 3,
           "x": 10, "y": 100, "width": 200, "height": 100, "columns": 2, "rows": 4},
          {"id": 2005, "kind": "edit", "name": "e", "right": 1, "up": 2, "down": 3,
           "x": 10, "y": 300, "width": 100, "height": 30},
          {"id": 2006, "kind": "text", "name": "x", "right": 1, "up": 2, "down": 3,
           "x": 10, "y": 340, "width": 100, "height": 40}]})");
    // Covers what 7.json does not: a table and a hidden element. Three widths and two heights
    // differ in number, so swapped rows and columns would show.
    source.write("legacyui/8.json", R"({"id": 9, "elements": [
          {"id": 9001, "kind": "table", "x": 10, "y": 400, "columnWidths": [40, 50, 60], "rowHeights": [20, 30]},
          {"id": 9002, "kind": "button", "x": 0, "y": 0, "width": 10, "height": 10, "hidden": true}]})");
    CompileError err;
    ASSERT_TRUE(source.build(err)) << err.toString();
    EXPECT_EQ(source.output("ui/7.ui"), f.b);
    // The parser reads from the shipped tree, not from the compiler's output. copy_file throws if
    // the target exists, so neither number may have been written earlier in this test.
    for (const char* name : {"7.ui", "8.ui"}) fs::copy_file(source.out() / "ui" / name, shipped + "ui/" + name);

    WyEngine::WyWindow* wnd = UIParser::CreateNewWnd(7);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->getTag(), 2001);
    EXPECT_NE(dynamic_cast<WyEngine::WyButton*>(wnd->getChildByTag(2003)), nullptr);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(wnd->getChildByTag(2004));
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->getContentSize().width, 200.0f * getUIScale().x);
    EXPECT_NE(dynamic_cast<WyEngine::WyEdit*>(wnd->getChildByTag(2005)), nullptr);
    EXPECT_NE(dynamic_cast<WyEngine::WyTextBox*>(wnd->getChildByTag(2006)), nullptr);

    WyEngine::WyWindow* other = UIParser::CreateNewWnd(8);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getTag(), 9);
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(other->getChildByTag(9001));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getTableByIndex(0), nullptr);
    EXPECT_EQ(box->getTableByIndex(0)->getNumberOfColumns(), 3u);
    EXPECT_EQ(box->getTableByIndex(0)->getNumberOfRows(), 2u);
    ASSERT_NE(other->getChildByTag(9002), nullptr);
    // A hidden element is still built and can be found by its tag; it is only marked as not
    // visible.
    EXPECT_FALSE(other->getChildByTag(9002)->getIsVisible());
    EXPECT_TRUE(box->getIsVisible());
}
