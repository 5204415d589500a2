/*
 * Checks how FileUtils reads plain files and entries inside zip archives, the latter named by the
 * archive path, a '#' and the entry name. The helpers write real files and archives into the
 * harness's temporary directory, and some tests then change bytes in a finished archive to get
 * contents that libzip would not produce. The result is read back through readFile, exists or
 * Image. Failing reads are checked for their full effect: no buffer, a size of 0 and, for damaged
 * archives, exactly one log line per read.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scene2d/FileUtils.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = harness.tempRoot();
        ASSERT_FALSE(root.empty());
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the function returns. Binary mode keeps zero bytes and line ends as they are.
        std::ofstream(root + name, std::ios::binary) << bytes;
    }
    std::string readBack(const std::string& name) {
        std::ifstream in(root + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A real archive written with libzip, its entries deflated or stored.
    void writeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                  bool store = false) {
        int err = 0;
        // Truncating drops the entries of an earlier archive of the same name, so a second call
        // replaces the archive and does not add to it.
        zip_t* z = zip_open((root + name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [entry, data] : entries) {
            // The extra byte keeps the request above zero for an empty entry, where malloc could
            // return null and trip nothing but a later check.
            auto* copy = static_cast<char*>(malloc(data.size() + 1));
            memcpy(copy, data.data(), data.size());
            // The last argument hands the buffer to libzip, which frees it. libzip does not copy
            // the data here but reads it when the archive is closed, so a pointer into a
            // short-lived string would not do.
            zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
            ASSERT_NE(src, nullptr);
            const zip_int64_t index = zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE);
            ASSERT_GE(index, 0);
            // Stored entries lie in the archive byte for byte, which lets a test find their
            // contents and change them.
            if (store) {
                ASSERT_EQ(zip_set_file_compression(z, index, ZIP_CM_STORE, 0), 0);
            }
        }
        // The archive is written only here, so a failure to write shows up in this result.
        ASSERT_EQ(zip_close(z), 0);
    }
    test::Harness harness;
    std::string root;
};

// A 2x2 PNG carrying a text chunk, written by libpng into memory.
std::string pngWithText(const std::string& text) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The empty result tells the caller
    // that no image was made.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // libpng hands over the output piece by piece; the io pointer set above leads back to
            // the string that collects it.
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_text note{};
    // Uncompressed text stays readable in the PNG bytes, so the checksum test can search for it
    // inside the archive.
    note.compression = PNG_TEXT_COMPRESSION_NONE;
    note.key = const_cast<char*>("Comment");
    note.text = const_cast<char*>(text.c_str());
    png_set_text(png, info, &note, 1);
    png_write_info(png, info);
    // Two RGB pixels, (200, 10, 20) and (30, 40, 250), used for both rows. Pixel (1, 1) is
    // therefore (30, 40, 250).
    unsigned char row[6] = {200, 10, 20, 30, 40, 250};
    for (int y = 0; y < 2; ++y) png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Log lines holding the text.
size_t logLinesWith(const std::string& text) {
    const auto lines = recentLogLines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace

TEST_F(FileUtilsTest, FileUtils_ReadsPlainFileWithTerminator) {
    // The length is given because the data holds a zero byte, at which a plain literal would end.
    const std::string data("ab\0cd", 5);
    writeFile("plain.bin", data);
    unsigned long size = 99;
    // The size counts the 5 bytes of the file, while the buffer has one more, set to zero, at
    // index 5. The caller owns the buffer and frees it with delete[].
    unsigned char* bytes = FileUtils::getInstance()->readFile(root + "plain.bin", "r", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), data);
    EXPECT_EQ(bytes[5], 0);
    delete[] bytes;

    writeFile("empty.txt", "");
    bytes = FileUtils::getInstance()->readFile(root + "empty.txt", "rb", &size);
    // An empty file still gives a buffer holding just the terminator, so null is left to mean
    // failure.
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(bytes[0], 0);
    delete[] bytes;
}

TEST_F(FileUtilsTest, FileUtils_ReadsArchiveEntriesInPlace) {
    writeZip("2100.zip", {{"version.dat", "7"}, {"2100.ui", std::string(100000, 'x')}, {"sub/a.txt", "inner"}});
    FileUtils* fu = FileUtils::getInstance();
    std::string text;
    EXPECT_TRUE(fu->readFile(root + "2100.zip#version.dat", text));
    EXPECT_EQ(text, "7");
    EXPECT_TRUE(fu->readFile(root + "2100.zip#sub/a.txt", text));
    EXPECT_EQ(text, "inner");
    unsigned long size = 0;
    unsigned char* bytes = fu->readFile(root + "2100.zip#2100.ui", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    // The size is that of the unpacked data, not of the far smaller deflated entry.
    EXPECT_EQ(size, 100000u);
    EXPECT_EQ(bytes[size], 0);
    delete[] bytes;
    EXPECT_TRUE(fu->exists(root + "2100.zip#2100.ui"));

    // The archive is read at each access: a rewritten archive is seen at once.
    writeZip("2100.zip", {{"version.dat", "8"}});
    EXPECT_TRUE(fu->readFile(root + "2100.zip#version.dat", text));
    EXPECT_EQ(text, "8");
    EXPECT_FALSE(fu->exists(root + "2100.zip#2100.ui"));
}

TEST_F(FileUtilsTest, FileUtils_MissingAndBadPathsFail) {
    writeZip("pkg.zip", {{"a", "1"}, {"dir/b", "2"}});
    writeFile("junk.zip", "this is not an archive");
    FileUtils* fu = FileUtils::getInstance();
    const std::vector<std::string> bad = {
        "",
        root + "nothing.txt",
        root,  // a directory
        root + "pkg.zip#missing",
        root + "pkg.zip#",
        root + "pkg.zip#dir/",
        root + "nothing.zip#a",
        root + "junk.zip#a",
    };
    for (const std::string& path : bad) {
        // Starts at a value other than zero so that the check below proves the failing call wrote
        // the 0.
        unsigned long size = 123;
        EXPECT_EQ(fu->readFile(path, "rb", &size), nullptr) << path;
        EXPECT_EQ(size, 0u) << path;
        EXPECT_FALSE(fu->exists(path)) << path;
    }
    EXPECT_TRUE(fu->exists(root + "pkg.zip#a"));
    EXPECT_TRUE(fu->exists(root + "pkg.zip"));
}

TEST_F(FileUtilsTest, FileUtils_SplitsArchivePaths) {
    std::string archive, entry;
    EXPECT_TRUE(FileUtils::splitArchivePath("/w/ui/2100.zip#2100.ui", archive, entry));
    EXPECT_EQ(archive, "/w/ui/2100.zip");
    EXPECT_EQ(entry, "2100.ui");
    // A '#' counts as a separator only behind a .zip name, and an empty entry name is refused as
    // well.
    EXPECT_FALSE(FileUtils::splitArchivePath("/w/ui/a#b", archive, entry));
    EXPECT_FALSE(FileUtils::splitArchivePath("/w/x.zip#", archive, entry));
}

TEST_F(FileUtilsTest, FileUtils_EntryWithWrongChecksumIsMissing) {
    const std::string ui(4000, 'u');
    const std::string text = "a note no PNG reader checks strictly";
    const std::string png = pngWithText(text);
    ASSERT_FALSE(png.empty());
    // Both pictures hold the same bytes. Only the first is damaged below, so the second shows that
    // the PNG itself is readable.
    writeZip("pkg.zip", {{"good.txt", "fine"}, {"2100.ui", ui}, {"pic.png", png}, {"whole.png", png}}, true);
    std::string bytes = readBack("pkg.zip");
    const size_t uiAt = bytes.find(ui), textAt = bytes.find(text);
    ASSERT_NE(uiAt, std::string::npos);
    ASSERT_NE(textAt, std::string::npos);  // the first copy, in pic.png
    bytes[uiAt + 1000] = 'X';
    // Flips one bit and turns the "o" of "note" into "O". Neither length nor pixels change, so the
    // entry has to be rejected by the archive's checksum and not by a broken picture.
    bytes[textAt + 3] ^= 0x20;
    writeFile("pkg.zip", bytes);

    FileUtils* fu = FileUtils::getInstance();
    for (const char* entry : {"2100.ui", "pic.png"}) {
        SCOPED_TRACE(entry);
        clearLog();
        unsigned long size = 7;
        EXPECT_EQ(fu->readFile(root + "pkg.zip#" + entry, "rb", &size), nullptr);
        EXPECT_EQ(size, 0u);
        // One read gives one log line, even though the failure passes through several steps. The
        // log is cleared for each entry to keep the count exact.
        EXPECT_EQ(logLinesWith("damaged"), 1u);
        EXPECT_EQ(logLinesWith(std::string("entry ") + entry + " of " + root + "pkg.zip"), 1u);
    }
    clearLog();
    Image image;
    EXPECT_FALSE(image.initWithFile(root + "pkg.zip#pic.png"));
    EXPECT_EQ(logLinesWith("damaged"), 1u);
    EXPECT_FALSE(image.isValid());

    // The undamaged entries of the same archive still read.
    std::string out;
    EXPECT_TRUE(fu->readFile(root + "pkg.zip#good.txt", out));
    EXPECT_EQ(out, "fine");
    ASSERT_TRUE(image.initWithFile(root + "pkg.zip#whole.png"));
    EXPECT_EQ(image.getWidth(), 2);
    // The picture has no alpha channel, so the pixel comes out fully opaque.
    EXPECT_EQ(image.getPixel(1, 1), Color4B(30, 40, 250, 255));
}

TEST_F(FileUtilsTest, FileUtils_ArchiveHoldingOneNameTwiceIsRefused) {
    // libzip will not write one name twice, so the second name is overwritten in the bytes.
    writeZip("twice.zip", {{"2100.ui", "first"}, {"2101.ui", "second"}, {"other.txt", "x"}});
    std::string bytes = readBack("twice.zip");
    // The name appears in the entry's local header and again in the central directory, and the
    // loop changes both. Both names have 7 characters, so the offsets stored in the archive remain
    // valid.
    for (size_t at = bytes.find("2101.ui"); at != std::string::npos; at = bytes.find("2101.ui", at + 1))
        bytes.replace(at, 7, "2100.ui");
    writeFile("twice.zip", bytes);
    FileUtils* fu = FileUtils::getInstance();
    for (const char* entry : {"2100.ui", "other.txt"}) {
        SCOPED_TRACE(entry);
        clearLog();
        const std::string path = root + "twice.zip#" + entry;
        std::string out;
        // other.txt is unique, yet it is refused too: a doubled name disqualifies the whole
        // archive, not just the doubled entry.
        EXPECT_FALSE(fu->readFile(path, out));
        EXPECT_EQ(logLinesWith(root + "twice.zip holds one entry name twice"), 1u);
        EXPECT_FALSE(fu->exists(path));
    }
}

TEST_F(FileUtilsTest, FileUtils_EntriesFollowTheCentralDirectoryOverLocalHeaders) {
    writeZip("local.zip", {{"2100.ui", "first"}, {"2101.ui", "second"}}, true);
    std::string bytes = readBack("local.zip");
    const size_t local = bytes.find("2101.ui");  // the local header comes before the directory
    // Central directory records begin with these four bytes, so a name found ahead of them belongs
    // to a local header.
    ASSERT_LT(local, bytes.find("PK\x01\x02"));
    bytes.replace(local, 7, "2100.ui");
    writeFile("local.zip", bytes);
    std::string out;
    // The local headers now name 2100.ui twice, but the directory still lists both names. Lookup
    // by the directory finds "second" here and does not count the archive as holding a doubled
    // name.
    EXPECT_TRUE(FileUtils::getInstance()->readFile(root + "local.zip#2101.ui", out));
    EXPECT_EQ(out, "second");
    EXPECT_TRUE(FileUtils::getInstance()->readFile(root + "local.zip#2100.ui", out));
    EXPECT_EQ(out, "first");
}
