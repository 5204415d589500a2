#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "scene2d/FileUtils.h"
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
        std::ofstream(root + name, std::ios::binary) << bytes;
    }
    // A real archive written with libzip.
    void writeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        int err = 0;
        zip_t* z = zip_open((root + name).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [entry, data] : entries) {
            auto* copy = static_cast<char*>(malloc(data.size() + 1));
            memcpy(copy, data.data(), data.size());
            zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
            ASSERT_NE(src, nullptr);
            ASSERT_GE(zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    test::Harness harness;
    std::string root;
};

}  // namespace

TEST_F(FileUtilsTest, FileUtils_ReadsPlainFileWithTerminator) {
    const std::string data("ab\0cd", 5);
    writeFile("plain.bin", data);
    unsigned long size = 99;
    unsigned char* bytes = FileUtils::getInstance()->readFile(root + "plain.bin", "r", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), data);
    EXPECT_EQ(bytes[5], 0);
    delete[] bytes;

    writeFile("empty.txt", "");
    bytes = FileUtils::getInstance()->readFile(root + "empty.txt", "rb", &size);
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
    EXPECT_FALSE(FileUtils::splitArchivePath("/w/ui/a#b", archive, entry));
    EXPECT_FALSE(FileUtils::splitArchivePath("/w/x.zip#", archive, entry));
}
