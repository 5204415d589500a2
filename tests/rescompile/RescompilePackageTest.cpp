// Window packages, the command line and the resource tree the build ships.
#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "PackageBuilder.h"
#include "RescompileTestSupport.h"

using rctest::Reader;
using rctest::TempTree;

namespace {

// Reads the whole archive into memory, keyed by entry name, so tests can compare names and bytes
// without extracting to disk. An archive that won't open records a failure and yields an empty
// map; the caller carries on, and its own checks on the contents then fail as well.
std::map<std::string, std::string> zipEntries(const std::string& path) {
    std::map<std::string, std::string> entries;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        // The size libzip reports here is the uncompressed one, so the buffer holds the entry's
        // full content.
        std::string data(st.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        entries[st.name] = data;
    }
    zip_close(archive);
    return entries;
}

struct RunResult {
    // Exit code of the program, or -1 when it could not be started or did not exit normally.
    int status;
    std::string output;  // stdout and stderr together
};

// Runs the compiler program through the shell and waits for it to end. The arguments are pasted
// into the command unquoted, so the shell splits them at spaces; a path passed in must not contain
// any.
RunResult run(const std::string& args) {
    std::string command = std::string(RESCOMPILE_PROGRAM) + " " + args + " 2>&1";
    RunResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 256> buf;
    while (fgets(buf.data(), buf.size(), pipe)) result.output += buf.data();
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be unpacked. A program killed
    // by a signal gives -1, which can't be mistaken for the 0, 1 or 2 the tests expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string asText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads a count byte, then that many 16-bit values. The count is taken once, in the loop's
// initializer; a count of 2 consumes 1 + 2 * 2 = 5 bytes, and a count of 0 just the one.
void skipList16(Reader& r) {
    for (uint8_t n = r.u8(), i = 0; i < n; ++i) r.i16();
}

// Same shape as skipList16, but each item is a string with its own 16-bit length, so the size
// can't be worked out from the count alone.
void skipStrings(Reader& r) {
    for (uint8_t n = r.u8(), i = 0; i < n; ++i) r.str();
}

// Walks one element's extras by its type, as the window builder reads them.
void skipExtras(int type, Reader& r) {
    // Extras carry no length of their own, so these reads must match the written layout exactly.
    // One wrong width shifts everything after it, and shows up later as a type mismatch, a
    // repeated id or bytes left at the end.
    switch (type) {
        case 2:
            // The comma operator evaluates left to right, which keeps the reads in file order;
            // function arguments would give no such guarantee.
            r.str(), r.str(), r.u8(), r.str(), r.i32(), r.str(), r.i16(), r.str();
            break;
        case 3:
            r.str(), r.u8();
            break;
        case 4:
            r.u8(), r.u8();
            break;
        case 5:
            r.str(), r.str(), r.u8(), r.i16(), r.i16(), r.u8(), r.i32(), r.i16();
            break;
        case 6:
            // Ten fixed bytes come before the list's count byte.
            for (int i = 0; i < 5; ++i) r.i16();
            skipList16(r);
            break;
        case 7:
            r.u8();
            break;
        // Two element types share one layout: string, 16-bit value, string.
        case 8:
        case 15:
            r.str(), r.i16(), r.str();
            break;
        case 9:
            r.i16(), skipList16(r), skipList16(r), r.i16();
            break;
        case 10:
            r.i32(), r.u8();
            break;
        case 11:
            r.i16(), skipList16(r);
            break;
        case 12:
            r.i16(), r.i16();
            break;
        case 13:
            // Four separate lists, each with its own count byte, come before the strings.
            for (int i = 0; i < 4; ++i) skipList16(r);
            skipStrings(r), r.i16(), r.i16();
            break;
        case 14:
            r.i32();
            break;
        case 16:
            r.str(), r.u8(), skipList16(r);
            break;
        case 17:
            r.u8(), skipStrings(r), skipList16(r);
            break;
        default:
            // An unknown type consumes nothing, so the reader stays at the start of the extras and
            // the reads that follow will probably fail too.
            ADD_FAILURE() << "element type " << type;
    }
}

}  // namespace

// Packaging window 2100 must take both files of its directory and leave out the one under ui/2200,
// hence three entries: the version and two windows.
TEST(Rescompile_Package, HoldsVersionAndWindowFiles) {
    TempTree t;
    t.png("img/p.png", 4, 4);
    t.write("ui/2100/2100.json", R"({"elements": [{"id": 2100, "type": "window"},
        {"id": 3, "type": "image", "parent": 2100, "image": "p.png"}]})");
    t.write("ui/2100/2101.json", R"({"elements": [{"id": 1, "type": "label", "text": "x"}]})");
    t.write("ui/2200/2200.json", R"({"elements": [{"id": 1, "type": "node"}]})");
    std::string zipPath = (t.root() / "2100.zip").string();
    CompileError err;
    // Packaging comes before t.build, while the output tree does not exist yet, so the package
    // can't depend on files compiled there. The later build supplies the bytes to compare with.
    ASSERT_TRUE(buildWindowPackage(t.src(), 2100, 12, zipPath, err)) << err.toString();
    ASSERT_TRUE(t.build(err)) << err.toString();

    std::map<std::string, std::string> entries = zipEntries(zipPath);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries["version.dat"], "12");
    EXPECT_EQ(entries["2100.ui"], asText(t.output("ui/2100/2100.ui")));
    EXPECT_EQ(entries["2101.ui"], asText(t.output("ui/2100/2101.ui")));
    // No file under the temporary name may stay beside the finished archive.
    EXPECT_FALSE(std::filesystem::exists(zipPath + ".partial"));
}

// An error names the file relative to the source root, and the field with its element index, so
// elements[0].image points at the first element's image.
TEST(Rescompile_Package, StopsAtTheFirstError) {
    TempTree t;
    t.write("ui/2100/2100.json", R"({"elements": [{"id": 1, "type": "image", "image": "gone.png"}]})");
    std::string zipPath = (t.root() / "2100.zip").string();
    CompileError err;
    EXPECT_FALSE(buildWindowPackage(t.src(), 2100, 1, zipPath, err));
    EXPECT_EQ(err.file, "ui/2100/2100.json");
    EXPECT_EQ(err.field, "elements[0].image");
    EXPECT_FALSE(std::filesystem::exists(zipPath));
    // A window with no source directory fails too. The same err object is passed again, so the
    // directory name has to replace the earlier file name.
    EXPECT_FALSE(buildWindowPackage(t.src(), 2300, 1, zipPath, err));
    EXPECT_EQ(err.file, "ui/2300");
}

// The update archive uses the names of the output tree: the window's .json becomes .ui, while the
// image and text files keep their paths.
TEST(Rescompile_UpdatePackage, HoldsTheCompiledResourceNames) {
    TempTree t;
    t.png("img/p.png", 4, 4);
    t.write("ui/2100/2100.json", R"({"elements": [{"id": 2100, "type": "window"},
        {"id": 3, "type": "image", "parent": 2100, "image": "p.png"}]})");
    t.write("zh-cn.txt", "\"sorry\" = \"x\"\n");
    t.write("version.txt", "resVer 7\n");
    std::string zipPath = (t.root() / "update.zip").string();
    RunResult pkg = run("update-package --src " + t.src().string() + " --out " + zipPath);
    ASSERT_EQ(pkg.status, 0) << pkg.output;
    CompileError err;
    // Builds the same sources in process, to have the expected window bytes for comparing with
    // what the program packed.
    ASSERT_TRUE(t.build(err)) << err.toString();

    std::map<std::string, std::string> entries = zipEntries(zipPath);
    std::set<std::string> names;
    for (const auto& e : entries) names.insert(e.first);
    // Comparing the whole set catches an unexpected extra entry as well as a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"img/p.png", "ui/2100/2100.ui", "version.txt", "zh-cn.txt"}));
    EXPECT_EQ(entries["ui/2100/2100.ui"], asText(t.output("ui/2100/2100.ui")));
    EXPECT_EQ(entries["version.txt"], "resVer 7\n");
    EXPECT_FALSE(std::filesystem::exists(zipPath + ".partial"));
    EXPECT_FALSE(std::filesystem::exists(zipPath + ".build"));

    // A source that does not compile writes no archive.
    std::string badPath = (t.root() / "bad.zip").string();
    // Overwrites the window that compiled a moment ago, so the missing image is the only thing
    // that changed between success and failure.
    t.write("ui/2100/2100.json", R"({"elements": [{"id": 1, "type": "image", "image": "gone.png"}]})");
    RunResult bad = run("update-package --src " + t.src().string() + " --out " + badPath);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find("ui/2100/2100.json"), std::string::npos) << bad.output;
    EXPECT_FALSE(std::filesystem::exists(badPath));
    // Leaving out --out gives status 2, apart from the 1 that a source error gives.
    EXPECT_EQ(run("update-package --src " + t.src().string()).status, 2);
}

// Covers both ways to call the program, two plain directories or a subcommand with options, and
// the exit codes: 0 for success, 1 for a source that fails to compile, 2 for bad arguments.
TEST(Rescompile_CommandLine, ReportsFileAndField) {
    TempTree t;
    t.write("ui/1/1.json", R"({"elements": [{"id": 1, "type": "label"}]})");
    RunResult ok = run(t.src().string() + " " + t.out().string());
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(std::filesystem::exists(t.out() / "ui/1/1.ui"));

    std::string zipPath = (t.root() / "1.zip").string();
    RunResult pkg = run("package --window 1 --src " + t.src().string() + " --version 4 --out " + zipPath);
    EXPECT_EQ(pkg.status, 0) << pkg.output;
    // The version is stored as bare text, without a line end.
    EXPECT_EQ(zipEntries(zipPath)["version.dat"], "4");

    t.write("ui/1/1.json", R"({"elements": [{"id": 1, "type": "label", "fontSize": 99999}]})");
    RunResult bad = run(t.src().string() + " " + t.out().string());
    EXPECT_EQ(bad.status, 1);
    // The expected text has the form file, field, reason. It can be searched for in output because
    // run() merges stderr into it.
    EXPECT_NE(bad.output.find("ui/1/1.json: elements[0].fontSize: value 99999 out of range"), std::string::npos)
        << bad.output;

    // No arguments at all, a window that is not a number, and a missing --out are each refused
    // with status 2.
    EXPECT_EQ(run("").status, 2);
    EXPECT_EQ(run("package --window x --src a --version 1 --out b").status, 2);
    EXPECT_EQ(run("package --window 1 --src a --version 1").status, 2);
}

// Reads the real build directory rather than a TempTree, so the resources must have been built
// before this test runs.
TEST(Rescompile_Shipped, BuildTreeHoldsTheSampleResources) {
    const std::filesystem::path res = std::filesystem::path(ZERITHOL_BINARY_DIR) / "res";
    for (const char* rel :
         {"version.txt", "fenbaoid.o", "map/map_1001.map", "ani/101000.ani", "ani/100.ani", "ui/3600/3600.ui",
          "ui/3000/3000.ui", "kernal/window.png", "kernal/window.txt", "img/loginBg00.jpg", "img/loginBg01.jpg"}) {
        // A non-fatal check, so one run lists every missing file.
        EXPECT_TRUE(std::filesystem::is_regular_file(res / rel)) << rel;
    }
    std::ifstream in(res / "fenbaoid.o", std::ios::binary);
    std::vector<uint8_t> fenbao((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fenbao, std::vector<uint8_t>({0x01, 0x02, 0x43, 0xE9}));  // one record: channel 1001

    std::ifstream ani(res / "ani/101000.ani", std::ios::binary);
    Reader r(std::vector<uint8_t>((std::istreambuf_iterator<char>(ani)), std::istreambuf_iterator<char>()));
    // The reads up to the record count follow the header's order. Values this test doesn't check
    // must still be read, or the later ones would be taken from the wrong position.
    EXPECT_EQ(r.raw(4), "ZANI");
    r.u16();
    EXPECT_EQ(r.i32(), 101000);
    r.str();
    r.u16();
    r.u16();
    std::vector<int32_t> keys;
    // Each record is a 32-bit key, one byte, a 16-bit frame count and 18 bytes per frame. A record
    // with 2 frames therefore takes 4 + 1 + 2 + 36 = 43 bytes.
    for (uint16_t n = r.u16(), i = 0; i < n; ++i) {
        keys.push_back(r.i32());
        r.u8();
        uint16_t frames = r.u16();
        for (uint16_t k = 0; k < frames; ++k) r.raw(18);
    }
    EXPECT_EQ(keys, std::vector<int32_t>({10, 20, 30, 40}));
    EXPECT_TRUE(r.atEnd());

    // Every shipped window file reads to its last byte, with unique ids.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(res / "ui")) {
        if (entry.path().extension() != ".ui") continue;
        SCOPED_TRACE(entry.path().string());
        ++files;
        Reader ui(readFile(entry.path()));
        std::set<int32_t> ids;
        for (uint8_t n = ui.u8(), i = 0; i < n; ++i) {
            uint8_t type = ui.u8();
            int32_t id = ui.i32();
            // The type is stored on both sides of the id. Comparing the two reveals a misaligned
            // read at the start of an element, before its strings are taken with a wrong length.
            EXPECT_EQ(ui.u8(), type);
            // insert reports false in second when the id was already seen in this file; the set is
            // new for each file, so different windows may share ids.
            EXPECT_TRUE(ids.insert(id).second) << id;
            ui.str(), ui.str();
            for (int k = 0; k < 4; ++k) ui.i16();
            ui.i32(), ui.i16(), ui.i16(), ui.str();
            // The common fields end here; what follows depends on the type read first.
            skipExtras(type, ui);
        }
        EXPECT_TRUE(ui.atEnd());
    }
    // Without this, a directory with no window files would pass, as the loop would have checked
    // nothing.
    EXPECT_GE(files, 3);
}
