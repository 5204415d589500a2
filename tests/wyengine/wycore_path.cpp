// WyPath lookup order and refused names; WyFile, WyDirectory, makePath; WyDevice; WyDetectLog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "WyDetectLog.h"
#include "WyDevice.h"
#include "WyDirectory.h"
#include "WyFile.h"
#include "wycore_support.h"

namespace {

// Builds small file trees under temporary roots and checks which path a directory and a name
// resolve to. Window packages in the writable directory are asked first, then the update
// directory, then the resources, and a refused or absent name gives an empty string. The later
// tests use the same roots for file and directory helpers, for makePath and for the trace log,
// which writes below the writable root; one test covers the proxy setting of the device. lookup
// shortens the common call to a plain string.
class WyPathTest : public wycore::TempRoots {
protected:
    std::string lookup(const char* dir, const char* name) {
        return WyPath::getInstance()->getResourceFile(dir, name).str();
    }
};

}  // namespace

TEST_F(WyPathTest, RootsEndWithSlash) {
    // A slash is added only where it is lacking: "/a" becomes "/a/" and "/b/" stays. Other tests
    // rely on this when they append names directly to a root.
    WyPath::getInstance()->setRoots("/a", "/b/", "/c");
    EXPECT_STREQ(WyPath::getInstance()->getResourceDirectory(), "/a/");
    EXPECT_STREQ(WyPath::getInstance()->getUpdateDirectory(), "/b/");
    EXPECT_STREQ(WyPath::getInstance()->getWritableDirectory(), "/c/");
}

TEST_F(WyPathTest, UpdateDirectoryComesBeforeResources) {
    writeFile(resources + "lua/a.lua", "shipped");
    writeFile(resources + "lua/b.lua", "shipped");
    writeFile(update + "lua/a.lua", "updated");
    writeFile(resources + "zh-cn.txt", "t");
    EXPECT_EQ(lookup("lua", "a.lua"), update + "lua/a.lua");
    // The directory part may end with a slash or not; the result has a single one either way.
    EXPECT_EQ(lookup("lua/", "b.lua"), resources + "lua/b.lua");
    EXPECT_EQ(lookup("", "zh-cn.txt"), resources + "zh-cn.txt");
    EXPECT_EQ(lookup("lua", "c.lua"), "");
    EXPECT_EQ(lookup("", ""), "");
}

TEST_F(WyPathTest, OnlyFilesMatch) {
    writeFile(resources + "img/guide.png", "shipped");
    // The update directory would normally win, but here its match is a directory, so the search
    // must go on to the resources.
    writeFile(update + "img/guide.png/stray", "x");  // a directory where the file would be
    writeFile(resources + "lua/a.lua", "shipped");
    struct Case {
        const char *dir, *name, *expected;  // expected relative to the resources, "" = absent
    } cases[] = {
        {"img", "guide.png", "img/guide.png"},
        {"", "lua", ""},
        {"lua", "", ""},
        {"", "img/guide.png/", ""},
    };
    for (const Case& c : cases) {
        // An absent file is expected as an empty string and not as the bare resources root.
        const std::string want = *c.expected ? resources + c.expected : "";
        EXPECT_EQ(lookup(c.dir, c.name), want) << c.dir << " " << c.name;
    }
}

TEST_F(WyPathTest, WindowPackagesComeFirst) {
    // 3000.ui lies both in this package and in the update directory, so the first lookup shows
    // which one wins. A packaged file is named by the archive path, '#' and the entry.
    writeZip(writable + "ui/3000.zip", {{"version.dat", "2"}, {"3000.ui", "packaged"}});
    writeFile(update + "ui/3000/3000.ui", "updated");
    writeFile(update + "ui/3000/3001.ui", "updated");
    writeFile(resources + "ui/3000/3002.ui", "shipped");
    // ui/<A>/<B>.ui: the package entry when present, else the usual order.
    EXPECT_EQ(lookup("ui/3000", "3000.ui"), writable + "ui/3000.zip#3000.ui");
    EXPECT_EQ(lookup("ui/3000", "3001.ui"), update + "ui/3000/3001.ui");
    EXPECT_EQ(lookup("ui/3000", "3002.ui"), resources + "ui/3000/3002.ui");
    // A directory part naming the archive: only that archive's entry.
    EXPECT_EQ(lookup("ui/3000.zip", "version.dat"), writable + "ui/3000.zip#version.dat");
    // 3001.ui exists as a loose file in the update directory, but a lookup that names the archive
    // does not fall back to it.
    EXPECT_EQ(lookup("ui/3000.zip", "3001.ui"), "");
    EXPECT_EQ(lookup("ui/4000.zip", "version.dat"), "");
    // The package path is readable through the library's file checks.
    EXPECT_TRUE(WyFile::isFileExists((writable + "ui/3000.zip#3000.ui").c_str()));
    EXPECT_FALSE(WyFile::isFileExists((writable + "ui/3000.zip#3009.ui").c_str()));
    // With nothing after the '#' no entry is named, so this is not a file even though the archive
    // exists.
    EXPECT_FALSE(WyFile::isFileExists((writable + "ui/3000.zip#").c_str()));
}

TEST_F(WyPathTest, BrokenPackageIsAbsent) {
    writeFile(writable + "ui/5000.zip", "not a zip at all");
    writeFile(resources + "ui/5000/5000.ui", "shipped");
    // An unreadable archive counts as having no entries, so the usual order still finds the loose
    // file.
    EXPECT_EQ(lookup("ui/5000", "5000.ui"), resources + "ui/5000/5000.ui");
    EXPECT_EQ(lookup("ui/5000.zip", "version.dat"), "");
}

TEST_F(WyPathTest, RefusedNames) {
    writeFile(resources + "ok.txt", "x");
    // A real file outside the roots, so an empty result for a climbing name does not just mean
    // that nothing is there.
    writeFile(base + "/secret", "x");
    // WyString rather than char*, because two cases hold a zero byte. "ok.txt\0x" is 6 + 1 + 1 = 8
    // bytes; read as a C string it would end early and name the existing ok.txt.
    struct Case {
        WyString dir, name;
    } cases[] = {
        {"", "../secret"},
        {"..", "secret"},
        {"a/../..", "secret"},
        {"", "/etc/passwd"},
        {"/tmp", "x"},
        {"", "a\\b"},
        {"a\\", "ok.txt"},
        {"", "ok.txt#x"},
        {"ui#", "ok.txt"},
        {"", WyString("ok.txt\0x", 8)},
        {WyString("\0", 1), "ok.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WyPath::getInstance()->getResourceFile(c.dir, c.name), "") << c.dir.str() << " " << c.name.str();
        EXPECT_EQ(WyPath::getInstance()->getResourceFileR(c.dir, c.name), nullptr);
    }
    // The same file is found under its plain name, so the refusals above come from the form of the
    // names.
    EXPECT_EQ(lookup("", "ok.txt"), resources + "ok.txt");
}

TEST_F(WyPathTest, ResultAsOwnedString) {
    writeFile(resources + "a/b.txt", "x");
    WyString* r = WyPath::getInstance()->getResourceFileR("a/b.txt");
    ASSERT_NE(r, nullptr);
    // The caller owns the returned string and must release it. Absence is told by a null pointer
    // here, not by an empty string.
    EXPECT_EQ(r->getRefCount(), 1u);
    EXPECT_EQ(r->str(), resources + "a/b.txt");
    r->release();
    r = WyPath::getInstance()->getResourceFileR("a", "b.txt");
    ASSERT_NE(r, nullptr);
    r->release();
    EXPECT_EQ(WyPath::getInstance()->getResourceFileR("a", "c.txt"), nullptr);
}

TEST_F(WyPathTest, UnsetRootsMatchNothing) {
    writeFile(resources + "ok.txt", "x");
    WyPath::getInstance()->setRoots("", "", "");
    EXPECT_EQ(lookup("", "ok.txt"), "");
    // Every path starts with the empty string, so a plain prefix test would accept this one; an
    // unset root must contain nothing.
    EXPECT_FALSE(WyPath::getInstance()->isInsideWritableOrUpdate("/anything"));
}

TEST_F(WyPathTest, FilesAndDirectories) {
    std::string dir = writable + "x/y/z";
    EXPECT_FALSE(WyDirectory::isDirectoryExists(dir.c_str()));
    EXPECT_TRUE(WyDirectory::createDirectory(dir.c_str()));
    EXPECT_TRUE(WyDirectory::isDirectoryExists(dir.c_str()));
    // Creating a directory that already exists counts as success, but a file at that path does
    // not.
    EXPECT_TRUE(WyDirectory::createDirectory(dir.c_str()));
    std::string file = dir + "/f";
    writeFile(file, "1");
    EXPECT_FALSE(WyDirectory::createDirectory(file.c_str()));
    EXPECT_TRUE(WyFile::isFileExists(file.c_str()));
    EXPECT_FALSE(WyFile::isFileExists(dir.c_str()));
    EXPECT_TRUE(WyFile::deleteFile(file.c_str()));
    // The file is already gone, and deleting nothing reports false. A directory is not deleted by
    // this call either.
    EXPECT_FALSE(WyFile::deleteFile(file.c_str()));
    EXPECT_FALSE(WyFile::deleteFile(dir.c_str()));
    EXPECT_FALSE(WyFile::isFileExists(nullptr));
}

TEST_F(WyPathTest, MakePathCreatesOnlyUnderWritable) {
    // makePath also rewrites the string it is called on: the doubled slash becomes one and the
    // backslash becomes a slash.
    WyString inside((writable + "a//b\\c/").c_str());
    EXPECT_TRUE(inside.makePath(true));
    EXPECT_EQ(inside.str(), writable + "a/b/c/");
    EXPECT_TRUE(WyDirectory::isDirectoryExists(inside));
    // In turn: outside the roots, under the update root, climbing out of the writable root through
    // "..", and relative.
    const std::string refused[] = {base + "/outside/", update + "u/", writable + "../up/", "rel/dir/"};
    for (const std::string& p : refused) {
        WyString s(p.c_str());
        EXPECT_FALSE(s.makePath(true)) << p;
    }
    // A refusal must also leave nothing on disk, not only return false.
    EXPECT_FALSE(std::filesystem::exists(base + "/outside"));
    EXPECT_FALSE(std::filesystem::exists(base + "/up"));
    EXPECT_FALSE(std::filesystem::exists(update + "u"));
}

TEST_F(WyPathTest, WapProxyCopyIsBounded) {
    char host[100];
    // Starts at a value other than 0 to show that the call clears the port even when it returns
    // false.
    uint16_t port = 1;
    EXPECT_FALSE(WyDevice::isCMWAP(host, port));
    EXPECT_STREQ(host, "");
    EXPECT_EQ(port, 0);
    std::string longHost(150, 'h');
    WyDevice::setIsCMWAP(true, longHost.c_str(), 80);
    // Filled with other bytes so that a terminator left by the earlier call cannot hide a missing
    // one. The 150 characters are cut to 99, which leaves the last of the 100 bytes for the zero.
    std::memset(host, 'z', sizeof host);
    EXPECT_TRUE(WyDevice::isCMWAP(host, port));
    EXPECT_EQ(std::strlen(host), 99u);
    EXPECT_EQ(port, 80);
    WyDevice::setIsCMWAP(true, "10.0.0.172", 8080);
    EXPECT_TRUE(WyDevice::isCMWAP(host, port));
    EXPECT_STREQ(host, "10.0.0.172");
}

TEST_F(WyPathTest, TraceLogIndentsAndRotates) {
    WyDetectLog* log = WyDetectLog::getInstance();
    log->setRecording(true);
    // Written before start, so this line reaches the recorder but not the file.
    log->pushLog("before");
    log->popLog();
    EXPECT_FALSE(std::filesystem::exists(writable + "trace.log"));
    log->start();
    {
        // The scope object logs its place when it is built and steps back out when it is
        // destroyed, so lines in between are indented by two spaces.
        WyDetectLogObject scope("src/a.cpp", "run", 12);
        log->pushLog("inner");
        log->popLog();
    }
    log->pushLog("after");
    log->popLog();
    EXPECT_EQ(log->recorded(), (std::vector<std::string>{"before", "> src/a.cpp run:12", "  inner", "after"}));
    EXPECT_EQ(readFile(writable + "trace.log"), "> src/a.cpp run:12\n  inner\nafter\n");

    std::string big(1000, 'x');
    // Each line takes 1001 bytes with its newline, about 1.1 million in all, which has to pass
    // kRotateSize for the second file to appear.
    for (int i = 0; i < 1100; ++i) {
        log->pushLog(big.c_str());
        log->popLog();
    }
    EXPECT_TRUE(std::filesystem::exists(writable + "trace.log.1"));
    EXPECT_GE(std::filesystem::file_size(writable + "trace.log.1"), static_cast<uintmax_t>(WyDetectLog::kRotateSize));
    EXPECT_LT(std::filesystem::file_size(writable + "trace.log"), static_cast<uintmax_t>(WyDetectLog::kRotateSize));
}

TEST_F(WyPathTest, TraceLogRotatesAnOldBigFileAtStart) {
    // Exactly kRotateSize bytes already count as full, so start moves this file aside before the
    // first line is written.
    writeFile(writable + "trace.log", std::string(WyDetectLog::kRotateSize, 'o'));
    WyDetectLog* log = WyDetectLog::getInstance();
    log->start();
    log->pushLog("fresh");
    log->popLog();
    EXPECT_EQ(std::filesystem::file_size(writable + "trace.log.1"), static_cast<uintmax_t>(WyDetectLog::kRotateSize));
    EXPECT_EQ(readFile(writable + "trace.log"), "fresh\n");
}

TEST_F(WyPathTest, TraceLogWithoutWritableDirectoryOnlyRecords) {
    WyPath::getInstance()->setRoots(resources.c_str(), update.c_str(), "");
    WyDetectLog* log = WyDetectLog::getInstance();
    log->setRecording(true);
    // With no writable root there is no place for trace.log, but the recorder must go on working.
    log->start();
    log->pushLog("kept");
    log->popLog();
    EXPECT_EQ(log->recorded(), (std::vector<std::string>{"kept"}));
}

TEST_F(WyPathTest, TraceLogRecorderKeepsNothingUnlessSwitchedOn) {
    WyDetectLog* log = WyDetectLog::getInstance();
    EXPECT_FALSE(log->isRecording());
    // Left without its popLog on purpose: the depth stays at 1 until the second popLog further
    // down.
    log->pushLog("unseen");
    {
        WyDetectLogObject scope("src/a.cpp", "run", 3);
        log->pushLog("unseen inner");
        log->popLog();
    }
    EXPECT_TRUE(log->recorded().empty());

    // The depth is kept while quiet: a line written inside an open scope is still indented.
    log->setRecording(true);
    log->pushLog("seen");
    log->popLog();
    // The first popLog matched "seen"; this one matches the early "unseen" and brings the depth
    // back to 0, so "top" is not indented.
    log->popLog();
    log->pushLog("top");
    log->popLog();
    EXPECT_EQ(log->recorded(), (std::vector<std::string>{"  seen", "top"}));

    // Switched off again, the open file still gets every line but the recorder gets none.
    log->setRecording(false);
    log->start();
    {
        WyDetectLogObject scope("src/b.cpp", "go", 4);
        log->pushLog("to the file");
        log->popLog();
    }
    EXPECT_EQ(log->recorded(), (std::vector<std::string>{"  seen", "top"}));
    EXPECT_EQ(readFile(writable + "trace.log"), "> src/b.cpp go:4\n  to the file\n");

    log->setRecording(true);
    log->reset();
    EXPECT_FALSE(log->isRecording());
    EXPECT_TRUE(log->recorded().empty());
}

TEST_F(WyPathTest, TraceLogRecorderKeepsTheNewestLines) {
    WyDetectLog* log = WyDetectLog::getInstance();
    log->setRecording(true);
    // Ten lines more than the recorder holds, so 0 to 9 are pushed out and "10" is the oldest one
    // left.
    const std::size_t total = WyDetectLog::kRecorderLines + 10;
    for (std::size_t i = 0; i < total; ++i) {
        log->pushLog(std::to_string(i).c_str());
        log->popLog();
    }
    std::vector<std::string> lines = log->recorded();
    ASSERT_EQ(lines.size(), WyDetectLog::kRecorderLines);
    EXPECT_EQ(lines.front(), "10");
    EXPECT_EQ(lines.back(), std::to_string(total - 1));
}
