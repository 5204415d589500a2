// Where window files are read from: a window package under the writable directory before the
// update directory before the shipped tree, the name form confined to the writable directory, and
// the trace scopes of the loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WindowFileTestSupport.h"
#include "WyPath.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;
using rctest::TempTree;

namespace {

// The text is spliced into the JSON unescaped, so it must hold no quote or backslash. The tests
// tell one copy of file 51 from another by this text alone.
std::string labelSource(const std::string& text) {
    return R"({"elements": [{"id": 3, "type": "label", "font": "Arial", "fontSize": 12, "text": ")" + text + R"("}]})";
}

// The parent directories are created first because an ofstream does not make them. An empty vector
// still leaves a file of zero bytes, which the empty-file case needs. The stream is a temporary,
// so it is flushed and closed before the function returns and the parser can read the file at
// once.
void writeBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The label text of the file's one element, or "(none)".
std::string labelText(const std::unique_ptr<UIWindowFile>& file) {
    // A null file, an element count other than one and an element that is not a label all end in
    // the same "(none)", so callers can compare strings without checking for null first.
    if (!file || file->elements.size() != 1) return "(none)";
    const auto* label = dynamic_cast<const UILabelType*>(file->elements[0].get());
    return label ? label->text : "(none)";
}

class WindowFileLookupTest : public ::testing::Test {
protected:
    // Points the three places at directories under the harness's temporary root and compiles two
    // versions of file 51 of window 50. Nothing is written to the three places here: each test
    // puts down the copies it needs, so a place stays empty until then.
    void SetUp() override {
        root = fs::path(harness.tempRoot());
        WyPath::getInstance()->setRoots((root / "res").c_str(), (root / "upd").c_str(), (root / "data").c_str());
        const auto compiled = uifile_test::compile(sources, {{"ui/50/51.json", labelSource("shipped")}});
        // If compilation failed, the map has no such entry and at() throws, which ends the test
        // here instead of letting it go on with empty bytes.
        shipped = compiled.at("ui/50/51.json");
        update = uifile_test::compile(updates, {{"ui/50/51.json", labelSource("update")}}).at("ui/50/51.json");
    }
    // The parser is shared through its singleton, so it is dropped after each test and the next
    // one does not inherit it.
    void TearDown() override { UIEditorParser::purgeSingleton(); }

    // Builds ui/50.zip with `rescompile package` from a source tree holding file 51.
    void storePackage(const std::string& text) {
        packageSource.write("ui/50/51.json", labelSource(text));
        fs::create_directories(root / "data/ui");
        // A failed ASSERT in a helper returns from the helper only, so the calling test would
        // still go on to its own checks. The arguments pass through a shell, so the paths must
        // hold no spaces.
        ASSERT_EQ(uifile_test::runRescompile("package --window 50 --src " + packageSource.src().string() +
                                             " --version 3 --out " + (root / "data/ui/50.zip").string()),
                  0);
    }

    UIEditorParser* parser() { return UIEditorParser::getSingleton(); }

    scene2d::test::Harness harness;
    fs::path root;
    // Separate trees, because all three hold a source named ui/50/51.json and would overwrite each
    // other in one.
    TempTree sources, updates, packageSource;
    std::vector<uint8_t> shipped, update;
};

}  // namespace

// Copies are added from the lowest rank to the highest and the earlier ones stay in place, so each
// change of text shows precedence and not just presence. The first lookup also shows that a miss
// is not remembered: the same number is found once its file exists.
TEST_F(WindowFileLookupTest, PackageBeforeUpdateBeforeShipped) {
    EXPECT_EQ(labelText(parser()->readUIFile(50, 51)), "(none)");
    writeBytes(root / "res/ui/50/51.ui", shipped);
    EXPECT_EQ(labelText(parser()->readUIFile(50, 51)), "shipped");
    writeBytes(root / "upd/ui/50/51.ui", update);
    EXPECT_EQ(labelText(parser()->readUIFile(50, 51)), "update");
    storePackage("package");
    EXPECT_EQ(labelText(parser()->readUIFile(50, 51)), "package");
    // The package is read in place, not unpacked; other windows and files are not in it.
    EXPECT_FALSE(fs::exists(root / "data/ui/50"));
    // Window 50 has a package without file 52, and window 60 has nothing in any place; both end as
    // a plain miss.
    EXPECT_EQ(labelText(parser()->readUIFile(50, 52)), "(none)");
    EXPECT_EQ(labelText(parser()->readUIFile(60, 51)), "(none)");
}

TEST_F(WindowFileLookupTest, FileNumberZeroMissingAndEmptyFilesGiveNothing) {
    writeBytes(root / "res/ui/50/51.ui", shipped);
    // A valid file is stored under number 0, so the null result below comes from the number itself
    // and not from a missing file.
    writeBytes(root / "res/ui/50/0.ui", shipped);
    writeBytes(root / "res/ui/50/52.ui", {});
    writeBytes(root / "res/ui/51/51.ui", shipped);
    EXPECT_NE(parser()->readUIFile(50, 51), nullptr);
    EXPECT_EQ(parser()->readUIFile(50, 0), nullptr);
    EXPECT_EQ(parser()->readUIFile(50, 52), nullptr);
    EXPECT_EQ(parser()->readUIFile(50, 53), nullptr);
    EXPECT_NE(parser()->readUIFile(51, 51), nullptr);
    EXPECT_EQ(parser()->getUIWithFile(0), nullptr);
    // A cut file in the first place that holds one is refused, not replaced by a later place.
    writeBytes(root / "upd/ui/50/51.ui", std::vector<uint8_t>(update.begin(), update.end() - 1));
    // The intact shipped copy from the start of the test is still there, so falling back to it
    // would give a file instead of null.
    EXPECT_EQ(parser()->readUIFile(50, 51), nullptr);
}

TEST_F(WindowFileLookupTest, NamesStayInTheWritableDirectory) {
    writeBytes(root / "data/ui/custom.ui", shipped);
    // This file really exists, so the refusal of "../res/ui/outside.ui" is down to the form of the
    // name and not to a missing file.
    writeBytes(root / "res/ui/outside.ui", shipped);
    storePackage("package");
    EXPECT_EQ(labelText(parser()->readUIFile("ui/custom.ui")), "shipped");
    // The part before '#' names the package under the writable directory, and the part after it
    // names the entry inside, without the window directory.
    EXPECT_EQ(labelText(parser()->readUIFile("ui/50.zip#51.ui")), "package");
    // The second name would resolve to the existing ui/custom.ui and is refused all the same: a
    // ".." step is enough, wherever the path ends up. Each refusal must write exactly one log
    // line.
    for (const char* name : {"../res/ui/outside.ui", "ui/../ui/custom.ui", "/ui/custom.ui", "ui\\custom.ui"}) {
        const auto lines = uifile_test::linesLoggedBy([&] { EXPECT_EQ(parser()->readUIFile(name), nullptr) << name; });
        EXPECT_EQ(lines.size(), 1u) << name;
    }
    EXPECT_EQ(parser()->readUIFile("ui/missing.ui"), nullptr);
    EXPECT_EQ(parser()->readUIFile(""), nullptr);
    EXPECT_EQ(parser()->readUIFile(nullptr), nullptr);
    // Even the absolute path of a file inside the writable directory is refused; names count only
    // relative to it.
    const std::string absolute = (root / "data/ui/custom.ui").string();
    EXPECT_EQ(parser()->readUIFile(absolute.c_str()), nullptr);
}

TEST_F(WindowFileLookupTest, LoadersOpenTraceScopes) {
    struct Case {
        std::function<void()> call;
        const char* signature;
    };
    // No window files are stored, so the calls find nothing; only the trace scope each one opens
    // matters. Both overload sets are listed in full signatures because a name alone would not
    // tell the overloads apart.
    const std::vector<Case> cases = {
        {[this] { parser()->getUIWithFile(50); }, "UIEditorParser::getUIWithFile(int)"},
        {[this] { parser()->getUIWithFile(50, 51); }, "UIEditorParser::getUIWithFile(int, int)"},
        {[this] { parser()->getUIWithFile("ui/x.ui"); }, "UIEditorParser::getUIWithFile(const char*)"},
        {[this] { parser()->getNodeByID("1-2"); }, "UIEditorParser::getNodeByID(const char*)"},
        {[this] { parser()->getNodeByID("1-2", nullptr); },
         "UIEditorParser::getNodeByID(const char*, WyEngine::WyNode*)"},
    };
    for (const Case& c : cases) {
        // Clearing the record before each call makes lines[0] the first line of this call and not
        // one left by the case before.
        WyDetectLog::getInstance()->reset();
        WyDetectLog::getInstance()->setRecording(true);
        c.call();
        const std::vector<std::string> lines = WyDetectLog::getInstance()->recorded();
        ASSERT_FALSE(lines.empty()) << c.signature;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(lines[0].rfind("> Classes/ScriptSupport/UIEditorParser ", 0), 0u) << lines[0];
        // Compilers spell pointer types "T*" or "T *" in a function's signature.
        std::string line = lines[0];
        // Removes the space before each star, so "getUIWithFile(const char *)" becomes
        // "getUIWithFile(const char*)" and matches the table. The search below accepts text around
        // the signature, such as a return type in front.
        for (std::size_t at; (at = line.find(" *")) != std::string::npos;) line.erase(at, 1);
        EXPECT_NE(line.find(c.signature), std::string::npos) << lines[0];
    }
}
