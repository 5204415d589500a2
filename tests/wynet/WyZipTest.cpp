// Unpacking real archives built here: progress, hostile entries that must write nothing, corrupt
// members, limits and stopping.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "WyNetTestSupport.h"
#include "WyZip.h"
#include "scene2d/Log.h"

using namespace wynet;
using scene2d::test::pumpUntil;
using scene2d::test::tick;
namespace fs = std::filesystem;

namespace {

// Fixture for the unpacking tests: zip reports to rec, and a test pumps frames until finished()
// sees the last report, then compares the recorded calls and the files on disk. Archives are built
// under root(), beside the target directory, so they never show up in a listing of out.
class WyZipTest : public NetTest {
protected:
    // The delegate is set once, to the address of rec. Tests that unpack again must therefore
    // reset rec by assigning to it, which keeps that address valid. The slash at the end of out
    // lets tests append entry names directly.
    void SetUp() override {
        NetTest::SetUp();
        zip.setDelegate(&rec);
        out = root() + "out/";
        fs::create_directories(out);
    }

    // Looks only at the last recorded call, so "begin" alone does not count. A result left from an
    // earlier unpack does count: without resetting rec first, the next wait would end at once.
    bool finished() { return !rec.calls.empty() && (rec.calls.back() == "completed" || rec.calls.back() == "error"); }

    // Every regular file under the temporary root, relative to it.
    std::vector<std::string> filesUnder(const std::string& dir) {
        std::vector<std::string> names;
        // Empty directories leave no trace in this list; snapshot() is the one to use when a
        // leftover directory matters.
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (!e.is_directory()) names.push_back(fs::relative(e.path(), dir).string());
        // Directory iteration has no defined order, and callers compare with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Every path under a directory (links not followed) with what it is: "dir", "link:<to>" or the content.
    std::map<std::string, std::string> snapshot(const std::string& dir) {
        // The map is keyed by relative path, so two snapshots compare equal whatever order the
        // iterator gave.
        std::map<std::string, std::string> paths;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string name = fs::relative(e.path(), dir).string();
            // The link test has to come first: is_directory() follows links, so a link to a
            // directory would otherwise be recorded as "dir".
            if (e.is_symlink())
                paths[name] = "link:" + fs::read_symlink(e.path()).string();
            else if (e.is_directory())
                paths[name] = "dir";
            else
                paths[name] = readFile(e.path().string());
        }
        return paths;
    }

    WyZip zip;
    ZipRecorder rec;
    std::string out;
};

// Sets the declared uncompressed size of the first entry in both headers of an archive.
void patchDeclaredSize(const std::string& path, uint32_t size) {
    // Overwrites four bytes in place, low byte first, so no offset in the archive moves. 600 MiB
    // is 0x25800000 and is written as 00 00 80 25. The size field lies 22 bytes into a local
    // header and 24 bytes into a central directory header.
    std::string bytes = readFile(path);
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    put(bytes.find("PK\x03\x04") + 22);
    put(bytes.find("PK\x01\x02") + 24);
    writeFile(path, bytes);
}

// Little-endian bytes of a value.
std::string le(uint64_t v, int bytes) {
    // Bytes above the requested width are dropped, so the value must fit: le(45, 2) gives 2D 00,
    // and le(0xffff, 2) is the largest two-byte value. The width may not exceed 8, the size of the
    // value itself.
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

}  // namespace

TEST_F(WyZipTest, UnpacksEveryEntryWithProgress) {
    const std::string archive = root() + "pkg.zip";
    ASSERT_TRUE(buildZip(archive, {{"version.txt", "resVer 7\n"},
                                   {"ui/", ""},
                                   {"ui/3000/3000.ui", std::string(100000, 'u')},
                                   {"lua/x.lua", "print(1)"}}));
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "completed"}));
    // Progress counts entries, not bytes: with four entries each adds 25, the empty directory as
    // much as the 100000-byte file.
    EXPECT_EQ(rec.progress, (std::vector<std::pair<std::string, int>>{
                                {"version.txt", 25}, {"ui/", 50}, {"ui/3000/3000.ui", 75}, {"lua/x.lua", 100}}));
    EXPECT_EQ(readFile(out + "ui/3000/3000.ui"), std::string(100000, 'u'));
    EXPECT_EQ(readFile(out + "version.txt"), "resVer 7\n");
    // The exact list also shows that no temporary file stays behind after a success.
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{"lua/x.lua", "ui/3000/3000.ui", "version.txt"}));
    EXPECT_FALSE(zip.isUncompressing());
}

// Each bad entry follows a good one. The missing good.txt and the empty progress list show that
// one refused entry stops the archive before its first entry is reported or left in the target.
TEST_F(WyZipTest, HostileArchivesFailWholeAndWriteNothing) {
    struct Case {
        const char* name;
        ZipEntry entry;
    };
    // Names that try to leave the target, names with forbidden characters, and entries whose mode
    // makes them something other than a file or directory. For the symlink, the entry's content is
    // the link's target.
    const Case cases[] = {
        {"parent directory", {"../evil.txt", "x"}}, {"nested parent", {"ui/../../evil.txt", "x"}},
        {"parent at the end", {"ui/..", "x"}},      {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive letter", {"C:evil.txt", "x"}},      {"backslash", {"ui\\..\\evil.txt", "x"}},
        {"control byte", {"a\x01.txt", "x"}},       {"symlink", {"link", "/etc/passwd", S_IFLNK | 0777}},
        {"device", {"dev", "", S_IFCHR | 0600}},    {"fifo", {"pipe", "", S_IFIFO | 0644}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec = ZipRecorder();
        const std::string archive = root() + "hostile.zip";
        ASSERT_TRUE(buildZip(archive, {{"good.txt", "fine"}, c.entry}));
        zip.uncompressFile(archive.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }));
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
        EXPECT_TRUE(rec.progress.empty());
        EXPECT_TRUE(filesUnder(out).empty());
    }
    // "../evil.txt" and "ui/../../evil.txt" both resolve to one level above out, which is root(),
    // so an escaped file would appear in this list.
    EXPECT_EQ(filesUnder(root()), std::vector<std::string>{"hostile.zip"});

    // A NUL inside a stored name (libzip would show it as a space).
    rec = ZipRecorder();
    const std::string archive = root() + "hostile.zip";
    ASSERT_TRUE(buildZip(archive, {{"good.txt", "fine"}, {"evilXname.txt", "x"}}));
    std::string bytes = readFile(archive);
    // Changes the X at index 4 wherever the name is stored. The search may resume at the same
    // position because the patched bytes no longer match "evilX". The length stays the same, so
    // the archive's offsets remain valid.
    for (size_t at = bytes.find("evilX"); at != std::string::npos; at = bytes.find("evilX", at)) bytes[at + 4] = '\0';
    writeFile(archive, bytes);
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
    EXPECT_TRUE(filesUnder(out).empty());
}

TEST_F(WyZipTest, LimitsFailTheWholeArchive) {
    const std::string many = root() + "many.zip";
    std::vector<ZipEntry> entries;
    // The <= is deliberate: it makes kMaxEntries + 1 entries, one more than allowed.
    for (int i = 0; i <= WyZip::kMaxEntries; ++i) entries.push_back({"f" + std::to_string(i), ""});
    ASSERT_TRUE(buildZip(many, entries));
    const std::string huge = root() + "huge.zip";
    ASSERT_TRUE(buildZip(huge, {{"big.bin", "small really"}}, true));
    // The entry really holds 12 bytes; only its headers claim 600 MiB.
    patchDeclaredSize(huge, 600u * 1024 * 1024);
    for (const std::string& archive : {many, huge}) {
        SCOPED_TRACE(archive);
        rec = ZipRecorder();
        zip.uncompressFile(archive.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }, 20));
        EXPECT_EQ(rec.calls.back(), "error");
        EXPECT_TRUE(filesUnder(out).empty());
    }
}

TEST_F(WyZipTest, CorruptMemberOrNonArchiveFails) {
    const std::string archive = root() + "corrupt.zip";
    ASSERT_TRUE(buildZip(archive, {{"a.txt", "first entry"}, {"b.txt", std::string(4000, 'b')}}, true));
    std::string bytes = readFile(archive);
    // Finding the run of b needs the content to sit uncompressed in the archive; the assertion
    // below stops the test if it does not.
    size_t data = bytes.find(std::string(100, 'b'));
    ASSERT_NE(data, std::string::npos);
    // Byte 50 is well inside the 4000-byte content, so headers and lengths stay intact and only
    // the content is wrong.
    bytes[data + 50] = 'X';  // the checksum no longer matches
    writeFile(archive, bytes);
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls.back(), "error");
    EXPECT_FALSE(fs::exists(out + "b.txt"));
    EXPECT_FALSE(fs::exists(out + "b.txt.unzip-part"));

    // missing.zip is never created, while junk.zip is written anew in each round. Both must report
    // "begin" before "error", even though neither can be opened as an archive.
    for (std::string path : {root() + "missing.zip", root() + "junk.zip"}) {
        writeFile(root() + "junk.zip", "this is not a zip archive");
        rec = ZipRecorder();
        zip.uncompressFile(path.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }));
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
    }
}

TEST_F(WyZipTest, StopAndDestructionSilenceTheDelegate) {
    const std::string archive = root() + "many.zip";
    std::vector<ZipEntry> entries;
    // 400 entries of 20000 bytes, 8 MB in all, keep the unpack busy long enough for the stop to
    // arrive in the middle.
    for (int i = 0; i < 400; ++i) entries.push_back({"d/f" + std::to_string(i), std::string(20000, 'z')});
    ASSERT_TRUE(buildZip(archive, entries));
    zip.uncompressFile(archive.c_str(), out.c_str());
    zip.uncompressFile(archive.c_str(), out.c_str());  // queued, dropped by the stop
    ASSERT_TRUE(pumpUntil([&] { return !rec.progress.empty(); }));
    zip.stopUncompress();
    // Taken right after the stop. The tick below gives late reports a chance to arrive, and the
    // count must not move.
    const size_t seen = rec.progress.size();
    ASSERT_TRUE(waitRealTime([&] { return !zip.isUncompressing(); }));
    tick(0);
    EXPECT_EQ(rec.progress.size(), seen);
    // A single "begin" shows that the queued second request never started, and that a stop is
    // reported neither as "completed" nor as "error".
    EXPECT_EQ(rec.calls, std::vector<std::string>{"begin"});
    EXPECT_TRUE(snapshot(out).empty());  // a stopped unpack leaves nothing, not even its staging

    ZipRecorder other;
    auto* doomed = new WyZip();
    doomed->setDelegate(&other);
    doomed->uncompressFile(archive.c_str(), (root() + "out2/").c_str());
    // Deleted before any frame has run, so not even "begin" may reach the delegate afterwards.
    delete doomed;
    tick(0);
    EXPECT_TRUE(other.calls.empty());
}

// An unpack either applies completely or changes nothing. In each case the first entry would
// replace the existing ui/a.txt and a later one fails, so "old a" must survive; comparing whole
// snapshots also catches a leftover directory such as fresh.
TEST_F(WyZipTest, HalfFailedArchiveLeavesTheTargetAsItWas) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        std::string rename;  // an entry name turned into the first one in the built archive
        bool corruptLast;
    };
    const std::string big(4000, 'b');
    const Case cases[] = {
        {"bad checksum in the last entry", {{"ui/a.txt", "new a"}, {"fresh/n.txt", "n"}, {"z.bin", big}}, "", true},
        {"one name twice", {{"ui/a.txt", "new a"}, {"fresh/n.txt", "n"}, {"ui/b.txt", "twice"}}, "ui/b.txt", false},
        {"a directory in the target where a file goes", {{"ui/a.txt", "new a"}, {"clash", "file"}}, "", false},
        {"a file in the target where a directory goes", {{"ui/a.txt", "new a"}, {"keep.txt/x", "x"}}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out);
        fs::create_directories(out + "ui");
        fs::create_directories(out + "clash");
        writeFile(out + "keep.txt", "old keep");
        writeFile(out + "ui/a.txt", "old a");
        // Taken after the target is prepared; the archive itself goes to root() and cannot disturb
        // the comparison.
        const auto before = snapshot(out);
        const std::string archive = root() + "half.zip";
        ASSERT_TRUE(buildZip(archive, c.entries, true));
        std::string bytes = readFile(archive);
        // Both names are 8 bytes long, so replacing one by the other, in every place it is stored,
        // leaves all offsets correct.
        if (!c.rename.empty())
            for (size_t at = bytes.find(c.rename); at != std::string::npos; at = bytes.find(c.rename, at + 1))
                bytes.replace(at, c.rename.size(), c.entries[0].name);
        if (c.corruptLast) bytes[bytes.find(big) + 50] = 'X';
        writeFile(archive, bytes);
        rec = ZipRecorder();
        zip.uncompressFile(archive.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }));
        EXPECT_EQ(rec.calls.back(), "error");
        EXPECT_EQ(snapshot(out), before);
    }
}

TEST_F(WyZipTest, LinksInTheTargetAreNotFollowed) {
    const std::string outside = root() + "outside/";
    fs::create_directories(outside);
    writeFile(outside + "secret.txt", "untouched");
    fs::create_directory_symlink(outside, out + "link");
    fs::create_symlink(outside + "secret.txt", out + "secret.txt");

    // Through a linked directory: refused whole, nothing written anywhere.
    const std::string archive = root() + "links.zip";
    ASSERT_TRUE(buildZip(archive, {{"good.txt", "fine"}, {"link/x", "escaped"}}));
    // Records link itself as "link:" and its destination, so replacing the link by a real
    // directory would also be noticed.
    auto before = snapshot(out);
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
    EXPECT_EQ(snapshot(out), before);
    // Checked separately because a snapshot of out does not descend into links.
    EXPECT_EQ(snapshot(outside), (std::map<std::string, std::string>{{"secret.txt", "untouched"}}));

    // Over a linked file: the link is replaced, its target is not written.
    rec = ZipRecorder();
    ASSERT_TRUE(buildZip(archive, {{"secret.txt", "replaced"}}));
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls.back(), "completed");
    // is_symlink() examines the path itself without following it, so this tells a new regular file
    // from a write through the link.
    EXPECT_FALSE(fs::is_symlink(out + "secret.txt"));
    EXPECT_EQ(readFile(out + "secret.txt"), "replaced");
    EXPECT_EQ(readFile(outside + "secret.txt"), "untouched");
}

TEST(WyZip_Names, EntryNameRules) {
    // Only a whole path component equal to ".." is refused. Two dots within a longer name, as in
    // "a..b" or "..a", and a component of three dots are ordinary names.
    for (const char* ok : {"a.txt", "ui/3000/3000.ui", "dir/", "a..b", "..a", "x/.../y"})
        EXPECT_TRUE(WyZip::isSafeEntryName(ok)) << ok;
    for (const char* bad : {"", "..", "../a", "a/../b", "a/..", "/a", "c:a", "Z:/a", "a\\b", "a\x01b"})
        EXPECT_FALSE(WyZip::isSafeEntryName(bad)) << bad;
}

// The vector starts with "stale" to prove that a call replaces the old contents on success and
// empties them on failure, never appending or leaving a partial list.
TEST_F(WyZipTest, EntryNamesReadFromArchiveBytes) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        size_t cut;  // bytes dropped from the end
        bool ok;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"plain", {{"version.txt", "7"}, {"ui/", ""}, {"ui/a.ui", "u"}}, 0, true, {"version.txt", "ui/", "ui/a.ui"}},
        {"unsafe name", {{"good.txt", "x"}, {"ui/../../evil.txt", "x"}}, 0, false, {}},
        {"control byte", {{"a\x01.txt", "x"}}, 0, false, {}},
        {"truncated directory", {{"good.txt", "x"}}, 10, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = root() + "names.zip";
        ASSERT_TRUE(buildZip(archive, c.entries));
        const std::string bytes = readFile(archive);
        std::vector<std::string> names{"stale"};
        EXPECT_EQ(WyZip::readEntryNames(bytes.data(), bytes.size() - c.cut, names), c.ok);
        EXPECT_EQ(names, c.names);
    }
    std::vector<std::string> names{"stale"};
    // An end record is 22 bytes, 4 of signature and 18 of fields. With all fields zero it is a
    // valid archive without entries, so reading it succeeds with no names.
    const std::string empty = std::string("PK\x05\x06") + std::string(18, '\0');  // end record alone
    EXPECT_TRUE(WyZip::readEntryNames(empty.data(), empty.size(), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(WyZip::readEntryNames("junk", 4, names));
    EXPECT_FALSE(WyZip::readEntryNames(nullptr, 0, names));
}

TEST_F(WyZipTest, DeclaredEntryCountOverTheLimitIsRefusedBeforeTheDirectory) {
    // Only end records: a directory of that many entries is never there to be parsed.
    const uint64_t over = WyZip::kMaxEntries + 1;
    // Declares one entry too many and a directory of 46 bytes per entry, the smallest a central
    // header can be, though no directory follows. The count is stored in two bytes here, so
    // kMaxEntries + 1 has to stay below 65536.
    const std::string plain =
        std::string("PK\x05\x06") + le(0, 4) + le(over, 2) + le(over, 2) + le(over * 46, 4) + le(0, 4) + le(0, 2);
    // The 44 is the record's length after its first 12 bytes: 56 in total. 133000 entries do not
    // fit a 16-bit count, which is what calls for this form.
    const std::string zip64Record = std::string("PK\x06\x06") + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 8) +
                                    le(133000, 8) + le(133000, 8) + le(133000ull * 46, 8) + le(0, 8);
    // The locator gives offset 0 for the zip64 record, so that record must come first. The 0xffff
    // and 0xffffffff fields in the ordinary end record send the reader to it for the real values.
    const std::string zip64 = zip64Record + std::string("PK\x06\x07") + le(0, 4) + le(0, 8) + le(1, 4) +
                              std::string("PK\x05\x06") + le(0, 4) + le(0xffff, 2) + le(0xffff, 2) + le(0xffffffff, 4) +
                              le(0xffffffff, 4) + le(0, 2);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"end record", plain}, {"zip64 end record", zip64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names{"stale"};
        EXPECT_FALSE(WyZip::readEntryNames(c.bytes.data(), c.bytes.size(), names));
        EXPECT_TRUE(names.empty());
        const std::string archive = root() + "declared.zip";
        writeFile(archive, c.bytes);
        rec = ZipRecorder();
        // Cleared for each case so that the log checks below cannot match a message from the
        // previous one.
        scene2d::clearLog();
        zip.uncompressFile(archive.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }));
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
        // The limit appears here as text, so changing kMaxEntries means changing this line.
        // Together with the missing "unreadable" it shows that the count is refused before the
        // directory is parsed.
        EXPECT_TRUE(scene2d::logContains("unzip " + archive + ": more than 10000 entries declared"));
        EXPECT_FALSE(scene2d::logContains("unreadable"));
        EXPECT_TRUE(filesUnder(out).empty());
    }
}

TEST_F(WyZipTest, OneNameTwiceIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        std::string rename;  // overwritten in the bytes by the first entry's name
    };
    // Names are compared as paths, not as bytes: "ui/./a.txt" equals "ui/a.txt" and "ui//" equals
    // "ui/". Repeating a directory is refused as well.
    const Case cases[] = {
        {"the same bytes", {{"ui/a.txt", "first"}, {"ui/b.txt", "second"}}, "ui/b.txt"},
        {"the same path", {{"ui/a.txt", "first"}, {"ui/./a.txt", "second"}}, ""},
        {"the same directory", {{"ui/", ""}, {"ui//", ""}, {"ui/a.txt", "x"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = root() + "twice.zip";
        ASSERT_TRUE(buildZip(archive, c.entries, true));
        std::string bytes = readFile(archive);
        if (!c.rename.empty())
            for (size_t at = bytes.find(c.rename); at != std::string::npos; at = bytes.find(c.rename, at + 1))
                bytes.replace(at, c.rename.size(), c.entries[0].name);
        writeFile(archive, bytes);
        std::vector<std::string> names{"stale"};
        // Listing the names applies the same rule as unpacking, and returns none of them.
        EXPECT_FALSE(WyZip::readEntryNames(bytes.data(), bytes.size(), names));
        EXPECT_TRUE(names.empty());
        rec = ZipRecorder();
        scene2d::clearLog();
        zip.uncompressFile(archive.c_str(), out.c_str());
        ASSERT_TRUE(pumpUntil([&] { return finished(); }));
        EXPECT_EQ(rec.calls, (std::vector<std::string>{"begin", "error"}));
        EXPECT_TRUE(rec.progress.empty());
        EXPECT_TRUE(scene2d::logContains("unzip " + archive + ": one name twice refused"));
        // A snapshot rather than filesUnder(), so that an empty ui directory would be caught too.
        EXPECT_TRUE(snapshot(out).empty());
    }
}

TEST_F(WyZipTest, LocalHeaderNamesGiveWayToTheCentralDirectory) {
    const std::string archive = root() + "local.zip";
    ASSERT_TRUE(buildZip(archive, {{"ui/a.txt", "first"}, {"ui/b.txt", std::string(3000, 'b')}}, true));
    std::string bytes = readFile(archive);
    // Only this first occurrence is changed, so the central directory still says "ui/b.txt".
    // Taking names from local headers would make both entries ui/a.txt and fail the checks below.
    const size_t local = bytes.find("ui/b.txt");  // the local header comes before the directory
    ASSERT_LT(local, bytes.find("PK\x01\x02"));
    bytes.replace(local, 8, "ui/a.txt");
    writeFile(archive, bytes);
    zip.uncompressFile(archive.c_str(), out.c_str());
    ASSERT_TRUE(pumpUntil([&] { return finished(); }));
    EXPECT_EQ(rec.calls.back(), "completed");
    EXPECT_EQ(readFile(out + "ui/a.txt"), "first");
    EXPECT_EQ(readFile(out + "ui/b.txt"), std::string(3000, 'b'));
}
