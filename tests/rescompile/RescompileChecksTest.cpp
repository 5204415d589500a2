// What rescompile copies, and the checks that stop it with the file and field named.
#include <gtest/gtest.h>

#include <map>

#include "RescompileTestSupport.h"

using rctest::TempTree;

namespace {

// Builds small source trees in temporary directories and checks what the compiler makes of them.
// One test runs a table of broken trees and expects the error to name the file, the field and a
// telling part of the message. Another does the same for numbers at the edges of what a float can
// hold, and two more check which files are copied, skipped or removed on a rebuild. The tests
// share only the constant and helpers at the top: sources are written into a fresh TempTree first,
// then built, and the error or output is read after that.
const char kGoodMap[] = R"({"cols": 2, "rows": 1, "layers": [{"image": "img/t.png", "tileW": 60, "tileH": 60,
    "tiles": [[0, 1]]}], "mask": [".#"]})";

// One broken source tree and the error it must produce. file and field are compared exactly,
// message only as a substring, so wording may change around the quoted part.
struct BadCase {
    const char* name;
    // Paths are relative to the source root. The map keeps them sorted, so files are written in
    // path order, not in the order a case lists them.
    std::map<std::string, std::string> files;  // a value "png:WxH" writes a PNG of that size
    std::string file;
    // Path to the offending value with zero-based indexes, such as layers[0].tiles[0][1]. It is
    // empty when the error concerns the file as a whole.
    std::string field;
    std::string message;  // a part of the message
};

// Turns a case's file list into real files. Call it before the build, since the compiler reads the
// tree from disk.
void writeAll(const TempTree& t, const std::map<std::string, std::string>& files) {
    for (const auto& [rel, content] : files) {
        int w = 0, h = 0;
        // sscanf returns 2 only when the prefix and both numbers match. Plain text such as "not a
        // png at all" fails at the prefix and is written as it stands, which is how a case gets a
        // .png file that cannot be decoded.
        if (std::sscanf(content.c_str(), "png:%dx%d", &w, &h) == 2) {
            t.png(rel, w, h);
        } else {
            t.write(rel, content);
        }
    }
}

// "1, 1, ..., 1", n values.
std::string ones(int n) {
    std::string s;
    // The first value goes in without a comma, so the result can be pasted between JSON brackets:
    // ones(3) gives "1, 1, 1" and ones(0) an empty list.
    for (int i = 0; i < n; ++i) s += i ? ", 1" : "1";
    return s;
}

}  // namespace

// Runs the table below through the compiler. To cover a new check, add a row whose tree breaks
// that rule, with the file, field and message part it should report.
TEST(Rescompile_Checks, BadSourcesNameFileAndField) {
    // Numbers sit just past a limit where there is one. A 120x60 sheet of 60x60 tiles holds tiles
    // 0 and 1, so index 2 fails; a rectangle is x, y, width, height, so [10, 0, 40, 40] ends at 50
    // in an image 40 wide; insets 16 and 16 need 32 of 30 pixels; 33 columns by 32 rows make 1056
    // cells. Some image paths also have no file behind them, and there the expected message pins
    // the path error as the one reported.
    const std::vector<BadCase> cases = {
        {"missing tile sheet", {{"maps/m.json", kGoodMap}}, "maps/m.json", "layers[0].image", "missing"},
        {"tile index beyond the sheet",
         {{"img/t.png", "png:120x60"},
          {"maps/m.json", R"({"cols": 2, "rows": 1, "layers": [{"image": "img/t.png", "tileW": 60, "tileH": 60,
             "tiles": [[0, 2]]}], "mask": [".#"]})"}},
         "maps/m.json",
         "layers[0].tiles[0][1]",
         "out of range -1..1"},
        {"tile row shorter than row 0",
         {{"img/t.png", "png:120x60"},
          {"maps/m.json", R"({"cols": 2, "rows": 1, "layers": [{"image": "img/t.png", "tileW": 60, "tileH": 60,
             "tiles": [[0, 1], [0]]}], "mask": [".#"]})"}},
         "maps/m.json",
         "layers[0].tiles[1]",
         "like row 0"},
        {"mask row of the wrong width",
         {{"img/t.png", "png:120x60"},
          {"maps/m.json", R"({"cols": 2, "rows": 2, "layers": [], "mask": ["..", "..."]})"}},
         "maps/m.json",
         "mask[1]",
         "2 cells"},
        {"mask cell neither '.' nor '#'",
         {{"maps/m.json", R"({"cols": 2, "rows": 1, "layers": [], "mask": [".x"]})"}},
         "maps/m.json",
         "mask[0]",
         "cell 1"},
        {"static rectangle outside its image",
         {{"img/s.png", "png:40x40"},
          {"maps/m.json", R"({"cols": 1, "rows": 1, "layers": [], "mask": ["."], "statics": [{"image": "img/s.png",
             "rect": [10, 0, 40, 40], "foot": [0, 0], "offset": [0, 0]}]})"}},
         "maps/m.json",
         "statics[0].rect",
         "not inside"},
        {"\"../\" in an image name",
         {{"img/t.png", "png:120x60"},
          {"maps/m.json", R"({"cols": 1, "rows": 1, "layers": [{"image": "img/../t.png", "tileW": 60, "tileH": 60,
             "tiles": [[0]]}], "mask": ["."]})"}},
         "maps/m.json",
         "layers[0].image",
         "not confined"},
        {"\"../\" in a window image",
         {{"ui/1/1.json", R"({"elements": [{"id": 1, "type": "image", "image": "../secret.png"}]})"}},
         "ui/1/1.json",
         "elements[0].image",
         "not confined"},
        {"image outside the shipped directories",
         {{"maps/m.json", R"({"cols": 1, "rows": 1, "layers": [{"image": "maps/t.png", "tileW": 1, "tileH": 1,
             "tiles": [[0]]}], "mask": ["."]})"}},
         "maps/m.json",
         "layers[0].image",
         "not in a shipped image directory"},
        {"image that does not decode", {{"img/bad.png", "not a png at all"}}, "img/bad.png", "", "PNG"},
        {"window image that does not decode",
         {{"img/x.jpg", "\xff\xd8junk"},
          {"ui/1/1.json", R"({"elements": [{"id": 1, "type": "image", "image": "x.jpg"}]})"}},
         "img/x.jpg",
         "",
         "JPEG"},
        {"duplicate element id",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "window"}, {"id": 5, "type": "label", "parent": 5}]})"}},
         "ui/5/5.json",
         "elements[1].id",
         "duplicate id 5"},
        {"parent that no element has",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "window"}, {"id": 6, "type": "label", "parent": 9}]})"}},
         "ui/5/5.json",
         "elements[1].parent",
         "no element has the id 9"},
        {"parents in a cycle",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "window"}, {"id": 6, "type": "node", "parent": 7},
             {"id": 7, "type": "node", "parent": 6}]})"}},
         "ui/5/5.json",
         "elements[1].parent",
         "never reaches"},
        {"misspelt field",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "button", "titel": "x"}]})"}},
         "ui/5/5.json",
         "elements[0].titel",
         "unknown field"},
        {"unknown element type",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "slider"}]})"}},
         "ui/5/5.json",
         "elements[0].type",
         "unknown element type"},
        {"radio group without columns",
         {{"ui/5/5.json", R"({"elements": [{"id": 5, "type": "radio", "rows": 1, "cellWidth": 1, "cellHeight": 1}]})"}},
         "ui/5/5.json",
         "elements[0].columns",
         "missing"},
        {"counted list over 255 entries",
         {{"ui/5/5.json", std::string(R"({"elements": [{"id": 5, "type": "list", "items": [)") +
                              [] {
                                  std::string s = "1";
                                  // One value before the loop plus 255 in it gives 256 entries,
                                  // one more than the allowed 255.
                                  for (int i = 0; i < 255; ++i) s += ",1";
                                  return s;
                              }() +
                              "]}]}"}},
         "ui/5/5.json",
         "elements[0].items",
         "0..255"},
        {"padded window file number", {{"ui/5/05.json", R"({"elements": []})"}}, "ui/5/05.json", "", "window file"},
        {"bad layout cell size",
         {{"ani/1.json", R"({"layout": "player", "cellW": 48, "cellH": 64, "animations": [{"key": 10,
             "frames": [{"rect": [0, 0, 1, 1], "offset": [0, 0], "ms": 1, "cell": 0}]}]})"},
          {"ani/2.json", R"({"layout": "player", "cellW": 40, "cellH": 64, "animations": [{"key": 10,
             "frames": [{"rect": [0, 0, 1, 1], "offset": [0, 0], "ms": 1, "cell": 0}]}]})"}},
         "ani/2.json",
         "cellW",
         "48x64 cells in ani/1.json"},
        {"appearance sheet smaller than the highest cell",
         {{"ani/img/3.png", "png:96x64"},
          {"ani/1.json", R"({"layout": "player", "cellW": 48, "cellH": 64, "animations": [{"key": 10,
             "frames": [{"rect": [0, 0, 1, 1], "offset": [0, 0], "ms": 1, "cell": 2}]}]})"}},
         "ani/img/3.png",
         "",
         "holds 2 cells"},
        {"frame outside its sheet",
         {{"img/a.png", "png:32x32"}, {"ani/1.json", R"({"image": "img/a.png", "animations": [{"key": 1,
             "frames": [{"rect": [16, 0, 32, 32], "offset": [0, 0], "ms": 1}]}]})"}},
         "ani/1.json",
         "animations[0].frames[0].rect",
         "not inside"},
        {"cell without a cell size",
         {{"ani/1.json", R"({"animations": [{"key": 1,
             "frames": [{"rect": [0, 0, 1, 1], "offset": [0, 0], "ms": 1, "cell": 0}]}]})"}},
         "ani/1.json",
         "animations[0].frames[0].cell",
         "needs cellW"},
        {"animation without frames",
         {{"ani/1.json", R"({"animations": [{"key": 1, "frames": []}]})"}},
         "ani/1.json",
         "animations[0].frames",
         "1..65535"},
        {"group id other than the file name",
         {{"ani/1.json", R"({"group": 2, "animations": []})"}},
         "ani/1.json",
         "group",
         "file name 1"},
        {"record integer beyond 32 bits",
         {{"records/r.json", R"({"records": [[1, 4294967296]]})"}},
         "records/r.json",
         "records[0][1]",
         "out of range"},
        {"record field neither integer nor string",
         {{"records/r.json", R"({"records": [[1.5]]})"}},
         "records/r.json",
         "records[0][0]",
         "integer or a string"},
        {"nine-patch insets wider than the image",
         {{"kernal/window.png", "png:30x30"}, {"kernal/window.txt", "# insets\n\n16 10 16 10\n"}},
         "kernal/window.txt",
         "insets",
         "do not fit"},
        {"nine-patch without its image",
         {{"kernal/frame.txt", "1 1 1 1\n"}},
         "kernal/frame.txt",
         "",
         "kernal/frame.png"},
        {"precompiled Lua chunk", {{"lua/boot.lua", "\x1bLua\x51"}}, "lua/boot.lua", "", "precompiled"},
        {"'#' in a file name", {{"img/a#b.png", "png:1x1"}}, "img/a#b.png", "", "not confined"},
        {"JSON that does not parse", {{"maps/m.json", "{\"cols\": "}}, "maps/m.json", "", "not valid JSON"},
        {"legacy window without an id",
         {{"legacyui/5.json", R"({"elements": []})"}},
         "legacyui/5.json",
         "id",
         "missing"},
        {"legacy window named by no number",
         {{"legacyui/a.json", R"({"id": 1, "elements": []})"}},
         "legacyui/a.json",
         "",
         "<number>.json"},
        {"legacy element of an unknown kind",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "radio"}]})"}},
         "legacyui/5.json",
         "elements[0].kind",
         "button, list"},
        {"legacy list without rows",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "list", "columns": 2}]})"}},
         "legacyui/5.json",
         "elements[0].rows",
         "missing"},
        {"legacy list of 0 columns",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "list", "columns": 0, "rows": 2}]})"}},
         "legacyui/5.json",
         "elements[0].columns",
         "out of range"},
        {"legacy field of another kind",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "edit", "rows": 2}]})"}},
         "legacyui/5.json",
         "elements[0].rows",
         "unknown field"},
        {"legacy neighbour beyond a byte",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "text", "left": 256}]})"}},
         "legacyui/5.json",
         "elements[0].left",
         "out of range"},
        {"legacy table of too many cells",
         {{"legacyui/5.json", R"({"id": 1, "elements": [{"id": 2, "kind": "table", "columnWidths": [)" + ones(33) +
                                  R"(], "rowHeights": [)" + ones(32) + "]}]}"}},
         "legacyui/5.json",
         "elements[0].rowHeights",
         "1024 cells"},
    };
    for (const BadCase& c : cases) {
        // Adds the case name to a failure below, which would otherwise show only the shared line
        // of the loop body.
        SCOPED_TRACE(c.name);
        // A new tree for each case, so files left by one case cannot cause or hide an error in the
        // next.
        TempTree t;
        writeAll(t, c.files);
        CompileError err;
        // EXPECT rather than ASSERT, so one case that goes wrong does not keep the remaining cases
        // from running.
        EXPECT_FALSE(t.build(err));
        EXPECT_EQ(err.file, c.file);
        EXPECT_EQ(err.field, c.field);
        // find returns npos when the expected part is absent; the full error is then printed for
        // comparison.
        EXPECT_NE(err.message.find(c.message), std::string::npos) << err.toString();
    }
}

// An anchor may be a JSON number or a string holding a decimal number, and both forms meet the
// same range limit. Integers have to be exact as a float too, while fractions may round: 16777217
// is refused but 1e-45 passes.
TEST(Rescompile_Checks, AnchorsMustFitTheFloatTheReaderKeeps) {
    struct Case {
        // Pasted into the source unchanged, so a value with its own inner quotes arrives as a JSON
        // string and one without them as a number or literal.
        const char* anchor;  // the first anchor value, as JSON
        bool fits;
        const char* message;  // a part of the message when refused
    };
    // The pairs straddle the limits. 3.4028234663852886e38 is the largest finite float, and
    // 3.4028236e38 is already too far above it to round back down. A float has 24 significant
    // bits, so 16777216 (2^24) is exact and 16777217 is not; -9223372036854775808 is a power of
    // two and exact, while its neighbour ending in 807 is not.
    const std::vector<Case> cases = {
        {"1e+308", false, "does not fit a float"},
        {"-1e39", false, "does not fit a float"},
        {"3.4028236e38", false, "does not fit a float"},
        {"\"1e39\"", false, "value 1e39 does not fit a float"},
        {"\"-3.5e38\"", false, "does not fit a float"},
        {"18446744073709551615", false, "value 18446744073709551615 does not fit a float exactly"},
        {"-9223372036854775807", false, "does not fit a float exactly"},
        {"16777217", false, "does not fit a float exactly"},
        {"\"nan\"", false, "must be a decimal number"},
        {"\"inf\"", false, "must be a decimal number"},
        {"true", false, "must be a number"},
        {"3.4028234663852886e38", true, ""},
        {"-3.4028234663852886e38", true, ""},
        {"\"3.4028234663852886e38\"", true, ""},
        {"1e-45", true, ""},
        {"-0.0", true, ""},
        {"0.5", true, ""},
        {"16777216", true, ""},
        {"-9223372036854775808", true, ""},
        {"4294967296", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        TempTree t;
        // The second anchor value is a plain 0, so an error can only come from the first, which is
        // why the expected field ends in anchor[0].
        t.write("ui/5/5.json",
                std::string(R"({"elements": [{"id": 5, "type": "window", "anchor": [)") + c.anchor + ", 0]}]}");
        CompileError err;
        // Compares the result with the expectation in both directions, so an accepted value that
        // should fail and a refused value that should pass are both caught.
        EXPECT_EQ(t.build(err), c.fits) << err.toString();
        // An accepted value leaves no error to inspect, so the checks on file, field and message
        // apply to refused values alone.
        if (c.fits) continue;
        EXPECT_EQ(err.file, "ui/5/5.json");
        EXPECT_EQ(err.field, "elements[0].anchor[0]");
        EXPECT_NE(err.message.find(c.message), std::string::npos) << err.toString();
    }

    // JSON has no NaN: such a source does not parse at all.
    TempTree t;
    // Unlike the quoted "nan" in the table, which parses and is then refused as an anchor value,
    // this bare word stops the JSON parser, so the message is the one for broken JSON.
    t.write("ui/5/5.json", R"({"elements": [{"id": 5, "type": "window", "anchor": [NaN, 0]}]})");
    CompileError err;
    EXPECT_FALSE(t.build(err));
    EXPECT_EQ(err.file, "ui/5/5.json");
    EXPECT_NE(err.message.find("not valid JSON"), std::string::npos) << err.toString();
}

// Covers a tree without any error: known directories and top-level text files are carried over
// under the same relative path, and the rest stays out of the output.
TEST(Rescompile_Tree, CopiesShippedTreesAndSkipsTheRest) {
    TempTree t;
    t.png("img/a.png", 2, 2);
    t.png("icon/sub/b.png", 2, 2);
    t.write("item/list.txt", "x");
    t.png("kernal/window.png", 48, 48);
    // A fifth number is accepted after the four insets. The insets fit because 16 + 16 leaves room
    // in an image 48 pixels wide and high.
    t.write("kernal/window.txt", "16 16 16 16 0\n");
    t.write("lua/main.lua", "print('hi')\n");
    t.write("lua/sub/luacfg.ini", "a=1\n");
    t.write("zh-cn.txt", "\"k\" = \"v\"\n");
    t.write("version.txt", "resVer 3\n");
    // This file and .hidden are expected to be passed over without a warning; the exact warning
    // count at the end depends on that.
    t.write("CMakeLists.txt", "# build rules\n");
    // The directory that is not shipped. It does not fail the build but must give a warning that
    // names it.
    t.write("notes/readme.txt", "x");
    t.write(".hidden", "x");
    // Built by hand instead of through t.build, because the test needs the compiler object
    // afterwards to read its warnings.
    ResourceCompiler compiler(t.src(), t.out());
    CompileError err;
    // ASSERT, because the output read below would be meaningless after a failed build.
    ASSERT_TRUE(compiler.build(err)) << err.toString();
    for (const char* rel : {"img/a.png", "icon/sub/b.png", "item/list.txt", "kernal/window.png", "kernal/window.txt",
                            "lua/main.lua", "lua/sub/luacfg.ini", "zh-cn.txt", "version.txt"}) {
        // Compares sizes only; the content check is made once, on version.txt.
        EXPECT_EQ(t.output(rel).size(), std::filesystem::file_size(t.src() / rel)) << rel;
    }
    std::vector<uint8_t> version = t.output("version.txt");
    EXPECT_EQ(std::string(version.begin(), version.end()), "resVer 3\n");
    EXPECT_FALSE(std::filesystem::exists(t.out() / "CMakeLists.txt"));
    EXPECT_FALSE(std::filesystem::exists(t.out() / "notes"));
    // No source here would produce srv.txt, so finding it would mean the compiler made it up by
    // itself.
    EXPECT_FALSE(std::filesystem::exists(t.out() / "srv.txt"));
    // ASSERT guards the index in the next line: with an empty list, reading element 0 would be
    // undefined behaviour.
    ASSERT_EQ(compiler.warnings().size(), 1u);
    EXPECT_NE(compiler.warnings()[0].find("notes/"), std::string::npos);
}

// Covers two rules for the output directory: one that an earlier build made is brought in step
// with the sources, and one that holds other files, or that overlaps the sources, is refused.
TEST(Rescompile_Tree, RebuildRemovesStaleOutputButRefusesForeignDirectories) {
    TempTree t;
    t.write("version.txt", "resVer 1\n");
    // An empty record list is still a valid source and compiles to a.o at the top of the output,
    // not in a records directory.
    t.write("records/a.json", R"({"records": []})");
    CompileError err;
    ASSERT_TRUE(t.build(err)) << err.toString();
    EXPECT_TRUE(std::filesystem::exists(t.out() / "a.o"));
    // Only the source goes; a.o stays on disk until the next build, which has to notice that
    // nothing produces it any more.
    std::filesystem::remove(t.src() / "records/a.json");
    ASSERT_TRUE(t.build(err)) << err.toString();
    EXPECT_FALSE(std::filesystem::exists(t.out() / "a.o"));
    // Makes sure the rebuild removed the stale file and not simply the whole output.
    EXPECT_TRUE(std::filesystem::exists(t.out() / "version.txt"));

    std::filesystem::path foreign = t.root() / "foreign";
    std::filesystem::create_directories(foreign);
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the build looks at the directory.
    std::ofstream(foreign / "keep.txt") << "mine";
    ResourceCompiler intoForeign(t.src(), foreign);
    // err is the object used by the builds above, so the message check relies on this build
    // storing its own error in it.
    EXPECT_FALSE(intoForeign.build(err));
    EXPECT_NE(err.message.find("not made by rescompile"), std::string::npos);
    // A refusal has to come before any clean-up: the file that was there must survive.
    EXPECT_TRUE(std::filesystem::exists(foreign / "keep.txt"));

    // Output inside the source tree would mix results with the sources that the next build reads,
    // so the compiler must turn it down.
    ResourceCompiler intoSource(t.src(), t.src() / "img");
    EXPECT_FALSE(intoSource.build(err));
    EXPECT_NE(err.message.find("overlaps"), std::string::npos);
}
